/*
 * Translates between the numbered project sections of the settings and the records the Project
 * Manager works with. It keeps no state: each function works on the settings it is handed. Project
 * numbers start at 1, and 0 stands for no project. Storing a choice leaves CurrentProject alone,
 * which writeCurrentProject sets separately.
 */
#include "projects/project_registry.h"

#include <algorithm>

#include "platform/ini_file.h"

namespace korvel {

namespace {

// Doubles as the default for a missing key, so a stored "None" and a missing key read alike.
const QString none = QStringLiteral("None");
const QString projectCount = QStringLiteral("ProjectCount");
const QString currentProject = QStringLiteral("CurrentProject");

} // namespace

QString ini::projectSection(int number) {
    return QStringLiteral("Project") + QString::number(number);
}

// Project 3 gives OpenProject3Files.
QString ini::openFilesSection(int number) {
    return QStringLiteral("OpenProject%1Files").arg(number);
}

// The number comes back unchecked: it may be negative or beyond ProjectCount.
int readCurrentProject(const IniAccess& settings) {
    return settings.readInteger(ini::program, currentProject, 0);
}

QStringList readProjectNames(const IniAccess& settings) {
    QStringList names;
    // A settings file written by hand may name a current project beyond the
    // count; it is listed all the same, so that OK does not store it nameless.
    const int count =
        std::max(settings.readInteger(ini::program, projectCount, 0), readCurrentProject(settings));
    // With ProjectCount 2 and CurrentProject 5, five names are listed; project n lands at index n
    // - 1, which the name box relies on.
    for (int n = 1; n <= count; ++n)
        names << settings.readString(ini::projectSection(n), QStringLiteral("Name"), none);
    return names;
}

ProjectRecord readProjectRecord(const IniAccess& settings, int number) {
    const QString section = ini::projectSection(number);
    const auto read = [&](const char* key) {
        return settings.readString(section, QString::fromLatin1(key), none);
    };
    const auto readFtp = [&](const char* key) {
        const QString value = read(key);
        return value == none ? QString() : value;
    };
    // Filled by position, so the order must match the fields of ProjectRecord.
    return {read("Name"),         read("Root"),          read("Email"),
            readFtp("LoginName"), readFtp("FTPAddress"), readFtp("FTPDirectory"),
            read("HTML"),         read("Images"),        readProjectFtpChoices(settings, number)};
}

// There is no rollback: when a write throws, the values written before it stay.
void storeProjectChoice(IniAccess& settings, const ProjectChoice& choice) {
    settings.writeInteger(ini::program, projectCount, choice.count);
    if (choice.number <= 0)
        return;
    const QString section = ini::projectSection(choice.number);
    const ProjectRecord& r = choice.record;
    settings.writeString(section, QStringLiteral("Name"), r.name);
    settings.writeString(section, QStringLiteral("Root"), r.root);
    settings.writeString(section, QStringLiteral("Email"), r.email);
    settings.writeString(section, QStringLiteral("LoginName"), r.loginName);
    settings.writeString(section, QStringLiteral("FTPAddress"), r.ftpAddress);
    settings.writeString(section, QStringLiteral("FTPDirectory"), r.ftpDirectory);
    settings.writeString(section, QStringLiteral("HTML"), r.html);
    settings.writeString(section, QStringLiteral("Images"), r.images);
    writeProjectFtpChoices(settings, choice.number, r.ftp);
}

void writeCurrentProject(IniAccess& settings, int number) {
    settings.writeInteger(ini::program, currentProject, number);
}

} // namespace korvel
