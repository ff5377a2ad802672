// Which connection of an upload does what next.
#include <QTest>

#include "entry_texts.h"
#include "publish/upload_lists.h"
#include "publish/upload_scheduler.h"

using namespace korvel;

namespace {

/// The scheduler of entries below base, as the walk makes it from the upload lists.
UploadScheduler schedulerOf(const QStringList& entries, const QString& base, int connections) {
    // Position i in folders is the path of item i of the lists, base first, and a job names its
    // folder by that same i, so both must come from one filling. The split drops empty parts: base
    // www with the folder pages gives www, pages, while an empty base adds nothing. Remote names
    // keep their .htm, as nothing is converted here.
    UploadLists lists;
    lists.fill(test::entriesOf(entries));
    QList<QStringList> folders;
    for (qsizetype item = 0; item < lists.items().size(); ++item)
        folders << base.split(u'\\', Qt::SkipEmptyParts) + lists.folders(int(item));
    QList<UploadJob> jobs;
    for (const ProjectEntry& entry : lists.full())
        jobs << UploadJob{entry, int(lists.items().indexOf(UploadLists::directoryItem(entry))),
                          entry.fileName()};
    return UploadScheduler(folders, jobs, connections);
}

/// Asks each connection in turn for its next step and does it at once, until every one has
/// finished, stopping the upload after stopAfter files; the steps as "1 down www", "2 store
/// a.htm", "1 finish", waits left out.
QStringList drive(UploadScheduler& scheduler, int stopAfter = -1) {
    using Kind = UploadScheduler::Step::Kind;
    QStringList steps;
    QList<bool> finished(scheduler.connections(), false);
    int stored = 0;
    // The cap on rounds ends the loop for a scheduler that goes on answering Wait; the finish
    // lines are then missing and the comparison fails, where the test would otherwise hang.
    for (int round = 0; round < 1000 && finished.contains(false); ++round) {
        for (int connection = 0; connection < scheduler.connections(); ++connection) {
            if (finished.at(connection))
                continue;
            const UploadScheduler::Step step = scheduler.next(connection);
            const QString who = QString::number(connection + 1) + u' ';
            switch (step.kind) {
            case Kind::Wait:
                // Goes on to the next connection and so passes over done() below: a Wait or a
                // Finish hands out nothing that could be reported as done.
                continue;
            case Kind::Finish:
                finished[connection] = true;
                steps << who + u"finish"_qs;
                continue;
            case Kind::Up:
                steps << who + u"up"_qs;
                break;
            case Kind::Down:
                steps << who + u"down "_qs + step.folder;
                break;
            case Kind::Store:
                steps << who + u"store "_qs + scheduler.jobs().at(step.job).remoteName;
                // With the default of -1 this is never true, since stored counts up from 1. The
                // stop comes before done(), so the connection that stored the last file still
                // reports it.
                if (++stored == stopAfter)
                    scheduler.stop();
                break;
            }
            // The step is done before the next connection is asked, so the order of the steps is
            // the same on each run although several connections take part.
            scheduler.done(connection);
        }
    }
    return steps;
}

} // namespace

class TstUploadScheduler : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void stopHandsOutNoMore();
};

