/*
 * Drives the editor's colour, background and style menu items on a document window and compares
 * the page text they leave. A test makes its own home and frame, puts a page and a selection in a
 * window, and queues answers on home.asker before it triggers an item. The dialog runs inside
 * trigger(), so the callback given to fillForm works the controls while the form is open and keeps
 * what it saw in local variables for the checks that follow. A callback returning true accepts the
 * form, and false cancels it.
 */
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "assistants/colour_preview.h"
#include "assistants/root_dir.h"
#include "editor/edit_form.h"
#include "support/editor_home.h"
#include "support/form_control.h"

using namespace korvel;
using korvel::test::child;
using korvel::test::documentWith;
using korvel::test::EditorHome;
using korvel::test::ProjectHome;

namespace {

// The values go through the spin boxes, so their range applies: 300 for red ends up as 255, which
// the body tag test relies on.
void setRgb(QDialog& form, int red, int green, int blue) {
    child<QSpinBox>(form, "RedSpinEdit")->setValue(red);
    child<QSpinBox>(form, "GreenSpinEdit")->setValue(green);
    child<QSpinBox>(form, "BlueSpinEdit")->setValue(blue);
}

QList<int> rgbOf(QDialog& form) {
    return {child<QSpinBox>(form, "RedSpinEdit")->value(),
            child<QSpinBox>(form, "GreenSpinEdit")->value(),
            child<QSpinBox>(form, "BlueSpinEdit")->value()};
}

QColor textColourOf(QDialog& form, const char* label) {
    return child<QLabel>(form, label)->palette().color(QPalette::WindowText);
}

// The tag built when the assistant is accepted untouched on a page without a body. Comparisons are
// exact, down to the single spaces, and the caret test also uses its length.
const QString plainBody = u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000000\" "
                          "ALINK=\"#000000\" VLINK=\"#000000\">"_qs;

} // namespace

// Qt Test calls the private slots one by one and feeds a slot from the rows of the slot with the
// same name plus _data. In the tests the home is declared before the frame, so the frame is
// destroyed first.
class TstColourCommands : public QObject {
    Q_OBJECT
private slots:
    void documentColorsWrapsAPageWithoutBody();
    void documentColorsLeavesTheCaretBetweenNewTags();
    void documentColorsReplacesTheBodyTag();
    void aLongTitleKeepsTheDialogsSize();
    void faultyBodyTagIsSelectedAndNothingElse_data();
    void faultyBodyTagIsSelectedAndNothingElse();
    void fontColorKeepsTheLastChosenColour();
    void typedColourPartsStopAt255_data();
    void typedColourPartsStopAt255();
    void imageTabGivesABackground();
    void bodyPlainAndBodyBackground();
    void bodyBackgroundOfAProjectPage();
    void backgroundNamesAreWrittenAsAddresses();
    void documentStyleOnlySaysStyle();
};

void TstColourCommands::documentColorsWrapsAPageWithoutBody() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"a X b"_qs, 2, 1);
    QString caption;
    bool tabsShown = false;
    home.asker.fillForm([&](QDialog& dialog) {
        // A child of a hidden window is never visible in Qt, so the dialog has to be shown before
        // isVisible() can say anything about the tabs.
        dialog.show();
        caption = dialog.windowTitle();
        tabsShown = child<QTabBar>(dialog, "TabSet1")->isVisible();
        return true;
    });
    form.item(u"DocumentColors1"_qs)->trigger();
    QCOMPARE(caption, u"Document Colors Assistant"_qs);
    QVERIFY(tabsShown);
    QCOMPARE(form.memo().text(), u"a "_qs + plainBody + u"X</BODY> b"_qs);
    QCOMPARE(frame->assistantResults().builtBodyTag, plainBody);
}

