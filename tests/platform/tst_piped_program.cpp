#include <QSignalSpy>
#include <QTest>

#include "platform/piped_program.h"

using namespace korvel;

namespace {

/// A program that sends back on descriptor 4 whatever it reads on descriptor 3, and ends when
/// that pipe closes.
const QStringList echo{u"-c"_qs, u"exec cat <&3 >&4"_qs};

} // namespace

class TstPipedProgram : public QObject {
    Q_OBJECT
private slots:
    void bytesGoBothWaysInOrder();
    void programThatEndsClosesThePipeOnce();
    void programThatStopsReadingClosesThePipe();
    void programThatCannotStartIsRefused();
};

// More than a pipe holds at once goes out in order while the program reads, and comes back.
void TstPipedProgram::bytesGoBothWaysInOrder() {
    PipedProgram program;
    QVERIFY(program.start(u"/bin/sh"_qs, echo));
    QByteArray back;
    connect(&program, &BytePipe::received, this, [&](const QByteArray& bytes) { back += bytes; });
    QByteArray sent;
    for (int i = 0; i < 200000; ++i)
        sent += QByteArray::number(i) + '\0';
    program.send(sent.first(10));
    program.send(sent.sliced(10));
    QTRY_COMPARE_WITH_TIMEOUT(back.size(), sent.size(), 20000);
    QCOMPARE(back, sent);
}

void TstPipedProgram::programThatEndsClosesThePipeOnce() {
    PipedProgram program;
    QSignalSpy closed(&program, &BytePipe::closed);
    QVERIFY(program.start(u"/bin/sh"_qs, {u"-c"_qs, u"printf 'last words' >&4"_qs}));
    QByteArray back;
    connect(&program, &BytePipe::received, this, [&](const QByteArray& bytes) { back += bytes; });
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(back, QByteArray("last words"));
    program.send("anyone?");
    QCoreApplication::processEvents();
    QCOMPARE(closed.size(), 1);
}

// A program that stops reading: sending to it fails and closes the pipe, and this program
// goes on (SIGPIPE would end it).
void TstPipedProgram::programThatStopsReadingClosesThePipe() {
    PipedProgram program;
    QSignalSpy closed(&program, &BytePipe::closed);
    QVERIFY(program.start(u"/bin/sh"_qs, {u"-c"_qs, u"exec 3<&-; printf r >&4; exec sleep 1"_qs}));
    QSignalSpy received(&program, &BytePipe::received);
    QTRY_COMPARE(received.size(), 1);
    program.send("anyone?");
    QCOMPARE(closed.size(), 1);
}

void TstPipedProgram::programThatCannotStartIsRefused() {
    QVERIFY(!startPipedProgram(u"/nonexistent/chromium"_qs, {}));
    QVERIFY(startPipedProgram(u"/bin/sh"_qs, echo));
}

QTEST_GUILESS_MAIN(TstPipedProgram)
#include "tst_piped_program.moc"
