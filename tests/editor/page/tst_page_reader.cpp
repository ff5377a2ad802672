/*
 * Reads byte arrays through a PageReader and checks that the pieces it hands out join up to the
 * text that decoding and cutting the same bytes in one go gives. readAll drains a reader and keeps
 * the status that ended it, the joined text, the last piece and the failure text; windowForm
 * builds the text to compare with. The other tests cover reads that stop early, on bad bytes, a
 * limit or a failing device, and readers destroyed with the page unfinished.
 */
#include <QBuffer>
#include <QTest>

#include "editor/page/page_reader.h"

using namespace korvel;

namespace {

/// A device that hands out its bytes and then fails.
class FailingDevice : public QIODevice {
public:
    // Opens itself, so a test can hand it to a reader as it stands.
    explicit FailingDevice(QByteArray bytes) : bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 most) override {
        // The error comes after the last byte has been handed out, so the reader has had the whole
        // page by then; an empty array fails at the first read.
        if (at_ >= bytes_.size()) {
            setErrorString(u"Input/output error"_qs);
            return -1;
        }
        // The type is spelled out because qint64 and qsizetype may be different types, and
        // std::min deduces just one.
        const qint64 n = std::min<qint64>(most, bytes_.size() - at_);
        std::memcpy(data, bytes_.constData() + at_, n);
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

struct Read {
    PageReader::Status status = PageReader::Status::Piece;
    QByteArray text;
    qsizetype pieces = 0;
    PageReader::Piece last;
    QString failure;
};

Read readAll(QIODevice& device, TextEncoding encoding, const LineCut& cut = {},
             qsizetype limit = 1 << 30) {
    PageReader reader(device, encoding, cut, limit);
    Read read;
    PageReader::Piece piece;
    // The status is stored before it is compared, so the one that ends the loop stays in read;
    // what that last call left in piece is not added.
    while ((read.status = reader.next(piece)) == PageReader::Status::Piece) {
        read.text += piece.text;
        read.last = piece;
        ++read.pieces;
    }
    read.failure = reader.failure();
    return read;
}

/// bytes as a window holds them, decoded in one go and cut as cut says.
QByteArray windowForm(const QByteArray& bytes, TextEncoding encoding, const LineCut& cut) {
    PageDecoder decoder(encoding);
    QByteArray decoded;
    decoder.add(bytes, decoded);
    decoder.finish(decoded);
    return withSoftBreaks(decoded, cut);
}

/// A page of many pieces: LF lines, a line too long to show whole, then CR LF lines.
QByteArray largePage() {
    // Bytes: 60000 * 13 + 2000 * 9 + 1 + 40000 * 13 = 1318001, above the 1 << 20 from which
    // piecesMakeTheWholeText asks for more than four pieces.
    return QByteArray("<P>caf\xC3\xA9 one\n").repeated(60000) +
           QByteArray("<B>x</B> ").repeated(2000) + "\n" +
           QByteArray("<LI>two \xE2\x82\xAC\r\n").repeated(40000);
}

} // namespace

class TstPageReader : public QObject {
    Q_OBJECT
private slots:
    void piecesMakeTheWholeText_data();
    void piecesMakeTheWholeText();
    void readingStops_data();
    void readingStops();
    void destroyedBeforeTheEnd();
};

void TstPageReader::piecesMakeTheWholeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("empty") << QByteArray() << TextEncoding::Utf8;
    // The mark counts as read: last.read has to be 3.
    QTest::newRow("a byte order mark alone") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8;
    QTest::newRow("a line without a break") << QByteArray("<P>one") << TextEncoding::Utf8;
    QTest::newRow("UTF-8 of many pieces") << largePage() << TextEncoding::Utf8;
    QTest::newRow("Windows-1252 of many pieces")
        << QByteArray("caf\xE9 \x80\r").repeated(100000) << TextEncoding::Windows1252;
}

void TstPageReader::piecesMakeTheWholeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const LineCut cut;
    const Read read = readAll(device, encoding, cut);
    QCOMPARE(read.status, PageReader::Status::End);
    QVERIFY(read.text == windowForm(bytes, encoding, cut));
    // As an example for made, "ab\r\ncd\nef" has 9 bytes, two LF and one CR LF, so 9 - 2 + 1 = 8:
    // the lone LF drops out.
    QCOMPARE(read.last.read, bytes.size());
    // Every byte decoded is counted; the soft breaks are not.
    QCOMPARE(read.last.made, read.text.size() - read.text.count("\n") + read.text.count("\r\n"));
    if (bytes.size() > 1 << 20)
        QVERIFY(read.pieces > 4);
}

void TstPageReader::readingStops_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<PageReader::Status>("status");
    const QByteArray page = largePage();
    // 0xE9 opens a sequence of three bytes in UTF-8, and CR cannot continue it.
    QTest::newRow("not UTF-8 near the end")
        << page + "\xE9\r\n"
        << false << qsizetype(1 << 30) << PageReader::Status::OtherEncoding;
    // The third byte of the character is missing, which shows only when the data ends.
    QTest::newRow("UTF-8 cut short at the end")
        << page + "\xE2\x82" << false << qsizetype(1 << 30) << PageReader::Status::OtherEncoding;
    // The limit equals the page's size in bytes, but its 60001 lone LF become CR LF in the text,
    // which therefore grows past it.
    QTest::newRow("text past the limit")
        << page << false << qsizetype(page.size()) << PageReader::Status::TooLarge;
    QTest::newRow("the device fails")
        << page << true << qsizetype(1 << 30) << PageReader::Status::Failed;
}

void TstPageReader::readingStops() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fails);
    QFETCH(qsizetype, limit);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FailingDevice failing(bytes);
    // The cast gives both branches a common type; without it the conditional has two unrelated
    // classes to choose from.
    QIODevice& device = fails ? static_cast<QIODevice&>(failing) : buffer;
    const Read read = readAll(device, TextEncoding::Utf8, {}, limit);
    QTEST(read.status, "status");
    // A failure text belongs to device errors; the other two ways to stop leave it empty.
    QCOMPARE(read.failure, fails ? u"Input/output error"_qs : QString());
}

void TstPageReader::destroyedBeforeTheEnd() {
    // The reader waits for room for its next piece, or for the device; it stops either way.
    QByteArray bytes = largePage();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    { PageReader untouched(device, TextEncoding::Utf8, {}, 1 << 30); }
    // The first reader may have moved the device although no piece was asked of it.
    device.seek(0);
    // Declared after bytes and device, so it is destroyed before them, with most of the page still
    // to come.
    PageReader reader(device, TextEncoding::Utf8, {}, 1 << 30);
    PageReader::Piece piece;
    QCOMPARE(reader.next(piece), PageReader::Status::Piece);
    QVERIFY(!piece.text.isEmpty());
}

QTEST_GUILESS_MAIN(TstPageReader)
#include "tst_page_reader.moc"
