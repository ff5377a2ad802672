/*
 * Checks what an editor window does when its file is rewritten, replaced or deleted by another
 * program. Each test gives an EditorHome some files, opens them in a frame, changes one with the
 * helpers below and then saves or activates the window. A question that is expected has to be
 * queued on home.asker, with its answer, before that trigger. Saving is checked directly after the
 * call, reload offers are waited for with QTRY_VERIFY, and where no offer may come the questions
 * asked so far are counted.
 */
#include <QDateTime>
#include <QMdiArea>
#include <QTest>

#include <functional>

#include "editor/edit_form.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::EditorHome;

namespace {

// Expected on Save when a file is still at the path but is no longer the version the window last
// read or wrote.
QString changedQuestion(const QString& path) {
    return path + u" has been changed on disk since it was opened or last saved here.\n\n"
                  "Write this window's text over it? No leaves the file on disk as it is and "
                  "this window unsaved."_qs;
}

// Expected on Save when nothing is left at the path; the save test picks it over changedQuestion
// by its "gone" column.
QString goneQuestion(const QString& path) {
    return path + u" has been deleted or moved on disk since it was opened or last saved here."
                  "\n\nSave this window's text there again? No leaves this window unsaved."_qs;
}

// Expected on activation rather than on Save, and just for a window without unsaved text, since a
// reload replaces what the window holds.
QString reloadQuestion(const QString& path) {
    return path + u" has been changed on disk since it was opened or last saved here.\n\n"
                  "This window holds no unsaved changes. Reload the file from disk?"_qs;
}

// Appends through the memo instead of the keyboard. The caret goes to the end first, so the
// selection being replaced is empty and no text is lost: "old" with "!" becomes "old!".
void type(TEditForm& form, const QString& text) {
    form.memo().setCaret(form.memo().textLength());
    form.memo().replaceSelection(text);
}

/// What another program does to a page behind the editor's back.
using OutsideChange = std::function<void(EditorHome&, const QString& name)>;

/// Rewrites the file in place (the same file, new bytes), one minute later than it was, as a
/// change within the file system's time granularity could otherwise go unseen.
void rewriteInPlace(EditorHome& home, const QString& name, const QByteArray& bytes) {
    QFile file(home.path(name));
    // Read before the file is opened, as truncating it would already move the time that the minute
    // is added to.
    const QDateTime was = QFileInfo(file).lastModified();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.setFileTime(was.addSecs(60), QFileDevice::FileModificationTime));
}

/// Puts a new file in the page's place, as editors that save through a temporary file do.
void replaceByNewFile(EditorHome& home, const QString& name, const QByteArray& bytes) {
    home.writeFile(u"new.tmp"_qs, bytes);
    // QFile::rename does not overwrite an existing file, so the old page has to go first.
    QVERIFY(QFile::remove(home.path(name)));
    QVERIFY(QFile::rename(home.path(u"new.tmp"_qs), home.path(name)));
}

/// Brings window up after another one, as a user switching windows does.
void switchTo(TFrameForm& frame, TEditForm& window) {
    // Activating the window that is already active would change nothing, so the first other child
    // is activated before it. With a single child there is no such detour.
    for (TEditForm* other : frame.children())
        if (other != &window) {
            frame.clientArea().setActiveSubWindow(other);
            break;
        }
    frame.clientArea().setActiveSubWindow(&window);
}

} // namespace

class TstEditFormDisk : public QObject {
    Q_OBJECT
private slots:
    void saveAsksAboutAnOutsideChange_data();
    void saveAsksAboutAnOutsideChange();
    void activationOffersToReloadAnOutsideChange();
    void reloadIsOfferedOnlyForUnsavedFreeWindows();
    void returningToTheEditorOffersToReload();
};

