/*
 * Runs the editor's image command from the menu to the finished tag and checks the text, the caret
 * and the questions put to the user. Each test lays out a project on disk, starts a main window on
 * it, opens a page and queues its answers in home.asker before it triggers the item, because the
 * command asks while trigger() is still running. The picture files are mostly hand-made headers,
 * just enough for a size to be read or for the reading to fail.
 */
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QTest>

#include "assistants/root_dir.h"
#include "common/ask/dialog_asker.h"
#include "editor/edit_form.h"
#include "support/editor_home.h"
#include "support/file_bytes.h"
#include "support/file_dialog_view.h"

using namespace korvel;
using korvel::test::ProjectHome;

namespace {

/// The first ten bytes of a GIF of width by height pixels.
QByteArray gifHeader(quint16 width, quint16 height) {
    QByteArray header("GIF89a");
    // Low byte first, width before height: 320 is 0x0140 and goes in as 40 01, 200 as C8 00.
    for (const quint16 n : {width, height})
        header += char(n & 0xFF), header += char(n >> 8);
    return header;
}

/// A JPEG of width by height stored pixels whose Exif data tells a viewer to
/// turn it (orientation 1 to 8, as cameras write it): an APP1 segment right
/// after the start of the image, holding one little-endian IFD entry.
QByteArray jpegWithOrientation(int width, int height, quint16 orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(QImage(width, height, QImage::Format_RGB32)))
        qFatal("no JPEG writer");
    // Two byte orders are needed in one file: the segment length of a JPEG is big-endian, while
    // the Exif data announces little-endian with "II". The number 0x0112 becomes 12 01 in the
    // second and would be 01 12 in the first.
    const auto bytes = [](quint16 n, bool bigEndian) {
        QByteArray two(2, '\0');
        two[bigEndian ? 1 : 0] = char(n & 0xFF);
        two[bigEndian ? 0 : 1] = char(n >> 8);
        return two;
    };
    // The length is passed because the literal holds zero bytes; without it the array would end at
    // the first of them.
    QByteArray exif = QByteArray("Exif\0\0", 6);
    exif += QByteArray("II*\0\x08\0\0\0", 8); // TIFF header, first IFD at 8
    exif += bytes(1, false);                  // one entry: the orientation, a SHORT
    // An IFD entry takes twelve bytes: tag, type, a four-byte count of 1 and a four-byte value
    // field. The orientation fills only the first two bytes of that field, so two zero bytes pad
    // it.
    exif += bytes(0x0112, false) + bytes(3, false) + QByteArray("\1\0\0\0", 4) +
            bytes(orientation, false) + bytes(0, false);
    exif += QByteArray(4, '\0'); // no next IFD
    // The length field counts itself but not the marker before it. Here exif has 6 + 8 + 2 + 12 +
    // 4 = 32 bytes, so 34 is written, as 00 22.
    const QByteArray app1 = QByteArray("\xFF\xE1") + bytes(quint16(exif.size() + 2), true) + exif;
    // The first two bytes are the start-of-image marker, which has to stay in front of the new
    // segment.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

/// A project "Site" with its root in site/ and its images directory in
/// site/Images, with images of several kinds there and outside the root.
struct ImageHome : ProjectHome {
    ImageHome() {
        // The settings have to be on disk before a test calls start(). Root is a full path, while
        // Images is given relative to it through Project_Root:, and the file dialog is expected to
        // open in that directory.
        writeFile(u"KORVEL.INI"_qs, "[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Site\nRoot=" +
                                        path(u"site"_qs).toUtf8() +
                                        "\nImages=Project_Root:\\Images\n");
        QDir().mkpath(sitePath(u"Images"_qs));
        QDir().mkpath(path(u"art"_qs));
        // No picture data follows the header, so the size in the expected tag can only come from
        // the header's ten bytes.
        test::writeAll(sitePath(u"Images/Logo.GIF"_qs), gifHeader(320, 200) + "rest");
        // Eight bytes: the signature and a width of 320, but no height. It is two bytes short of
        // what gifHeader writes.
        test::writeAll(sitePath(u"Images/short.gif"_qs), "GIF89a\x40\x01");
        test::writeAll(sitePath(u"Images/raw.bmp"_qs), "BM");
        QImage(3, 2, QImage::Format_RGB32).save(sitePath(u"Images/dot.png"_qs));
        QImage(5, 4, QImage::Format_RGB32).save(sitePath(u"Images/photo.jpeg"_qs), "JPEG");
        test::writeAll(path(u"art/a.gif"_qs), gifHeader(1, 2));
        test::writeAll(sitePath(u"Images/my logo.gif"_qs), gifHeader(4, 3));
        // All three photos are stored 8 wide and 6 high. Orientations 6 and 5 include a quarter
        // turn and so swap the sides to 6 by 8; 3 is a half turn and keeps them.
        test::writeAll(sitePath(u"Images/turned.jpg"_qs), jpegWithOrientation(8, 6, 6));
        test::writeAll(sitePath(u"Images/upside down.jpg"_qs), jpegWithOrientation(8, 6, 3));
        test::writeAll(sitePath(u"Images/mirrored turn.jpg"_qs), jpegWithOrientation(8, 6, 5));
        test::writeAll(path(u"art/my art.gif"_qs), gifHeader(4, 3));
        addFile(u"pages\\index.htm"_qs, "<P>");
    }
};

/// The window of a project page, or of a page outside any project.
TEditForm& pageWindow(ImageHome& home, TFrameForm& frame, bool project) {
    // Both kinds of window open the same file, so a difference in the tag comes from the way the
    // page was opened. The result relies on the window just opened being the last of the frame's
    // children.
    const QString page = home.sitePath(u"pages/index.htm"_qs);
    if (project)
        frame.OpenProjectFile(page);
    else
        frame.openPlainFile(page);
    return *frame.children().last();
}

} // namespace

