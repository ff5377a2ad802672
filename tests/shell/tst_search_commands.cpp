/*
 * Drives the Search menu of real editor windows end to end, from a menu item or key through the
 * dialog to the changed text, selection or file. A test builds its own home, starts a frame from
 * it and opens windows with known text. It then queues with home.asker how the dialog is to be
 * filled and which message is to come, and only after that triggers the command, because the
 * dialog is answered while the command runs. Replacing with prompts also needs a Decider, built
 * before the command, which presses the toolbar's buttons from inside the wait. Results are read
 * back as text, as "start+length" selections and as bytes on the disk.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/search/find_and_replace.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "shell/toolbar.h"
#include "support/accessible_names.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;
using korvel::test::ProjectHome;

namespace {

/// What the Find or Replace dialog is filled with.
struct Fill {
    // The order of the fields matters: tests fill this struct by position, as in {text, scope,
    // fromTop}, and set later fields by name where the ones between keep their defaults.
    QString text;
    // Index into the scopes of filling(): 0 searches this file, 1 the open files, 2 the project
    // files. Nothing checks the range, so a new scope needs an entry there too.
    int scope = 0;
    bool fromTop = false;
    bool caseSensitive = false;
    QString replacement = {};
    // Defaults to true, as the dialog's own box does. Tests that replace everything in one go pass
    // false.
    bool prompt = true;
    bool regularExpression = false;
    bool wholeWords = false;
};

// Turns a Fill into the function that the asker runs on the dialog. The Fill is captured by copy
// because callers pass a temporary, which is gone by the time the dialog opens.
test::ScriptedAsker::FormFiller filling(const Fill& fill) {
    return [fill](QDialog& form) {
        form.findChild<QComboBox*>(u"FindEdit"_qs)->setEditText(fill.text);
        const char* scopes[] = {"ThisFileButton", "OpenFilesButton", "ProjectFilesButton"};
        form.findChild<QRadioButton*>(QString::fromLatin1(scopes[fill.scope]))->setChecked(true);
        form.findChild<QCheckBox*>(u"FromTopBox"_qs)->setChecked(fill.fromTop);
        form.findChild<QCheckBox*>(u"CaseSensitiveBox"_qs)->setChecked(fill.caseSensitive);
        form.findChild<QCheckBox*>(u"RegularExpressionBox"_qs)->setChecked(fill.regularExpression);
        form.findChild<QCheckBox*>(u"WholeWordsBox"_qs)->setChecked(fill.wholeWords);
        // Only the Replace dialog has this field, so one filler serves both dialogs, and for Find
        // the replacement and prompt values are ignored.
        if (auto* replace = form.findChild<QLineEdit*>(u"ReplaceEdit"_qs)) {
            replace->setText(fill.replacement);
            form.findChild<QCheckBox*>(u"PromptBox"_qs)->setChecked(fill.prompt);
        }
        // True accepts the dialog. Tests that want it cancelled give a filler returning false.
        return true;
    };
}

/// Checks that a dialog opens empty, with its defaults, every control named for a screen reader.
void verifyDefaults(QDialog& dialog, bool replace) {
    // A failed check returns from this helper only, not from the test that called it. The test is
    // still marked as failed, but its filler goes on to give its answer.
    QCOMPARE(test::unnamedControls(dialog), QString());
    QCOMPARE(dialog.windowTitle(), replace ? u"Find and Replace"_qs : u"Find"_qs);
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(dialog.findChild<QPushButton*>(u"OKButton"_qs)->text(),
             replace ? u"&Replace"_qs : u"&Find"_qs);
    QCOMPARE(dialog.findChild<QComboBox*>(u"FindEdit"_qs)->currentText(), QString());
    QVERIFY(dialog.findChild<QRadioButton*>(u"ThisFileButton"_qs)->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(u"CaseSensitiveBox"_qs)->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(u"FromTopBox"_qs)->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(u"RegularExpressionBox"_qs)->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(u"WholeWordsBox"_qs)->isChecked());
    // The prompt box tells the two dialogs apart: it must exist in Replace and be missing in Find,
    // so the pointer is compared before it is used.
    auto* prompt = dialog.findChild<QCheckBox*>(u"PromptBox"_qs);
    QCOMPARE(prompt != nullptr, replace);
    if (prompt) {
        QVERIFY(prompt->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit*>(u"ReplaceEdit"_qs)->text(), QString());
    }
}

/// Checks what the Find box offers and how the two remembered choices stand.
void verifyRemembered(QDialog& dialog, const QStringList& history, bool ticked) {
    // The history is compared as a whole list, so its order counts as well as its contents. The
    // edit line must be empty even when the list is not: old searches are offered, not filled in.
    auto* box = dialog.findChild<QComboBox*>(u"FindEdit"_qs);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, history);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(dialog.findChild<QCheckBox*>(u"RegularExpressionBox"_qs)->isChecked(), ticked);
    QCOMPARE(dialog.findChild<QCheckBox*>(u"WholeWordsBox"_qs)->isChecked(), ticked);
}

// Opens a new window holding text, with the caret at the top so that a search from the caret
// covers everything, and with the modified mark cleared so that the window counts as unedited. The
// reference is good only while the window lives; a test that closes it holds a QPointer instead.
TEditForm& window(TFrameForm& frame, const QString& text) {
    TEditForm* form = frame.NewChild(nullptr);
    form->memo().replaceSelection(text);
    form->memo().setCaret(0);
    form->memo().setModified(false);
    return *form;
}

/// Triggers a Search menu item of form and lets the search it starts run to its end.
void command(TEditForm& form, const char* item) {
    form.item(QString::fromLatin1(item))->trigger();
    // The trigger can leave work queued in the event loop. Without this call a test could compare
    // the selection before the search has moved it.
    QCoreApplication::processEvents();
}

// Joins start and length into one string so that a single comparison checks both and a failure
// prints both. Positions count from 0: "1+4" is the four characters after the first one.
QString selectionOf(TEditForm& form) {
    return QStringLiteral("%1+%2").arg(form.memo().selStart()).arg(form.memo().selLength());
}

/// One answer to a replace decision, given while it waits.
using Step = std::function<void(TFrameForm&)>;

/// Clicks on the buttons of ReplaceSection named, in the given order.
QList<Step> clicksOn(const QStringList& buttons) {
    QList<Step> steps;
    for (const QString& button : buttons)
        steps << [button](TFrameForm& frame) {
            // The button is looked up by name when the step runs, not when the list is built, so
            // the steps can be prepared before any decision is showing.
            QTest::mouseClick(frame.toolbar().button(button), Qt::LeftButton);
        };
    return steps;
}

/// Answers each replace decision by one step, in the given order, from within the wait: when
/// ReplaceSection shows, the step is queued for the wait's event loop. meanwhile runs first at
/// each wait, as a user's work in between.
class Decider : public QObject {
public:
    // Must be built before the command that starts the replacing, or the first showing of the
    // section is missed. The filter goes with this object, so a test needing a second Decider ends
    // the first one's scope beforehand; otherwise both would answer the same wait.
    Decider(TFrameForm& frame, QList<Step> steps, std::function<void()> meanwhile = {})
        : frame_(frame)
        , steps_(std::move(steps))
        , meanwhile_(std::move(meanwhile)) {
        section()->installEventFilter(this);
    }
    Decider(TFrameForm& frame, const QStringList& buttons, std::function<void()> meanwhile = {})
        : Decider(frame, clicksOn(buttons), std::move(meanwhile)) {}
    // Decisions met so far, counting those beyond the scripted steps, so comparing it with the
    // number of steps also catches a prompt too many.
    int waits = 0;
    // True once the scripted steps are used up. The Abort given to an unexpected wait is not taken
    // from the list, so waits has to be checked as well.
    bool allClicked() const { return steps_.isEmpty(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Counted before the call is queued, so that decide() can tell this showing from a
            // later one.
            ++shows_;
            // The Show event comes while the section is still being shown. Answering at once would
            // click before the wait has begun; a queued call runs when the event loop is next
            // reached.
            QMetaObject::invokeMethod(this, &Decider::decide, Qt::QueuedConnection);
        }
        // False lets the event go on to the section, since the filter only watches.
        return false;
    }

private:
    QWidget* section() const { return frame_.toolbar().findChild<QWidget*>(u"ReplaceSection"_qs); }
    void decide() {
        ++waits;
        QVERIFY(section()->isVisible());
        QVERIFY(frame_.findAndReplace().running());
        if (meanwhile_)
            meanwhile_();
        // A wait nobody expected is ended, so that the test ends too.
        const Step step =
            steps_.isEmpty() ? clicksOn({u"AbortButton"_qs}).first() : steps_.takeFirst();
        // The step has already left the list here, so allClicked() is true while the last one
        // runs.
        step(frame_);
        // A step that decided nothing leaves the same wait showing: it fails, and Abort ends it.
        QMetaObject::invokeMethod(
            this,
            [this, at = shows_] {
                // A changed count means that the section has been shown again for a later match,
                // so this decision was taken. With at = 1, a quick second prompt makes shows_ 2,
                // and that new prompt must not be aborted. A hidden section means that the
                // decision was taken and no other is waiting.
                if (shows_ != at || !section()->isVisible())
                    return;
                QTest::mouseClick(frame_.toolbar().button(u"AbortButton"_qs), Qt::LeftButton);
                QFAIL(qPrintable(QStringLiteral("decision %1 was not taken").arg(waits)));
            },
            Qt::QueuedConnection);
        // Guards against a replacement that finds matches without end: from the 101st wait on, the
        // test fails.
        QVERIFY2(waits <= 100, "too many replace decisions");
    }

    // Serves as the identity of a wait: the check queued in decide() remembers the value and
    // compares it later.
    int shows_ = 0;
    TFrameForm& frame_;
    QList<Step> steps_;
    std::function<void()> meanwhile_;
};

/// Keys typed where the focus is, as a user of the keyboard answers.
Step keys(QList<QKeyCombination> typed) {
    return [typed](TFrameForm&) {
        // The focus is asked for again before each key because a Tab moves it: in Tab then Space,
        // the Space must go to the newly focused button.
        for (const QKeyCombination key : typed)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    };
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the test of the same name and is not a test itself. No test relies on another, since
// each has its own home.
class TstSearchCommands : public QObject {
    Q_OBJECT
private slots:
    void searchItemsAndKeys();
    void dialogsOpenEmptyWithTheirDefaults();
    void thisFileFindsThenSays();
    void cancelledReplaceKeepsTheSearch();
    void textsOfAnyLengthPassTheDialog();
    void openFilesWithoutMatchVisitsTwoAndThreeWindows_data();
    void openFilesWithoutMatchVisitsTwoAndThreeWindows();
    void openFilesFindsInTheNextWindow();
    void projectReplaceWithoutPromptsWritesFilesWithBackups();
    void projectReplaceFindsTheWindowUnderAnotherPath();
    void projectFindOpensTheFile();
    void projectWithoutRootHasNoFilesToSearch();
    void promptWalkThroughReplaceSection();
    void windowsStayUsableWhileADecisionWaits();
    void closingTheSearchedWindowWhileADecisionWaits();
    void closingTheMainWindowWhileADecisionWaits();
    void keyboardAnswersTheDecision();
    void findBoxKeepsItsHistoryAcrossRestarts();
    void typingInTheFindBoxIsNotCompleted();
    void invalidExpressionIsAnError();
    void projectReplaceByExpressionWritesFilesWithBackups();
};

void TstSearchCommands::searchItemsAndKeys() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"text"_qs);
    // Shortcuts reach an action only in an active window, so the keys below would do nothing until
    // the frame is active and the memo has the focus.
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    form.memoControl().setFocus();
    const struct {
        const char* item;
        QKeySequence key;
        // Name that the asker records for the dialog that the key opens, or null where no dialog
        // is expected.
        const char* form;
    } items[] = {{"Find1", QKeySequence(Qt::CTRL | Qt::Key_F), "FindForm"},
                 {"Replace1", QKeySequence(Qt::CTRL | Qt::Key_R), "ReplaceForm"},
                 {"FindNext1", QKeySequence(Qt::Key_F3), nullptr}};
    for (const auto& [item, key, dialog] : items) {
        QAction* action = form.item(QString::fromLatin1(item));
        QVERIFY(action->isEnabled());
        QCOMPARE(action->shortcut(), key);
        if (dialog) {
            // Cancelling keeps the opened dialog from starting a search, which the F3 check after
            // the loop depends on.
            home.asker.fillForm([](QDialog&) { return false; });
            QTest::keySequence(&form.memoControl(), key);
            QCOMPARE(home.asker.questions().last().text, QString::fromLatin1(dialog));
        }
    }
    // F3 with nothing searched yet: an empty text, found nowhere.
    home.asker.expect(u"Searchstring  was not found"_qs);
    // The key is sent directly and not through command(), so the events have to be processed here
    // by hand.
    QTest::keySequence(&form.memoControl(), QKeySequence(Qt::Key_F3));
    QCoreApplication::processEvents();
}

void TstSearchCommands::dialogsOpenEmptyWithTheirDefaults() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"text"_qs);
    for (const char* item : {"Find1", "Replace1"}) {
        const bool replace = QLatin1String(item) == "Replace1";
        home.asker.fillForm([replace](QDialog& dialog) {
            verifyDefaults(dialog, replace);
            return false;
        });
        command(form, item);
    }
}

void TstSearchCommands::thisFileFindsThenSays() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // The line break counts as two positions in the memo: "<Html>" takes 0 to 5, the break 6 and
    // 7, "<" is 8, and so the second match starts at 9.
    TEditForm& form = window(*frame, u"<Html>\n<HTML>"_qs);
    // The caret is set behind the start of the first match, so finding it at 1 proves that the
    // search began at the top and not at the caret.
    form.memo().setCaret(3);
    home.asker.fillForm(filling({u"HTML"_qs, 0, true}));
    command(form, "Find1");
    QCOMPARE(selectionOf(form), u"1+4"_qs);
    command(form, "FindNext1");
    QCOMPARE(selectionOf(form), u"9+4"_qs);
    // The text was entered as "HTML", but a search that ignores case names it in lower case in its
    // message.
    home.asker.expect(u"Searchstring html was not found"_qs);
    command(form, "FindNext1");
    // A search that finds nothing leaves the last match selected.
    QCOMPARE(selectionOf(form), u"9+4"_qs);
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Information);
}

void TstSearchCommands::cancelledReplaceKeepsTheSearch() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"Foo foo Foo"_qs);
    home.asker.fillForm(filling({u"Foo"_qs, 0, true, true}));
    command(form, "Find1");
    QCOMPARE(selectionOf(form), u"0+3"_qs);
    home.asker.fillForm([](QDialog&) { return false; });
    command(form, "Replace1");
    command(form, "FindNext1");
    // The words start at 0, 4 and 8. Reaching 8 shows that both the text and the case setting
    // survived the cancelled dialog; without the case setting, "foo" at 4 would be found first.
    QCOMPARE(selectionOf(form), u"8+3"_qs);
    QVERIFY(frame->findAndReplace().state().caseSensitive);
}

void TstSearchCommands::textsOfAnyLengthPassTheDialog() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // Both texts are longer than 32767 characters, the default limit of a QLineEdit. Boxes left at
    // that limit would cut them, and the search or the result would no longer fit.
    const QString longText(40000, u'x');
    TEditForm& form = window(*frame, u"<"_qs + longText + u">"_qs);
    home.asker.fillForm(filling({longText, 0, true, false, QString(50000, u'y'), false}));
    // Replacing without prompts runs on until no match is left, so this message comes after a
    // successful replacement too.
    home.asker.expect(u"Searchstring "_qs + longText + u" was not found"_qs);
    command(form, "Replace1");
    QCOMPARE(form.memo().text(), u"<"_qs + QString(50000, u'y') + u">"_qs);
}

void TstSearchCommands::openFilesWithoutMatchVisitsTwoAndThreeWindows_data() {
    QTest::addColumn<int>("windows");
    QTest::newRow("two windows") << 2;
    QTest::newRow("three windows") << 3;
}

void TstSearchCommands::openFilesWithoutMatchVisitsTwoAndThreeWindows() {
    QFETCH(int, windows);
    EditorHome home;
    auto frame = home.startWithoutProject();
    QList<TEditForm*> forms;
    for (int i = 0; i < windows; ++i) {
        forms << &window(*frame, QStringLiteral("window %1").arg(i));
        // Moves the caret off the top so that the final "0+0" shows something: a window that the
        // search did not enter would still report "3+0".
        forms.last()->memo().setCaret(3);
    }
    // The round starts from the active window, so the last activation has to arrive first.
    // Connecting only after it also keeps the windows' creation out of the recorded list.
    QTRY_COMPARE(frame->activeChild(), forms.last());
    QList<TEditForm*> activated;
    connect(&frame->clientArea(), &QMdiArea::subWindowActivated, this,
            [&](QMdiSubWindow* w) { activated << qobject_cast<TEditForm*>(w); });
    home.asker.fillForm(filling({u"nowhere"_qs, 1}));
    home.asker.expect(u"Last open file: Searchstring nowhere was not found"_qs);
    command(*forms.last(), "Find1");
    QList<TEditForm*> expected = forms;
    // With three windows, 0 1 2 becomes 2 0 1, then 0 1 without the starting window, then 0 1 2
    // with it at the end. With two, the result is 0 1. The starting window comes last because the
    // round ends where it began.
    expected.move(windows - 1, 0); // from the last one created round to it again
    expected.removeFirst();
    expected << forms.last();
    QCOMPARE(activated, expected);
    for (TEditForm* form : forms)
        QCOMPARE(selectionOf(*form), u"0+0"_qs);
    // The slot writes to a local list, while its context object outlives this function. Without
    // the disconnect, an activation during the frame's destruction would reach a list already
    // gone.
    frame->clientArea().disconnect(this);
}

void TstSearchCommands::openFilesFindsInTheNextWindow() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& first = window(*frame, u"nothing"_qs);
    TEditForm& second = window(*frame, u"a <TD> b"_qs);
    frame->clientArea().setActiveSubWindow(&first);
    home.asker.fillForm(filling({u"<td>"_qs, 1}));
    command(first, "Find1");
    QCOMPARE(frame->activeChild(), &second);
    QCOMPARE(selectionOf(second), u"2+4"_qs);
    home.asker.expect(u"Last open file: Searchstring <td> was not found"_qs);
    // Goes on with the round begun in the first window instead of starting a new one at the
    // second, which is why the search ends with the first window active.
    command(second, "FindNext1");
    QCOMPARE(frame->activeChild(), &first);
}

void TstSearchCommands::projectReplaceWithoutPromptsWritesFilesWithBackups() {
    ProjectHome home;
    const QByteArray a = "<B>one</B>\r\n<b>two</b>\r\n";
    // The byte E9 alone is not valid UTF-8. Together with the CRLF ends of the other file it shows
    // that a rewrite keeps the bytes around the match as they were.
    const QByteArray b = "caf\xE9 <B>\n";
    home.addFile(u"a.htm"_qs, a);
    // Project entries use backslashes, while the same file is read back below with a forward
    // slash.
    home.addFile(u"pages\\b.htm"_qs, b);
    home.addFile(u"pages\\none.htm"_qs, "<I>");
    home.addFile(u"open.htm"_qs, "<B> on disk");
    auto frame = home.start();
    frame->OpenChildWith(u"open.htm"_qs);
    TEditForm& open = *frame->children().last();
    open.memo().setCaret(0);
    home.asker.fillForm(filling({u"<B>"_qs, 2, false, false, u"<STRONG>"_qs, false}));
    home.asker.expect(u"Finished last file: Searchstring <b> was not found"_qs);
    command(open, "Replace1");

    // The closing tags stay, since "</B>" does not contain the searched "<B>". The lower-case
    // "<b>" is replaced because case is ignored.
    QCOMPARE(home.readFile(u"site/a.htm"_qs), QByteArray("<STRONG>one</B>\r\n<STRONG>two</b>\r\n"));
    QCOMPARE(home.readFile(u"site/a.BAK"_qs), a);
    QCOMPARE(home.readFile(u"site/pages/b.htm"_qs), QByteArray("caf\xE9 <STRONG>\n"));
    QCOMPARE(home.readFile(u"site/pages/b.BAK"_qs), b);
    // A file without a match gets no backup.
    QVERIFY(!QFile::exists(home.sitePath(u"pages/none.BAK"_qs)));
    // The open project file changes in its window, not on the disk.
    QCOMPARE(open.memo().text(), u"<STRONG> on disk"_qs);
    QVERIFY(open.memo().isModified());
    QCOMPARE(home.readFile(u"site/open.htm"_qs), QByteArray("<B> on disk"));
    // Files replaced without prompts are rewritten without opening a window for them.
    QCOMPARE(frame->children().size(), 1);
}

// The project root is a symbolic link, and the window shows the page under its real path: the
// page is still the window's, so it changes there and not on the disk behind it.
void TstSearchCommands::projectReplaceFindsTheWindowUnderAnotherPath() {
    EditorHome home;
    QVERIFY(QDir().mkdir(home.path(u"site"_qs)));
    QVERIFY(QFile::link(home.path(u"site"_qs), home.path(u"root"_qs)));
    // The settings are written by hand because the root has to be the link, and before the start
    // so that the frame finds them.
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\n"
                                     "Root=" +
                                         home.path(u"root"_qs).toUtf8() + "\n");
    home.writeFile(u"P1.INI"_qs, "[AllHTML]\na.htm=\n");
    home.writeFile(u"site/a.htm"_qs, "<B> on disk");
    auto frame = home.start();
    // Opened through the real folder "site", while the project reaches the same file through
    // "root". Comparing the two paths as text would miss the window.
    frame->openPlainFile(home.path(u"site/a.htm"_qs));
    TEditForm& open = *frame->children().last();
    home.asker.fillForm(filling({u"<B>"_qs, 2, false, false, u"<STRONG>"_qs, false}));
    home.asker.expect(u"Finished last file: Searchstring <b> was not found"_qs);
    command(open, "Replace1");
    QCOMPARE(open.memo().text(), u"<STRONG> on disk"_qs);
    QCOMPARE(home.readFile(u"site/a.htm"_qs), QByteArray("<B> on disk"));
    QVERIFY(!QFile::exists(home.path(u"site/a.BAK"_qs)));
}

void TstSearchCommands::projectFindOpensTheFile() {
    ProjectHome home;
    home.addFile(u"a.htm"_qs, "no");
    home.addFile(u"pages\\news.htm"_qs, "the <Table>");
    auto frame = home.start();
    TEditForm& start = window(*frame, u"plain"_qs);
    home.asker.fillForm(filling({u"<table>"_qs, 2}));
    command(start, "Find1");
    // The file that the search opened is the newest child, so it is last in the list.
    TEditForm& news = *frame->children().last();
    QCOMPARE(news.fileName(), home.sitePath(u"pages/news.htm"_qs));
    QCOMPARE(news.projectFileMark(), 1);
    QCOMPARE(frame->childList(), QStringList{news.fileName()});
    // Finding a match in a file not yet open only opens it, with the caret at the top. The match
    // itself is selected by the next FindNext1.
    QCOMPARE(selectionOf(news), u"0+0"_qs);
    QCOMPARE(frame->activeChild(), &news);
    command(start, "FindNext1"); // from any window
    QCOMPARE(frame->activeChild(), &news);
    // In "the <Table>" the tag starts at 4 and is 7 characters long.
    QCOMPARE(selectionOf(news), u"4+7"_qs);
    home.asker.expect(u"Finished last file: Searchstring <table> was not found"_qs);
    command(news, "FindNext1");
}

void TstSearchCommands::projectWithoutRootHasNoFilesToSearch() {
    EditorHome home;
    home.writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\n");
    // The project lists the settings file itself. Its text contains "Project1", so if the entry
    // were searched, the replacement without prompts would damage it visibly.
    home.writeFile(u"P1.INI"_qs, "[AllHTML]\nKORVEL.INI=\n");
    // An entry without a root would name a file of the working folder.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path({})));
    auto frame = home.start();
    TEditForm& start = window(*frame, u"plain"_qs);
    home.asker.fillForm(filling({u"Project1"_qs, 2, false, false, u"x"_qs, false}));
    home.asker.expect(u"Finished last file: Searchstring project1 was not found"_qs);
    command(start, "Replace1");
    // The working folder belongs to the whole process, so it is put back before the closing
    // checks, where a failure would return at once.
    QDir::setCurrent(workingFolder);
    QVERIFY(home.readFile(u"KORVEL.INI"_qs).contains("[Project1]"));
    QCOMPARE(frame->children().size(), 1);
}

void TstSearchCommands::promptWalkThroughReplaceSection() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"a a a a a"_qs);
    QWidget* section = frame->toolbar().findChild<QWidget*>(u"ReplaceSection"_qs);
    QVERIFY(!section->isVisible());
    {
        // The matches are at 0, 2, 4 and 6: the first is replaced, the second skipped, the third
        // replaced, and the fourth is where the run is aborted. The "a" at 8 is not reached.
        Decider decider(*frame, {u"ReplaceButton"_qs, u"SkipButton"_qs, u"ReplaceButton"_qs,
                                 u"AbortButton"_qs});
        home.asker.fillForm(filling({u"a"_qs, 0, true, false, u"b"_qs, true}));
        command(form, "Replace1");
        QCOMPARE(decider.waits, 4);
        QCOMPARE(form.memo().text(), u"b a b a a"_qs);
        QCOMPARE(selectionOf(form), u"6+1"_qs); // Abort leaves the match selected
        QVERIFY(!section->isVisible());
        // Abort ends replace mode too. Otherwise the FindNext1 below would ask for a fifth
        // decision.
        QVERIFY(!frame->findAndReplace().state().replaceMode);

        command(form, "FindNext1"); // only finds now
        QCOMPARE(selectionOf(form), u"8+1"_qs);
        QCOMPARE(decider.waits, 4);
    }
    Decider all(*frame, {u"AllButton"_qs});
    home.asker.fillForm(filling({u"A"_qs, 0, true, false, u"c"_qs, true}));
    home.asker.expect(u"Searchstring a was not found"_qs);
    command(form, "Replace1");
    // One answer covers the rest: the remaining matches at 2, 6 and 8 are all replaced after a
    // single wait.
    QCOMPARE(all.waits, 1);
    QCOMPARE(form.memo().text(), u"b c b c c"_qs);
    QVERIFY(all.allClicked());
}

void TstSearchCommands::windowsStayUsableWhileADecisionWaits() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& other = window(*frame, QString());
    TEditForm& form = window(*frame, u"x x"_qs);
    QTRY_COMPARE(frame->activeChild(), &form);
    // The extra work runs at both waits, which is why "typed" appears twice in the other window.
    // The search command in it must not start a second run or use up a decision.
    Decider decider(*frame, {u"ReplaceButton"_qs, u"ReplaceButton"_qs}, [&] {
        // Typing in another window, and a search command, while the decision waits.
        QTest::keyClicks(&other.memoControl(), u"typed"_qs);
        command(form, "FindNext1");
        // The run works on whichever window is active, so this one is made active again before the
        // step clicks Replace.
        frame->clientArea().setActiveSubWindow(&form);
    });
    home.asker.fillForm(filling({u"x"_qs, 0, true, false, u"y"_qs, true}));
    home.asker.expect(u"Searchstring x was not found"_qs);
    command(form, "Replace1");
    QCOMPARE(decider.waits, 2);
    QCOMPARE(other.memo().text(), u"typedtyped"_qs);
    QCOMPARE(form.memo().text(), u"y y"_qs);
}

void TstSearchCommands::closingTheSearchedWindowWhileADecisionWaits() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& other = window(*frame, u"x"_qs);
    // Becomes null when the window is destroyed, so the second wait does not try to close it
    // again.
    QPointer<TEditForm> form = &window(*frame, u"x x"_qs);
    QTRY_COMPARE(frame->activeChild(), form.data());
    Decider decider(*frame, {u"ReplaceButton"_qs, u"ReplaceButton"_qs}, [&] {
        if (form)
            form->close();
    });
    home.asker.fillForm(filling({u"x"_qs, 0, true, false, u"y"_qs, true}));
    home.asker.expect(u"Searchstring x was not found"_qs);
    command(*form, "Replace1");
    // Destruction can come later than close(), so this waits for it.
    QTRY_VERIFY(!form);
    // The run went on in the window left active: its selection was no match, so the first
    // Replace changed nothing; the second was for its own match.
    QCOMPARE(decider.waits, 2);
    QCOMPARE(other.memo().text(), u"y"_qs);
    QVERIFY(!frame->findAndReplace().running());
}

void TstSearchCommands::closingTheMainWindowWhileADecisionWaits() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"x x"_qs);
    bool closed = false;
    // No steps are given: the window is closed from within the wait, and the Decider's own Abort
    // follows. No message is queued either, as the run is to stop short of the end of the text.
    Decider decider(*frame, QStringList{}, [&] { closed = frame->close(); });
    home.asker.fillForm(filling({u"x"_qs, 0, true, false, u"y"_qs, true}));
    command(form, "Replace1");
    QVERIFY(closed);
    QCOMPARE(decider.waits, 1);
    QVERIFY(!frame->findAndReplace().running());
    QVERIFY(!frame->findAndReplace().state().replaceMode);
}

void TstSearchCommands::keyboardAnswersTheDecision() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"a a a a a a"_qs);
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QStringList focused;
    // Records which button has the focus, or an empty name if nothing has it, so that the order
    // can be compared after the run.
    const auto focusedButton = [&](TFrameForm&) {
        focused << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                : QString());
    };
    // Chains two steps into one answer. Both are captured by copy, since the result runs long
    // after this call.
    const auto then = [](Step first, Step second) {
        return [first, second](TFrameForm& frame) {
            first(frame);
            second(frame);
        };
    };
    {
        // The menus Search and Assistants answer to Alt+S and Alt+A too.
        Decider decider(
            *frame, {then(focusedButton, keys({Qt::ALT | Qt::Key_R})),
                     then(focusedButton, keys({Qt::ALT | Qt::Key_S})),
                     // Tab moves to Skip rather than typing over the match; Space presses it.
                     then(focusedButton,
                          then(keys({Qt::Key_Tab}), then(focusedButton, keys({Qt::Key_Space})))),
                     // Tab goes round the four buttons; Enter presses the one that has the focus.
                     then(keys({Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}),
                          then(focusedButton, keys({Qt::Key_Return}))),
                     keys({Qt::ALT | Qt::Key_A})});
        home.asker.fillForm(filling({u"a"_qs, 0, true, false, u"b"_qs, true}));
        home.asker.expect(u"Searchstring a was not found"_qs);
        command(form, "Replace1");
        QCOMPARE(decider.waits, 5);
        QVERIFY(decider.allClicked());
    }
    // Focus starts on Replace at each recorded wait. In the third, one Tab leads to Skip; in the
    // fourth, five Tabs round four buttons also end on Skip.
    QCOMPARE(focused, (QStringList{u"ReplaceButton"_qs, u"ReplaceButton"_qs, u"ReplaceButton"_qs,
                                   u"SkipButton"_qs, u"SkipButton"_qs}));
    // Alt+R replaced the match at 0, three skips left those at 2, 4 and 6, and Alt+A replaced
    // those at 8 and 10.
    QCOMPARE(form.memo().text(), u"b a a a b b"_qs);
    // When the run ends, the focus returns to the text, so that the user can type on.
    QCOMPARE(QApplication::focusWidget(), &form.memoControl());

    Decider abort(*frame, {keys({Qt::ALT | Qt::Key_B})});
    home.asker.fillForm(filling({u"a"_qs, 0, true, false, u"c"_qs, true}));
    command(form, "Replace1");
    QCOMPARE(abort.waits, 1);
    QCOMPARE(form.memo().text(), u"b a a a b b"_qs);
    QVERIFY(!frame->findAndReplace().state().replaceMode);
    QCOMPARE(QApplication::focusWidget(), &form.memoControl());
}

void TstSearchCommands::findBoxKeepsItsHistoryAcrossRestarts() {
    EditorHome home;
    {
        auto frame = home.startWithoutProject();
        TEditForm& form = window(*frame, u"plain a+b aab"_qs);
        home.asker.fillForm(filling({u"plain"_qs, 0, true}));
        command(form, "Find1");
        Fill expression{u"a+b"_qs, 0, true};
        expression.regularExpression = expression.wholeWords = true;
        home.asker.fillForm(filling(expression));
        command(form, "Find1");
        // As plain text "a+b" stands at 6; as an expression it matches "aab" at 10. The position
        // proves that the expression setting took effect.
        QCOMPARE(selectionOf(form), u"10+3"_qs);
        home.asker.fillForm([](QDialog& dialog) {
            // The newest search comes first, and the Replace dialog offers what was entered in
            // Find.
            verifyRemembered(dialog, {u"a+b"_qs, u"plain"_qs}, true);
            return false;
        });
        command(form, "Replace1");
        QVERIFY(frame->close());
    }
    // Checked as one run of lines, so the order is fixed too: number 1 is the newest entry.
    QVERIFY(home.readFile(u"KORVEL.INI"_qs)
                .contains("RegularExpression=1\nWholeWords=1\nFindHistory1=\"a+b\"\n"
                          "FindHistory2=\"plain\"\n"));
    // A second frame on the same home stands for a restart and can know the history only from what
    // the first one left behind.
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"x"_qs);
    home.asker.fillForm([](QDialog& dialog) {
        verifyRemembered(dialog, {u"a+b"_qs, u"plain"_qs}, true);
        return false;
    });
    command(form, "Find1");
}

void TstSearchCommands::typingInTheFindBoxIsNotCompleted() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"plain pl"_qs);
    home.asker.fillForm(filling({u"plain"_qs, 0, true}));
    command(form, "Find1");
    // Typed with "plain" in the history, Enter pressing the dialog's default button.
    home.asker.fillForm([](QDialog& dialog) {
        // The filler shows the dialog itself, since the edit line needs a visible window to take
        // the focus and the keys.
        dialog.show();
        QLineEdit* edit = dialog.findChild<QComboBox*>(u"FindEdit"_qs)->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, u"pl"_qs);
        QTest::keyClick(edit, Qt::Key_Return);
        // Passes on whether Enter really accepted the dialog, so a key press that did nothing
        // counts as a cancel.
        return dialog.result() == QDialog::Accepted;
    });
    command(form, "Find1");
    // The search goes on behind "plain" and finds the bare "pl" at 6. Had the box completed the
    // typing to "plain", there would be no such match.
    QCOMPARE(selectionOf(form), u"6+2"_qs);
    // Chosen from the history.
    home.asker.fillForm([](QDialog& dialog) {
        auto* box = dialog.findChild<QComboBox*>(u"FindEdit"_qs);
        box->setCurrentIndex(box->findText(u"plain"_qs));
        // The selection is already at 6, so "plain" at 0 is reached only from the top.
        dialog.findChild<QCheckBox*>(u"FromTopBox"_qs)->setChecked(true);
        return true;
    });
    command(form, "Find1");
    QCOMPARE(selectionOf(form), u"0+5"_qs);
}

void TstSearchCommands::invalidExpressionIsAnError() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = window(*frame, u"a(b"_qs);
    Fill fill{u"a(b"_qs, 0, true};
    fill.regularExpression = true;
    home.asker.fillForm(filling(fill));
    home.asker.expect(
        u"Invalid regular expression \"a(b\": missing closing parenthesis at offset 3"_qs);
    command(form, "Find1");
    QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
    // The memo holds the same characters, so a fallback to a plain search would have selected
    // "0+3". An unchanged selection shows that no search ran.
    QCOMPARE(selectionOf(form), u"0+0"_qs);
}

void TstSearchCommands::projectReplaceByExpressionWritesFilesWithBackups() {
    ProjectHome home;
    // The second tag has a line break between its name and attribute. It tests that the expression
    // matches across lines, since \s+ also takes the CRLF.
    const QByteArray a = "<IMG SRC=\"one.gif\">\r\n<img\r\nsrc=\"two.gif\">\r\n";
    const QByteArray b = "caf\xE9 <IMG SRC=\"three.gif\">\n";
    home.addFile(u"a.htm"_qs, a);
    home.addFile(u"pages\\b.htm"_qs, b);
    home.addFile(u"pages\\none.htm"_qs, "<I>");
    auto frame = home.start();
    TEditForm& start = window(*frame, u"plain"_qs);
    // The group (\w+) captures the name without its ending, and $1 puts it back: "two.gif" becomes
    // "two.png". The line break inside the tag is replaced by the single space of the replacement.
    Fill fill{u"<img\\s+src=\"(\\w+)\\.gif\">"_qs, 2,    false, false,
              u"<IMG SRC=\"$1.png\">"_qs,          false};
    fill.regularExpression = true;
    home.asker.fillForm(filling(fill));
    home.asker.expect(u"Finished last file: Searchstring "_qs + fill.text + u" was not found"_qs);
    command(start, "Replace1");
    QCOMPARE(home.readFile(u"site/a.htm"_qs),
             QByteArray("<IMG SRC=\"one.png\">\r\n<IMG SRC=\"two.png\">\r\n"));
    QCOMPARE(home.readFile(u"site/a.BAK"_qs), a);
    QCOMPARE(home.readFile(u"site/pages/b.htm"_qs),
             QByteArray("caf\xE9 <IMG SRC=\"three.png\">\n"));
    QCOMPARE(home.readFile(u"site/pages/b.BAK"_qs), b);
    QVERIFY(!QFile::exists(home.sitePath(u"pages/none.BAK"_qs)));
    QCOMPARE(frame->children().size(), 1);
}

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstSearchCommands)
#include "tst_search_commands.moc"
