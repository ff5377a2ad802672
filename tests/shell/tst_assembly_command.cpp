/*
 * Drives the assembly command through the editor's windows: its refusal without a project, its
 * form opened from either window, and a full run that joins component files into a page. The form
 * opens inside trigger(), so each test must hand the asker its expected message or form callback
 * first. What the callback saw or did is checked after trigger() returns.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "support/editor_home.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::EditorHome;
using korvel::test::ProjectHome;

namespace {

// Gives null when the window has no such action; the callers use the result unchecked.
QAction* item(QObject& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

void setField(QDialog& form, const char* name, const QString& text) {
    form.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
}

} // namespace

class TstAssemblyCommand : public QObject {
    Q_OBJECT
private slots:
    void needsACurrentProject();
    void opensFromBothWindowsWithTheMainWindowHidden_data();
    void opensFromBothWindowsWithTheMainWindowHidden();
    void runRecordsThePageInTheProjectAndShowsIt();
};

void TstAssemblyCommand::needsACurrentProject() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    home.asker.expect(u"Sorry, you need to select a project first."_qs);
    item(*frame, "FileAssembly1")->trigger();
    QVERIFY(frame->isVisible());
}

void TstAssemblyCommand::opensFromBothWindowsWithTheMainWindowHidden_data() {
    QTest::addColumn<bool>("fromDocument");
    QTest::newRow("main window") << false;
    QTest::newRow("document window") << true;
}

void TstAssemblyCommand::opensFromBothWindowsWithTheMainWindowHidden() {
    QFETCH(bool, fromDocument);
    ProjectHome home;
    auto frame = home.start();
    QObject* window = frame.get();
    if (fromDocument) {
        frame->NewChild(nullptr);
        // Child objects are kept in order of creation, so the new document window is last only
        // until another child is added.
        window = frame->children().last();
    }
    QAction& assembly = *item(*window, "FileAssembly1");
    QVERIFY(assembly.isEnabled());
    QCOMPARE(assembly.shortcut(), QKeySequence(Qt::Key_F4));
    bool hidden = false;
    home.asker.fillForm([&](QDialog& form) {
        // The main window is visible again once the command ends, so its state has to be caught
        // while the form is open. Starting from false, the flag also fails the test if no form
        // appears.
        hidden = !frame->isVisible();
        return form.windowTitle() == u"Assembly Assistent";
    });
    assembly.trigger();
    QVERIFY(hidden);
    QVERIFY(frame->isVisible());
}

void TstAssemblyCommand::runRecordsThePageInTheProjectAndShowsIt() {
    ProjectHome home;
    IniFile(home.settingsPath()).writeString(u"Browsers"_qs, u"RunNetscape"_qs, u"1"_qs);
    IniFile(home.settingsPath()).writeString(u"Browsers"_qs, u"Netscape"_qs, u"/opt/netscape"_qs);
    home.conversations.answer(u"Netscape"_qs, u"WWW_OpenURL"_qs);
    home.conversations.answer(u"Netscape"_qs, u"WWW_Activate"_qs);
    home.writeFile(u"head.cmp"_qs, "<HTML>");
    home.writeFile(u"body01.cmp"_qs, "<P>");
    auto frame = home.start();
    home.asker.fillForm([&](QDialog& form) {
        setField(form, "HeaderEdit", home.path(u"head.cmp"_qs));
        setField(form, "DirectoryEdit", home.path({}));
        setField(form, "FromEdit", u"body01"_qs);
        // The range runs to body09 but only body01 exists. The expected page "<HTML><P>" shows
        // that absent numbers are passed over.
        setField(form, "ToEdit", u"body09"_qs);
        setField(form, "TargetEdit", u"Project_Root:\\pages\\made.htm"_qs);
        form.findChild<QPushButton*>(u"TestButton"_qs)->click();
        return false;
    });
    item(*frame, "FileAssembly1")->trigger();
    const QString page = home.sitePath(u"pages/made.htm"_qs);
    QCOMPARE(test::readAll(page), QByteArray("<HTML><P>"));
    const IniFile list(home.path(u"P1.INI"_qs));
    // The target was typed with the prefix "Project_Root:\", and the project records it relative
    // to that root.
    QCOMPARE(list.readSection(u"AllHTML"_qs), QStringList{u"pages\\made.htm"_qs});
    QCOMPARE(list.readSection(u"NewHTML"_qs), QStringList{u"pages\\made.htm"_qs});
    QVERIFY2(
        home.conversations.log().join(u'\n').contains(u"WWW_OpenURL file:///"_qs + page.mid(1)),
        qPrintable(home.conversations.log().join(u'\n')));
}

QTEST_MAIN(TstAssemblyCommand)
#include "tst_assembly_command.moc"
