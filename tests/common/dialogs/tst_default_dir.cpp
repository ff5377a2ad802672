/*
 * Drives the directory chooser against real temporary directories and compares its directory(),
 * list, drive box and label after each step. Controls are found by object name, so renaming one in
 * the chooser breaks these tests. Prompts and messages go to a ScriptedAsker, which must be given
 * its replies before the click that asks for them. Each test makes its own asker and hands it to
 * the chooser at construction; the asker is declared first and so outlives the chooser.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/dialogs/default_dir.h"
#include "support/accessible_names.h"
#include "support/prompt_answer.h"

using namespace korvel;
using korvel::test::answerPrompt;
using korvel::test::ScriptedAsker;

namespace {

// Reads the rows from top to bottom as they stand now. The labels are copies, so they do not
// follow a later change of directory; call it again after one.
QStringList rowLabels(TDefaultDir& chooser) {
    QStringList labels;
    // The result is used without a null check, so a list under another object name would crash
    // here and not fail a comparison.
    const auto* list = chooser.findChild<QListWidget*>(u"DirectoryListBox1"_qs);
    for (int row = 0; row < list->count(); ++row)
        labels << list->item(row)->text();
    return labels;
}

} // namespace

class TstDefaultDir : public QObject {
    Q_OBJECT
private slots:
    void startsInTheWorkingDirectory();
    void everyControlIsNamed();
    void listShowsParentsAndSubdirectories();
    void activatedRowBecomesTheDirectory();
    void driveBoxOffersThePlaces();
    void makeDirMovesIntoTheNewDirectory();
    void makeDirThatFailsChangesNothing();
    void longDirectoryIsShortenedInTheLabel();
};

void TstDefaultDir::everyControlIsNamed() {
    ScriptedAsker asker;
    TDefaultDir chooser(asker);
    // An empty string means that no control lacks an accessible name; otherwise the failure
    // message prints what came back.
    QCOMPARE(test::unnamedControls(chooser), QString());
}

void TstDefaultDir::startsInTheWorkingDirectory() {
    ScriptedAsker asker;
    TDefaultDir chooser(asker);
    QCOMPARE(chooser.windowTitle(), u"Default Directories"_qs);
    // Nothing was set beforehand, so this is the chooser's own starting value: the working
    // directory of the process.
    QCOMPARE(chooser.directory(), QDir::currentPath());
}

void TstDefaultDir::listShowsParentsAndSubdirectories() {
    ScriptedAsker asker;
    QTemporaryDir top;
    QVERIFY(QDir().mkpath(top.filePath(u"site/pics"_qs)));
    QVERIFY(QDir().mkpath(top.filePath(u"site/Pages"_qs)));
    TDefaultDir chooser(asker);
    // The path is given with a slash at its end, and the next two checks want it without one, in
    // directory() and in the tooltip alike.
    chooser.setDirectory(top.filePath(u"site/"_qs));
    QCOMPARE(chooser.directory(), top.filePath(u"site"_qs));
    QCOMPARE(chooser.findChild<QLabel*>(u"Label1"_qs)->toolTip(), top.filePath(u"site"_qs));
    const QStringList labels = rowLabels(chooser);
    QCOMPARE(labels.first(), u"/"_qs);
    // Only the first row and the last three are fixed. Between them stand the parents of the
    // temporary directory, whose number differs from one system to another.
    QCOMPARE(labels.mid(labels.size() - 3), (QStringList{u"site"_qs, u"Pages"_qs, u"pics"_qs}));
    const auto* list = chooser.findChild<QListWidget*>(u"DirectoryListBox1"_qs);
    // The current row is the directory itself, neither its last parent nor its first child.
    QCOMPARE(list->currentItem()->text(), u"site"_qs);
}

// A double-click or Enter on a row activates it.
void TstDefaultDir::activatedRowBecomesTheDirectory() {
    ScriptedAsker asker;
    QTemporaryDir top;
    QVERIFY(QDir().mkpath(top.filePath(u"site/pics"_qs)));
    TDefaultDir chooser(asker);
    chooser.setDirectory(top.filePath(u"site"_qs));
    auto* list = chooser.findChild<QListWidget*>(u"DirectoryListBox1"_qs);
    // Setting the current item only moves the highlight; the directory changes with the key press
    // that follows.
    list->setCurrentItem(list->findItems(u"pics"_qs, Qt::MatchExactly).first());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(chooser.directory(), top.filePath(u"site/pics"_qs));
    // "site" was the open directory before and is a parent row now, so the same step that went
    // down also leads back up.
    list->setCurrentItem(list->findItems(u"site"_qs, Qt::MatchExactly).first());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(chooser.directory(), top.filePath(u"site"_qs));
}

void TstDefaultDir::driveBoxOffersThePlaces() {
    ScriptedAsker asker;
    TDefaultDir chooser(asker);
    auto* drives = chooser.findChild<QComboBox*>(u"DriveComboBox1"_qs);
    // The home directory and the root come first, in that order; more places may follow, so the
    // count is only a lower bound.
    QVERIFY(drives->count() >= 2);
    QCOMPARE(drives->itemData(0).toString(), QDir::homePath());
    QCOMPARE(drives->itemData(1).toString(), u"/"_qs);

    chooser.setDirectory(QDir::homePath());
    QCOMPARE(drives->currentIndex(), 0);
    // Emitting the signal stands in for a user's choice. It does not move the combo box by itself,
    // so the index checked below shows that the box follows the directory.
    drives->activated(1);
    QCOMPARE(chooser.directory(), u"/"_qs);
    QCOMPARE(drives->currentIndex(), 1);
    drives->activated(0);
    QCOMPARE(chooser.directory(), QDir::homePath());
}

void TstDefaultDir::makeDirMovesIntoTheNewDirectory() {
    ScriptedAsker asker;
    QTemporaryDir top;
    const QString web = top.filePath(u"Web"_qs);
    QVERIFY(QDir().mkpath(web));
    TDefaultDir chooser(asker);
    chooser.setDirectory(web);

    // The reply is a\b, with one backslash. It counts as a separator, so two levels are made at
    // once and the chooser ends in Web/a/b.
    answerPrompt(asker, web, u"a\\b"_qs);
    chooser.BitBtn3Click();
    QCOMPARE(chooser.directory(), web + u"/a/b"_qs);
    QVERIFY(QFileInfo(web + u"/a/b"_qs).isDir());

    // Back in Web, "a" exists already from the step before. Asking for it again raises no message
    // and simply moves into it.
    chooser.setDirectory(web);
    answerPrompt(asker, web, u"a"_qs);
    chooser.BitBtn3Click();
    QCOMPARE(chooser.directory(), web + u"/a"_qs);

    // A form script that returns false leaves the directory at Web/a.
    asker.fillForm([](QDialog&) { return false; });
    chooser.BitBtn3Click();
    QCOMPARE(chooser.directory(), web + u"/a"_qs);
}

void TstDefaultDir::makeDirThatFailsChangesNothing() {
    ScriptedAsker asker;
    QTemporaryDir top;
    // page.htm is a plain file, so no directory can be made beneath it. This makes the failure
    // certain without relying on access rights.
    QFile file(top.filePath(u"page.htm"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TDefaultDir chooser(asker);
    chooser.setDirectory(top.path());
    answerPrompt(asker, top.path(), u"page.htm/new"_qs);
    // The message comes after the prompt within the same click, so both replies are queued in that
    // order beforehand.
    asker.expect(u"Unexpected error."_qs);
    chooser.BitBtn3Click();
    QCOMPARE(asker.questions().last().messageKind, MessageKind::Error);
    QCOMPARE(chooser.directory(), top.path());
}

void TstDefaultDir::longDirectoryIsShortenedInTheLabel() {
    ScriptedAsker asker;
    QTemporaryDir top;
    // Two names of 60 letters and the slash make 121 characters, on top of the temporary path: too
    // long for the label, yet each name is short enough for common file systems.
    const QString deep = top.filePath(QString(60, u'd') + u'/' + QString(60, u'e'));
    QVERIFY(QDir().mkpath(deep));
    TDefaultDir chooser(asker);
    chooser.setDirectory(deep);
    const auto* label = chooser.findChild<QLabel*>(u"Label1"_qs);
    // U+2026 is the ellipsis, a single character and not three dots.
    QVERIFY(label->text().contains(QChar(0x2026)));
    // Measured in the label's own font, so the shortened text has to fit whatever font the
    // platform supplies. The full path remains in the tooltip.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QCOMPARE(label->toolTip(), deep);
}

QTEST_MAIN(TstDefaultDir)
#include "tst_default_dir.moc"
