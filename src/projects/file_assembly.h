/// @file File assembly: one page of the project built from a header file, a run of numbered
/// body files and a tail file, joined byte for byte.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

#include "projects/assembly_definitions.h"

namespace korvel {

/// How a question looks: with the error symbol, or as a confirmation.
enum class QuestionLook { Error, Confirmation };

/// The user, as an assembly run tells and asks.
class AssemblyUser {
public:
    virtual ~AssemblyUser() = default;

    virtual void error(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;
    virtual void inform(const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool ask(const QString& text, QuestionLook look) = 0;
};

/// Whether target names a page inside the project root: it begins with "Project_Root:\" in
/// any case, and what follows neither is absolute nor climbs out with "..".
bool targetInRoot(const QString& target);

/// The target check: false, after the error and with target reset to "Project_Root:\", for a
/// target outside the root.
bool TargetEditCheck(QString& target, AssemblyUser& user);

/// The full path of target for the project root root.
QString targetPath(const QString& root, const QString& target);

/// The range of body file names, lower-cased: from + "." + extension to to + "." + extension.
struct BodyRange {
    QString from;
    QString to;

    static BodyRange of(const AssemblyDefinition& fields);
    bool contains(const QString& name) const;
};

/// The body files of dir: plain files, neither hidden nor special, whose names end in "." +
/// extension whatever its case, in ascending order of their lower-cased names.
QStringList bodyFiles(const QString& dir, const QString& extension);

/// One run over the fields as they stand on the screen: FileChecks, then FileAssemble. The run
/// may change the fields (a swap of From and To, a reset target); it stores nothing of the
/// definition.
class FileAssembly {
public:
    FileAssembly(AssemblyDefinition& fields, QString root, AssemblyUser& user);

    /// The checks before a run; false when the run ends, after its report.
    bool FileChecks();
    /// Builds the page from the files FileChecks found, beside it, and puts it in place
    /// (keeping the previous page as its backup) only when every part went in: a run that
    /// ends leaves the page as it was. The page's full path, or nothing when the run ended.
    std::optional<QString> FileAssemble();

private:
    /// Whether the page at target may be replaced; reports why not.
    bool TryBackup(const QString& target);
    /// Appends every byte of source to target; false, with errorText, when source cannot be
    /// read or target written.
    bool FileAppend(const QString& source, QIODevice& target, QString& errorText);
    /// Header, the bodies in range from position first of the listed ones, and tail.
    bool appendParts(qsizetype first, const BodyRange& range, QIODevice& target,
                     QString& errorText);

    AssemblyDefinition& fields_;
    const QString root_;
    AssemblyUser& user_;
    QStringList bodies_;
    /// The full path of the page being built.
    QString target_;
};

/// FileChecks, then FileAssemble when they pass: the built page's full path, or nothing.
std::optional<QString> runAssembly(AssemblyDefinition& fields, const QString& root,
                                   AssemblyUser& user);

} // namespace korvel
