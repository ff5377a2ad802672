#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "numbered_page.h"
#include "support/memory_file_system.h"

using namespace korvel;

namespace {

std::optional<QByteArray> contents(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// The next line the process writes, without its line break; empty when none comes in time.
QByteArray nextLine(QProcess& process) {
    while (!process.canReadLine())
        if (!process.waitForReadyRead(10000))
            return {};
    return process.readLine().trimmed();
}

} // namespace

// A save process killed at a random moment, again and again: each time the page's name holds a
// whole version, no older than before, and the backup name the whole version before it, or the
// page's own when the kill came between making the backup and putting the new page in place.
class TstInterruptedSave : public QObject {
    Q_OBJECT
private slots:
    void pageSurvivesKilledSaves_data();
    void pageSurvivesKilledSaves();
};

void TstInterruptedSave::pageSurvivesKilledSaves_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<int>("longestDelayUs");
    // On disk, syncing takes most of a save; in memory, links and renames take their share of
    // the kills.
    QTest::newRow("memory file system") << test::memoryFileSystem() << KILLS_IN_MEMORY << 2000;
    QTest::newRow("system temporary folder") << QDir::tempPath() << 100 << 20000;
}

void TstInterruptedSave::pageSurvivesKilledSaves() {
    QFETCH(QString, parent);
    QFETCH(int, cycles);
    QFETCH(int, longestDelayUs);
    if (parent.isEmpty()) {
        qInfo("No memory file system: saving in %s", qPrintable(QDir::tempPath()));
        parent = QDir::tempPath();
    }
    QTemporaryDir dir(parent + QStringLiteral("/korvel-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("index.htm"));
    const QString backup = dir.filePath(QStringLiteral("index.BAK"));
    {
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(test::numberedPage(1)) > 0);
    }

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int backupBehind = 0, backupSame = 0, pagesLeft = 0, backupsLeft = 0;
    int version = 1;
    QElapsedTimer clock;
    clock.start();
    int cycle = 0;
    QProcess saver;
    saver.start(QStringLiteral(SAVE_LOOP), {page});
    QVERIFY(saver.waitForStarted(10000));
    for (; cycle < cycles && clock.elapsed() < 60000; ++cycle) {
        saver.write("save\n");
        const QByteArray ready = nextLine(saver);
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(longestDelayUs)));
        QCOMPARE(::kill(pid_t(ready.mid(6).toInt()), SIGKILL), 0);
        const QByteArray ended = nextLine(saver);
        QVERIFY2(ended.startsWith("ended "), ended.constData());
        const int status = ended.mid(6).toInt();
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                 qPrintable("the save process ended by itself: " + ended));

        const std::optional<QByteArray> now = contents(page);
        QVERIFY2(now, "the page's name holds a page");
        const std::optional<int> pageVersion = test::versionOf(*now);
        QVERIFY2(pageVersion, qPrintable("the page is a whole version: " + now->left(80)));
        QVERIFY(*pageVersion >= version);
        version = *pageVersion;

        const std::optional<QByteArray> kept = contents(backup);
        QVERIFY2(kept, "the first save made a backup");
        const std::optional<int> backupVersion = test::versionOf(*kept);
        QVERIFY2(backupVersion, qPrintable("the backup is a whole version: " + kept->left(80)));
        QVERIFY2(*backupVersion == version - 1 || *backupVersion == version,
                 qPrintable(QStringLiteral("backup %1, page %2").arg(*backupVersion).arg(version)));
        ++(*backupVersion == version ? backupSame : backupBehind);

        // A process killed between naming a new page or backup and renaming it over the old
        // one leaves that name behind.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            if (name == u"index.htm" || name == u"index.BAK")
                continue;
            ++(name.startsWith(u".index.htm.") ? pagesLeft : backupsLeft);
            QVERIFY(QFile::remove(dir.filePath(name)));
        }
    }
    qInfo("seed %u: %d kills in %lld ms, %d saves completed; backup one version behind the "
          "page %d, equal to it %d; names left behind: %d new pages, %d backups",
          seed, cycle, clock.elapsed(), version - 1, backupBehind, backupSame, pagesLeft,
          backupsLeft);
    saver.closeWriteChannel();
    QVERIFY(saver.waitForFinished(10000));
    QCOMPARE(cycle, cycles);
}

QTEST_GUILESS_MAIN(TstInterruptedSave)
#include "tst_interrupted_save.moc"
