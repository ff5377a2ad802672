/*
 * Drives TMakeForm through its widgets, then compares what the fields show, what the list file
 * holds and what the host was asked to do. RecordingHost keeps a real list file and directory tree
 * in a temporary directory, so storing and joining happen on disk, while questions go to a
 * ScriptedAsker. Answers must be queued before the click or key that raises the question, because
 * the dialog asks during that very call.
 */
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/dialogs/default_dir.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/make_form.h"
#include "projects/project_files.h"
#include "projects/project_host.h"
#include "support/file_bytes.h"
#include "support/prompt_answer.h"
#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::answerPrompt;
using korvel::test::ScriptedAsker;

namespace {

/// The main window as the Assembly Assistent sees it: a project whose root is site/ and whose
/// parts lie in parts/, recording what the dialog has it do.
class RecordingHost final : public ProjectHost {
public:
    // Without a list no list file is written, so the dialog meets a path where nothing exists yet.
    // Making site/pages also makes site, the root.
    explicit RecordingHost(const QByteArray& list = {}) {
        QDir(dir_.path()).mkpath(u"site/pages"_qs);
        QDir(dir_.path()).mkpath(u"parts"_qs);
        if (!list.isEmpty())
            QVERIFY(test::writeAll(listPath_, list));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    IniFile list() const { return IniFile(listPath_); }

    Asker& asker() const override { return asker_; }
    QString GetIniPathName() const override { return listPath_; }
    const QString& projectRoot() const override { return root_; }
    QString htmlDirectory() const override { return root_ + u"/pages"_qs; }
    const PathPolicy& paths() const override { return paths_; }
    // Runs the real checkProjectFile, so the dialog meets the program's own refusals. The path is
    // overwritten by the entry whether or not it is refused: the full path of site/pages/Index.htm
    // becomes pages\Index.htm.
    bool CheckForRoot(QString& path) override {
        const ProjectFileCheck check = checkProjectFile(path, root_, paths_, listPath_);
        path = check.entry;
        return check.refusal.isEmpty();
    }
    bool ProjectIni(const QString& entry) override {
        recorded << entry;
        return true;
    }
    void OpenChildWith(const QString&) override {}
    void KillChild(const QString&) override {}
    // The cursor is noted during the call, since it is restored before the click returns.
    // overrideCursor() is null when none is set, hence the test before shape().
    void Test(QObject*, const QString& fileName) override {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        tested << fileName + (cursor && cursor->shape() == Qt::WaitCursor ? u" (hourglass)"_qs
                                                                          : QString());
    }

    void pageWritten(const QString& path) override { written << path; }

    // Mutable because asker() is const but returns a reference that can be changed.
    mutable ScriptedAsker asker_;
    QStringList recorded;
    QStringList tested;
    QStringList written;

private:
    // Must stay declared before listPath_ and root_: members are initialised in this order, and
    // both are built from this directory's path.
    QTemporaryDir dir_;
    const QString listPath_ = projectListPath(dir_.path(), 1);
    const QString root_ = dir_.filePath(u"site"_qs);
    const PathPolicy paths_{CaseRule::Keep};
};

// The section page lacks Target and has an empty Tail, while other has From alone, so missing and
// empty keys are both covered. AllHTML stands among the definitions as a name the box must leave
// out.
const QByteArray twoDefinitions = "[Definitions]\npage=\nAllHTML=\nother=\n"
                                  "[page]\nHeader=/p/head.cmp\nDirectory=/p\nFrom=body01\n"
                                  "Extension=txt\nTo=body09\nTail=\n"
                                  "[other]\nFrom=a\n";

QLineEdit* field(QDialog& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QComboBox* box(QDialog& form) {
    return form.findChild<QComboBox*>(u"ComboBox1"_qs);
}

QStringList names(QDialog& form) {
    QStringList texts;
    for (int i = 0; i < box(form)->count(); ++i)
        texts << box(form)->itemText(i);
    return texts;
}

/// The seven fields as the form shows them: header, directory, from, extension, to, tail,
/// target.
QStringList shown(QDialog& form) {
    QStringList texts;
    for (const char* name : {"HeaderEdit", "DirectoryEdit", "FromEdit", "ExtensionEdit", "ToEdit",
                             "TailEdit", "TargetEdit"})
        texts << field(form, name)->text();
    return texts;
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the signal
// is sent by hand. The box already shows the new index by then, as after a real choice.
void choose(QDialog& form, int index) {
    box(form)->setCurrentIndex(index);
    emit box(form)->activated(index);
}

void click(QDialog& form, const char* button) {
    form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

} // namespace

class TstMakeForm : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheFirstDefinition();
    void opensEmptyWithoutDefinitions();
    void choosingAnotherStoresTheOneShown();
    void newListsTheNameAtOnce();
    void ownSectionNamesAreRefused_data();
    void ownSectionNamesAreRefused();
    void renameThenOkKeepsBothSections();
    void okWithATargetOutsideTheRootStoresNothing();
    void targetIsCheckedWhenTheFocusLeaves();
    void partsAreChosenThroughTheirDialogs();
    void projectFilePicksTheTarget();
    void runRecordsThePageAndRunAndTestShowsIt();
    void failedRunReportsAndRestoresTheCursor();
};

void TstMakeForm::opensWithTheFirstDefinition() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    QCOMPARE(form.windowTitle(), u"Assembly Assistent"_qs);
    QCOMPARE(names(form), (QStringList{u"page"_qs, u"other"_qs}));
    QCOMPARE(box(form)->currentIndex(), 0);
    // Target is missing from the section, yet its field opens with the bare prefix Project_Root:\.
    QCOMPARE(shown(form), (QStringList{u"/p/head.cmp"_qs, u"/p"_qs, u"body01"_qs, u"txt"_qs,
                                       u"body09"_qs, QString(), u"Project_Root:\\"_qs}));
    QCOMPARE(field(form, "ExtensionEdit2")->text(), u"txt"_qs);
    QTest::keyClicks(field(form, "ExtensionEdit"), u"x"_qs);
    QCOMPARE(field(form, "ExtensionEdit2")->text(), u"txtx"_qs);
}

void TstMakeForm::opensEmptyWithoutDefinitions() {
    RecordingHost host;
    TMakeForm form(host);
    QCOMPARE(names(form), QStringList());
    // With no definition the extension is still cmp, but the target stays empty, without the
    // prefix.
    QCOMPARE(shown(form), (QStringList{{}, {}, {}, u"cmp"_qs, {}, {}, {}}));
    QCOMPARE(field(form, "ExtensionEdit2")->text(), u"cmp"_qs);
}

void TstMakeForm::choosingAnotherStoresTheOneShown() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    field(form, "FromEdit")->setText(u"body02"_qs);
    // Choosing other stores the fields of page under page. Target, which the list lacked, is
    // written too, with the prefix the form showed.
    choose(form, 1);
    QCOMPARE(host.list().readString(u"page"_qs, u"From"_qs, {}), u"body02"_qs);
    QCOMPARE(host.list().readString(u"page"_qs, u"Target"_qs, {}), u"Project_Root:\\"_qs);
    // Only From is stored for other. The missing keys show as None, except the extension, which
    // falls back to cmp.
    QCOMPARE(shown(form), (QStringList{u"None"_qs, u"None"_qs, u"a"_qs, u"cmp"_qs, u"None"_qs,
                                       u"None"_qs, u"None"_qs}));
    field(form, "ToEdit")->setText(u"b"_qs);
    form.reject();
    // reject drops the change to the definition shown. The default "-" comes back only if the key
    // is missing; a key stored blank would give an empty text.
    QCOMPARE(host.list().readString(u"other"_qs, u"To"_qs, u"-"_qs), u"-"_qs);
}

void TstMakeForm::newListsTheNameAtOnce() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    answerPrompt(host.asker_, u"New Definition Name"_qs, u"home"_qs);
    click(form, "NewButton");
    QCOMPARE(names(form), (QStringList{u"page"_qs, u"other"_qs, u"home"_qs}));
    QCOMPARE(box(form)->currentText(), u"home"_qs);
    // A new definition starts blank, but keeps the extension txt of the one shown before.
    QCOMPARE(shown(form), (QStringList{{}, {}, {}, u"txt"_qs, {}, {}, u"Project_Root:\\"_qs}));
    form.reject();
    // The name enters Definitions as soon as it is given, so reject does not take it back. Its own
    // section has no keys yet, as the fields were not stored.
    QCOMPARE(host.list().readSection(u"Definitions"_qs),
             (QStringList{u"page"_qs, u"AllHTML"_qs, u"other"_qs, u"home"_qs}));
    QCOMPARE(host.list().readSection(u"home"_qs), QStringList());
}

