/// @file The assembly definitions of a project: their names in [Definitions] of the project's
/// list file, and each one's fields in a section of its own name.
#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

/// The recipe of one assembled page: a header, the numbered body files of a directory, a tail
/// and the target page.
struct AssemblyDefinition {
    /// Full path of the header file; empty for none.
    QString header;
    /// Full path of the directory that holds the body files.
    QString directory;
    /// The lowest and highest body file names, without their extension.
    QString from;
    /// The body files' extension, without the dot.
    QString extension;
    QString to;
    /// Full path of the tail file; empty for none.
    QString tail;
    /// "Project_Root:\" followed by the page's path below the project root.
    QString target;

    bool operator==(const AssemblyDefinition&) const = default;
};

namespace assembly {
inline const QString definitions = QStringLiteral("Definitions");
inline const QString defaultExtension = QStringLiteral("cmp");
inline const QString none = QStringLiteral("None");
} // namespace assembly

/// The definition names listed in [Definitions], in file order. Names of the project's own
/// sections are left out: no definition may live there.
QStringList readDefinitionNames(const QString& listPath);

/// Lists every name as a key of [Definitions]; keys already there stay. The list file is
/// written once for all of them. Throws IniWriteError, writing nothing.
void saveDefinitionNames(const QString& listPath, const QStringList& names);

/// The fields stored under name; a missing key reads as "None" ("cmp" for the extension,
/// targetDefault for the target).
AssemblyDefinition readDefinition(const QString& listPath, const QString& name,
                                  const QString& targetDefault);

/// Stores the fields under name, all in one write of the list file. Throws IniWriteError,
/// writing nothing.
void writeDefinition(const QString& listPath, const QString& name,
                     const AssemblyDefinition& definition);

/// Why name cannot name a definition, as the user reads it; empty when it can. The project's
/// own sections ([AllHTML], [NewHTML], [Definitions]) are refused in any case, and so is a name
/// that the list file could not read back as a section and a key.
QString definitionNameRefusal(const QString& listPath, const QString& name);

} // namespace korvel
