#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/text_file.h"
#include "support/file_size_limit.h"

using namespace korvel;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

SaveResult saveBytes(const QString& path, const QByteArray& bytes) {
    return saveWithBackup(path, backupPathFor(path), [&](QIODevice& out, QString& why) {
        if (out.write(bytes) == bytes.size())
            return true;
        why = out.errorString();
        return false;
    });
}

} // namespace

class TstTextFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodesInAnyPieces();
    void windows1252CannotHoldEverything();
    void backupName_data();
    void backupName();
    void saveRotatesBackup();
    void failedSaveKeepsPreviousFile();
    void missingFolderCannotBeSaved();
};

void TstTextFile::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineBreak");
    QTest::addColumn<bool>("bom");
    const int utf8 = int(TextEncoding::Utf8), cp1252 = int(TextEncoding::Windows1252);
    const int lf = int(LineBreak::Lf), crlf = int(LineBreak::CrLf), cr = int(LineBreak::Cr);
    QTest::newRow("empty") << QByteArray() << QString() << utf8 << lf << false;
    QTest::newRow("ASCII with LF")
        << QByteArray("<P>a\nb\n") << u"<P>a\nb\n"_qs << utf8 << lf << false;
    QTest::newRow("UTF-8 with CRLF, no final break")
        << QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC") << u"café\n€"_qs << utf8 << crlf << false;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBFx\r\ny\r\n") << u"x\ny\n"_qs << utf8 << crlf << true;
    QTest::newRow("Windows-1252 with CRLF") << QByteArray("caf\xE9 \x80 \x93q\x94\xA0\r\n")
                                            << u"café € “q”\u00A0\n"_qs << cp1252 << crlf << false;
    QTest::newRow("Windows-1252 undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << u"\u0081\u008D\u008F\u0090\u009D"_qs << cp1252
        << lf << false;
    QTest::newRow("old Mac line breaks")
        << QByteArray("a\rb\r") << u"a\nb\n"_qs << utf8 << cr << false;
    QTest::newRow("overlong UTF-8 is not UTF-8")
        << QByteArray("\xC0\xAF") << u"\u00C0\u00AF"_qs << cp1252 << lf << false;
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << u"\u00ED\u00A0\u20AC"_qs << cp1252 << lf << false;
    QTest::newRow("NUL bytes and no-break spaces")
        << QByteArray("a\0b\xC2\xA0", 5) << QString::fromUtf8("a\0b\xC2\xA0", 5) << utf8 << lf
        << false;
}

void TstTextFile::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const DecodedText decoded = decodeText(bytes);
    QCOMPARE(decoded.text, text);
    QFETCH(int, encoding);
    QFETCH(int, lineBreak);
    QFETCH(bool, bom);
    QCOMPARE(int(decoded.format.encoding), encoding);
    QCOMPARE(int(decoded.format.lineBreak), lineBreak);
    QCOMPARE(decoded.format.byteOrderMark, bom);

    QByteArray back = byteOrderMark(decoded.format).toByteArray();
    QVERIFY(encodeText(decoded.text, decoded.format, back));
    QCOMPARE(back, bytes);
}

void TstTextFile::decodesInAnyPieces() {
    const QByteArray bytes("\xEF\xBB\xBF<P>caf\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n\r\nend");
    const TextFormat format = detectFormat(bytes);
    const QString whole = TextDecoder(format).decode(bytes);
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        TextDecoder decoder(format);
        QString text = decoder.decode(bytes.first(cut));
        text += decoder.decode(bytes.sliced(cut));
        QCOMPARE(text, whole);
    }
    QCOMPARE(whole, u"<P>café\n😀\n\nend"_qs);
}

void TstTextFile::windows1252CannotHoldEverything() {
    const TextFormat cp1252{TextEncoding::Windows1252, false, LineBreak::CrLf};
    QByteArray out("kept");
    QVERIFY(!encodeText(u"a\u0100b", cp1252, out));
    QCOMPARE(out, QByteArray("kept"));
    QVERIFY(encodeText(u"€\n", cp1252, out));
    QCOMPARE(out, QByteArray("kept\x80\r\n"));
}

void TstTextFile::backupName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    QTest::newRow("htm") << "/site/index.htm"
                         << "/site/index.BAK";
    QTest::newRow("txt shares it") << "/site/index.txt"
                                   << "/site/index.BAK";
    QTest::newRow("no extension") << "/site/README"
                                  << "/site/README.BAK";
    QTest::newRow("dot in folder only") << "/my.site/page"
                                        << "/my.site/page.BAK";
    QTest::newRow("two dots") << "/site/a.b.html"
                              << "/site/a.b.BAK";
}

void TstTextFile::backupName() {
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QCOMPARE(backupPathFor(path), backup);
}

void TstTextFile::saveRotatesBackup() {
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    const QString txt = dir.filePath(QStringLiteral("index.txt"));
    const QString bak = dir.filePath(QStringLiteral("index.BAK"));

    QVERIFY(saveBytes(htm, "first").ok);
    QVERIFY(!QFile::exists(bak));
    QVERIFY(saveBytes(htm, "second").ok);
    QCOMPARE(readAll(htm), QByteArray("second"));
    QCOMPARE(readAll(bak), QByteArray("first"));

    QVERIFY(writeAll(txt, "text before"));
    QVERIFY(saveBytes(txt, "text after").ok);
    QCOMPARE(readAll(bak), QByteArray("text before"));
    QCOMPARE(readAll(htm), QByteArray("second"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TstTextFile::failedSaveKeepsPreviousFile() {
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    const QString bak = dir.filePath(QStringLiteral("index.BAK"));
    QVERIFY(writeAll(htm, "the page"));
    QVERIFY(writeAll(bak, "the backup"));

    // A file size limit makes the write fail as a full disk would.
    const SaveResult result = [&] {
        test::FileSizeLimit limit(4096);
        return saveBytes(htm, QByteArray(64 * 1024, 'x'));
    }();

    QVERIFY(!result.ok);
    QVERIFY2(!result.errorText.isEmpty(), "the user is told why");
    QCOMPARE(readAll(htm), QByteArray("the page"));
    QCOMPARE(readAll(bak), QByteArray("the backup"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstTextFile::missingFolderCannotBeSaved() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone/index.htm"));
    const SaveResult result = saveBytes(path, "x");
    QVERIFY(!result.ok);
    QVERIFY(result.errorText.startsWith(QStringLiteral("Cannot open file ") + path));
}

QTEST_GUILESS_MAIN(TstTextFile)
#include "tst_text_file.moc"