void TstMakeForm::ownSectionNamesAreRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    // The refusal quotes the name as typed, so newhtml and DEFINITIONS keep their letters although
    // they match whatever their case.
    const QString own =
        u"\"%1\" cannot name a definition: the project keeps one of its own lists under that "
        "name."_qs;
    QTest::newRow("AllHTML") << u"NewButton"_qs << u"AllHTML"_qs << own.arg(u"AllHTML"_qs);
    QTest::newRow("newhtml") << u"NewButton"_qs << u"newhtml"_qs << own.arg(u"newhtml"_qs);
    QTest::newRow("Definitions, renamed")
        << u"RenameButton"_qs << u"DEFINITIONS"_qs << own.arg(u"DEFINITIONS"_qs);
    // An empty refusal marks a row whose message is answered without comparing its wording. In a
    // header such as [a]b] the first bracket would already close the name.
    QTest::newRow("a name no section can hold") << u"NewButton"_qs << u"a]b"_qs << QString();
}

void TstMakeForm::ownSectionNamesAreRefused() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    RecordingHost host(twoDefinitions);
    // Read before the form is built, so the last comparison also covers anything written while it
    // opens.
    const QByteArray before = test::readAll(host.GetIniPathName());
    TMakeForm form(host);
    answerPrompt(host.asker_,
                 button == u"NewButton" ? u"New Definition Name"_qs : u"Rename Definition Name"_qs,
                 name);
    if (refusal.isEmpty())
        host.asker_.answer(Answer::Ok);
    else
        host.asker_.expect(refusal);
    click(form, button.toLatin1().constData());
    QCOMPARE(names(form), (QStringList{u"page"_qs, u"other"_qs}));
    QCOMPARE(test::readAll(host.GetIniPathName()), before);
}

