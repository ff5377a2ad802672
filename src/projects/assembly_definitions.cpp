/*
 * Keeps assembly definitions in the project's list file, in two places: the name as a key of
 * [Definitions], the fields in a section called by that name. The two are written by separate
 * calls, each collecting its changes in one IniEdit and committing once. Because names share the
 * file with the project's own sections, those are kept out both when names are read and when a new
 * one is checked.
 */
#include "projects/assembly_definitions.h"

#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"

namespace korvel {

namespace {

namespace key {
const QString header = QStringLiteral("Header");
const QString directory = QStringLiteral("Directory");
const QString from = QStringLiteral("From");
const QString extension = QStringLiteral("Extension");
const QString to = QStringLiteral("To");
const QString tail = QStringLiteral("Tail");
const QString target = QStringLiteral("Target");
} // namespace key

// Spaces around the name and its case are ignored, so " definitions " is refused like
// "Definitions".
bool isOwnSection(const QString& name) {
    for (const QString& own : {listing::all, listing::changed, assembly::definitions})
        if (name.trimmed().compare(own, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList readDefinitionNames(const QString& listPath) {
    QStringList names = IniFile(listPath).readSection(assembly::definitions);
    names.removeIf(isOwnSection);
    return names;
}

void saveDefinitionNames(const QString& listPath, const QStringList& names) {
    IniEdit list(listPath);
    // The key alone carries the name; its value is left empty.
    for (const QString& name : names)
        list.writeString(assembly::definitions, name, QString());
    list.commit();
}

AssemblyDefinition readDefinition(const QString& listPath, const QString& name,
                                  const QString& targetDefault) {
    const IniFile list(listPath);
    const auto read = [&](const QString& k, const QString& fallback) {
        return list.readString(name, k, fallback);
    };
    // Values are matched to the struct's fields by position, so this order must follow their
    // declaration, with extension between from and to.
    return {read(key::header, assembly::none), read(key::directory, assembly::none),
            read(key::from, assembly::none),   read(key::extension, assembly::defaultExtension),
            read(key::to, assembly::none),     read(key::tail, assembly::none),
            read(key::target, targetDefault)};
}

void writeDefinition(const QString& listPath, const QString& name,
                     const AssemblyDefinition& definition) {
    IniEdit list(listPath);
    list.writeString(name, key::header, definition.header);
    list.writeString(name, key::directory, definition.directory);
    list.writeString(name, key::from, definition.from);
    list.writeString(name, key::extension, definition.extension);
    list.writeString(name, key::to, definition.to);
    list.writeString(name, key::tail, definition.tail);
    list.writeString(name, key::target, definition.target);
    list.commit();
}

QString definitionNameRefusal(const QString& listPath, const QString& name) {
    if (isOwnSection(name))
        return QStringLiteral("\"%1\" cannot name a definition: the project keeps one of its "
                              "own lists under that name.")
            .arg(name.trimmed());
    // The name has to survive in both roles, as a section heading and as a key of [Definitions].
    for (const IniName kind : {IniName::Section, IniName::Key})
        if (!IniText::readsBack(kind, name))
            return QString::fromUtf8(IniNameError(listPath, kind, name).what());
    return {};
}

} // namespace korvel
