/*
 * Checks that page bytes decoded into window text and encoded again come out unchanged, for UTF-8
 * and Windows-1252 and for mixed line breaks. Decoding turns the breaks into CR LF, names the most
 * frequent style as the usual one, and lists the others by line as odd breaks. Encoding needs the
 * text, the format and that list together to restore the file. Both directions are also fed in
 * pieces, because a cut may fall inside a character or between CR and LF and must not change the
 * result.
 */
#include <QTest>

#include "editor/page/page_codec.h"

using namespace korvel;

Q_DECLARE_METATYPE(std::vector<OddBreak>)

namespace {

// When ok is false the other members mean little: text may hold what was decoded before the
// failure, and the rest keep their defaults.
struct Decoded {
    bool ok = false;
    QByteArray text;
    bool bom = false;
    bool ascii = true;
    LineBreak usual = LineBreak::Lf;
    std::vector<OddBreak> odd;
};

// Decodes bytes handed over in pieces cut at the given points.
Decoded decode(const QByteArray& bytes, TextEncoding encoding, QList<qsizetype> cuts = {}) {
    // The end of the bytes is added as the last cut, so the loop also hands over the final piece.
    // The cuts must ascend within the bytes; {1, 3} on 5 bytes gives pieces of 1, 2 and 2, and two
    // equal cuts give an empty piece.
    cuts.append(bytes.size());
    PageDecoder decoder(encoding);
    Decoded d;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        if (!decoder.add(QByteArrayView(bytes).sliced(from, cut - from), d.text))
            return d;
        from = cut;
    }
    // A character cut short at the end is not wrong until no more bytes follow, so success is
    // known after finish and not after the last add.
    d.ok = decoder.finish(d.text);
    d.bom = decoder.byteOrderMark();
    d.ascii = decoder.ascii();
    d.usual = decoder.lineBreaks().usual();
    d.odd = decoder.lineBreaks().oddBreaks();
    return d;
}

// Writes window text back line by line, as a document window saves: the
// odd lines get their own break, every other CR LF the usual one. The
// pieces are cut at the given points, wherever they fall.
QByteArray encode(const QByteArray& text, const TextFormat& format,
                  const std::vector<OddBreak>& odd, QList<qsizetype> cuts = {}) {
    PageEncoder encoder(format);
    QByteArray out;
    QByteArray pending;
    // Cuts count from the start of pending, not of the whole text, so the same cuts apply afresh
    // to each stretch between odd breaks. Those at or beyond the stretch's ends are skipped.
    auto flush = [&](qsizetype upTo) {
        qsizetype from = 0;
        for (const qsizetype cut : cuts) {
            if (cut <= 0 || cut >= upTo)
                continue;
            encoder.add(QByteArrayView(pending).sliced(from, cut - from), out);
            from = cut;
        }
        encoder.add(QByteArrayView(pending).sliced(from, upTo - from), out);
    };
    qsizetype line = 0;
    qsizetype lineStart = 0;
    std::size_t next = 0;
    // Counts lines by their CR LF, the one break window text uses. Usual breaks stay inside the
    // pending stretch for the encoder to translate; the stretch is handed over at an odd break or
    // at the end of the text.
    for (qsizetype at = text.indexOf("\r\n"); at >= 0; at = text.indexOf("\r\n", at + 2), ++line) {
        if (next < odd.size() && odd[next].line == line) {
            pending = text.mid(lineStart, at - lineStart);
            flush(pending.size());
            encoder.addLineBreak(odd[next++].lineBreak, out);
            lineStart = at + 2;
        }
    }
    pending = text.mid(lineStart);
    flush(pending.size());
    // A failed finish gives a text that no row expects, so it shows as a difference in the
    // caller's comparison.
    return encoder.finish(out) ? out : QByteArray("<unfinished>");
}

} // namespace

class TstPageCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void invalidUtf8IsRefused_data();
    void invalidUtf8IsRefused();
    void windows1252HasNoByteFor_data();
    void windows1252HasNoByteFor();
    void windowTextKeepsEveryFeff();
};

