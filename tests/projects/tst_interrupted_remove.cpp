/*
 * Starts a program that works on a project list, kills it after a delay drawn at random and reads
 * the list back, cycle after cycle. Each reading has to match one of two states in both of its
 * sections, and a count is kept of each state. The loop also ends once a minute has passed, and
 * the test then fails unless the planned number of cycles was reached.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "listed_pages.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "support/kill_test.h"

using namespace korvel;

// Remove File killed at a random moment, again and again: each time the project list holds the
// whole list before the removal or the whole list after it, never a list cut short.
class TstInterruptedRemove : public QObject {
    Q_OBJECT
private slots:
    void listSurvivesKilledRemovals_data();
    void listSurvivesKilledRemovals();
};

void TstInterruptedRemove::listSurvivesKilledRemovals_data() {
    test::addKillRows(KILLS_IN_MEMORY, 5000);
}

void TstInterruptedRemove::listSurvivesKilledRemovals() {
    QFETCH(QString, parent);
    QFETCH(int, cycles);
    QFETCH(int, longestDelayUs);
    QTemporaryDir dir(parent + QStringLiteral("/korvel-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString list = projectListPath(dir.path(), 1);
    const QStringList all = test::listedPages();
    const QStringList changed = test::changedPages();
    {
        // The joins put = and a line break between the names, so each entry has an empty value;
        // the = after each join completes its last entry.
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((u"[AllHTML]\n"_qs + all.join(u"=\n"_qs) + u"=\n[NewHTML]\n"_qs +
                    changed.join(u"=\n"_qs) + u"=\n"_qs)
                       .toUtf8());
    }

    // The seed fixes the delays drawn and is printed with the result; where in its work a kill
    // catches the program still depends on timing.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int before = 0, after = 0, namesLeft = 0;
    QElapsedTimer clock;
    clock.start();
    int cycle = 0;
    test::KillLoop remover(QStringLiteral(LOOP_PROGRAM), {list});
    // bounded leaves out its upper limit, so the delay runs from 0 to longestDelayUs - 1
    // microseconds.
    for (; cycle < cycles && clock.elapsed() < 60000; ++cycle) {
        const QString failure =
            remover.killCopyAfter(std::chrono::microseconds(random.bounded(longestDelayUs)));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const IniFile file(list);
        const QStringList listed = file.readSection(listing::all);
        const QStringList listedChanged = file.readSection(listing::changed);
        if (listed == all) {
            QCOMPARE(listedChanged, changed);
            ++before;
        } else {
            // After the removal the first section lacks only its last entry, while the second
            // keeps only its first. Checking both catches a list in which one section was changed
            // and the other was not.
            QVERIFY2(listed == all.first(all.size() - 1),
                     qPrintable(QStringLiteral("seed %1: %2 of %3 entries listed")
                                    .arg(seed)
                                    .arg(listed.size())
                                    .arg(all.size())));
            QCOMPARE(listedChanged, changed.first(1));
            ++after;
        }

        // A process killed between naming a new list and renaming it over the old one leaves
        // that name behind.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name == u"P1.INI")
                continue;
            // The name is counted and then removed, so that the next cycle does not count it
            // again.
            ++namesLeft;
            QVERIFY(QFile::remove(dir.filePath(name)));
        }
    }
    qInfo("seed %u: %d kills in %lld ms; the list as before the removal %d times, as after it "
          "%d; new lists left behind: %d",
          seed, cycle, clock.elapsed(), before, after, namesLeft);
    QVERIFY(remover.finish());
    QCOMPARE(cycle, cycles);
}

QTEST_GUILESS_MAIN(TstInterruptedRemove)
#include "tst_interrupted_remove.moc"
