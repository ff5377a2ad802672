/*
 * Drives the file-selection dialog in three uses, picking, removing and opening, against a host
 * that records requests instead of opening or closing windows. The host writes a project list into
 * a temporary directory, and the form takes its entries from there. Tests act through the form's
 * methods, signals or key presses, then compare the selected entry, the recorded calls or the file
 * on disk. Answers to questions have to be queued before the form asks.
 */
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "projects/project_host.h"
#include "projects/select_file_form.h"
#include "support/accessible_names.h"
#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::ScriptedAsker;

namespace {

/// The main window as the dialog sees it, recording what it is asked to do.
class RecordingHost final : public ProjectHost {
public:
    // listPath_ is ready here because members are initialised before the body, dir_ first. The
    // list must be written before a form is built on the host.
    explicit RecordingHost(const QByteArray& list) {
        QFile file(listPath_);
        if (file.open(QIODevice::WriteOnly))
            file.write(list);
    }

    Asker& asker() const override { return asker_; }
    QString GetIniPathName() const override { return listPath_; }
    const QString& projectRoot() const override { return root_; }
    QString htmlDirectory() const override { return root_; }
    const PathPolicy& paths() const override { return paths_; }
    bool CheckForRoot(QString&) override { return false; }
    bool ProjectIni(const QString&) override { return false; }
    void OpenChildWith(const QString& entry) override { opened << entry; }
    void KillChild(const QString& path) override { killed << path; }
    void Test(QObject*, const QString&) override {}
    void pageWritten(const QString&) override {}

    // Mutable, because asker() is const but hands out a reference that can be changed.
    mutable ScriptedAsker asker_;
    QStringList opened;
    QStringList killed;

private:
    QTemporaryDir dir_;
    const QString listPath_ = projectListPath(dir_.path(), 1);
    const QString root_ = QStringLiteral("/site");
    const PathPolicy paths_;
};

QListWidget* list(QDialog& form) {
    return form.findChild<QListWidget*>(u"ListBox1"_qs);
}

} // namespace

class TstSelectFileForm : public QObject {
    Q_OBJECT
private slots:
    void pickGivesTheSelectedEntry();
    void doubleClickPicksTheEntryClicked();
    void entryOutsideTheRootIsNeverPicked();
    void removingAnEntryOutsideTheRootClosesNoWindow();
    void enterOpensTheEntryShown();
};

void TstSelectFileForm::pickGivesTheSelectedEntry() {
    // The list is stored out of order; the form shows it sorted with the first entry selected, so
    // row 1 is b.htm.
    RecordingHost host("[AllHTML]\nb.htm=\na.htm=\n");
    TSelectFileForm form(host, SelectUse::Pick);
    QCOMPARE(form.windowTitle(), u"Pick A File"_qs);
    QCOMPARE(list(form)->selectionMode(), QAbstractItemView::SingleSelection);
    form.show();
    QCOMPARE(form.selectedEntry(), u"a.htm"_qs);
    list(form)->setCurrentRow(1);
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.selectedEntry(), u"b.htm"_qs);
    QVERIFY(host.opened.isEmpty());
}

void TstSelectFileForm::doubleClickPicksTheEntryClicked() {
    RecordingHost host("[AllHTML]\na.htm=\nb.htm=\n");
    TSelectFileForm form(host, SelectUse::Pick);
    form.show();
    // No mouse is involved, so the current row is still a.htm unless the form takes the clicked
    // item; b.htm shows that it does.
    emit list(form)->itemDoubleClicked(list(form)->item(1));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.selectedEntry(), u"b.htm"_qs);
}

void TstSelectFileForm::entryOutsideTheRootIsNeverPicked() {
    RecordingHost host("[AllHTML]\n..\\x.htm=\n");
    host.asker_.answer(Answer::Ok);
    TSelectFileForm form(host, SelectUse::Pick);
    form.show();
    form.accept();
    QCOMPARE(form.selectedEntry(), QString());
}

void TstSelectFileForm::removingAnEntryOutsideTheRootClosesNoWindow() {
    RecordingHost host("[AllHTML]\n..\\x.htm=\na.htm=\n");
    host.asker_.answer(Answer::Ok);
    TSelectFileForm form(host, SelectUse::Remove);
    form.show();
    // The entry outside the root is the selected one. It leaves the list, but no window is asked
    // to close for it, while a.htm below gives "/site/a.htm".
    form.RemoveFile();
    QCOMPARE(list(form)->count(), 1);
    QVERIFY(host.killed.isEmpty());
    list(form)->setCurrentRow(0);
    form.RemoveFile();
    QCOMPARE(host.killed, QStringList{u"/site/a.htm"_qs});
    // A new IniFile reads from the disk, so this shows that both removals were saved and not just
    // taken off the list box.
    QCOMPARE(IniFile(host.GetIniPathName()).readSection(u"AllHTML"_qs), QStringList());
}

void TstSelectFileForm::enterOpensTheEntryShown() {
    RecordingHost host("[AllHTML]\nb.htm=\na.htm=\nc.htm=\n");
    {
        TSelectFileForm form(host, SelectUse::Open);
        form.show();
        QCOMPARE(test::unnamedControls(form), QString());
        QCOMPARE(form.findChild<QLineEdit*>(u"Edit1"_qs)->text(), u"a.htm"_qs);
        QTest::keyClick(list(form), Qt::Key_Return);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(host.opened, QStringList{u"a.htm"_qs});
    }
    host.opened.clear();
    TSelectFileForm form(host, SelectUse::Open);
    form.show();
    // Down moves from a.htm to b.htm, and Shift+Down extends the selection to c.htm. Return then
    // opens both in list order.
    QTest::keyClick(list(form), Qt::Key_Down);
    QTest::keyClick(list(form), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list(form), Qt::Key_Return);
    QCOMPARE(host.opened, (QStringList{u"b.htm"_qs, u"c.htm"_qs}));
}

QTEST_MAIN(TstSelectFileForm)
#include "tst_select_file_form.moc"