// Each row pairs an outside change with an answer and gives the contents expected afterwards. The
// file is opened as "old" and gets "!" typed, so "old!" on disk means that the window's text was
// written. "<missing>" is what readFile gives for a file that does not exist.
void TstEditFormDisk::saveAsksAboutAnOutsideChange_data() {
    QTest::addColumn<OutsideChange>("change");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("backup");
    // Wrapped as OutsideChange because a row's values must have exactly the type of their column,
    // and a bare lambda has a type of its own.
    const auto inPlace = OutsideChange(
        [](EditorHome& home, const QString& name) { rewriteInPlace(home, name, "outside"); });
    // "OLD" is as long as "old", so comparing sizes alone would miss this change.
    const auto sameSize = OutsideChange(
        [](EditorHome& home, const QString& name) { rewriteInPlace(home, name, "OLD"); });
    const auto replaced = OutsideChange(
        [](EditorHome& home, const QString& name) { replaceByNewFile(home, name, "outside"); });
    const auto deleted = OutsideChange(
        [](EditorHome& home, const QString& name) { QVERIFY(QFile::remove(home.path(name))); });
    const int yes = int(Answer::Yes);
    const int no = int(Answer::No);
    // After Yes both texts survive: a.htm holds the window's "old!" and a.BAK the outside version
    // that was written over.
    QTest::newRow("changed in place, Yes writes over it")
        << inPlace << false << yes << QByteArray("old!") << QByteArray("outside");
    QTest::newRow("changed in place, No keeps it")
        << inPlace << false << no << QByteArray("outside") << QByteArray("<missing>");
    QTest::newRow("same size, later time, No keeps it")
        << sameSize << false << no << QByteArray("OLD") << QByteArray("<missing>");
    QTest::newRow("replaced by a new file, Yes writes over it")
        << replaced << false << yes << QByteArray("old!") << QByteArray("outside");
    QTest::newRow("replaced by a new file, No keeps it")
        << replaced << false << no << QByteArray("outside") << QByteArray("<missing>");
    // With no file on disk there is nothing to back up, so a.BAK stays missing even after Yes.
    QTest::newRow("deleted, Yes saves it again")
        << deleted << true << yes << QByteArray("old!") << QByteArray("<missing>");
    QTest::newRow("deleted, No leaves it deleted")
        << deleted << true << no << QByteArray("<missing>") << QByteArray("<missing>");
}

void TstEditFormDisk::saveAsksAboutAnOutsideChange() {
    QFETCH(OutsideChange, change);
    QFETCH(bool, gone);
    QFETCH(int, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, backup);
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "old");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"a.htm"_qs));
    TEditForm& form = *frame->children().last();
    type(form, u"!"_qs);
    // The change comes after opening, so the window still knows the earlier version, and after
    // typing, so there is unsaved text to write.
    change(home, u"a.htm"_qs);

    const QString path = home.path(u"a.htm"_qs);
    home.asker.expect(gone ? goneQuestion(path) : changedQuestion(path), Answer(answer));
    // The result tells whether the text was written, so answering No gives false.
    QCOMPARE(form.Save1Click(), answer == int(Answer::Yes));
    QCOMPARE(home.asker.questions().last().buttons, Buttons::YesNo);
    QCOMPARE(home.readFile(u"a.htm"_qs), onDisk);
    QCOMPARE(home.readFile(u"a.BAK"_qs), backup);
    // The text is "old!" after either answer; what differs is the mark, which has to stay set
    // after No because that text is not on disk.
    QCOMPARE(form.memo().isModified(), answer == int(Answer::No));
    QCOMPARE(form.memo().text(), u"old!"_qs);

    // Written, the file is the window's again: the next Save asks nothing.
    if (answer == int(Answer::Yes)) {
        type(form, u"?"_qs);
        QVERIFY(form.Save1Click());
        QCOMPARE(home.readFile(u"a.htm"_qs), QByteArray("old!?"));
    }
}