void TstColourCommands::documentColorsLeavesTheCaretBetweenNewTags() {
    // Also after the Image tab has asked for the page to be saved first.
    for (const bool unsavedProjectPage : {false, true}) {
        ProjectHome home;
        auto frame = home.start();
        TEditForm* form = unsavedProjectPage ? frame->NewChild(frame->newProjectFileCommand())
                                             : &documentWith(*frame, QString(), 0, 0);
        form->memo().replaceSelection(u"abc"_qs);
        QCOMPARE(form->memo().selStart(), 3);
        home.asker.fillForm([&](QDialog& dialog) {
            // Index 5 is the Image tab. On a project page that has no file yet, choosing it brings
            // up imageSaveMessage, and accepting the form afterwards still gives the plain body
            // tag without a background.
            if (unsavedProjectPage)
                child<QTabBar>(dialog, "TabSet1")->setCurrentIndex(5);
            return true;
        });
        if (unsavedProjectPage)
            home.asker.expect(imageSaveMessage);
        form->item(u"DocumentColors1"_qs)->trigger();
        QCOMPARE(form->memo().text(), u"abc"_qs + plainBody + u"</BODY>"_qs);
        // The caret was at 3 after abc, so it must now stand at 3 plus the length of the opening
        // tag, between the two tags.
        QCOMPARE(form->memo().selStart(), 3 + plainBody.size());
        QCOMPARE(form->memo().selLength(), 0);
    }
}

void TstColourCommands::documentColorsReplacesTheBodyTag() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QString page = u"<HTML><HEAD><TITLE>Red page</TITLE></HEAD>\r\n<body bgcolor=\"#ff0000\" "
                         "text=\"#00ff00\">\r\nx\r\n</body></HTML>"_qs;
    // Nine characters from the end is the y of the closing body tag, so the selection is far from
    // the opening one. The command has to find that tag itself and replace it, not wrap the
    // selection.
    TEditForm& form = documentWith(*frame, page, page.size() - 9, 2);
    QList<int> wall, text;
    QString title;
    QColor preview;
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        title = child<QLabel>(dialog, "TitleLabel")->text();
        preview = child<ColourPreview>(dialog, "PaintBox")->grab().toImage().pixelColor(2, 2);
        wall = rgbOf(dialog);
        // The tabs share the three colour boxes, and changing the tab loads that tab's colour, so
        // the wall colour has to be read before this line.
        child<QTabBar>(dialog, "TabSet1")->setCurrentIndex(1);
        text = rgbOf(dialog);
        setRgb(dialog, 0, 128, 0);
        child<QTabBar>(dialog, "TabSet1")->setCurrentIndex(2); // Link
        setRgb(dialog, 300, 0, 255);
        return true;
    });
    form.item(u"DocumentColors1"_qs)->trigger();
    QCOMPARE(title, u"Red page"_qs);
    QCOMPARE(preview, QColor(Qt::red));
    QCOMPARE(wall, (QList<int>{255, 0, 0}));
    QCOMPARE(text, (QList<int>{0, 255, 0}));
    // The opening tag alone is rewritten, in capitals and with five attributes. ALINK and VLINK,
    // which neither the page nor the callback set, come out black; the line breaks and the
    // lower-case closing tag stay.
    QCOMPARE(form.memo().text(),
             u"<HTML><HEAD><TITLE>Red page</TITLE></HEAD>\r\n<BODY BGCOLOR=\"#FF0000\" "
             "TEXT=\"#008000\" LINK=\"#FF00FF\" ALINK=\"#000000\" VLINK=\"#000000\">"
             "\r\nx\r\n</body></HTML>"_qs);
}