void TstPageCodec::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<int>("usual");
    QTest::addColumn<std::vector<OddBreak>>("odd");
    // Encodings and break styles travel through the table as ints and are cast back in the test
    // body.
    const int utf8 = int(TextEncoding::Utf8), cp1252 = int(TextEncoding::Windows1252);
    const int lf = int(LineBreak::Lf), crlf = int(LineBreak::CrLf), cr = int(LineBreak::Cr);
    using V = std::vector<OddBreak>;
    QTest::newRow("empty") << QByteArray() << utf8 << QByteArray() << lf << V{};
    QTest::newRow("LF") << QByteArray("<P>a\nb\n") << utf8 << QByteArray("<P>a\r\nb\r\n") << lf
                        << V{};
    QTest::newRow("CR LF, no final break")
        << QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC") << utf8
        << QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC") << crlf << V{};
    QTest::newRow("CR") << QByteArray("a\rb\r") << utf8 << QByteArray("a\r\nb\r\n") << cr << V{};
    QTest::newRow("one stray CR before LF lines")
        << QByteArray("a\rb\nc\nd\n") << utf8 << QByteArray("a\r\nb\r\nc\r\nd\r\n") << lf
        << V{{0, LineBreak::Cr}};
    QTest::newRow("LF then CR is two breaks")
        << QByteArray("x\n\ry\n") << utf8 << QByteArray("x\r\n\r\ny\r\n") << lf
        << V{{1, LineBreak::Cr}};
    QTest::newRow("CR LF and LF mixed")
        << QByteArray("a\r\nb\nc\r\nd\ne\r\n") << utf8 << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n")
        << crlf << V{{1, LineBreak::Lf}, {3, LineBreak::Lf}};
    // One CR and one CR LF make a tie, and the style met first becomes the usual one. The CR LF is
    // then listed as odd, although it looks the same as any other break in the window.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << utf8 << QByteArray("a\r\n\r\nb") << cr
                              << V{{1, LineBreak::CrLf}};
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF<P>\r\n") << utf8 << QByteArray("<P>\r\n") << crlf << V{};
    QTest::newRow("byte order mark alone")
        << QByteArray("\xEF\xBB\xBF") << utf8 << QByteArray() << lf << V{};
    // The sizes are given because the literals hold a NUL. They are also split before the c, which
    // would otherwise be read as a hexadecimal digit of the escape.
    QTest::newRow("NUL and no-break space") << QByteArray("a\0b\xC2\xA0"
                                                          "c\n",
                                                          7)
                                            << utf8
                                            << QByteArray("a\0b\xC2\xA0"
                                                          "c\r\n",
                                                          8)
                                            << lf << V{};
    QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x98\x80\n") << utf8
                                         << QByteArray("\xF0\x9F\x98\x80\r\n") << lf << V{};
    // The bytes 0x81 and 0x9D have no printable character in this code page. They pass through as
    // U+0081 and U+009D, so a file that holds them still comes back byte for byte.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80\r\n\x81\x9D\xFF") << cp1252
                                  << QByteArray(
                                         "Caf\xC3\xA9 \xE2\x82\xAC\r\n\xC2\x81\xC2\x9D\xC3\xBF")
                                  << crlf << V{};
    // In Windows-1252 these three bytes are ordinary letters and signs, so they stay in the text
    // and no mark is reported.
    QTest::newRow("Windows-1252 with a byte order mark's bytes")
        << QByteArray("\xEF\xBB\xBF\xE9\n") << cp1252
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9\r\n") << lf << V{};
}