class TstImageCommand : public QObject {
    Q_OBJECT
private slots:
    void insertsTheImageTag_data();
    void insertsTheImageTag();
    void unreadableGIFInsertsNothing();
    void unsavedProjectPageAsksToSaveFirst();
    void cancelInsertsNothing();
    void dialogOpensOnEveryImage();
    void popupMenuReachesTheCommand();
};

void TstImageCommand::insertsTheImageTag_data() {
    // The rule travels as an int, a type QtTest can already store in a column, and is cast back to
    // CaseRule by the test.
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("image"); // below the editor directory
    QTest::addColumn<QString>("tag");   // <home>: the editor directory as a file address has it
    // Empty where the command should insert its tag without a message.
    QTest::addColumn<QString>("message");
    const int keep = int(CaseRule::Keep);
    const int ignore = int(CaseRule::Ignore);
    QTest::newRow("GIF in a project page")
        << keep << true << "site/Images/Logo.GIF"
        << "<IMG HEIGHT=\"200\" WIDTH=\"320\" SRC=\"../Images/Logo.GIF\" ALT=\"\">"
        << "";
    // Only the address is folded to lower case; the names of the tag and its attributes stay as
    // they are.
    QTest::newRow("GIF, case ignored")
        << ignore << true << "site/Images/Logo.GIF"
        << "<IMG HEIGHT=\"200\" WIDTH=\"320\" SRC=\"../images/logo.gif\" ALT=\"\">"
        << "";
    QTest::newRow("PNG") << keep << true << "site/Images/dot.png"
                         << "<IMG HEIGHT=\"2\" WIDTH=\"3\" SRC=\"../Images/dot.png\" ALT=\"\">"
                         << "";
    QTest::newRow("JPEG") << keep << true << "site/Images/photo.jpeg"
                          << "<IMG HEIGHT=\"4\" WIDTH=\"5\" SRC=\"../Images/photo.jpeg\" ALT=\"\">"
                          << "";
    QTest::newRow("a photo its camera marked to be turned a quarter")
        << keep << true << "site/Images/turned.jpg"
        << "<IMG HEIGHT=\"8\" WIDTH=\"6\" SRC=\"../Images/turned.jpg\" ALT=\"\">"
        << "";
    QTest::newRow("a photo marked to be mirrored and turned")
        << keep << true << "site/Images/mirrored turn.jpg"
        << "<IMG HEIGHT=\"8\" WIDTH=\"6\" SRC=\"../Images/mirrored%20turn.jpg\" ALT=\"\">"
        << "";
    QTest::newRow("a photo marked to be turned upside down")
        << keep << true << "site/Images/upside down.jpg"
        << "<IMG HEIGHT=\"6\" WIDTH=\"8\" SRC=\"../Images/upside%20down.jpg\" ALT=\"\">"
        << "";
    // With no size to be had, HEIGHT and WIDTH stay in the tag with empty values and the image is
    // still inserted.
    QTest::newRow("a kind without size") << keep << true << "site/Images/raw.bmp"
                                         << "<IMG HEIGHT=\"\" WIDTH=\"\" SRC=\"../Images/raw.bmp\" "
                                            "ALT=\"\">"
                                         << "";
    QTest::newRow("a blank in the name")
        << keep << true << "site/Images/my logo.gif"
        << "<IMG HEIGHT=\"3\" WIDTH=\"4\" SRC=\"../Images/my%20logo.gif\" ALT=\"\">"
        << "";
    // Outside a project the tag has neither HEIGHT nor WIDTH, although this file's header gives 4
    // by 3, and the address is a full file address.
    QTest::newRow("a blank, page outside any project")
        << keep << false << "art/my art.gif"
        << "<IMG SRC=\"file:///<home>/art/my%20art.gif\" ALT=\"\">"
        << "";
    // The project page still gets the size, but no relative address; the user is told why, and the
    // tag goes in all the same.
    QTest::newRow("image outside the root")
        << keep << true << "art/a.gif"
        << "<IMG HEIGHT=\"2\" WIDTH=\"1\" SRC=\"file:///<home>/art/a.gif\" ALT=\"\">"
        << "Imagefile is not in the root";
    QTest::newRow("page outside any project")
        << keep << false << "site/Images/Logo.GIF"
        << "<IMG SRC=\"file:///<home>/site/Images/Logo.GIF\" ALT=\"\">"
        << "";
}

