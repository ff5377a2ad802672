#include <QTest>

#include "publish/ftp_line_buffer.h"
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
};

void TstFtpText::serverType_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("type");
    QTest::newRow("UNIX") << "215 UNIX Type: L8" << int(ftpstUNIX);
    QTest::newRow("lower case") << "215 unix type: l8" << int(ftpstUNIX);
    QTest::newRow("VMS MultiNet") << "215 VMS MultiNet V4.3" << int(ftpstVmsMultinet);
    QTest::newRow("VMS without MultiNet") << "215 VMS UCX" << int(ftpstVmsUcx);
    QTest::newRow("VM/VPS") << "215 VM/VPS" << int(ftpstVMVPS);
    QTest::newRow("VM") << "215 VM is the operating system" << int(ftpstVM);
    QTest::newRow("later hit wins") << "215 UNIX emulated by NCSA" << int(ftpstNCSA);
    QTest::newRow("MVS") << "215 MVS is the operating system" << int(ftpstMVS);
    QTest::newRow("refused") << "500 UNIX not understood" << int(ftpstDefault);
    QTest::newRow("Windows") << "215 Windows_NT" << int(ftpstDefault);
    QTest::newRow("code only") << "215" << int(ftpstDefault);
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
    QCOMPARE(line, QByteArray("220 a\nb"));
    QVERIFY(!buffer.takeLine(line));
}

void TstFtpText::unendedLineIsBounded() {
    FtpLineBuffer buffer(100);
    QByteArray line;
    buffer.append(QByteArray(100, 'x'));
    QVERIFY(!buffer.takeLine(line));
    QVERIFY(!buffer.overflowed());
    buffer.append("y");
    QVERIFY(!buffer.takeLine(line));
    QVERIFY(buffer.overflowed());

    FtpLineBuffer complete(100);
    complete.append(QByteArray(150, 'x') + "\r\n220 ok");
    QVERIFY(complete.takeLine(line));
    QVERIFY(!complete.takeLine(line));
    QVERIFY(!complete.overflowed());
}

QTEST_GUILESS_MAIN(TstFtpText)
#include "tst_ftp_text.moc"