void TstPageCodec::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QByteArray, window);
    QFETCH(int, usual);
    QFETCH(std::vector<OddBreak>, odd);

    const Decoded whole = decode(bytes, TextEncoding(encoding));
    QVERIFY(whole.ok);
    QCOMPARE(whole.text, window);
    QCOMPARE(int(whole.usual), usual);
    QVERIFY(whole.odd == odd);
    // ASCII is judged on the window text, so a page with just a byte order mark in front still
    // counts. The cast matters where char is signed: 0xC3 would be -61 there and pass for a value
    // below 0x80.
    QCOMPARE(whole.ascii, !window.contains(QByteArrayView("\x80")) &&
                              std::all_of(window.begin(), window.end(),
                                          [](char c) { return (unsigned char)c < 0x80; }));
    const TextFormat format{TextEncoding(encoding), whole.bom, LineBreak(usual)};
    // The encoder's output does not include the byte order mark, so it is put in front here before
    // the bytes are compared.
    QByteArray saved(format.byteOrderMark ? "\xEF\xBB\xBF" : "");
    saved += encode(whole.text, format, whole.odd);
    QCOMPARE(saved, bytes);

    // Pieces cut anywhere, at two points, decode and encode alike.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        for (qsizetype j = i; j <= bytes.size(); ++j) {
            const Decoded piecewise = decode(bytes, TextEncoding(encoding), {i, j});
            QVERIFY2(piecewise.ok && piecewise.text == window && piecewise.odd == odd,
                     qPrintable(QStringLiteral("cut at %1 and %2").arg(i).arg(j)));
        }
    }
    // Here the cut falls in the window text, where it can part a CR from its LF; the encoder must
    // still write one break.
    for (qsizetype i = 0; i <= window.size(); ++i) {
        QByteArray piecewise(format.byteOrderMark ? "\xEF\xBB\xBF" : "");
        piecewise += encode(window, format, odd, {i});
        QVERIFY2(piecewise == bytes, qPrintable(QStringLiteral("cut at %1").arg(i)));
    }
}

void TstPageCodec::invalidUtf8IsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9\n");
    // Each of these rows breaks a different rule of UTF-8: C0 AF spells a slash in two bytes, ED
    // A0 80 is U+D800, and F4 90 80 80 would be U+110000.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("stray continuation") << QByteArray("a\x80");
    QTest::newRow("cut short at the end") << QByteArray("a\xE2\x82");
    QTest::newRow("line break inside a character") << QByteArray("\xE2\n\xAC");
    QTest::newRow("half a byte order mark") << QByteArray("\xEF\xBB");
}

void TstPageCodec::invalidUtf8IsRefused() {
    QFETCH(QByteArray, bytes);
    // The refusal must not depend on where the pieces are cut, so a bad sequence split over two
    // pieces has to be noticed as well.
    for (qsizetype i = 0; i <= bytes.size(); ++i)
        QVERIFY2(!decode(bytes, TextEncoding::Utf8, {i}).ok,
                 qPrintable(QStringLiteral("cut at %1").arg(i)));
    // The same bytes are readable as Windows-1252, which is what makes that encoding usable when
    // UTF-8 fails.
    QVERIFY(decode(bytes, TextEncoding::Windows1252).ok);
}

void TstPageCodec::windows1252HasNoByteFor_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Greek") << u"\u03B1"_qs;
    // The byte 0x80 already means the euro sign, so writing U+0080 as that byte would read back as
    // another character. U+0081 differs, since its byte has no other meaning.
    QTest::newRow("U+0080, which the code page maps elsewhere") << u"\u0080"_qs;
    QTest::newRow("emoji") << u"\U0001F600"_qs;
}

void TstPageCodec::windows1252HasNoByteFor() {
    QFETCH(QString, text);
    PageEncoder encoder({TextEncoding::Windows1252, false, LineBreak::Lf});
    QByteArray out;
    // The text before the character can be stored, and add itself reports the failure without
    // waiting for finish.
    QVERIFY(!encoder.add(QStringLiteral("ok %1").arg(text).toUtf8(), out));
}

void TstPageCodec::windowTextKeepsEveryFeff() {
    // The two arguments are joined into one text, and a U+FEFF stays where it is even at the start
    // of either part. Dropping one as a byte order mark would shift the positions after it.
    QCOMPARE(windowText("\xEF\xBB\xBF<p>\xEF\xBB\xBF", "\xEF\xBB\xBF\xC3\xA9"),
             u"\uFEFF<p>\uFEFF\uFEFF\u00E9"_qs);
    QCOMPARE(windowText("caf\xC3\xA9"), u"caf\u00E9"_qs);
}

// The codec works on plain bytes and strings, so no application object is created.
QTEST_APPLESS_MAIN(TstPageCodec)
#include "tst_page_codec.moc"
