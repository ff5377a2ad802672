/*
 * Raises SIGTERM and then SIGHUP in the test process itself and expects one more requested()
 * signal after each, waiting in the event loop because it may arrive later.
 */
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include "platform/termination_requests.h"

using namespace korvel;

class TstTerminationRequests : public QObject {
    Q_OBJECT
private slots:
    void signalsBecomeRequests();
};

void TstTerminationRequests::signalsBecomeRequests() {
    TerminationRequests requests;
    QSignalSpy spy(&requests, &TerminationRequests::requested);
    QCOMPARE(std::raise(SIGTERM), 0);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(std::raise(SIGHUP), 0);
    QTRY_COMPARE(spy.count(), 2);
}

QTEST_GUILESS_MAIN(TstTerminationRequests)
#include "tst_termination_requests.moc"