void TstColourCommands::aLongTitleKeepsTheDialogsSize() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    // The phrase has 18 characters, so 17 repeats make 306, cut to 300. That leaves a space at the
    // end, which the tool tip must keep too.
    const QString longTitle = QString(u"A very long title "_qs).repeated(17).left(300);
    QSize size;
    QString shown, tip, name;
    bool fits = false;
    const auto measure = [&](QDialog& dialog) {
        dialog.show();
        size = dialog.frameGeometry().size();
        fits = dialog.screen()->availableGeometry().contains(dialog.frameGeometry());
        auto* label = child<QLabel>(dialog, "TitleLabel");
        shown = label->text();
        tip = label->toolTip();
        name = label->accessibleName();
        return false;
    };
    home.asker.fillForm(measure);
    TEditForm& usual = documentWith(*frame, u"<TITLE>Short</TITLE><BODY>x"_qs, 0, 0);
    usual.item(u"DocumentColors1"_qs)->trigger();
    // The second run writes over size, so the size with a short title is copied as the reference.
    const QSize designed = size;
    QCOMPARE(shown, u"Short"_qs);

    home.asker.fillForm(measure);
    TEditForm& page = documentWith(*frame, u"<TITLE>"_qs + longTitle + u"</TITLE><BODY>x"_qs, 0, 0);
    page.item(u"DocumentColors1"_qs)->trigger();
    QCOMPARE(size, designed);
    QVERIFY(fits);
    // U+2026 is the ellipsis character. What is left without it must be the beginning of the
    // title, so the label may shorten the title only at its end.
    QVERIFY2(shown.size() < 120 && shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(longTitle.startsWith(shown.chopped(1)));
    QCOMPARE(tip, longTitle);
    QCOMPARE(name, longTitle);
}

void TstColourCommands::faultyBodyTagIsSelectedAndNothingElse_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("fault");
    for (const char* item : {"DocumentColors1", "FontColor1", "DocumentStyle1"}) {
        QTest::addRow("%s, colour name", item)
            << QString::fromLatin1(item) << u"<BODY BGCOLOR=\"red\">"_qs
            << u"#ed\" is not a correct hex value."_qs;
        QTest::addRow("%s, no closing quote", item)
            << QString::fromLatin1(item) << u"<BODY BGCOLOR=\"#FFFFFF>"_qs
            << u"Missing end quote"_qs;
    }
}

void TstColourCommands::faultyBodyTagIsSelectedAndNothingElse() {
    QFETCH(QString, item);
    QFETCH(QString, tag);
    QFETCH(QString, fault);
    EditorHome home;
    auto frame = home.startWithoutProject();
    const QString page = u"<HTML>\r\n"_qs + tag + u"\r\ntext"_qs;
    TEditForm& form = documentWith(*frame, page, page.size() - 2, 2);
    // Only the message is answered. No form is queued, because the command has to stop at the
    // fault.
    home.asker.expect(fault);
    form.item(item)->trigger();
    QCOMPARE(form.memo().text(), page);
    // The HTML tag takes 6 characters and the line break 2, so the body tag starts at 8.
    QCOMPARE(form.memo().selStart(), 8);
    QCOMPARE(form.memo().selectedText(), tag);
}