void TstEditFormDisk::activationOffersToReloadAnOutsideChange() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "line 1\nline 2\nline 3\n");
    home.writeFile(u"b.htm"_qs, "b");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"a.htm"_qs));
    TEditForm& a = *frame->children().last();
    frame->openPlainFile(home.path(u"b.htm"_qs));
    a.memo().setCaret(10);
    rewriteInPlace(home, u"a.htm"_qs, "line 1\nline 2 changed\nline 3\n");

    home.asker.expect(reloadQuestion(home.path(u"a.htm"_qs)), Answer::Yes);
    frame->clientArea().setActiveSubWindow(&a);
    QTRY_VERIFY(home.asker.allAnswersUsed());
    QCOMPARE(a.memo().text(), u"line 1\r\nline 2 changed\r\nline 3\r\n"_qs);
    QVERIFY(!a.memo().isModified());
    QCOMPARE(a.memo().selStart(), 8); // the caret stays on its line
    QCOMPARE(a.caption(), u"a.htm"_qs);
    QVERIFY(a.Save1Click()); // the version on disk is the window's now: no question

    // No: the window keeps its text, and the same version is not offered again.
    replaceByNewFile(home, u"a.htm"_qs, "other");
    home.asker.expect(reloadQuestion(home.path(u"a.htm"_qs)), Answer::No);
    switchTo(*frame, a);
    QTRY_VERIFY(home.asker.allAnswersUsed());
    // This second visit has to pass without a question. processEvents gives a delayed offer the
    // chance to show itself before the count.
    switchTo(*frame, a);
    QCoreApplication::processEvents();
    // One question at start and the two reload offers; neither the save nor the last switch added
    // another.
    QCOMPARE(home.asker.questions().size(), 3);
    QCOMPARE(a.memo().text(), u"line 1\r\nline 2 changed\r\nline 3\r\n"_qs);

    // A later version is.
    rewriteInPlace(home, u"a.htm"_qs, "newest");
    home.asker.expect(reloadQuestion(home.path(u"a.htm"_qs)), Answer::Yes);
    switchTo(*frame, a);
    QTRY_VERIFY(home.asker.allAnswersUsed());
    QCOMPARE(a.memo().text(), u"newest"_qs);
}

// Activates in turn a window with unsaved text, one that has no file and one whose file is gone.
// None of them may bring up a question.
void TstEditFormDisk::reloadIsOfferedOnlyForUnsavedFreeWindows() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"a.htm"_qs));
    TEditForm& a = *frame->children().last();
    TEditForm* unnamed = frame->NewChild(nullptr);
    type(a, u"!"_qs);
    rewriteInPlace(home, u"a.htm"_qs, "outside");
    switchTo(*frame, a);
    switchTo(*frame, *unnamed);
    // A deleted file has nothing to reload.
    a.memo().setModified(false);
    // With the modified mark cleared, the missing file is the reason left for not offering a
    // reload.
    QVERIFY(QFile::remove(home.path(u"a.htm"_qs)));
    switchTo(*frame, a);
    QCoreApplication::processEvents();
    QCOMPARE(home.asker.questions().size(), 1); // the one at start
    QCOMPARE(a.memo().text(), u"a!"_qs);
}

// The active document stays the same here and just the top-level window changes, as when the user
// comes back from another program.
void TstEditFormDisk::returningToTheEditorOffersToReload() {
    EditorHome home;
    home.writeFile(u"a.htm"_qs, "a");
    auto frame = home.startWithoutProject();
    frame->openPlainFile(home.path(u"a.htm"_qs));
    TEditForm& a = *frame->children().last();
    QApplication::setActiveWindow(frame.get());
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));

    // A separate top-level window plays the other program and takes the activation away from the
    // frame.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    rewriteInPlace(home, u"a.htm"_qs, "outside");
    home.asker.expect(reloadQuestion(home.path(u"a.htm"_qs)), Answer::Yes);
    QApplication::setActiveWindow(frame.get());
    QTRY_VERIFY(home.asker.allAnswersUsed());
    QCOMPARE(a.memo().text(), u"outside"_qs);
}

QTEST_MAIN(TstEditFormDisk)
#include "tst_edit_form_disk.moc"
