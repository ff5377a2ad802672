/*
 * Builds one page by joining a header, a range of body files and a tail, byte for byte. FileChecks
 * validates the fields, may correct them in the caller's definition, and collects the sorted body
 * files; FileAssemble relies on that list, finds the target and saves through saveWithBackup,
 * whose writer appends the parts. Messages and questions go to the AssemblyUser, and a refusal or
 * failure at any step ends the run without a path.
 */
#include "projects/file_assembly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/file_replacement.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/text_file.h"
#include "projects/root_paths.h"

namespace korvel {

namespace {

const QString doesNotExist = QStringLiteral(" does not exist.");

/// name in dir, as the messages name it.
QString inDirectory(const QString& dir, const QString& name) {
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

/// A regular file, or a link to one: what a part may be.
bool isPlainFile(const QString& path) {
    return QFileInfo(path).isFile();
}

// Names that differ only in case are ordered by their exact text, so that the order of the parts
// does not depend on how the folder lists them.
bool beforeByLowerName(const QString& a, const QString& b) {
    const QString lowerA = lowerAsciiLetters(a);
    const QString lowerB = lowerAsciiLetters(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
}

} // namespace

bool targetInRoot(const QString& target) {
    if (lowerAsciiLetters(target.left(rootPrefix.size())) != lowerAsciiLetters(rootPrefix))
        return false;
    const QString below = target.mid(rootPrefix.size());
    // The bare prefix passes as well; it is the value TargetEditCheck puts back after a refusal.
    return below.isEmpty() || entryStaysInRoot(below);
}

bool TargetEditCheck(QString& target, AssemblyUser& user) {
    if (targetInRoot(target))
        return true;
    user.error(
        QStringLiteral("You need to use the Project_Root as root for your target HTML file."));
    // Written through the reference, so the caller's definition holds the reset target, though
    // this check still fails.
    target = rootPrefix;
    return false;
}

QString targetPath(const QString& root, const QString& target) {
    // Dropping "Project_Root:" keeps the backslash that begins the path below the root.
    return nativeBelowRoot(root, target.mid(rootPrefix.size() - 1));
}

// The bounds are whole file names and compare as text, not as numbers: from "page1" to "page2"
// with "cmp" also takes in "page10.cmp", since "1" sorts before "2". Leading zeros keep numbered
// files in order.
BodyRange BodyRange::of(const AssemblyDefinition& fields) {
    return {lowerAsciiLetters(fields.from + u'.' + fields.extension),
            lowerAsciiLetters(fields.to + u'.' + fields.extension)};
}

bool BodyRange::contains(const QString& name) const {
    const QString lower = lowerAsciiLetters(name);
    return lower >= from && lower <= to;
}

QStringList bodyFiles(const QString& dir, const QString& extension) {
    const QString suffix = lowerAsciiLetters(u'.' + extension);
    QStringList names;
    // Without QDir::Hidden and QDir::System: no hidden files, no pipes, sockets or devices.
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        if (lowerAsciiLetters(name).endsWith(suffix))
            names << name;
    std::sort(names.begin(), names.end(), beforeByLowerName);
    return names;
}

FileAssembly::FileAssembly(AssemblyDefinition& fields, QString root, AssemblyUser& user)
    : fields_(fields)
    , root_(std::move(root))
    , user_(user) {}

// Must run before FileAssemble: it fills bodies_ and may swap from and to. Checks stop at the
// first one that fails, but a swap already agreed to stays in the caller's fields.
bool FileAssembly::FileChecks() {
    if (!fields_.header.isEmpty() && !isPlainFile(fields_.header)) {
        user_.error(fields_.header + doesNotExist);
        return false;
    }
    if (!QFileInfo(fields_.directory).isDir()) {
        user_.error(fields_.directory + doesNotExist);
        return false;
    }
    bodies_ = bodyFiles(fields_.directory, fields_.extension);
    const BodyRange range = BodyRange::of(fields_);
    const auto named = [&](const QString& name) { return lowerAsciiLetters(name) == range.from; };
    // Only a range of a single name requires that file to exist; the ends of a wider range need
    // not.
    if (range.from == range.to && std::ranges::none_of(bodies_, named)) {
        user_.error(inDirectory(fields_.directory, fields_.from) + doesNotExist);
        return false;
    }
    if (range.from > range.to) {
        if (!user_.ask(QStringLiteral("The filename specified under body to is smaller than the "
                                      "one specified under body from. Do you want to swap these "
                                      "values?"),
                       QuestionLook::Error))
            return false;
        // The local range still holds the old ends from here on, which is why FileAssemble works
        // out its own.
        std::swap(fields_.from, fields_.to);
    }
    if (!fields_.tail.isEmpty() && !isPlainFile(fields_.tail)) {
        user_.error(fields_.tail + QStringLiteral(" does nog exist."));
        return false;
    }
    return TargetEditCheck(fields_.target, user_);
}

std::optional<QString> FileAssembly::FileAssemble() {
    // bodies_ is sorted by lower-case name, the same form the bounds have, so the files in range
    // stand together from first on. When the user proceeds without any, first stays at the end and
    // only header and tail are written.
    const BodyRange range = BodyRange::of(fields_);
    const auto first = std::ranges::find_if(
        bodies_, [&](const QString& name) { return lowerAsciiLetters(name) >= range.from; });
    if (first == bodies_.end() &&
        !user_.ask(QStringLiteral("There are no body files available in the requested range. "
                                  "Proceed anyway?"),
                   QuestionLook::Confirmation))
        return std::nullopt;
    // Without a root the page would land wherever the program happens to run.
    if (root_.isEmpty()) {
        user_.error(QStringLiteral("No Project Root Directory was given."));
        return std::nullopt;
    }
    target_ = targetPath(root_, fields_.target);
    // The last slash is kept: "/w/site/a.html" gives "/w/site/".
    const QString dir = target_.left(target_.lastIndexOf(u'/') + 1);
    if (!QFileInfo(dir).isDir()) {
        user_.error(QStringLiteral("There is no ") + dir +
                    QStringLiteral(". Look into the target HTML filename."));
        return std::nullopt;
    }
    // Stays empty when there is no previous page to keep.
    QString backup;
    if (isPlainFile(target_)) {
        if (!TryBackup(target_))
            return std::nullopt;
        backup = backupPathFor(target_);
    }
    const qsizetype from = first - bodies_.begin();
    // A false from appendParts abandons the save, so a part that fails midway leaves the previous
    // page in place.
    const SaveResult saved =
        saveWithBackup(target_, backup, [&](QIODevice& out, QString& errorText) {
            return appendParts(from, range, out, errorText);
        });
    if (!saved.ok) {
        user_.error(saved.errorText);
        return std::nullopt;
    }
    return target_;
}

// Writes header, bodies and tail in that order. The first part that fails stops the rest, with its
// reason in errorText.
bool FileAssembly::appendParts(qsizetype first, const BodyRange& range, QIODevice& target,
                               QString& errorText) {
    if (!fields_.header.isEmpty() && !FileAppend(fields_.header, target, errorText))
        return false;
    int appended = 0;
    for (qsizetype i = first; i < bodies_.size() && lowerAsciiLetters(bodies_[i]) <= range.to;
         ++i, ++appended)
        if (!FileAppend(inDirectory(fields_.directory, bodies_[i]), target, errorText))
            return false;
    // Reached also when body files exist but the first one at or above the lower bound lies past
    // the upper one. This only informs: the page is still completed with its tail.
    if (appended == 0)
        user_.inform(QStringLiteral("There were no body files in the specified range"));
    return fields_.tail.isEmpty() || FileAppend(fields_.tail, target, errorText);
}

// Copies the bytes undecoded in pieces of 64 KiB, so a part keeps its own encoding and line
// breaks, and nothing is put between parts. A read of 0 bytes is the end of the source.
bool FileAssembly::FileAppend(const QString& source, QIODevice& target, QString& errorText) {
    QFile in;
    if (const OpenedFile opened = openRegularFile(in, source); !opened) {
        errorText = cannotOpenFile(source, opened.failure);
        return false;
    }
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(piece.data(), piece.size());
        if (got < 0) {
            errorText = cannotOpenFile(source, in.errorString());
            return false;
        }
        if (got == 0)
            return true;
        // A short write counts as a failure, and here the message names the target instead of the
        // source.
        if (target.write(piece.constData(), got) != got) {
            errorText = cannotOpenFile(target_, target.errorString());
            return false;
        }
    }
}

// Makes no backup itself: it only refuses a read-only target before anything is written. The copy
// is kept by saveWithBackup.
bool FileAssembly::TryBackup(const QString& target) {
    if (!isReadOnly(target))
        return true;
    user_.warn(QFileInfo(target).fileName() + QStringLiteral(" is read only."));
    user_.warn(target + QStringLiteral(" is read-only. No backup can be made"));
    return false;
}

std::optional<QString> runAssembly(AssemblyDefinition& fields, const QString& root,
                                   AssemblyUser& user) {
    FileAssembly run(fields, root, user);
    if (!run.FileChecks())
        return std::nullopt;
    return run.FileAssemble();
}

} // namespace korvel
