#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "editor/edit_form.h"
#include "scripted_browser.h"
#include "shell/toolbar.h"
#include "support/editor_home.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::ProjectHome;
using korvel::test::ScriptedBrowser;

namespace {

QString address(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

/// A project whose search path holds a Chromium; the preview's browsers are scripted ones.
struct PreviewHome : ProjectHome {
    QList<QPointer<ScriptedBrowser>> started;
    QList<QStringList> arguments;

    PreviewHome() {
        QDir().mkpath(path(u"bin"_qs));
        writeFile(u"bin/chromium"_qs, "");
        QFile(path(u"bin/chromium"_qs)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        browsers.searchPath = {path(u"bin"_qs)};
        previewBrowser = [this](const QString& program, const QStringList& args) {
            arguments << (QStringList{program} + args);
            auto browser = std::make_unique<ScriptedBrowser>(args.last());
            started << browser.get();
            return std::unique_ptr<BytePipe>(std::move(browser));
        };
    }

    ScriptedBrowser& browser() const { return *started.last(); }
};

QAction* mainWindowItem(TFrameForm& frame, const char* name) {
    return frame.findChild<QMenu*>(u"File1"_qs, Qt::FindDirectChildrenOnly)
        ->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

class TstPreviewCommand : public QObject {
    Q_OBJECT
private slots:
    void previewSavesThenShowsThePage();
    void everyWriteOfTheShownPageReloadsIt();
    void noBrowserIsToldOnceThenNoted();
};

// File > Preview saves the page and starts the preview's browser with it; the toolbar's
// Preview button does the same; a page that is shown already comes to the front, reloaded by
// the save.
void TstPreviewCommand::previewSavesThenShowsThePage() {
    PreviewHome home;
    home.addFile(u"pages\\index.htm"_qs, "<P>old</P>");
    auto frame = home.start();
    const QString page = home.sitePath(u"pages/index.htm"_qs);
    TEditForm* form = frame->OpenProjectFile(page);
    form->memo().replaceSelection(u"<H1>new</H1>"_qs);
    QCOMPARE(form->item(u"Preview1"_qs)->text(), u"Pr&eview"_qs);
    form->item(u"Preview1"_qs)->trigger();
    QCOMPARE(home.readFile(u"site/pages/index.htm"_qs), QByteArray("<H1>new</H1><P>old</P>"));
    QVERIFY(!form->memo().isModified());
    QCOMPARE(home.arguments.size(), 1);
    QCOMPARE(home.arguments[0].first(), home.path(u"bin/chromium"_qs));
    QCOMPARE(home.arguments[0].last(), address(page));
    QTRY_COMPARE(home.browser().count(u"Page.enable"_qs), 1);

    QToolButton* button = frame->toolbar().button(u"PreviewButton"_qs);
    QVERIFY(button->isVisible());
    QCOMPARE(button->toolTip(), u"Preview"_qs);
    button->click();
    QTRY_COMPARE(home.browser().count(u"Page.reload"_qs), 1);
    QTRY_COMPARE(home.browser().count(u"Page.bringToFront"_qs), 1);
    QCOMPARE(home.browser().count(u"Page.navigate"_qs), 0);
    QCOMPARE(home.arguments.size(), 1);
}

// The editor's saves, project Replace's writes of files no window shows, each reload the
// preview when they wrote the page it shows, and only then.
void TstPreviewCommand::everyWriteOfTheShownPageReloadsIt() {
    PreviewHome home;
    home.addFile(u"shown.htm"_qs, "<B>shown</B>");
    home.addFile(u"other.htm"_qs, "<B>other</B>");
    home.addFile(u"open.htm"_qs, "<B>open</B>");
    auto frame = home.start();
    // The main window's Preview asks for the page.
    home.asker.answerFile(home.sitePath(u"shown.htm"_qs));
    mainWindowItem(*frame, "Preview1")->trigger();
    QTRY_COMPARE(home.browser().count(u"Page.enable"_qs), 1);
    QCOMPARE(home.arguments[0].last(), address(home.sitePath(u"shown.htm"_qs)));

    frame->OpenChildWith(u"open.htm"_qs);
    TEditForm& open = *frame->children().last();
    open.memo().setCaret(0);
    home.asker.fillForm([](QDialog& form) {
        form.findChild<QComboBox*>(u"FindEdit"_qs)->setEditText(u"<B>"_qs);
        form.findChild<QLineEdit*>(u"ReplaceEdit"_qs)->setText(u"<STRONG>"_qs);
        form.findChild<QRadioButton*>(u"ProjectFilesButton"_qs)->setChecked(true);
        form.findChild<QCheckBox*>(u"PromptBox"_qs)->setChecked(false);
        return true;
    });
    home.asker.expect(u"Finished last file: Searchstring <b> was not found"_qs);
    open.item(u"Replace1"_qs)->trigger();
    QTRY_COMPARE(home.readFile(u"site/shown.htm"_qs), QByteArray("<STRONG>shown</B>"));
    QCOMPARE(home.readFile(u"site/other.htm"_qs), QByteArray("<STRONG>other</B>"));
    QTRY_COMPARE(home.browser().count(u"Page.reload"_qs), 1);

    // A save of another page leaves the preview where it is.
    open.item(u"Save1"_qs)->trigger();
    QCOMPARE(home.readFile(u"site/open.htm"_qs), QByteArray("<STRONG>open</B>"));
    QCoreApplication::processEvents();
    QCOMPARE(home.browser().count(u"Page.reload"_qs), 1);

    // The user follows a link to that page in the preview: its saves reload the preview now.
    home.browser().navigate(address(home.sitePath(u"open.htm"_qs)));
    QTRY_COMPARE(frame->livePreview().shownFile(), home.sitePath(u"open.htm"_qs));
    open.item(u"Save1"_qs)->trigger();
    QTRY_COMPARE(home.browser().count(u"Page.reload"_qs), 2);
    QCOMPARE(home.started.size(), 1);
}

void TstPreviewCommand::noBrowserIsToldOnceThenNoted() {
    ProjectHome home;
    home.addFile(u"index.htm"_qs, "<P>");
    auto frame = home.start();
    TEditForm* form = frame->OpenProjectFile(home.sitePath(u"index.htm"_qs));
    home.asker.expect(u"No Chromium-family browser was found"_qs);
    form->item(u"Preview1"_qs)->trigger();
    QCOMPARE(home.asker.questions().size(), 1);
    frame->statusBar()->clearMessage();
    form->item(u"Preview1"_qs)->trigger();
    QCOMPARE(home.asker.questions().size(), 1);
    QCOMPARE(frame->statusBar()->currentMessage(), u"No Chromium-family browser was found"_qs);
    // The editor goes on: the page was saved both times.
    QCOMPARE(home.readFile(u"site/index.htm"_qs), QByteArray("<P>"));
    QVERIFY(!frame->livePreview().running());
}

QTEST_MAIN(TstPreviewCommand)
#include "tst_preview_command.moc"