// The tag goes in at the caret, which then stands between the quotes of ALT.
void TstImageCommand::insertsTheImageTag() {
    QFETCH(int, rule);
    QFETCH(bool, project);
    QFETCH(QString, image);
    QFETCH(QString, tag);
    QFETCH(QString, message);
    ImageHome home;
    auto frame = home.start(CaseRule(rule));
    TEditForm& form = pageWindow(home, *frame, project);
    // Answers are queued in the order the command asks: first the file, then, for an image outside
    // the root, the message.
    home.asker.answerFile(home.path(image));
    if (!message.isEmpty())
        home.asker.expect(message);
    form.item(u"Image1"_qs)->trigger();

    // The editor directory is known only at run time, so the rows hold a placeholder for it.
    QString home_ = ToUnix(QFileInfo(home.settingsPath()).path());
    if (rule == int(CaseRule::Ignore))
        home_ = home_.toLower();
    tag.replace(u"<home>"_qs, home_);
    QCOMPARE(form.memo().text(), tag + u"<P>"_qs);
    // The expected tags end in ALT="" and a closing bracket; two characters back from the end lies
    // between the two quotes.
    QCOMPARE(form.memo().selStart(), tag.size() - 2);
    QCOMPARE(form.memo().selLength(), 0);
    const test::Question& asked = home.asker.questions().at(0);
    QCOMPARE(asked.file.filter, imageFilter);
    // The root as the main window holds it, folded by the case policy.
    QCOMPARE(asked.file.initialDirectory,
             PathPolicy(CaseRule(rule)).fold(home.path(u"site"_qs)) + u"/Images"_qs);
    if (!message.isEmpty())
        QCOMPARE(home.asker.questions().at(1).messageKind, MessageKind::Information);
}