void TstUploadScheduler::steps_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("connections");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("one connection: a root file and one below, base www")
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs} << u"www"_qs << 1
        << QStringList{u"1 down www"_qs, u"1 store index.htm"_qs, u"1 down pages"_qs,
                       u"1 store news.htm"_qs, u"1 finish"_qs};
    QTest::newRow("one connection: root files only, no base")
        << QStringList{u"a.htm"_qs, u"b.gif"_qs} << QString() << 1
        << QStringList{u"1 store a.htm"_qs, u"1 store b.gif"_qs, u"1 finish"_qs};
    QTest::newRow("one connection: a folder, then up to the base")
        << QStringList{u"pages\\a.htm"_qs, u"b.htm"_qs} << u"www"_qs << 1
        << QStringList{u"1 down www"_qs, u"1 down pages"_qs,  u"1 store a.htm"_qs,
                       u"1 up"_qs,       u"1 store b.htm"_qs, u"1 finish"_qs};
    // The paths a\b and c share no folder, so both levels are left before c is entered, one up for
    // each.
    QTest::newRow("one connection: two levels up, one down")
        << QStringList{u"a\\b\\x.htm"_qs, u"c\\y.htm"_qs} << QString() << 1
        << QStringList{u"1 down a"_qs, u"1 down b"_qs, u"1 store x.htm"_qs, u"1 up"_qs,
                       u"1 up"_qs,     u"1 down c"_qs, u"1 store y.htm"_qs, u"1 finish"_qs};
    // Both files of p go in a single visit: c.htm follows a.htm although b.htm stands between them
    // in the entries.
    QTest::newRow("one connection: a folder named again later is entered again")
        << QStringList{u"p\\a.htm"_qs, u"b.htm"_qs, u"p\\c.htm"_qs} << QString() << 1
        << QStringList{u"1 down p"_qs, u"1 store a.htm"_qs, u"1 store c.htm"_qs,
                       u"1 up"_qs,     u"1 store b.htm"_qs, u"1 finish"_qs};
    // Connection 2 waits for two rounds while connection 1 goes down to www and pages. In round
    // three 1 stores n1.htm and 2 enters www; in round five 1 finishes although a.htm is still to
    // come, because 2 is there to take it.
    QTest::newRow("two connections: the folders first, then a folder each")
        << QStringList{u"index.htm"_qs, u"a.htm"_qs, u"pages\\n1.htm"_qs, u"pages\\n2.htm"_qs}
        << u"www"_qs << 2
        << QStringList{u"1 down www"_qs, u"1 down pages"_qs,   u"1 store n1.htm"_qs,
                       u"2 down www"_qs, u"1 store n2.htm"_qs, u"2 store index.htm"_qs,
                       u"1 finish"_qs,   u"2 store a.htm"_qs,  u"2 finish"_qs};
    // Connection 1 visits a and b in three rounds while the others wait. It stays in b for 5.htm,
    // and 2 and 3 both enter a, where they store two files each.
    QTest::newRow("three connections: one joins a folder while it has more files than hands")
        << QStringList{u"a\\1.htm"_qs, u"a\\2.htm"_qs, u"a\\3.htm"_qs, u"a\\4.htm"_qs,
                       u"b\\5.htm"_qs}
        << QString() << 3
        << QStringList{u"1 down a"_qs,      u"1 up"_qs,          u"1 down b"_qs,
                       u"1 store 5.htm"_qs, u"2 down a"_qs,      u"3 down a"_qs,
                       u"1 finish"_qs,      u"2 store 1.htm"_qs, u"3 store 2.htm"_qs,
                       u"2 store 3.htm"_qs, u"3 store 4.htm"_qs, u"2 finish"_qs,
                       u"3 finish"_qs};
    QTest::newRow("more connections than files: the others finish at once")
        << QStringList{u"a.htm"_qs} << QString() << 3
        << QStringList{u"1 store a.htm"_qs, u"2 finish"_qs, u"3 finish"_qs, u"1 finish"_qs};
}

void TstUploadScheduler::steps() {
    QFETCH(QStringList, entries);
    QFETCH(QString, base);
    QFETCH(int, connections);
    UploadScheduler scheduler = schedulerOf(entries, base, connections);
    QTEST(drive(scheduler), "steps");
}

void TstUploadScheduler::stopHandsOutNoMore() {
    UploadScheduler scheduler =
        schedulerOf({u"p\\1.htm"_qs, u"p\\2.htm"_qs, u"q\\3.htm"_qs, u"q\\4.htm"_qs}, QString(), 2);
    // The second file stored stops the upload: the other connection, on its way to its
    // file, finishes without storing it.
    QCOMPARE(drive(scheduler, 2),
             (QStringList{u"1 down p"_qs, u"1 up"_qs, u"1 down q"_qs, u"1 store 3.htm"_qs,
                          u"2 down p"_qs, u"1 store 4.htm"_qs, u"2 finish"_qs, u"1 finish"_qs}));
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output is included after it; without
// that the meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(TstUploadScheduler)
#include "tst_upload_scheduler.moc"
