/*
 * Builds the editor's first INI files from the wizard's choices without replacing one that is
 * there. Both writers hand createOnce a function that fills the file; it runs on a temporary file,
 * which is then renamed into place. False means that nothing was created, and a failed write is
 * thrown as IniWriteError.
 */
#include "setup/first_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <functional>

#include "platform/ini_edit.h"
#include "projects/project_files.h"
#include "projects/project_ftp.h"
#include "projects/project_registry.h"
#include "projects/root_paths.h"
#include "setup/setup_choices.h"

namespace korvel {

namespace {

/// Fills a new file beside path, written in one go, and gives it the name
/// path only if no file holds that name yet.
bool createOnce(const QString& path, const std::function<void(IniAccess&)>& fill) {
    // Only spares the work in the common case; the rename below is what decides.
    if (QFileInfo::exists(path))
        return false;
    // Lies in the same directory so that the rename stays on one file system. The destructor
    // deletes the temporary name, also when fill throws.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw IniWriteError(path);
    temp.close();
    IniEdit file(temp.fileName());
    fill(file);
    // Has to precede the rename, or path could appear before its contents are written.
    file.commit();
    // A rename that would replace a file fails: the file that came first stays.
    if (!QFile::rename(temp.fileName(), path)) {
        // A failed rename has two meanings, told apart here. If two wizards both pass the first
        // test, the later one finds the file present and returns false; with no file there, the
        // write itself failed.
        if (QFileInfo::exists(path))
            return false;
        throw IniWriteError(path);
    }
    return true;
}

} // namespace

bool writeFirstSettings(const QString& path, const SetupChoices& c, const PathPolicy& paths) {
    return createOnce(path, [&](IniAccess& file) {
        const QString& p = ini::program;
        file.writeString(p, QStringLiteral("Version"), QStringLiteral("Beta 3c"));
        // Project 1 is also the number used for the section and the FTP choices below, so these
        // must change together.
        file.writeInteger(p, QStringLiteral("CurrentProject"), 1);
        file.writeInteger(p, QStringLiteral("ProjectCount"), 1);
        file.writeInteger(p, QStringLiteral("Height"), 200);
        file.writeInteger(p, QStringLiteral("Width"), 508);
        file.writeString(p, QStringLiteral("FontName"), QStringLiteral("Arial"));
        file.writeInteger(p, QStringLiteral("FontSize"), 9);
        file.writeBool(p, QStringLiteral("WordWrap"), true);
        file.writeBool(p, QStringLiteral("RetainOpenFiles"), true);

        const QString browsers = QStringLiteral("Browsers");
        // Run is true only for the browser equal to c.browser, and false is written for the
        // others.
        for (Browser b : allBrowsers)
            file.writeBool(browsers, QStringLiteral("Run") + browserName(b), c.browser == b);
        // The enum value is the index, so browserPaths needs a slot for each entry of allBrowsers.
        for (Browser b : allBrowsers)
            file.writeString(browsers, browserName(b), c.browserPaths[static_cast<int>(b)]);

        const QString project = ini::projectSection(1);
        file.writeString(project, QStringLiteral("Name"), c.projectName);
        file.writeString(project, QStringLiteral("Root"),
                         storedRoot(c.firstPage ? c.homepageDirectory : c.importDirectory, paths));
        file.writeString(project, QStringLiteral("HTML"), rootPrefix);
        file.writeString(project, QStringLiteral("Images"), rootPrefix);
        file.writeString(project, QStringLiteral("Email"), c.email);
        file.writeString(project, QStringLiteral("FTPAddress"), c.domain);
        file.writeString(project, QStringLiteral("FTPDirectory"), c.upload);
        file.writeString(project, QStringLiteral("LoginName"), c.login);
        // Default values, not answers from the wizard.
        writeProjectFtpChoices(file, 1, ProjectFtpChoices());
    });
}

bool writeFirstProjectList(const QString& path, const QStringList& entries) {
    // Without entries no file is made, not even an empty one.
    if (entries.isEmpty())
        return false;
    return createOnce(path, [&](IniAccess& file) {
        for (const QString& entry : entries)
            file.writeString(listing::all, entry, QString());
    });
}

} // namespace korvel