void TstImageCommand::unreadableGIFInsertsNothing() {
    ImageHome home;
    auto frame = home.start();
    TEditForm& form = pageWindow(home, *frame, true);
    // One file is cut off and the other does not exist. Both passes share a window, so the second
    // also relies on the first having left the text alone.
    for (const QString& name : {u"site/Images/short.gif"_qs, u"site/Images/none.gif"_qs}) {
        home.asker.answerFile(home.path(name));
        home.asker.expect(name.endsWith(u"short.gif")
                              ? home.path(name) + u" is too short for a GIF image."_qs
                              : u"Cannot open file "_qs + home.path(name));
        form.item(u"Image1"_qs)->trigger();
        // The questions pile up over both passes, so the error just shown is the last one, not the
        // one at a fixed index.
        QCOMPARE(home.asker.questions().last().messageKind, MessageKind::Error);
        QCOMPARE(form.memo().text(), u"<P>"_qs);
    }
}

void TstImageCommand::unsavedProjectPageAsksToSaveFirst() {
    ImageHome home;
    auto frame = home.start();
    TEditForm& form = *frame->NewChild(frame->newProjectFileCommand());
    home.asker.expect(imageSaveMessage);
    form.item(u"Image1"_qs)->trigger();
    // A single question means that the file dialog was never reached: the command stops after its
    // message.
    QCOMPARE(home.asker.questions().size(), 1);
    QCOMPARE(form.memo().text(), QString());
}

void TstImageCommand::cancelInsertsNothing() {
    ImageHome home;
    auto frame = home.start();
    TEditForm& form = pageWindow(home, *frame, true);
    home.asker.answerFile(std::nullopt);
    form.item(u"Image1"_qs)->trigger();
    QCOMPARE(form.memo().text(), u"<P>"_qs);
}

void TstImageCommand::dialogOpensOnEveryImage() {
    ImageHome home;
    auto frame = home.start();
    TEditForm& form = pageWindow(home, *frame, true);
    // The command is cancelled here because only its recorded file question is wanted; the real
    // dialog is then built from that record.
    home.asker.answerFile(std::nullopt);
    form.item(u"Image1"_qs)->trigger();
    const auto dialog =
        fileDialog(home.asker.questions().at(0).file, QFileDialog::AcceptOpen, nullptr);
    // The dialog lists its directory in the background, so the comparison below retries until the
    // names have arrived.
    dialog->show();
    // Every picture of the images directory, but not its bitmap.
    QTRY_COMPARE(
        test::listedFiles(*dialog),
        (QStringList{u"Logo.GIF"_qs, u"dot.png"_qs, u"mirrored turn.jpg"_qs, u"my logo.gif"_qs,
                     u"photo.jpeg"_qs, u"short.gif"_qs, u"turned.jpg"_qs, u"upside down.jpg"_qs}));
}

void TstImageCommand::popupMenuReachesTheCommand() {
    ImageHome home;
    auto frame = home.start();
    TEditForm& form = pageWindow(home, *frame, false);
    home.asker.answerFile(home.path(u"art/a.gif"_qs));
    // The popup menu has an action of its own, apart from the Image1 item the other tests trigger.
    form.popupMenu().findChild<QAction*>(u"PopupImage1"_qs)->trigger();
    QVERIFY(form.memo().text().startsWith(u"<IMG SRC=\"file:///"_qs));
}

// The class is declared in a source file, so the moc output has to be included here for its
// meta-object to be compiled in.
QTEST_MAIN(TstImageCommand)
#include "tst_image_command.moc"