void TstColourCommands::fontColorKeepsTheLastChosenColour() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"<BODY BGCOLOR=\"#000080\">one two"_qs, 24, 3);
    QString caption;
    bool tabsShown = true;
    QList<int> first;
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        caption = dialog.windowTitle();
        tabsShown = child<QTabBar>(dialog, "TabSet1")->isVisible();
        first = rgbOf(dialog);
        return true;
    });
    form.item(u"FontColor1"_qs)->trigger();
    QCOMPARE(caption, u"Font Color Assistant"_qs);
    QVERIFY(!tabsShown);
    QCOMPARE(first, (QList<int>{255, 255, 255}));
    QCOMPARE(form.memo().text(),
             u"<BODY BGCOLOR=\"#000080\"><FONT COLOR=\"#FFFFFF\">one</FONT> two"_qs);
    // 24 for the body tag, 22 for the opening font tag, 3 for the word and 7 for the closing tag
    // make 56: the caret stands after the pair.
    QCOMPARE(form.memo().selStart(), 56);

    QColor sample;
    home.asker.fillForm([&](QDialog& dialog) {
        setRgb(dialog, 255, 0, 0);
        sample = textColourOf(dialog, "Label4");
        return true;
    });
    form.item(u"FontColor1"_qs)->trigger();
    QCOMPARE(sample, QColor(Qt::red));
    // The remembered colour is written blue, green, red, the reverse of the page: red is FF0000 in
    // the tag and 0000FF here, and 123456 further down becomes 563412.
    QCOMPARE(frame->assistantResults().lastChosenColour, u"0000FF"_qs);
    QVERIFY(form.memo().text().contains(u"</FONT><FONT COLOR=\"#FF0000\"></FONT> two"_qs));

    // The chart opens on the current colour; its choice is the next colour.
    QList<int> shown;
    home.asker.fillForm([&](QDialog& dialog) {
        shown = rgbOf(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, "ChartButton"), Qt::LeftButton);
        return true;
    });
    home.asker.answerColour(QColor(0x12, 0x34, 0x56));
    form.memo().setSelection(0, 0);
    form.item(u"FontColor1"_qs)->trigger();
    QCOMPARE(shown, (QList<int>{255, 0, 0}));
    QVERIFY(form.memo().text().startsWith(u"<FONT COLOR=\"#123456\"></FONT>"_qs));
    QCOMPARE(frame->assistantResults().lastChosenColour, u"563412"_qs);

    // Cancel changes neither the page nor the colour.
    const QString before = form.memo().text();
    home.asker.fillForm([](QDialog& dialog) {
        setRgb(dialog, 1, 2, 3);
        return false;
    });
    form.item(u"FontColor1"_qs)->trigger();
    QCOMPARE(form.memo().text(), before);
    QCOMPARE(frame->assistantResults().lastChosenColour, u"563412"_qs);
}

void TstColourCommands::typedColourPartsStopAt255_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("300") << u"300"_qs << 255;
    QTest::newRow("1000") << u"1000"_qs << 255;
    QTest::newRow("more digits than any number holds") << u"99999999999999999999"_qs << 255;
    QTest::newRow("256") << u"256"_qs << 255;
    QTest::newRow("255") << u"255"_qs << 255;
    QTest::newRow("17") << u"17"_qs << 17;
    // The minus key is dropped and the 5 after it is accepted, so the value is 5.
    QTest::newRow("a minus sign is refused") << u"-5"_qs << 5;
}

void TstColourCommands::typedColourPartsStopAt255() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"x"_qs, 0, 1);
    int whileTyping = -1;
    QString shown;
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        // Green and blue are set to 0 so that the remembered colour shows the red part alone.
        setRgb(dialog, 0, 0, 0);
        auto* red = child<QSpinBox>(dialog, "RedSpinEdit");
        red->setFocus();
        red->selectAll();
        QTest::keyClicks(red, typed);
        // Read before the focus moves: the limit has to hold during typing, not just when the edit
        // ends.
        whileTyping = red->value();
        child<QSpinBox>(dialog, "GreenSpinEdit")->setFocus();
        shown = red->text();
        return true;
    });
    form.item(u"FontColor1"_qs)->trigger();
    QCOMPARE(whileTyping, value);
    QCOMPARE(shown, QString::number(value));
    // Red comes last in the remembered colour, as two hex digits in capitals: 17 gives 000011, 5
    // gives 000005 and 255 gives 0000FF.
    QCOMPARE(frame->assistantResults().lastChosenColour,
             u"0000"_qs + QStringLiteral("%1").arg(value, 2, 16, QChar(u'0')).toUpper());
}

