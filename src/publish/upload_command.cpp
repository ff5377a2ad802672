#include "publish/upload_command.h"

#include <QWidget>

#include <functional>

#include "common/ask/asker.h"
#include "platform/ini_file.h"
#include "projects/project_entry.h"
#include "projects/project_files.h"
#include "projects/project_ftp.h"
#include "projects/project_registry.h"
#include "publish/upload_form.h"

namespace korvel {

namespace {

const QString none = QStringLiteral("None");

/// Runs write, reporting a refused write.
void reportingRefusal(Asker& asker, const std::function<void()>& write) {
    try {
        write();
    } catch (const IniWriteError& e) {
        asker.error(QString::fromUtf8(e.what()));
    }
}

} // namespace

void Upload1Click(const UploadContext& context) {
    Asker& asker = context.asker;
    if (context.project == 0) {
        asker.inform(QStringLiteral("Select a project first."));
        return;
    }
    const IniFile settings(context.settingsPath);
    const QString section = ini::projectSection(context.project);
    const auto read = [&](const char* key) {
        return settings.readString(section, QString::fromLatin1(key), none);
    };
    const auto orEmpty = [](const QString& value) { return value == none ? QString() : value; };
    const QString address = read("FTPAddress");
    // The Project Manager stores an empty field as it stands: that is no
    // address either.
    if (address == none || address.isEmpty()) {
        asker.error(QStringLiteral("First fill in the FTP settings with the Project Manager. "
                                   "Select the File Menu, then Project Manager."));
        return;
    }

    QList<ProjectEntry> entries;
    QStringList outside;
    for (const QString& text : IniFile(context.listPath).readSection(listing::changed)) {
        if (const std::optional<ProjectEntry> entry = ProjectEntry::from(text))
            entries << *entry;
        else
            outside << text;
    }
    if (!outside.isEmpty())
        asker.message(MessageKind::Warning,
                      QStringLiteral("These files of the project list lie outside the project "
                                     "root. They are never uploaded:\n") +
                          outside.join(u'\n'),
                      Buttons::Ok);

    const int project = context.project;
    const UploadSetup setup{entries,
                            orEmpty(read("LoginName")),
                            address,
                            {context.root, orEmpty(read("FTPDirectory")), context.htmToHtml},
                            context.paths,
                            readProjectFtpChoices(settings, project),
                            hasProjectFtpChoices(settings, project),
                            readTrustedCertificate(settings, project),
                            [&](const QString& fingerprint) {
                                reportingRefusal(asker, [&] {
                                    IniFile file(context.settingsPath);
                                    writeTrustedCertificate(file, project, fingerprint);
                                });
                            },
                            context.beforeUpload};
    TUploadForm form(setup, asker, &context.mainWindow);
    context.mainWindow.hide();
    const bool ok = asker.showForm(form);
    context.mainWindow.show();
    // The Log has said how a project from before the choices uploads; its
    // keys now say the same, and the note does not come back.
    if (!setup.ftpChosen)
        reportingRefusal(asker, [&] {
            IniFile file(context.settingsPath);
            writeProjectFtpChoices(file, project, setup.ftp);
        });
    if (ok)
        reportingRefusal(asker, [&] { IniFile(context.listPath).eraseSection(listing::changed); });
}

} // namespace korvel
