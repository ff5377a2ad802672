/*
 * Opens the Upload Manager for the current project and brings the project's files up to date
 * afterwards. Upload1Click() reads the FTP settings and the saved entries, lets listWithLedger()
 * add files found changed on disk when the project has chosen that, and hands everything to the
 * form in an UploadSetup. What the form returns decides how much of the saved list is erased.
 * Writes to the settings and the project list go through reportingRefusal(), so a refused one is
 * shown and the command carries on.
 */
#include "publish/upload_command.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

#include <functional>

#include "common/ask/asker.h"
#include "platform/ini_edit.h"
#include "platform/ini_file.h"
#include "projects/project_entry.h"
#include "projects/project_files.h"
#include "projects/project_ftp.h"
#include "projects/project_registry.h"
#include "publish/ledger/change_listing.h"
#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"
#include "publish/upload_form.h"

namespace korvel {

namespace {

// Stands for a key that is missing. A key that holds this very word is read the same way.
const QString none = QStringLiteral("None");

/// Runs write, reporting a refused write.
void reportingRefusal(Asker& asker, const std::function<void()>& write) {
    // Other exceptions than IniWriteError pass through to the caller.
    try {
        write();
    } catch (const IniWriteError& e) {
        asker.error(QString::fromUtf8(e.what()));
    }
}

/// The hourglass for as long as it lives.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

const QString firstRecordQuestion = QStringLiteral(
    "The Upload Manager now also lists the files changed outside the editor, such as "
    "pictures, style sheets and pages from other programs, by keeping a record of what it "
    "uploads.\n\nThis project has no record yet. Are its files on the server as they are "
    "on disk now?\n\nYes: they are counted as uploaded, and from now on every change is "
    "listed.\nNo: every file of the project is listed now, to be uploaded once.");

/// What the Upload Manager offers with a ledger: the saved entries, then the files the
/// ledger does not hold as they are. A project without a ledger asks once how to begin
/// it. note says what was listed.
QList<ListedFile> listWithLedger(const UploadContext& context, const QList<ProjectEntry>& saved,
                                 const ProjectFtpChoices& choices, UploadLedger& ledger,
                                 QString& note) {
    // False when there is no record for this project yet, which is what leads to the question.
    const bool kept = ledger.load();
    bool countAsStored = false;
    if (!kept)
        countAsStored = context.asker.message(MessageKind::Confirmation, firstRecordQuestion,
                                              Buttons::YesNo) == Answer::Yes;
    // Set only after the question, so that the user does not answer it under an hourglass.
    const WaitCursor hourglass;
    ChangeListing listing = listChanges(context.root, saved, ledger,
                                        UploadExclusions(choices.neverUpload), context.paths);
    // After a Yes, the files are recorded as being on the server and then leave the list, except
    // those saved in the editor, which still wait for upload. The recording comes first, while the
    // listing is still whole.
    if (countAsStored) {
        recordAsStored(listing, context.root, ledger);
        listing.files.erase(std::remove_if(listing.files.begin(), listing.files.end(),
                                           [](const ListedFile& file) {
                                               return file.reason != UploadReason::SavedHere;
                                           }),
                            listing.files.end());
    }
    // A new record, and times found touched, are kept at once.
    if ((!kept || ledger.changed()) && !ledger.save())
        context.asker.error(QStringLiteral("Unable to write to ") + ledger.path());
    // Each comparison adds 1 or 0. With two saved entries, three changed files and one new, the
    // note reads "Listed: 2 saved here, 3 changed on disk, 1 new." After a Yes above, the last two
    // figures are 0.
    int changed = 0;
    int fresh = 0;
    for (const ListedFile& file : listing.files) {
        changed += file.reason == UploadReason::ChangedOnDisk;
        fresh += file.reason == UploadReason::New;
    }
    note = QStringLiteral("Listed: %1 saved here, %2 changed on disk, %3 new.")
               .arg(saved.size())
               .arg(changed)
               .arg(fresh);
    if (listing.excluded > 0)
        note += QStringLiteral(" %1 left out as never to be uploaded.").arg(listing.excluded);
    if (!listing.unlistable.isEmpty())
        note += QStringLiteral(" Not listed, as a project list cannot hold their names: ") +
                listing.unlistable.join(QStringLiteral(", ")) + u'.';
    return listing.files;
}

/// [NewHTML] written again without the entries stored, in one replacement of the file.
void keepUnstored(const QString& listPath, const QList<ProjectEntry>& stored) {
    // Entries are matched by their full text, and repeated ones go together: a, b, b, c with b
    // stored leaves a and c. Entries outside the project root are never among those stored, so
    // they stay in the list.
    IniEdit list(listPath);
    QStringList left = list.readSection(listing::changed);
    for (const ProjectEntry& entry : stored)
        left.removeAll(entry.text());
    list.eraseSection(listing::changed);
    // The entries are the keys of the section; their values are empty.
    for (const QString& entry : left)
        list.writeString(listing::changed, entry, QString());
    list.commit();
}

} // namespace

// Returns early, with a message, when no project is selected or no address is filled in; nothing
// has been written by then.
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

    // An entry that ProjectEntry::from() cannot place inside the root goes to outside, is named in
    // the warning, and does not reach the form.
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
    const QString loginName = orEmpty(read("LoginName"));
    const QString ftpDirectory = orEmpty(read("FTPDirectory"));
    const ProjectFtpChoices choices = readProjectFtpChoices(settings, project);
    // The record belongs to the project and to one destination, made of login name, address and
    // folder. The object is made in either case, but is loaded and given to the form only when
    // listChanged is on.
    UploadLedger ledger(UploadLedger::pathFor(QFileInfo(context.listPath).path(), project),
                        UploadLedger::destinationOf(loginName, address, ftpDirectory));
    QString listingNote;
    QList<ListedFile> files;
    if (choices.listChanged) {
        files = listWithLedger(context, entries, choices, ledger, listingNote);
    } else {
        // Without the ledger the form offers just the saved entries, and the note stays empty.
        for (const ProjectEntry& entry : entries)
            files << ListedFile{entry, UploadReason::SavedHere};
    }
    // The setup holds callbacks and a ledger pointer that refer to locals of this function, so it
    // must not be used after the function returns.
    const UploadSetup setup{files,
                            loginName,
                            address,
                            {context.root, ftpDirectory, context.htmToHtml},
                            context.paths,
                            choices,
                            hasProjectFtpChoices(settings, project),
                            readTrustedCertificate(settings, project),
                            [&](const QString& fingerprint) {
                                // Runs when the form hands over a fingerprint to remember. The
                                // settings are opened afresh for the write, as the ones read above
                                // are const.
                                reportingRefusal(asker, [&] {
                                    IniFile file(context.settingsPath);
                                    writeTrustedCertificate(file, project, fingerprint);
                                });
                            },
                            choices.listChanged ? &ledger : nullptr,
                            listingNote,
                            context.beforeUpload};
    TUploadForm form(setup, asker, &context.mainWindow);
    // The main window is hidden while the form is open and shown again whatever the outcome,
    // before any refused write is reported.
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
    // OK empties the whole section, including the entries outside the root that were warned about.
    // Otherwise the section is left alone, unless a ledger is in use and some files were stored:
    // then just those entries go.
    if (ok)
        reportingRefusal(asker, [&] { IniFile(context.listPath).eraseSection(listing::changed); });
    // Files saved here and stored by an upload that did not end are not offered again as
    // saved: the record knows them.
    else if (choices.listChanged && !form.stored().isEmpty())
        reportingRefusal(asker, [&] { keepUnstored(context.listPath, form.stored()); });
}

} // namespace korvel