void TstColourCommands::imageTabGivesABackground() {
    EditorHome home;
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 255));
    QVERIFY(tile.save(home.path(u"wall.png"_qs)));
    auto frame = home.startWithoutProject();
    // The page has a red wall colour and the tile is blue, so a blue preview can only come from
    // the picture.
    TEditForm& form = documentWith(*frame, u"<BODY BGCOLOR=\"#FF0000\">x"_qs, 24, 1);
    QColor preview;
    QString note;
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        // Choosing the Image tab asks for the file at once, so the file answer queued below is
        // used up here and the next lines already see the picture.
        child<QTabBar>(dialog, "TabSet1")->setCurrentIndex(5);
        preview = child<ColourPreview>(dialog, "PaintBox")->grab().toImage().pixelColor(2, 2);
        note = child<QLabel>(dialog, "Label4")->text();
        return true;
    });
    home.asker.answerFile(home.path(u"wall.png"_qs));
    form.item(u"DocumentColors1"_qs)->trigger();
    // The path starts with a slash and the file address prefix already ends in one, so the first
    // character is dropped.
    const QString attribute = u"BACKGROUND=\"file:///"_qs + home.path(u"wall.png"_qs).mid(1) + u'"';
    QCOMPARE(home.asker.questions().at(2).kind, test::Question::Kind::OpenFile);
    QCOMPARE(home.asker.questions().at(2).file.filter, imageFilter);
    QCOMPARE(preview, QColor(0, 0, 255));
    QCOMPARE(note, attribute);
    QCOMPARE(form.memo().text(), u"<BODY "_qs + attribute +
                                     u" TEXT=\"#000000\" LINK=\"#000000\" ALINK=\"#000000\" "
                                     "VLINK=\"#000000\">x"_qs);

    // The next time the preview shows the page's background picture.
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        preview = child<ColourPreview>(dialog, "PaintBox")->grab().toImage().pixelColor(2, 2);
        note = child<QLabel>(dialog, "Label4")->text();
        return false;
    });
    form.item(u"DocumentColors1"_qs)->trigger();
    QCOMPARE(preview, QColor(0, 0, 255));
    QCOMPARE(note, attribute);
}

void TstColourCommands::bodyPlainAndBodyBackground() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"a X b"_qs, 2, 1);
    // Both body items put a new pair around the selection and leave a body tag already on the page
    // alone, so the text ends up with two. DocumentColors1 replaces the tag instead.
    form.item(u"BodyPlain1"_qs)->trigger();
    QCOMPARE(form.memo().text(), u"a <BODY>X</BODY> b"_qs);

    form.memo().setSelection(0, 1);
    home.asker.answerFile(std::nullopt);
    form.item(u"BodyBackground1"_qs)->trigger();
    QCOMPARE(form.memo().text(), u"a <BODY>X</BODY> b"_qs);

    home.asker.answerFile(u"/srv/art/wall.gif"_qs);
    form.item(u"BodyBackground1"_qs)->trigger();
    QCOMPARE(form.memo().text(),
             u"<BODY BACKGROUND=\"file:///srv/art/wall.gif\">a</BODY> <BODY>X</BODY> b"_qs);
}

void TstColourCommands::bodyBackgroundOfAProjectPage() {
    ProjectHome home;
    auto frame = home.start();
    TEditForm* unsaved = frame->NewChild(frame->newProjectFileCommand());
    QCOMPARE(unsaved->projectFileMark(), 1);
    home.asker.expect(u"Save this file first. Korvel needs to know the filename in order to "
                      "determine the relative pathname of the image you want to link."_qs);
    // A project page without a file has no folder to count a relative path from, so the item gives
    // the notice and writes nothing.
    unsaved->item(u"BodyBackground1"_qs)->trigger();
    QCOMPARE(unsaved->memo().text(), QString());

    home.addFile(u"pages\\p.htm"_qs, "text");
    frame->OpenChildWith(u"pages\\p.htm"_qs);
    TEditForm* page = frame->children().last();
    QCOMPARE(page->projectFileMark(), 1);
    page->memo().setSelection(0, 4);
    // The page is in pages and the image in img, both under the root, so the address goes up one
    // folder and down again.
    home.asker.answerFile(home.sitePath(u"img/wall.gif"_qs));
    page->item(u"BodyBackground1"_qs)->trigger();
    QCOMPARE(page->memo().text(), u"<BODY BACKGROUND=\"../img/wall.gif\">text</BODY>"_qs);

    // An image outside the root keeps its file address, after the notice.
    page->memo().setSelection(0, 0);
    home.asker.answerFile(u"/srv/art/a.gif"_qs);
    home.asker.expect(u"Imagefile is not in the root"_qs);
    page->item(u"BodyBackground1"_qs)->trigger();
    QVERIFY(page->memo().text().startsWith(
        u"<BODY BACKGROUND=\"file:///srv/art/a.gif\"></BODY><BODY"_qs));
}