void TstMakeForm::renameThenOkKeepsBothSections() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    answerPrompt(host.asker_, u"Rename Definition Name"_qs, u"home"_qs);
    click(form, "RenameButton");
    field(form, "ToEdit")->setText(u"body05"_qs);
    click(form, "BitBtn1");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Renaming adds home at the end and leaves page listed. OK then stores the fields under home
    // only: page keeps To=body09, while home gets To=body05 and the Header carried over from page.
    QCOMPARE(host.list().readSection(u"Definitions"_qs),
             (QStringList{u"page"_qs, u"AllHTML"_qs, u"other"_qs, u"home"_qs}));
    QCOMPARE(host.list().readString(u"page"_qs, u"To"_qs, {}), u"body09"_qs);
    QCOMPARE(host.list().readString(u"home"_qs, u"To"_qs, {}), u"body05"_qs);
    QCOMPARE(host.list().readString(u"home"_qs, u"Header"_qs, {}), u"/p/head.cmp"_qs);
    TMakeForm again(host);
    QCOMPARE(names(again), (QStringList{u"page"_qs, u"other"_qs, u"home"_qs}));
}

void TstMakeForm::okWithATargetOutsideTheRootStoresNothing() {
    RecordingHost host(twoDefinitions);
    const QByteArray before = test::readAll(host.GetIniPathName());
    TMakeForm form(host);
    // The right prefix is not enough: the step .. climbs from site to its parent, so index.htm
    // would lie beside the root.
    field(form, "TargetEdit")->setText(u"Project_Root:\\..\\index.htm"_qs);
    host.asker_.expect(u"You need to use the Project_Root as root for your target HTML file."_qs);
    click(form, "BitBtn1");
    // The refusal does not keep the dialog from being accepted. It holds back the storing and
    // resets the target to the bare prefix.
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(field(form, "TargetEdit")->text(), u"Project_Root:\\"_qs);
    QCOMPARE(test::readAll(host.GetIniPathName()), before);
}

void TstMakeForm::targetIsCheckedWhenTheFocusLeaves() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    // Keyboard focus needs an active window, so the form is shown and waited for before the field
    // takes the focus.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit& target = *field(form, "TargetEdit");
    target.setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(target.hasFocus());
    target.setText(u"index.htm"_qs);
    host.asker_.expect(u"You need to use the Project_Root as root for your target HTML file."_qs);
    QTest::keyClick(&target, Qt::Key_Tab);
    QCOMPARE(target.text(), u"Project_Root:\\"_qs);
    QVERIFY(host.asker_.allAnswersUsed());
}

void TstMakeForm::partsAreChosenThroughTheirDialogs() {
    RecordingHost host(twoDefinitions);
    TMakeForm form(host);
    const QString head = host.path(u"parts/Head.CMP"_qs);
    host.asker_.answerFile(head);
    QTest::mouseClick(field(form, "HeaderEdit"), Qt::LeftButton);
    QCOMPARE(field(form, "HeaderEdit")->text(), head);
    // A copy, because the list of questions grows with the dialogs below and a reference into it
    // could dangle.
    const FileRequest request = host.asker_.questions().last().file;
    QCOMPARE(request.filter,
             u"Component Files (*.cmp)|*.cmp|Text Files (*.txt)|*.txt|HTML Files (*.htm)(*.html)|"
             "*.htm;*.html|All Files (*.*)|*.*"_qs);
    QCOMPARE(request.initialDirectory, host.htmlDirectory());
    // A typed key opens the dialog and is dropped; Tab moves on.
    host.asker_.answerFile(std::nullopt);
    // The dialog is answered with no file, so the field stays empty; a key that got through would
    // leave an a in it.
    QTest::keyClick(field(form, "TailEdit"), Qt::Key_A);
    QTest::keyClick(field(form, "TailEdit"), Qt::Key_Tab);
    QCOMPARE(field(form, "TailEdit")->text(), QString());
    // The chooser must open on the project's HTML directory before it is pointed at parts. The
    // static_cast relies on the form asked being a TDefaultDir.
    host.asker_.fillForm([&](QDialog& chooser) {
        auto& dir = static_cast<TDefaultDir&>(chooser);
        if (dir.directory() != host.htmlDirectory())
            return false;
        dir.setDirectory(host.path(u"parts"_qs));
        return true;
    });
    QTest::mouseClick(field(form, "DirectoryEdit"), Qt::LeftButton);
    QCOMPARE(field(form, "DirectoryEdit")->text(), host.path(u"parts"_qs));
}

