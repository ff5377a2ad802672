/*
 * Lists the files to install, brings directories into one form for showing and comparing, and
 * copies single files. sameDirectory compares the forms labelDirectory gives and turns to the disk
 * only when they differ. fileAppend writes through a FileReplacement and tells the result as a
 * CopyOutcome.
 */
#include "setup/install_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file_replacement.h"
#include "platform/paths.h"

namespace korvel {

const QStringList& installedFiles() {
    static const QStringList names{editorProgram,
                                   QStringLiteral("manual.htm"),
                                   QStringLiteral("man_eggs.htm"),
                                   QStringLiteral("man_ftp.htm"),
                                   QStringLiteral("man_intr.htm"),
                                   QStringLiteral("man_lnks.htm"),
                                   QStringLiteral("man_make.htm"),
                                   QStringLiteral("man_plns.htm"),
                                   QStringLiteral("man_prj.htm"),
                                   QStringLiteral("man_qck.htm"),
                                   QStringLiteral("man_sc.htm"),
                                   QStringLiteral("man_tips.htm"),
                                   readMeFile};
    return names;
}

std::optional<QString> missingEditor(const QString& setupDir) {
    if (QFileInfo(QDir(setupDir).filePath(editorProgram)).isFile())
        return std::nullopt;
    return QStringLiteral("Did not find ") + editorProgram + u'.';
}

QString labelDirectory(const QString& dir) {
    QString label = QDir::cleanPath(QDir(dir).absolutePath());
    // The root is a lone separator after cleaning and gets no second one, while /opt/korvel
    // becomes /opt/korvel/.
    if (!label.endsWith(u'/'))
        label += u'/';
    return QDir::toNativeSeparators(label);
}

bool sameDirectory(const QString& a, const QString& b, const PathPolicy& paths) {
    if (paths.same(labelDirectory(a), labelDirectory(b)))
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing directory is empty; without the first test, two different
    // missing directories would count as one.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

CopyOutcome fileAppend(const QString& source, const QString& target) {
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return CopyOutcome::SourceMissing;
    FileReplacement out(target);
    if (!out.open())
        return CopyOutcome::TargetRefused;
    constexpr qint64 piece = 1 << 20;
    // Pieces of 1 << 20 = 1,048,576 bytes keep memory use small for a file of any size.
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(piece);
        // An empty piece before the end is a failed read. It shares its outcome with a short
        // write, and both return before commit.
        if (bytes.isEmpty() || out.device().write(bytes) != bytes.size())
            return CopyOutcome::TargetRefused;
    }
    if (!out.commit())
        return CopyOutcome::TargetRefused;
    // Comes after commit, because only then does the target's name stand for the new file.
    QFile::setPermissions(target, in.permissions());
    return CopyOutcome::Copied;
}

} // namespace korvel
