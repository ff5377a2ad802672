#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "numbered_page.h"
#include "support/kill_test.h"

using namespace korvel;

namespace {

std::optional<QByteArray> contents(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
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
    test::addKillRows(KILLS_IN_MEMORY, 2000);
}

void TstInterruptedSave::pageSurvivesKilledSaves() {
    QFETCH(QString, parent);
    QFETCH(int, cycles);
    QFETCH(int, longestDelayUs);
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
    test::KillLoop saver(QStringLiteral(LOOP_PROGRAM), {page});
    for (; cycle < cycles && clock.elapsed() < 60000; ++cycle) {
        const QString failure =
            saver.killCopyAfter(std::chrono::microseconds(random.bounded(longestDelayUs)));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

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
    QVERIFY(saver.finish());
    QCOMPARE(cycle, cycles);
}

QTEST_GUILESS_MAIN(TstInterruptedSave)
#include "tst_interrupted_save.moc"