void TstMakeForm::projectFilePicksTheTarget() {
    RecordingHost host(twoDefinitions + "[AllHTML]\nindex.htm=\npages\\news.htm=\n");
    TMakeForm form(host);
    host.asker_.fillForm([](QDialog& pick) {
        if (pick.windowTitle() != u"Pick A File")
            return false;
        auto* list = pick.findChild<QListWidget*>(u"ListBox1"_qs);
        // Rows count from 0, so this is pages\news.htm, which is joined to the prefix unchanged.
        list->setCurrentRow(1);
        return true;
    });
    form.findChild<QAction*>(u"SelectProject1"_qs)->trigger();
    QCOMPARE(field(form, "TargetEdit")->text(), u"Project_Root:\\pages\\news.htm"_qs);
}

void TstMakeForm::runRecordsThePageAndRunAndTestShowsIt() {
    RecordingHost host;
    // Each part is one letter, so the page shows which parts went in and in what order: a.cmp,
    // then b.cmp, gives ab. The extension cmp is the one an empty form offers.
    QVERIFY(test::writeAll(host.path(u"parts/a.cmp"_qs), "a"));
    QVERIFY(test::writeAll(host.path(u"parts/b.cmp"_qs), "b"));
    TMakeForm form(host);
    field(form, "DirectoryEdit")->setText(host.path(u"parts"_qs));
    field(form, "FromEdit")->setText(u"a"_qs);
    field(form, "ToEdit")->setText(u"b"_qs);
    field(form, "TargetEdit")->setText(u"Project_Root:\\pages\\Index.htm"_qs);
    const QString page = host.path(u"site/pages/Index.htm"_qs);
    click(form, "RunButton");
    QCOMPARE(test::readAll(page), QByteArray("ab"));
    QCOMPARE(host.recorded, QStringList{u"pages\\Index.htm"_qs});
    QCOMPARE(host.tested, QStringList());
    // TestButton assembles the page again before showing it, so the entry is recorded a second
    // time.
    click(form, "TestButton");
    QCOMPARE(host.recorded, (QStringList{u"pages\\Index.htm"_qs, u"pages\\Index.htm"_qs}));
    QCOMPARE(host.tested, QStringList{page + u" (hourglass)"_qs});
    // Both runs wrote the page: a preview that shows it reloads.
    QCOMPARE(host.written, (QStringList{page, page}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // The second run kept the page of the first under .BAK, so it holds ab too.
    QCOMPARE(test::readAll(host.path(u"site/pages/Index.BAK"_qs)), QByteArray("ab"));
}

void TstMakeForm::failedRunReportsAndRestoresTheCursor() {
    RecordingHost host;
    TMakeForm form(host);
    field(form, "DirectoryEdit")->setText(host.path(u"parts"_qs));
    // b sorts after a, so the run first asks to swap. After Yes it goes on and meets the empty
    // target, which is refused.
    field(form, "FromEdit")->setText(u"b"_qs);
    field(form, "ToEdit")->setText(u"a"_qs);
    host.asker_.expect(u"The filename specified under body to is smaller than the one specified "
                       "under body from. Do you want to swap these values?"_qs,
                       Answer::Yes);
    host.asker_.expect(u"You need to use the Project_Root as root for your target HTML file."_qs);
    click(form, "TestButton");
    const QList<test::Question>& asked = host.asker_.questions();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].messageKind, MessageKind::Error);
    QCOMPARE(asked[0].buttons, Buttons::YesNo);
    QCOMPARE(asked[1].messageKind, MessageKind::Error);
    // The swap outlasts the failure: From is now a and To is b.
    QCOMPARE(
        shown(form),
        (QStringList{
            {}, host.path(u"parts"_qs), u"a"_qs, u"cmp"_qs, u"b"_qs, {}, u"Project_Root:\\"_qs}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(host.recorded.isEmpty());
    QVERIFY(host.tested.isEmpty());
    QVERIFY(host.written.isEmpty());
}

QTEST_MAIN(TstMakeForm)
#include "tst_make_form.moc"
