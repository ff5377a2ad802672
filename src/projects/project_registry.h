/// @file The registry of projects in the settings file: [Project<N>] per
/// project, ProjectCount and CurrentProject.
#pragma once

#include <QString>
#include <QStringList>

#include "projects/project_ftp.h"

namespace korvel {

class IniAccess;

namespace ini {
inline const QString program = QStringLiteral("VovAzadadi");
QString projectSection(int number);
QString openFilesSection(int number);
} // namespace ini

/// One [Project<N>] as the Project Manager shows and writes it.
struct ProjectRecord {
    QString name;
    QString root;
    QString email;
    QString loginName;
    QString ftpAddress;
    QString ftpDirectory;
    QString html;
    QString images;
    ProjectFtpChoices ftp;

    bool operator==(const ProjectRecord&) const = default;
};

/// What OK in the Project Manager stores: the number of projects, and the
/// record of the chosen one (0: none).
struct ProjectChoice {
    int count = 0;
    int number = 0;
    ProjectRecord record;
    /// The record holds a new root that discards the chosen project's list
    /// file and the current project's open-files section, as the user agreed.
    bool discardsList = false;
};

int readCurrentProject(const IniAccess& settings);

/// The names of projects 1 to ProjectCount (or to CurrentProject when that
/// is beyond it), "None" where a name is missing.
QStringList readProjectNames(const IniAccess& settings);

/// [Project<number>] with "None" for each missing key, except the three FTP
/// fields, which are empty for "None", and the upload choices, read as
/// readProjectFtpChoices reads them.
ProjectRecord readProjectRecord(const IniAccess& settings, int number);

/// ProjectCount, then the keys of the chosen project when there is one,
/// its upload choices among them.
/// Throws IniWriteError at the first write that fails.
void storeProjectChoice(IniAccess& settings, const ProjectChoice& choice);

void writeCurrentProject(IniAccess& settings, int number);

} // namespace korvel
