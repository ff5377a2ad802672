/// @file Work killed at random moments, again and again: the test's side, which starts each copy
/// of a loop program (kill_loop.h) and kills it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "support/memory_file_system.h"

namespace korvel::test {

/// The rows of a test that kills a loop program's copies, with the columns "parent" (where its
/// folder goes), "cycles" (how many kills) and "longestDelayUs" (how long a copy may run before
/// its kill): in memory, where links and renames take their share of the kills, killsInMemory
/// kills after up to longestInMemoryUs; on disk, where syncing takes most of the time, 100 kills
/// after up to 20 ms.
inline void addKillRows(int killsInMemory, int longestInMemoryUs) {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<int>("longestDelayUs");
    QString memory = memoryFileSystem();
    if (memory.isEmpty()) {
        qInfo("No memory file system: the memory row runs in %s", qPrintable(QDir::tempPath()));
        memory = QDir::tempPath();
    }
    QTest::newRow("memory file system") << memory << killsInMemory << longestInMemoryUs;
    QTest::newRow("system temporary folder") << QDir::tempPath() << 100 << 20000;
}

/// The test's side of a loop program: one copy at a time, started and killed.
class KillLoop {
public:
    KillLoop(const QString& program, const QStringList& arguments) {
        process_.start(program, arguments);
        started_ = process_.waitForStarted(10000);
    }
    ~KillLoop() {
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }
    KillLoop(const KillLoop&) = delete;
    KillLoop& operator=(const KillLoop&) = delete;

    /// Starts a copy, lets it run for delay after its first round and kills it. Empty when the
    /// copy was killed; else what went wrong.
    QString killCopyAfter(std::chrono::microseconds delay) {
        if (!started_)
            return QStringLiteral("the loop program did not start");
        process_.write("run\n");
        const QByteArray ready = nextLine();
        if (!ready.startsWith("ready "))
            return QStringLiteral("the copy did not get ready: ") + QString::fromUtf8(ready);
        std::this_thread::sleep_for(delay);
        if (::kill(pid_t(ready.mid(6).toInt()), SIGKILL) != 0)
            return QStringLiteral("the copy could not be killed");
        const QByteArray ended = nextLine();
        const int status = ended.mid(6).toInt();
        if (!ended.startsWith("ended ") || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return QStringLiteral("the copy ended by itself: ") + QString::fromUtf8(ended);
        return {};
    }

    /// Whether the loop program ends once it is told no more copies are wanted.
    bool finish() {
        process_.closeWriteChannel();
        return process_.waitForFinished(10000) && process_.exitCode() == 0;
    }

private:
    // The next line the loop program writes, without its line break; empty when none comes in
    // time.
    QByteArray nextLine() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000))
                return {};
        return process_.readLine().trimmed();
    }

    QProcess process_;
    bool started_ = false;
};

} // namespace korvel::test
