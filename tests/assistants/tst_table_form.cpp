/*
 * Drives the table assistant through its widgets as a user would and compares the HTML lines,
 * preview file and stored window place that come out. A TableHome holds what a form needs: a
 * directory, a temporary folder, scripted answers to messages and a list of the files shown as
 * previews. A test makes its TableHome first and its forms after it, because the forms refer back
 * to it. Messages are scripted before the action that raises them.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "assistants/table_form.h"
#include "platform/ini_file.h"
#include "platform/temporary_folder.h"
#include "support/file_bytes.h"
#include "support/form_control.h"
#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::child;
using korvel::test::ScriptedAsker;

namespace {

// One row of the default grid with no cells merged.
const QString row3 = QStringLiteral("<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>");

/// A table assistant over an editor directory of its own, whose tmp/ stands
/// for the system's temporary folder.
struct TableHome {
    // Declared first because the temporary folder below takes its path from it; it is therefore
    // also destroyed last, after that folder.
    QTemporaryDir dir;
    // Optional so that a test can end the folder's life early with reset() or put another in its
    // place with emplace().
    std::optional<TemporaryFolder> temporaries{std::in_place, dir.filePath(QStringLiteral("tmp"))};
    ScriptedAsker asker;
    QStringList tested;

    // The form gets references into this object and a callback that holds its address, so the
    // TableHome must stay where it is and outlive the form. A second call gives a new form over
    // the same directory, which is how the tests look at what was stored.
    std::unique_ptr<TTableForm> form() {
        return std::make_unique<TTableForm>(dir.path(), *temporaries, asker,
                                            [this](const QString& file) { tested << file; });
    }
};

void click(QWidget& form, const char* button) {
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}

/// Clicks a check box or radio button on its box.
void tick(QWidget& form, const char* box) {
    // A click goes to the centre of a widget unless told otherwise, and on a box wider than its
    // label the centre may not react. Six pixels from the left, at half the height, is on the box
    // itself.
    QWidget* b = child<QWidget>(form, box);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

/// Presses the grid at the first point, drags through the others and
/// releases at the last.
void drag(QWidget& form, const QList<QPoint>& points) {
    // Points are in the paint box's own coordinates and may lie outside it, as {400, -50} does.
    // The first point gets a move as well as the press.
    QWidget* box = child<QWidget>(form, "PaintBox");
    QTest::mousePress(box, Qt::LeftButton, {}, points.first());
    for (const QPoint& p : points)
        QTest::mouseMove(box, p);
    QTest::mouseRelease(box, Qt::LeftButton, {}, points.last());
}

/// Types text into edit and leaves it for the next box.
void typeAndLeave(QWidget& form, const char* edit, const QString& text, const char* next) {
    auto* box = child<QLineEdit>(form, edit);
    box->setFocus();
    box->selectAll();
    // Deletes the selected text first, so that an empty "text" leaves the box empty. The rest is
    // typed key by key, which lets the box refuse single characters.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    child<QWidget>(form, next)->setFocus();
}

} // namespace

// Each test has its own TableHome, so no TABLE.INI, preview or unanswered message is carried from
// one to the next.
class TstTableForm : public QObject {
    Q_OBJECT
private slots:
    void dragAcrossTheGridMergesCells_data();
    void dragAcrossTheGridMergesCells();
    void identicalRowsGoWithAMessage();
    void countBoxesKeepTheirLimits_data();
    void countBoxesKeepTheirLimits();
    void pagesAndTheirControls();
    void previewWritesTheTableWithItsTitle();
    void previewLeavesTheSharedTemporaryFolderAlone();
    void placeIsKeptInTableIni();
    void placeStaysPutOverManyOpenings();
    void missingTemporaryFolderIsReported();
};

// The grid starts with three rows and three columns. In it x = 10, 150 and 290 fall in the first,
// second and third column, and y = 10 and 100 in the first and second row.
void TstTableForm::dragAcrossTheGridMergesCells_data() {
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("top row") << QList<QPoint>{{10, 10}, {150, 12}, {290, 14}}
                             << QStringList{"<TR><TD COLSPAN=3>Cell</TD></TR>", row3, row3};
    // The last point is below the box and counts as the third row. The merged cell is written
    // once, in the first row, so the two rows after it have one cell fewer.
    QTest::newRow("first column, leaving the box below")
        << QList<QPoint>{{10, 10}, {12, 100}, {14, 260}}
        << QStringList{"<TR><TD ROWSPAN=3>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>",
                       "<TR><TD>Cell</TD><TD>Cell</TD></TR>",
                       "<TR><TD>Cell</TD><TD>Cell</TD></TR>"};
    // Starts in the middle cell and ends beyond the top right corner, which counts as the first
    // row and third column. A drag may thus run upwards: the merged cell is written in the upper
    // row although the press was in the lower one.
    QTest::newRow("leaving the box to the right and above")
        << QList<QPoint>{{150, 100}, {400, 100}, {400, -50}}
        << QStringList{"<TR><TD>Cell</TD><TD COLSPAN=2 ROWSPAN=2>Cell</TD></TR>",
                       "<TR><TD>Cell</TD></TR>", row3};
}

void TstTableForm::dragAcrossTheGridMergesCells() {
    QFETCH(QList<QPoint>, path);
    QFETCH(QStringList, rows);
    TableHome home;
    auto form = home.form();
    form->show();
    click(*form, "NextButton");
    click(*form, "NextButton");
    // Two steps lead to the last page, the one with the grid; a disabled Next button confirms that
    // the drag will meet it.
    QVERIFY(!child<QPushButton>(*form, "NextButton")->isEnabled());
    drag(*form, path);
    click(*form, "OKButton");
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->lines(), QStringList{"<CENTER><TABLE BORDER=1 WIDTH=90%>"} + rows +
                                QStringList{"</TABLE></CENTER>"});
}

void TstTableForm::identicalRowsGoWithAMessage() {
    TableHome home;
    auto form = home.form();
    form->show();
    click(*form, "NextButton");
    click(*form, "NextButton");
    // Scripted before the drag, because the message comes up during it.
    home.asker.expect(u"No Differences were found."_qs);
    // Merges all six cells of the first two rows into one. The two rows then have nothing to tell
    // them apart, so one is removed and the row count falls from 3 to 2.
    drag(*form, {{10, 10}, {290, 100}});
    QCOMPARE(child<QLineEdit>(*form, "RowEdit")->text(), u"2"_qs);
    // Rows are taller now: a press low in the box finds the second row.
    drag(*form, {{10, 190}, {150, 190}});
    click(*form, "OKButton");
    QCOMPARE(form->lines(),
             (QStringList{"<CENTER><TABLE BORDER=1 WIDTH=90%>", "<TR><TD COLSPAN=3>Cell</TD></TR>",
                          "<TR><TD COLSPAN=2>Cell</TD><TD>Cell</TD></TR>", "</TABLE></CENTER>"}));
}

// Each row gives what is typed, what the boxes show once they are left, and the cells then
// written. Rows are held between 1 and 20, columns between 1 and 12.
void TstTableForm::countBoxesKeepTheirLimits_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("rowsShown");
    QTest::addColumn<QString>("columnsShown");
    QTest::addColumn<int>("cellsInFirstRow");
    QTest::newRow("25 by 15") << u"25"_qs << u"15"_qs << u"20"_qs << u"12"_qs << 12;
    QTest::newRow("empty boxes") << QString() << QString() << u"1"_qs << u"1"_qs << 1;
    QTest::newRow("zero") << u"0"_qs << u"00"_qs << u"1"_qs << u"1"_qs << 1;
    // The first number is one more than a 32-bit int can hold and the second is too large even for
    // 64 bits. Both must end at the upper limit and not wrap round or count as zero.
    QTest::newRow("beyond the largest number")
        << u"2147483648"_qs << u"99999999999999999999"_qs << u"20"_qs << u"12"_qs << 12;
    // A count within the limits keeps its text: 05 stays 05 and gives five columns, whereas the 00
    // above is replaced by 1.
    QTest::newRow("ordinary counts") << u"7"_qs << u"05"_qs << u"7"_qs << u"05"_qs << 5;
    QTest::newRow("letters refused") << u"2x"_qs << u"a4b"_qs << u"2"_qs << u"4"_qs << 4;
}

void TstTableForm::countBoxesKeepTheirLimits() {
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, rowsShown);
    QFETCH(QString, columnsShown);
    QFETCH(int, cellsInFirstRow);
    TableHome home;
    auto form = home.form();
    form->show();
    // Focus moves between the boxes only take effect in an active window, and the limits are
    // checked as a box is left.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    typeAndLeave(*form, "RowEdit", rows, "ColumnEdit");
    typeAndLeave(*form, "ColumnEdit", columns, "RowEdit");
    // Takes the focus out of both count boxes, so neither is still being edited when the texts are
    // read.
    child<QWidget>(*form, "CenteredRadio")->setFocus();
    QCOMPARE(child<QLineEdit>(*form, "RowEdit")->text(), rowsShown);
    QCOMPARE(child<QLineEdit>(*form, "ColumnEdit")->text(), columnsShown);
    click(*form, "NextButton");
    click(*form, "NextButton");
    click(*form, "OKButton");
    const QStringList lines = form->lines();
    QCOMPARE(lines.size(), rowsShown.toInt() + 2);
    QCOMPARE(lines.at(1).count(u"<TD>"), cellsInFirstRow);
}

void TstTableForm::pagesAndTheirControls() {
    TableHome home;
    auto form = home.form();
    form->show();
    QCOMPARE(form->windowTitle(), u"Table Assistant (alpha testing)"_qs);
    auto* previous = child<QPushButton>(*form, "PreviousButton");
    QVERIFY(!previous->isEnabled());
    QVERIFY(!child<QWidget>(*form, "LeftRadio")->isEnabled());
    tick(*form, "AlignedRadio");
    QVERIFY(child<QWidget>(*form, "LeftRadio")->isEnabled());
    tick(*form, "RightRadio");
    click(*form, "NextButton");
    QVERIFY(previous->isEnabled());
    QVERIFY(child<QWidget>(*form, "BorderList")->isVisible());
    // The border is on at first, so this click turns it off: the list of widths disappears, and
    // BORDER is missing from the tag at the end.
    tick(*form, "BorderBox");
    QVERIFY(!child<QWidget>(*form, "BorderList")->isVisible());
    QVERIFY(!child<QWidget>(*form, "BottomRadio")->isEnabled());
    tick(*form, "CaptionBox");
    tick(*form, "BottomRadio");
    // Position 4 in the tens list stands for 50 and position 5 in the units list for 5, which
    // gives WIDTH=55%.
    child<QComboBox>(*form, "TensList")->setCurrentIndex(4);
    child<QComboBox>(*form, "UnitsList")->setCurrentIndex(5);
    QVERIFY(!child<QWidget>(*form, "CellPaddingEdit")->isEnabled());
    tick(*form, "CellPaddingBox");
    // The x is refused as it is typed, so 4x2 leaves 42.
    typeAndLeave(*form, "CellPaddingEdit", u"4x2"_qs, "NarrowBox");
    click(*form, "PreviousButton");
    QVERIFY(!previous->isEnabled());
    // OK is pressed on the first page, to show that what was set on the second still counts after
    // going back.
    click(*form, "OKButton");
    QCOMPARE(form->lines(), (QStringList{"<TABLE WIDTH=55% CELLPADDING=42 ALIGN=RIGHT>",
                                         "<CAPTION ALIGN=BOTTOM>This is your caption</CAPTION>",
                                         row3, row3, row3, "</TABLE>"}));
}

void TstTableForm::previewWritesTheTableWithItsTitle() {
    TableHome home;
    auto form = home.form();
    const QString preview = home.temporaries->path() + u"/TABLE.HTM"_qs;
    form->show();
    // The older file has to be replaced as a whole; text left over from it would show in the
    // comparison below.
    test::writeAll(preview, "an older preview");
    click(*form, "PreviewButton");
    QCOMPARE(home.tested, QStringList{preview});
    // The preview is the form's lines after a title line, each ending in a carriage return and
    // line feed, the last one too.
    QCOMPARE(test::readAll(preview),
             "<TITLE>Preview of your new table</TITLE>\r\n<CENTER><TABLE BORDER=1 WIDTH=90%>\r\n" +
                 (row3 + u"\r\n"_qs).repeated(3).toUtf8() + "</TABLE></CENTER>\r\n");
    QVERIFY(form->isVisible());

    // A preview file that cannot be written is reported and not shown.
    QFile(preview).setPermissions(QFileDevice::ReadOwner);
    // The answer is queued before the click that raises the message. Only the start of the message
    // is compared, up to the path.
    home.asker.answer(Answer::Ok);
    click(*form, "PreviewButton");
    QCOMPARE(home.tested.size(), 1);
    QVERIFY(home.asker.messages().last().startsWith(u"Cannot open file "_qs + preview));
}

// Anyone may leave a TABLE.HTM in the system's temporary folder, such as a link to one of the
// user's pages: Preview writes in a folder of its own inside it.
void TstTableForm::previewLeavesTheSharedTemporaryFolderAlone() {
    TableHome home;
    const QString shared = home.dir.filePath(u"tmp"_qs);
    QVERIFY(QDir().mkpath(shared));
    // The usual mode of a shared temporary folder: anyone may create files in it, and the sticky
    // bit keeps users from removing each other's.
    QCOMPARE(::chmod(QFile::encodeName(shared), 01777), 0);
    const QString page = home.dir.filePath(u"index.htm"_qs);
    QVERIFY(test::writeAll(page, "the user's page"));
    // Writing to this name would follow the link and replace the user's page, which is what the
    // first check after the preview looks for.
    QVERIFY(QFile::link(page, shared + u"/TABLE.HTM"_qs));
    auto form = home.form();
    form->show();

    click(*form, "PreviewButton");

    QCOMPARE(test::readAll(page), QByteArray("the user's page"));
    QCOMPARE(home.tested.size(), 1);
    const QString shown = home.tested.first();
    QCOMPARE(QFileInfo(shown).fileName(), u"TABLE.HTM"_qs);
    const QFileInfo folder(QFileInfo(shown).path());
    // The preview lies in the folder the program made for itself, and the next check shows that
    // this is directly inside the shared one.
    QCOMPARE(folder.filePath(), home.temporaries->path());
    QCOMPARE(folder.path(), shared);
    QVERIFY(!folder.isSymLink());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folder.filePath()).constData(), &st), 0);
    // The mask drops the bits for the file type. What remains must be exactly 0700, so only the
    // owner may list, enter or write the folder.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    QCOMPARE(folder.ownerId(), ::geteuid());
    QVERIFY(test::readAll(shown).startsWith("<TITLE>Preview of your new table</TITLE>\r\n"));

    // The folder goes with the program, and what others left stays.
    form.reset();
    // The form was built on this folder and is gone by now. Destroying the TemporaryFolder must
    // also remove the folder on disk, with the preview still in it.
    home.temporaries.reset();
    QVERIFY(!QFileInfo::exists(folder.filePath()));
    QVERIFY(QFileInfo(shared + u"/TABLE.HTM"_qs).isSymLink());
}

void TstTableForm::placeIsKeptInTableIni() {
    TableHome home;
    auto form = home.form();
    form->show();
    // With no TABLE.INI yet, the window opens at the default place.
    QCOMPARE(form->pos(), QPoint(2, 2));
    form->move(40, 30);
    // Cancel gives up the table but still stores the window's place.
    click(*form, "CancelButton");
    const IniFile table(home.dir.filePath(u"TABLE.INI"_qs));
    QCOMPARE(table.readInteger(u"TableAssistant"_qs, u"OFFSETX"_qs, 0), 40);
    QCOMPARE(table.readInteger(u"TableAssistant"_qs, u"OFFSETY"_qs, 0), 30);
    auto again = home.form();
    again->show();
    QCOMPARE(again->pos(), QPoint(40, 30));
}

void TstTableForm::placeStaysPutOverManyOpenings() {
    // The window's frame stands where TABLE.INI says, and is written back
    // the same: under a window manager that frames it as under none.
    TableHome home;
    IniFile table(home.dir.filePath(u"TABLE.INI"_qs));
    // Reads through an object made before the forms write their place, so its reads must see what
    // others have since put in the file.
    const auto stored = [&table] {
        return QPoint(table.readInteger(u"TableAssistant"_qs, u"OFFSETX"_qs, 0),
                      table.readInteger(u"TableAssistant"_qs, u"OFFSETY"_qs, 0));
    };
    QPoint place(2, 2);
    // Six openings, because a place stored without allowing for the window's frame would drift a
    // little further each time.
    for (int opening = 0; opening < 6; ++opening) {
        auto form = home.form();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Waits for the place instead of reading it once, since a window manager may add its frame
        // and move the window after it is exposed.
        QTRY_COMPARE(form->frameGeometry().topLeft(), place);
        click(*form, opening % 2 ? "CancelButton" : "OKButton");
        QCOMPARE(stored(), place);
        // The first round checks the default place. Then another is written from outside, and the
        // other five must open there and store it unchanged.
        if (opening == 0) {
            table.writeInteger(u"TableAssistant"_qs, u"OFFSETX"_qs, 300);
            table.writeInteger(u"TableAssistant"_qs, u"OFFSETY"_qs, 200);
            place = QPoint(300, 200);
        }
    }
}

void TstTableForm::missingTemporaryFolderIsReported() {
    TableHome home;
    // A plain file stands where a directory would be needed, so file/tmp below it cannot be
    // created.
    test::writeAll(home.dir.filePath(u"file"_qs), "");
    const QString folder = home.dir.filePath(u"file/tmp"_qs);
    // Swapped in before the form is made, because the form is handed the folder that is there at
    // that time.
    home.temporaries.emplace(folder);
    const QString warning = u"Failed to find "_qs + folder + u". Preview will not function."_qs;
    home.asker.expect(warning);
    auto form = home.form();
    // The warning is expected twice: once while the form is being made and again when Preview is
    // clicked.
    home.asker.expect(warning);
    click(*form, "PreviewButton");
    QVERIFY(home.tested.isEmpty());
    // Only the preview is lost: OK still gives the default table, its three rows between the
    // opening and closing lines.
    click(*form, "OKButton");
    QCOMPARE(form->lines().size(), 5);
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TstTableForm)
#include "tst_table_form.moc"
