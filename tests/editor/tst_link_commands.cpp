/*
 * Checks the ways a link gets into a page: menu commands that wrap the selection, the link dialog,
 * the page a browser reports, and shortcut files dropped on the editor. A test writes its
 * settings, starts the main window and opens a document with a given text and selection, then runs
 * one command and compares text and caret. With the URL dialog option off, a link goes straight
 * in; with it on, it passes through the dialog first. The dialog is answered by a callback that
 * has to be queued on home.asker before the command runs.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "support/accessible_names.h"
#include "support/editor_home.h"
#include "support/file_drop.h"

using namespace korvel;
using korvel::test::documentWith;
using korvel::test::EditorHome;
using korvel::test::ScriptedAsker;

namespace {

const QString onlyURLs =
    u"Sorry, only an URL will be accepted.Use File| Open Project File for dropping other files."_qs;

/// A main window with the URL dialog option as given, and a project whose
/// e-mail address is "ann@example.org".
std::unique_ptr<TFrameForm> startWith(EditorHome& home, bool urlDialog) {
    // Written before home.start(), so that the settings are there when the window comes up. The
    // option is wrapped in a QByteArray because two plain character pointers cannot be joined with
    // +.
    home.writeFile(
        u"KORVEL.INI"_qs,
        "[VovAzadadi]\nCurrentProject=1\nURLDialog=" + QByteArray(urlDialog ? "1" : "0") +
            "\n[Project1]\nName=Site\nRoot=" + home.path(u"site"_qs).toUtf8() +
            "\nEmail=ann@example.org\n");
    return home.start();
}

/// What a user types into the link dialog; a null field is left as it is.
struct LinkEntry {
    // Null and empty differ here: a default QString leaves the field alone, while an empty one
    // that is not null would clear it.
    QString name;
    QString url;
    QString description;
    // Three states: no value keeps the check box as offered, true and false set it.
    std::optional<bool> targetOn;
    QString target;
    // Becomes the callback's result: true accepts the dialog, false cancels it.
    bool ok = true;
};

/// Answers the link dialog with entry and records what it offered.
struct LinkDialog {
    // answerLinkDialog fills these members by position. Swapping two of the strings would still
    // compile but would put the values in the wrong members.
    QString offeredName;
    QString offeredURL;
    QString offeredTarget;
    bool offeredTargetOn = false;
    QString caption;
};

void answerLinkDialog(ScriptedAsker& asker, const LinkEntry& entry, LinkDialog* seen = nullptr) {
    // This only queues the callback, which runs later, when a command opens the dialog. The entry
    // is therefore copied, as callers pass temporaries, while seen is kept as a pointer and must
    // still be alive when the command is triggered.
    asker.fillForm([entry, seen](QDialog& form) {
        auto* name = form.findChild<QLineEdit*>(u"NameEdit"_qs);
        auto* url = form.findChild<QLineEdit*>(u"URLEdit"_qs);
        auto* target = form.findChild<QComboBox*>(u"TargetComboBox"_qs);
        auto* targetOn = form.findChild<QCheckBox*>(u"TargetCheckBox"_qs);
        // Recorded before any field is changed, so that it shows what the dialog offered and not
        // what was typed.
        if (seen)
            *seen = {name->text(), url->text(), target->currentText(), targetOn->isChecked(),
                     form.windowTitle()};
        if (!entry.name.isNull())
            name->setText(entry.name);
        if (!entry.url.isNull())
            url->setText(entry.url);
        // Set without a null check, unlike the fields around it: an entry without a description
        // leaves this field empty.
        form.findChild<QLineEdit*>(u"DescriptionEdit"_qs)->setText(entry.description);
        if (entry.targetOn)
            targetOn->setChecked(*entry.targetOn);
        // setEditText works only on an editable combo box, which linkDialogLooksAsDesigned checks.
        if (!entry.target.isNull())
            target->setEditText(entry.target);
        return entry.ok;
    });
}

} // namespace

// QtTest runs a test once for each row of the _data slot named after it. Each test builds its own
// EditorHome, so neither settings nor queued answers carry over.
class TstLinkCommands : public QObject {
    Q_OBJECT
private slots:
    void tagCommandsWrapTheSelection_data();
    void tagCommandsWrapTheSelection();
    void linkDialogReplacesTheSelection_data();
    void linkDialogReplacesTheSelection();
    void targetIsRememberedPerWindow();
    void linkDialogLooksAsDesigned();
    void getURLLinksTheBrowsersPage_data();
    void getURLLinksTheBrowsersPage();
    void getURLWithoutBrowserDoesNothing();
    void droppedShortcutsBecomeLinks_data();
    void droppedShortcutsBecomeLinks();
    void droppedShortcutThroughTheLinkDialog();
    void dropBesideTheWindowsGoesToTheNewest();
    void localLinksListsTheProjectFiles();
};

void TstLinkCommands::tagCommandsWrapTheSelection_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    // With nothing selected the caret lands between the opening and the closing tag, ready for the
    // link text: one character for "a" and eleven for the opening tag make 12.
    QTest::newRow("URL, nothing selected") << "URL1"
                                           << "ab" << 1 << 0 << "a<A HREF=\"\"></A>b" << 12;
    // With a selection the caret lands behind the closing tag: 2 for "a ", 11 for the opening tag,
    // 4 for the word and 4 for the closing tag make 21.
    QTest::newRow("URL on a word") << "URL1"
                                   << "a word" << 2 << 4 << "a <A HREF=\"\">word</A>" << 21;
    // The name is made from the selection without its tags and with the blank turned into an
    // underscore, while the selected text itself keeps its markup. The caret is at the end: 22 +
    // 18 + 4 = 44.
    QTest::newRow("anchor named after the selection")
        << "Anchor1"
        << "Chapter <B>One</B>" << 0 << 18 << "<A NAME=\"Chapter_One\">Chapter <B>One</B></A>"
        << 44;
    QTest::newRow("anchor, nothing selected") << "Anchor1"
                                              << "" << 0 << 0 << "<A NAME=\"\"></A>" << 11;
    // The address comes from the Email setting that startWith writes.
    QTest::newRow("e-mail of the project")
        << "Email1"
        << "me" << 0 << 2 << "<A HREF=\"mailto:ann@example.org\">me</A>" << 39;
    QTest::newRow("newsgroup") << "Newsgroup1"
                               << "" << 0 << 0 << "<A HREF=\"newsgroup:\"></A>" << 21;
}

// With the URL dialog option off no command asks anything; the URL
// dialog option plays no part for the others.
void TstLinkCommands::tagCommandsWrapTheSelection() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    for (const bool urlDialog : {false, true}) {
        // This one pair is left out because the URL command would open the dialog, for which no
        // answer is queued here.
        if (urlDialog && item == u"URL1")
            continue;
        EditorHome home;
        auto frame = startWith(home, urlDialog);
        TEditForm& form = documentWith(*frame, text, start, length);
        form.item(item)->trigger();
        QTEST(form.memo().text(), "result");
        // QTEST compares with the column of that name and needs the same type on both sides, hence
        // the cast to int.
        QTEST(int(form.memo().selStart()), "caret");
        QCOMPARE(form.memo().selLength(), 0);
        QCOMPARE(home.asker.questions().size(), 0);
    }
}

void TstLinkCommands::linkDialogReplacesTheSelection_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("targetOn");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    const QString untouched; // the field is left as the dialog offers it
    QTest::newRow("name and address")
        << "Home"
        << "index.htm"
        << "" << false << untouched << true << "x <A HREF=\"index.htm\">Home</A>";
    // The description becomes a script for the status line, with an exclamation mark added:
    // "Hello" shows as "Hello!".
    QTest::newRow("description") << "Home"
                                 << "a.htm"
                                 << "Hello" << false << untouched << true
                                 << "x <A HREF=\"a.htm\" onMouseOver=\"window.status='Hello!'; "
                                    "return true\">Home</A>";
    // Switching the target on without typing one uses the "_top" already offered in the field.
    QTest::newRow("untouched target switched on")
        << "Home"
        << "a.htm"
        << "" << true << untouched << true << "x <A HREF=\"a.htm\" target=\"_top\">Home</A>";
    QTest::newRow("every option") << "Go"
                                  << "page.htm"
                                  << "Go there" << true << "Main" << true
                                  << "x <A HREF=\"page.htm\" onMouseOver=\"window.status='Go "
                                     "there!'; return true\" target=\"Main\">Go</A>";
    // The row fills in a name and an address, so the unchanged text shows that cancelling discards
    // them.
    QTest::newRow("cancel") << "Home"
                            << "index.htm"
                            << "" << false << untouched << false << "x word";
}

// The URL command with the option on: the dialog starts empty and its link
// takes the place of the selected text.
void TstLinkCommands::linkDialogReplacesTheSelection() {
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, description);
    QFETCH(bool, targetOn);
    QFETCH(QString, target);
    QFETCH(bool, ok);
    EditorHome home;
    auto frame = startWith(home, true);
    // Selects "word", the four characters from position 2.
    TEditForm& form = documentWith(*frame, u"x word"_qs, 2, 4);
    LinkDialog seen;
    answerLinkDialog(home.asker, {name, url, description, targetOn, target, ok}, &seen);
    form.item(u"URL1"_qs)->trigger();
    QCOMPARE(seen.offeredName, QString());
    QCOMPARE(seen.offeredURL, QString());
    QTEST(form.memo().text(), "result");
    // The selection reached to the end of the text, so the caret behind the new link is also the
    // end of the text. After a cancel the selection is still 2 and 4.
    QCOMPARE(form.memo().selStart(), ok ? form.memo().textLength() : 2);
    QCOMPARE(form.memo().selLength(), ok ? 0 : 4);
}

void TstLinkCommands::targetIsRememberedPerWindow() {
    EditorHome home;
    auto frame = startWith(home, true);
    TEditForm& first = documentWith(*frame, QString(), 0, 0);
    TEditForm& second = documentWith(*frame, QString(), 0, 0);
    // Returns what the dialog offered before the entry was typed in, so each call shows what the
    // earlier calls left behind.
    const auto link = [&](TEditForm& form, const LinkEntry& entry) {
        LinkDialog seen;
        answerLinkDialog(home.asker, entry, &seen);
        form.item(u"URL1"_qs)->trigger();
        return std::pair(seen.offeredTarget, seen.offeredTargetOn);
    };
    QCOMPARE(link(first, {u"a"_qs, u"a"_qs, {}, true, u"Main"_qs, false}),
             std::pair(u"_top"_qs, false));
    // A cancelled dialog changed nothing.
    QCOMPARE(link(first, {u"a"_qs, u"a"_qs, {}, true, u"Banner"_qs, true}),
             std::pair(u"_top"_qs, false));
    // This entry leaves the target alone, so the offered "Banner" also ends up in the second link.
    QCOMPARE(link(first, {u"b"_qs, u"b"_qs, {}, {}, {}, true}), std::pair(u"Banner"_qs, true));
    // The other window still offers the start values, although the first has accepted "Banner" by
    // now.
    QCOMPARE(link(second, {u"c"_qs, u"c"_qs, {}, {}, {}, true}), std::pair(u"_top"_qs, false));
    // The links stand side by side because the caret is behind the first one when the second goes
    // in.
    QCOMPARE(first.memo().text(),
             u"<A HREF=\"a\" target=\"Banner\">a</A><A HREF=\"b\" target=\"Banner\">b</A>"_qs);
    QCOMPARE(second.memo().text(), u"<A HREF=\"c\">c</A>"_qs);
}

void TstLinkCommands::linkDialogLooksAsDesigned() {
    EditorHome home;
    auto frame = startWith(home, true);
    TEditForm& form = documentWith(*frame, QString(), 0, 0);
    home.asker.fillForm([](QDialog& dialog) {
        dialog.show();
        const auto* targets = dialog.findChild<QComboBox*>(u"TargetComboBox"_qs);
        QStringList listed;
        for (int i = 0; i < targets->count(); ++i)
            listed << targets->itemText(i);
        // QCOMPARE and QVERIFY leave the function with a plain return when they fail, which the
        // outer lambda cannot have, as it returns a bool. The inner lambda returns nothing and
        // takes that return, so the dialog is still answered after a failure.
        [&] {
            QCOMPARE(dialog.windowTitle(), u"Universal Resource Locator"_qs);
            // The list spells its first entry "_Top", while the field offers "_top" in
            // targetIsRememberedPerWindow. The two are separate texts, so changing one does not
            // change the other.
            QCOMPARE(listed, (QStringList{u"_Top"_qs, u"Banner"_qs, u"Contents"_qs, u"Main"_qs}));
            QVERIFY(targets->isEditable());
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit*>(u"NameEdit"_qs));
            // Equal limits mean that the dialog has a fixed size.
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            QCOMPARE(test::unnamedControls(dialog), QString());
        }();
        return true;
    });
    form.item(u"URL1"_qs)->trigger();
    QCOMPARE(form.memo().text(), u"<A HREF=\"\"></A>"_qs);
}

void TstLinkCommands::getURLLinksTheBrowsersPage_data() {
    QTest::addColumn<bool>("urlDialog");
    QTest::newRow("option off") << false;
    QTest::newRow("option on") << true;
}

void TstLinkCommands::getURLLinksTheBrowsersPage() {
    QFETCH(bool, urlDialog);
    EditorHome home;
    home.conversations.answer(u"Netscape"_qs, u"WWW_GetWindowInfo"_qs,
                              u"\"http://x.org/a.htm\",\"[Ann's page]\""_qs);
    auto frame = startWith(home, urlDialog);
    TEditForm& form = documentWith(*frame, u"x old"_qs, 2, 3);
    LinkDialog seen;
    // Only the name is typed, so the address in the finished link is the one the dialog offered.
    // With the option off nothing is queued, as no dialog opens.
    if (urlDialog)
        answerLinkDialog(home.asker, {u"Her page"_qs, {}, {}, {}, {}, true}, &seen);
    QMenu& popup = form.popupMenu();
    // The item's state is read while the menu is open, the state a user would see.
    popup.popup(QPoint());
    QAction* getURL = popup.findChild<QAction*>(u"GetURL1"_qs);
    QVERIFY(getURL->isEnabled());
    popup.close();
    // Drops what was logged up to here, so that the log compared below holds only the conversation
    // of the command itself.
    home.conversations.clearLog();
    getURL->trigger();
    const QStringList log = {u"open Netscape|WWW_GetWindowInfo"_qs,
                             u"request Netscape|WWW_GetWindowInfo \"0xFFFFFFFF\""_qs,
                             u"close Netscape|WWW_GetWindowInfo"_qs};
    QCOMPARE(home.conversations.log(), log);
    if (urlDialog) {
        QCOMPARE(seen.offeredURL, u"http://x.org/a.htm"_qs);
        QCOMPARE(seen.offeredName, u"Ann's page"_qs);
        QCOMPARE(form.memo().text(), u"x <A HREF=\"http://x.org/a.htm\">Her page</A>"_qs);
    } else {
        QCOMPARE(form.memo().text(), u"x <A HREF=\"http://x.org/a.htm\">Ann's page</A>"_qs);
    }
}

void TstLinkCommands::getURLWithoutBrowserDoesNothing() {
    EditorHome home;
    auto frame = startWith(home, false);
    TEditForm& form = documentWith(*frame, u"abc"_qs, 1, 1);
    // Called directly, which runs the handler whatever state its menu item is in.
    form.GetURLClick(nullptr);
    QCOMPARE(form.memo().text(), u"abc"_qs);
    // No answer was set for the browser, so the attempt is refused. The single entry shows that no
    // request follows.
    QCOMPARE(home.conversations.log(), QStringList{u"refused Netscape|WWW_GetWindowInfo"_qs});
    QCOMPARE(home.asker.questions().size(), 0);
}

void TstLinkCommands::droppedShortcutsBecomeLinks_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a shortcut") << QStringList{u"Site.url"_qs}
                                << "<A HREF=\"page.htm\">Site.url</A>" << QStringList();
    // A file that is no shortcut brings up the message but does not end the drop; the shortcut
    // after it still becomes a link.
    QTest::newRow("a page and a shortcut together")
        << QStringList{u"page.htm"_qs, u"Site.url"_qs} << "<A HREF=\"page.htm\">Site.url</A>"
        << QStringList{onlyURLs};
    // The ending counts in capitals too, and the second link follows the first instead of
    // replacing it.
    QTest::newRow("two shortcuts follow each other")
        << QStringList{u"Site.url"_qs, u"NEWS.URL"_qs}
        << "<A HREF=\"page.htm\">Site.url</A><A HREF=\"http://x/\">NEWS.URL</A>" << QStringList();
    QTest::newRow("a shortcut without address")
        << QStringList{u"empty.url"_qs, u"Site.url"_qs} << "<A HREF=\"page.htm\">Site.url</A>"
        << QStringList{u"<dir>/empty.url holds no URL."_qs};
}

void TstLinkCommands::droppedShortcutsBecomeLinks() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, messages);
    EditorHome home;
    // The shortcuts differ in their line ends, and NEWS.URL has a further line after its address;
    // the address has to come out without either.
    home.writeFile(u"Site.url"_qs, "[InternetShortcut]\r\nURL=page.htm\r\n");
    home.writeFile(u"NEWS.URL"_qs, "[InternetShortcut]\nURL=http://x/\nIconIndex=0\n");
    home.writeFile(u"empty.url"_qs, "[InternetShortcut]\r\n");
    home.writeFile(u"page.htm"_qs, "<P>");
    auto frame = startWith(home, false);
    // The whole text is selected, so the first link replaces "old".
    TEditForm& form = documentWith(*frame, u"old"_qs, 0, 3);
    // replace() changes the string in place and returns it, so the finished message goes straight
    // to expect().
    for (QString& message : messages)
        home.asker.expect(message.replace(u"<dir>"_qs, QFileInfo(home.settingsPath()).path()),
                          Answer::Ok);
    QStringList paths;
    for (const QString& file : files)
        paths << home.path(file);
    // A scroll area receives its drops through its viewport, so the event has to go there and not
    // to the control itself.
    test::dropFiles(*form.memoControl().viewport(), paths);
    QTEST(form.memo().text(), "result");
    // Fails if an expected message never came up, which the comparison of the text alone would not
    // show.
    QVERIFY(home.asker.allAnswersUsed());
}

void TstLinkCommands::droppedShortcutThroughTheLinkDialog() {
    EditorHome home;
    home.writeFile(u"Site.url"_qs, "[InternetShortcut]\r\nURL=http://x/\r\n");
    auto frame = startWith(home, true);
    TEditForm& form = documentWith(*frame, QString(), 0, 0);
    LinkDialog seen;
    // Name and address stay null, so the link is made from what the dialog offers: the file name
    // and the address in the shortcut.
    answerLinkDialog(home.asker, {{}, {}, u"Hi"_qs, {}, {}, true}, &seen);
    test::dropFiles(*form.memoControl().viewport(), {home.path(u"Site.url"_qs)});
    QCOMPARE(seen.offeredURL, u"http://x/"_qs);
    QCOMPARE(seen.offeredName, u"Site.url"_qs);
    QCOMPARE(
        form.memo().text(),
        u"<A HREF=\"http://x/\" onMouseOver=\"window.status='Hi!'; return true\">Site.url</A>"_qs);
}

void TstLinkCommands::dropBesideTheWindowsGoesToTheNewest() {
    EditorHome home;
    home.writeFile(u"Site.url"_qs, "[InternetShortcut]\r\nURL=page.htm\r\n");
    auto frame = startWith(home, false);
    QWidget& area = *frame->clientArea().viewport();
    // The drag event keeps only a pointer to this data, so it has to outlive the sendEvent call
    // below.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(home.path(u"Site.url"_qs))});
    QDragEnterEvent refused(area.rect().center(), Qt::CopyAction, &files, Qt::LeftButton,
                            Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &refused);
    QVERIFY(!refused.isAccepted()); // no document window to take it

    TEditForm& older = documentWith(*frame, u"a"_qs, 1, 0);
    TEditForm& newest = documentWith(*frame, u"b"_qs, 1, 0);
    // The older window is made the active one so that the test can tell the newest window from the
    // active one.
    frame->clientArea().setActiveSubWindow(&older);
    test::dropFiles(area, {home.path(u"Site.url"_qs)});
    QCOMPARE(older.memo().text(), u"a"_qs);
    QCOMPARE(newest.memo().text(), u"b<A HREF=\"page.htm\">Site.url</A>"_qs);
}

void TstLinkCommands::localLinksListsTheProjectFiles() {
    EditorHome home;
    // The entries are keys without values; the list is expected to show the keys as written,
    // backslash included.
    home.writeFile(u"P1.INI"_qs, "[AllHTML]\nindex.htm=\npages\\news.htm=\n");
    auto frame = startWith(home, false);
    TEditForm& form = documentWith(*frame, u"abc"_qs, 1, 1);
    // The item is hidden, yet triggering it below still opens the list.
    QVERIFY(!form.item(u"RelativeURL1"_qs)->isVisible());
    QStringList listed;
    home.asker.fillForm([&listed](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(u"ListBox1"_qs);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        return true;
    });
    form.item(u"RelativeURL1"_qs)->trigger();
    QCOMPARE(listed, (QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs}));
    // The dialog was accepted with nothing picked by the callback, and the selected "b" has to
    // survive that.
    QCOMPARE(form.memo().text(), u"abc"_qs);
}

QTEST_MAIN(TstLinkCommands)
#include "tst_link_commands.moc"
