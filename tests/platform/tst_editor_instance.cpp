/*
 * Checks how several starts of the editor settle which of them runs. The first instance made for
 * an editor directory claims it; a later one finds the claim taken and hands its request over to
 * the first. Every test gets fresh temporary folders from init(), one for the runtime files and
 * one as the editor directory, so no claim carries over between tests. Since the first instance
 * answers from the test thread's event loop, later starts run through startLater(), which keeps
 * that loop turning meanwhile.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "platform/editor_instance.h"

using namespace korvel;

namespace {

/// A later start in a thread of its own, so that the first one's event loop
/// keeps running while the later one waits for its answer.
struct LaterStart {
    EditorInstance::Claim claim = EditorInstance::Claim::None;
    bool taken = false;
};

LaterStart startLater(const QString& editorDirectory, const QByteArray& request) {
    LaterStart result;
    bool done = false;
    // The lambda writes to locals of this function by reference, so the function may return only
    // after wait() below.
    QThread* thread = QThread::create([&] {
        EditorInstance later(editorDirectory);
        result.claim = later.claim();
        if (result.claim == EditorInstance::Claim::Other)
            result.taken = later.handOver(request, 5000);
    });
    // The application object as context makes the slot run in this thread, so done needs no lock.
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(),
                     [&done] { done = true; });
    thread->start();
    // The first answers from this thread's event loop; the later one gives up after 5 s.
    const bool ended = QTest::qWaitFor([&done] { return done; }, 10000);
    thread->wait();
    delete thread;
    // A start still running after 10 s counts as not taken, even if wait() let it finish its
    // hand-over.
    if (!ended)
        result.taken = false;
    return result;
}

} // namespace

class TstEditorInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void laterStartHandsItsRequestToTheFirst();
    void requestsBeforeDeliveryWait();
    void otherEditorDirectoriesAreOthers();
    void lockOfAnEndedEditorDoesNotBlock();
    void runtimeFolderIsPrivate();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QTemporaryDir> home_;
};

void TstEditorInstance::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    home_ = std::make_unique<QTemporaryDir>();
    // Has to be set before a test makes an instance, because the socket path is derived from it.
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toUtf8());
}

void TstEditorInstance::laterStartHandsItsRequestToTheFirst() {
    EditorInstance first(home_->path());
    QCOMPARE(first.claim(), EditorInstance::Claim::First);
    QList<QByteArray> received;
    first.deliverTo([&received](const QByteArray& request) { received << request; });

    const LaterStart later = startLater(home_->path(), "open page.htm");
    QCOMPARE(later.claim, EditorInstance::Claim::Other);
    QVERIFY(later.taken);
    QTRY_COMPARE(received, QList<QByteArray>{"open page.htm"});
    QVERIFY(first.socketPath().startsWith(runtime_->path() + u"/korvel/"_qs));
}

void TstEditorInstance::requestsBeforeDeliveryWait() {
    EditorInstance first(home_->path());
    QCOMPARE(first.claim(), EditorInstance::Claim::First);
    QVERIFY(startLater(home_->path(), "one").taken);
    QVERIFY(startLater(home_->path(), "two").taken);
    QList<QByteArray> received;
    first.deliverTo([&received](const QByteArray& request) { received << request; });
    // Compared without waiting: deliverTo() itself passes on what was stored, oldest first. The
    // inner brackets keep the comma from splitting the macro's arguments.
    QCOMPARE(received, (QList<QByteArray>{"one", "two"}));
}

void TstEditorInstance::otherEditorDirectoriesAreOthers() {
    QTemporaryDir elsewhere;
    EditorInstance first(home_->path());
    QCOMPARE(first.claim(), EditorInstance::Claim::First);
    EditorInstance second(elsewhere.path());
    QCOMPARE(second.claim(), EditorInstance::Claim::First);
    QVERIFY(first.socketPath() != second.socketPath());
}

// An editor that was killed leaves its lock and its socket behind.
void TstEditorInstance::lockOfAnEndedEditorDoesNotBlock() {
    QString socket;
    {
        EditorInstance probe(home_->path());
        socket = probe.socketPath();
    }
    QProcess ended;
    ended.start(u"true"_qs);
    QVERIFY(ended.waitForStarted(10000));
    // Read while the QProcess still counts as running; once it has finished, processId() gives 0.
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished(10000));
    QFile lock(socket.chopped(QStringLiteral(".socket").size()) + u".lock"_qs);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The lock names this host and this boot, so that only the ended process number tells that its
    // owner is gone.
    lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() +
               '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
               '\n' + QSysInfo::bootUniqueId() + '\n');
    lock.close();
    QFile leftOver(socket);
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    EditorInstance next(home_->path());
    QCOMPARE(next.claim(), EditorInstance::Claim::First);
    QList<QByteArray> received;
    next.deliverTo([&received](const QByteArray& request) { received << request; });
    // A claim alone would not show that the left-over file was replaced by a socket that answers;
    // a request that arrives does.
    QVERIFY(startLater(home_->path(), "after the crash").taken);
    QTRY_COMPARE(received.size(), 1);
}

void TstEditorInstance::runtimeFolderIsPrivate() {
    const std::optional<QString> folder = privateRuntimeFolder();
    QVERIFY(folder);
    QCOMPARE(*folder, runtime_->path() + u"/korvel"_qs);
    // Qt reports the current user's rights beside the owner's, so the user bits are masked out;
    // what remains must be exactly rwx for the owner.
    QCOMPARE(QFile::permissions(*folder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A runtime folder others may enter is not used; one of our own in the
    // temporary folder is.
    QVERIFY(QFile::setPermissions(runtime_->path(), QFile::permissions(runtime_->path()) |
                                                        QFile::ReadOther | QFile::ExeOther));
    const std::optional<QString> fallback = privateRuntimeFolder();
    QVERIFY(fallback);
    QVERIFY(!fallback->startsWith(runtime_->path()));

    // A folder of that name that others may enter is refused.
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    const QString own = privateRuntimeFolder().value_or(QString());
    QVERIFY(own.startsWith(temp.path()));
    QVERIFY(
        QFile::setPermissions(own, QFile::permissions(own) | QFile::ReadGroup | QFile::ExeGroup));
    QCOMPARE(privateRuntimeFolder(), std::nullopt);
    // Without a private folder the claim is None, neither First nor Other.
    EditorInstance unlocked(home_->path());
    QCOMPARE(unlocked.claim(), EditorInstance::Claim::None);
    qunsetenv("TMPDIR");
}

QTEST_GUILESS_MAIN(TstEditorInstance)
#include "tst_editor_instance.moc"
