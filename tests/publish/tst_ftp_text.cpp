/*
 * Checks how FTP text is understood, from bytes to lines, from lines to replies, and from a SYST
 * reply to a server type, without any network. The line buffer is fed with append() and drained
 * with takeLine(), while the reply reader is driven through readPieces(), which turns what it
 * hands out into strings that can be compared with a table. Much of the work goes into cutting the
 * same bytes at different places, since the result must not depend on how they arrive. The limits
 * on line length and on lines in a reply are tried at the bound and just beyond it.
 */
#include <QTest>

#include "publish/ftp_line_buffer.h"
#include "publish/ftp_reply_reader.h"
#include "publish/ftp_server_type.h"

using namespace korvel;

class TstFtpText : public QObject {
    Q_OBJECT
private slots:
    void serverType_data();
    void serverType();
    void linesSplitAtEveryByte();
    void loneLineFeedEndsNoLine();
    void unendedLineIsBounded();
    void replyEnds_data();
    void replyEnds();
    void replyIsBoundedInLines();
    void lineBoundDoesNotDependOnPieces_data();
    void lineBoundDoesNotDependOnPieces();
};

namespace {

/// What a reader makes of the pieces, one "line|ends" per line taken (ends is
/// 1 for the line that ends a reply), then "failed" when it failed.
QStringList readPieces(FtpReplyReader& reader, const QList<QByteArray>& pieces) {
    QStringList taken;
    for (const QByteArray& piece : pieces) {
        // The reader is drained after each piece, before the next is added, as happens when data
        // comes in from a socket. Appending everything first would hide faults that depend on
        // where the cut falls.
        reader.append(piece);
        QByteArray line;
        bool endsReply = false;
        while (reader.takeLine(line, endsReply))
            taken << QString::fromLatin1(line) + (endsReply ? "|1" : "|0");
    }
    // Asked once, after all pieces, so lines handed out before the failure stay in the list in
    // front of "failed".
    if (reader.failed())
        taken << QStringLiteral("failed");
    return taken;
}

} // namespace

void TstFtpText::serverType_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("type");
    QTest::newRow("UNIX") << "215 UNIX Type: L8" << int(ftpstUNIX);
    QTest::newRow("lower case") << "215 unix type: l8" << int(ftpstUNIX);
    QTest::newRow("VMS MultiNet") << "215 VMS MultiNet V4.3" << int(ftpstVmsMultinet);
    QTest::newRow("VMS without MultiNet") << "215 VMS UCX" << int(ftpstVmsUcx);
    // "VM" is also the start of "VM/VPS" and of "VMS", so the more specific names must win over
    // the bare one in the next row.
    QTest::newRow("VM/VPS") << "215 VM/VPS" << int(ftpstVMVPS);
    QTest::newRow("VM") << "215 VM is the operating system" << int(ftpstVM);
    // Two known names occur here, and finding UNIX must not end the search.
    QTest::newRow("later hit wins") << "215 UNIX emulated by NCSA" << int(ftpstNCSA);
    QTest::newRow("MVS") << "215 MVS is the operating system" << int(ftpstMVS);
    // The name alone is not enough: the reply code must be 215.
    QTest::newRow("refused") << "500 UNIX not understood" << int(ftpstDefault);
    QTest::newRow("Windows") << "215 Windows_NT" << int(ftpstDefault);
    QTest::newRow("code only") << "215" << int(ftpstDefault);
    // The 99 fillers after "215 " push UNIX just past the part that is searched.
    QTest::newRow("name outside 99 characters")
        << "215 " + QString(99, QLatin1Char('x')) + "UNIX" << int(ftpstDefault);
}

void TstFtpText::serverType() {
    QFETCH(QString, reply);
    QFETCH(int, type);
    QCOMPARE(int(serverTypeFromSyst(reply)), type);
}

void TstFtpText::linesSplitAtEveryByte() {
    const QByteArray stream = "220-first\r\n220 last\r\n331 Password\r\n";
    const QList<QByteArray> expected{"220-first", "220 last", "331 Password"};
    // Tries all ways to cut the 35 bytes into three parts, 666 in all. They include empty parts,
    // where the cuts coincide, and cuts between CR and LF: with cut1 at 10 the first part is
    // "220-first\r", which must not yield a line yet.
    for (qsizetype cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (qsizetype cut2 = cut1; cut2 <= stream.size(); ++cut2) {
            FtpLineBuffer buffer;
            QList<QByteArray> lines;
            for (const QByteArray& part :
                 {stream.left(cut1), stream.mid(cut1, cut2 - cut1), stream.mid(cut2)}) {
                buffer.append(part);
                for (QByteArray line; buffer.takeLine(line);)
                    lines << line;
            }
            QCOMPARE(lines, expected);
        }
    }
}