void TstColourCommands::backgroundNamesAreWrittenAsAddresses() {
    ProjectHome home;
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0, 0, 255));
    QDir().mkpath(home.sitePath(u"img"_qs));
    QVERIFY(tile.save(home.sitePath(u"img/my bg.png"_qs)));
    QVERIFY(tile.save(home.path(u"my wall.png"_qs)));
    auto frame = home.start();
    home.addFile(u"pages\\p.htm"_qs, "text");
    frame->OpenChildWith(u"pages\\p.htm"_qs);
    TEditForm* page = frame->children().last();
    page->memo().setSelection(0, 4);
    // The space in the file name must be written as %20, and the preview has to turn it back to
    // find the tile.
    home.asker.answerFile(home.sitePath(u"img/my bg.png"_qs));
    page->item(u"BodyBackground1"_qs)->trigger();
    QCOMPARE(page->memo().text(), u"<BODY BACKGROUND=\"../img/my%20bg.png\">text</BODY>"_qs);

    // The page's own check passes it, and the preview finds the picture.
    QColor preview;
    home.asker.fillForm([&](QDialog& dialog) {
        dialog.show();
        preview = child<ColourPreview>(dialog, "PaintBox")->grab().toImage().pixelColor(2, 2);
        return true;
    });
    page->item(u"DocumentColors1"_qs)->trigger();
    QCOMPARE(preview, QColor(0, 0, 255));
    QVERIFY(page->memo().text().startsWith(
        u"<BODY BACKGROUND=\"../img/my%20bg.png\" TEXT=\"#000000\""_qs));
    // FontColor1 also stops at a body tag it finds faulty, so a font tag on the page shows that
    // the escaped address passed the check.
    home.asker.fillForm([](QDialog&) { return true; });
    page->item(u"FontColor1"_qs)->trigger();
    QVERIFY(page->memo().text().contains(u"<FONT COLOR=\"#FFFFFF\">"_qs));

    // The Image tab writes a file outside the project as an address too.
    TEditForm& plain = documentWith(*frame, u"x"_qs, 0, 0);
    home.asker.fillForm([](QDialog& dialog) {
        child<QTabBar>(dialog, "TabSet1")->setCurrentIndex(5);
        return true;
    });
    home.asker.answerFile(home.path(u"my wall.png"_qs));
    plain.item(u"DocumentColors1"_qs)->trigger();
    QVERIFY2(plain.memo().text().startsWith(u"<BODY BACKGROUND=\"file:///"_qs +
                                            ToUnix(home.path(u"my%20wall.png"_qs)) + u'"'),
             qPrintable(plain.memo().text()));
}

void TstColourCommands::documentStyleOnlySaysStyle() {
    EditorHome home;
    auto frame = home.startWithoutProject();
    TEditForm& form = documentWith(*frame, u"<BODY>text"_qs, 6, 4);
    QAction* style = form.item(u"DocumentStyle1"_qs);
    // The item is hidden from the menu, so the test triggers its action directly.
    QVERIFY(!style->isVisible());
    home.asker.fillForm([](QDialog&) { return true; });
    home.asker.expect(u"Style"_qs);
    style->trigger();
    QCOMPARE(home.asker.questions().at(1).text, u"DocSettingsForm"_qs);
    QCOMPARE(form.memo().text(), u"<BODY>text"_qs);
}

// The test class is declared in this source file, so the moc output is included at the end;
// without it the code behind Q_OBJECT would be missing and the program would not link.
QTEST_MAIN(TstColourCommands)
#include "tst_colour_commands.moc"