void TstFtpText::loneLineFeedEndsNoLine() {
    FtpLineBuffer buffer;
    buffer.append("220 a\nb\r\n");
    QByteArray line;
    QVERIFY(buffer.takeLine(line));
    // The lone LF is kept as part of the line's content.
    QCOMPARE(line, QByteArray("220 a\nb"));
    QVERIFY(!buffer.takeLine(line));
}

void TstFtpText::unendedLineIsBounded() {
    FtpLineBuffer buffer(100);
    QByteArray line;
    // Exactly 100 characters without a line end are still allowed; the 101st is the one that
    // overflows.
    buffer.append(QByteArray(100, 'x'));
    QVERIFY(!buffer.takeLine(line));
    QVERIFY(!buffer.overflowed());
    buffer.append("y");
    QVERIFY(!buffer.takeLine(line));
    QVERIFY(buffer.overflowed());

    FtpLineBuffer complete(100);
    // The bound applies to text still waiting for its line end. The complete line of 150
    // characters is handed out, and the 6 characters left are well below 100.
    complete.append(QByteArray(150, 'x') + "\r\n220 ok");
    QVERIFY(complete.takeLine(line));
    QVERIFY(!complete.takeLine(line));
    QVERIFY(!complete.overflowed());
}

void TstFtpText::replyEnds_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("taken");
    QTest::newRow("one line") << QByteArray("220 ready\r\n") << QStringList{"220 ready|1"};
    QTest::newRow("multi-line") << QByteArray("220-a\r\n220-b\r\n220 c\r\n331 pw\r\n")
                                << QStringList{"220-a|0", "220-b|0", "220 c|1", "331 pw|1"};
    // A reply opened by "230-" ends only at "230" followed by a space: "231 no" has another code
    // and the bare "230" has no space.
    QTest::newRow("other codes inside") << QByteArray("230-x\r\n231 no\r\n230\r\n230 in\r\n")
                                        << QStringList{"230-x|0", "231 no|0", "230|0", "230 in|1"};
    // Outside a multi-line reply, a line under four characters is a reply of its own, even an
    // empty one; "2-" does not open a multi-line reply.
    QTest::newRow("short lines") << QByteArray("22\r\n\r\n2-\r\n")
                                 << QStringList{"22|1", "|1", "2-|1"};
}

void TstFtpText::replyEnds() {
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, taken);
    FtpReplyReader reader;
    QCOMPARE(readPieces(reader, {stream}), taken);
}

void TstFtpText::replyIsBoundedInLines() {
    FtpReplyReader reader(100, 3);
    // The bound is 3 lines for each reply, and the count starts again after one ends: the first
    // reply uses all three and passes. The second is still open after three, so its fourth line
    // fails although it would have ended the reply.
    QCOMPARE(
        readPieces(reader, {"220-a\r\n220-b\r\n220 c\r\n221-d\r\n221-e\r\n221-f\r\n221 g\r\n"}),
        (QStringList{"220-a|0", "220-b|0", "220 c|1", "221-d|0", "221-e|0", "221-f|0", "failed"}));
    // clear() must lift the failure and drop the unread "221 g", or it would show up before "220
    // again".
    reader.clear();
    QCOMPARE(readPieces(reader, {"220 again\r\n"}), QStringList{"220 again|1"});
}

void TstFtpText::lineBoundDoesNotDependOnPieces_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("taken");
    // The bound is 6 characters: "220 ok" just fits.
    QTest::newRow("at the bound, whole")
        << QList<QByteArray>{"220 ok\r\n"} << QStringList{"220 ok|1"};
    // 7 bytes wait here while the bound is 6; the CR may belong to the line end and must not
    // count.
    QTest::newRow("at the bound, cut after CR")
        << QList<QByteArray>{"220 ok\r", "\n"} << QStringList{"220 ok|1"};
    // "220 ok7" has 7 characters and fails even though it is complete, unlike in FtpLineBuffer
    // alone. Nothing after it is handed out.
    QTest::newRow("beyond the bound, whole")
        << QList<QByteArray>{"220 ok\r\n220 ok7\r\n220 more\r\n"}
        << QStringList{"220 ok|1", "failed"};
    // Fails as soon as the seventh character arrives, without waiting for a line end, and so gives
    // the same result as the row above.
    QTest::newRow("beyond the bound, unended")
        << QList<QByteArray>{"220 ok\r\n220 ok", "7"} << QStringList{"220 ok|1", "failed"};
}

void TstFtpText::lineBoundDoesNotDependOnPieces() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, taken);
    FtpReplyReader reader(6);
    QCOMPARE(readPieces(reader, pieces), taken);
}

QTEST_GUILESS_MAIN(TstFtpText)
#include "tst_ftp_text.moc"
