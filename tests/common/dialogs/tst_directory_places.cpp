/*
 * Checks the directory functions without any widget: making a directory from a typed name, listing
 * the starting places, finding the place that holds a path, and building the rows of a directory
 * list. Volumes are passed in as plain values, so the expected places do not depend on what the
 * machine has mounted. The tests that need real directories build them in a temporary tree, apart
 * from a last look at the root.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/dialogs/directory_places.h"

using namespace korvel;

class TstDirectoryPlaces : public QObject {
    Q_OBJECT
private slots:
    void makeDirectory_data();
    void makeDirectory();
    void startingPlaces_data();
    void startingPlaces();
    void placeHoldingADirectory();
    void rowsShowParentsAndSubdirectories();
};

void TstDirectoryPlaces::makeDirectory_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made"); // below the current directory; empty: nothing made
    QTest::newRow("new") << "new"
                         << "new";
    QTest::newRow("backslashes make a chain") << "a\\b"
                                              << "a/b";
    QTest::newRow("slashes make a chain") << "x/y/z"
                                          << "x/y/z";
    QTest::newRow("existing directory") << "old"
                                        << "old";
    QTest::newRow("blanks kept") << " my pages "
                                 << " my pages ";
    // The name leads from top/cur up and back to itself. An empty "made" would normally mean
    // failure, so makeDirectory picks this row out by its tag and expects the current directory.
    QTest::newRow("up to the parent") << "..\\cur"
                                      << "";
    QTest::newRow("a file of that name") << "file.htm"
                                         << "";
    QTest::newRow("below a file") << "file.htm\\sub"
                                  << "";
}

// The current directory is top/cur; "made" is relative to it.
void TstDirectoryPlaces::makeDirectory() {
    QFETCH(QString, name);
    QFETCH(QString, made);
    QTemporaryDir top;
    const QString cur = top.filePath(u"cur"_qs);
    QVERIFY(QDir().mkpath(cur + u"/old"_qs));
    QFile file(cur + u"/file.htm"_qs);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const std::optional<QString> got = makeDirectoryIn(cur, name);
    if (QTest::currentDataTag() == QByteArray("up to the parent")) {
        QCOMPARE(got.value_or(QString()), cur);
        return;
    }
    if (made.isEmpty()) {
        // A name that cannot become a directory gives no value, and the file in the way has to
        // stay a file.
        QVERIFY(!got);
        QVERIFY(QFileInfo(cur + u"/file.htm"_qs).isFile());
        return;
    }
    QCOMPARE(got.value_or(QString()), cur + u'/' + made);
    // got holds a value here: QCOMPARE leaves the test on a mismatch, and an empty optional would
    // have compared as an empty string.
    QVERIFY(QFileInfo(*got).isDir());
}

void TstDirectoryPlaces::startingPlaces_data() {
    QTest::addColumn<QList<Volume>>("volumes");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("labels");
    const Volume root{u"/"_qs, u"/dev/sda2"_qs, u"ext4"_qs, {}};
    const Volume usb{u"/media/ann/STICK"_qs, u"/dev/sdb1"_qs, u"vfat"_qs, u"STICK"_qs};
    // Home and the root head each expected list in this order, whatever is mounted.
    const QStringList base{u"/home/ann"_qs, u"/"_qs};
    const QStringList baseLabels{u"/home/ann [Home]"_qs, u"/ [File system]"_qs};
    QTest::newRow("no volumes") << QList<Volume>{} << base << baseLabels;
    QTest::newRow("the root volume is listed once") << QList<Volume>{root} << base << baseLabels;
    QTest::newRow("a stick") << QList<Volume>{root, usb} << base + QStringList{usb.rootPath}
                             << baseLabels + QStringList{u"/media/ann/STICK [STICK]"_qs};
    // Of these five only /data is kept. It has no volume name, so its label is the bare path,
    // while the stick above gets its name in brackets.
    QTest::newRow("system mounts and pseudo file systems left out")
        << QList<Volume>{{u"/boot/efi"_qs, u"/dev/sda1"_qs, u"vfat"_qs, {}},
                         {u"/snap/core/1"_qs, u"/dev/loop0"_qs, u"squashfs"_qs, {}},
                         {u"/proc"_qs, u"proc"_qs, u"proc"_qs, {}},
                         {u"/run"_qs, u"tmpfs"_qs, u"tmpfs"_qs, {}},
                         {u"/data"_qs, u"/dev/sdc1"_qs, u"ext4"_qs, {}}}
        << base + QStringList{u"/data"_qs} << baseLabels + QStringList{u"/data"_qs};
}

void TstDirectoryPlaces::startingPlaces() {
    QFETCH(QList<Volume>, volumes);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, labels);
    QStringList gotPaths, gotLabels;
    // The qualified name is needed because the test method of the same name hides the function
    // inside the class.
    for (const Place& place : korvel::startingPlaces(u"/home/ann"_qs, volumes)) {
        gotPaths << place.path;
        gotLabels << place.label;
    }
    QCOMPARE(gotPaths, paths);
    QCOMPARE(gotLabels, labels);
}

void TstDirectoryPlaces::placeHoldingADirectory() {
    const QList<Place> places{{u"home"_qs, u"/home/ann"_qs},
                              {u"root"_qs, u"/"_qs},
                              {u"stick"_qs, u"/media/ann/STICK"_qs}};
    // Both /home/ann and / hold this path; the deeper place wins.
    QCOMPARE(placeOf(u"/home/ann/site/pics"_qs, places), 0);
    QCOMPARE(placeOf(u"/home/ann"_qs, places), 0);
    // /home/anna starts with the characters of /home/ann but does not lie below it. A match has to
    // end at a path separator, so only the root is left.
    QCOMPARE(placeOf(u"/home/anna"_qs, places), 1);
    QCOMPARE(placeOf(u"/media/ann/STICK/web"_qs, places), 2);
    QCOMPARE(placeOf(u"/"_qs, places), 1);
    QCOMPARE(placeOf(u"/x"_qs, QList<Place>{}), -1);
}

void TstDirectoryPlaces::rowsShowParentsAndSubdirectories() {
    QTemporaryDir top;
    const QString site = top.filePath(u"site"_qs);
    // The names are made out of order to show that the rows are sorted. Neither .hidden nor the
    // file made below may get a row.
    for (const char* sub : {"b", "A", "c", ".hidden"})
        QVERIFY(QDir().mkpath(site + u'/' + QString::fromLatin1(sub)));
    QFile file(site + u"/index.htm"_qs);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const QList<DirectoryRow> rows = directoryRows(site);
    const QStringList parts = site.split(u'/', Qt::SkipEmptyParts);
    // One row for the root, one for each part of the path and three for the visible
    // subdirectories: /tmp/x/site would give 1 + 3 + 3 = 7.
    QCOMPARE(rows.size(), parts.size() + 1 + 3);
    QCOMPARE(rows.first(), (DirectoryRow{u"/"_qs, u"/"_qs, 0}));
    // The root has depth 0 and each part lies one deeper, so down to site a row's index equals its
    // depth. The subdirectories then share depth + 1.
    const int depth = int(parts.size());
    QCOMPARE(rows.at(depth), (DirectoryRow{site, u"site"_qs, depth}));
    QCOMPARE(rows.at(depth + 1), (DirectoryRow{site + u"/A"_qs, u"A"_qs, depth + 1}));
    QCOMPARE(rows.at(depth + 2).label, u"b"_qs);
    QCOMPARE(rows.at(depth + 3).label, u"c"_qs);

    const QList<DirectoryRow> atTop = directoryRows(u"/"_qs);
    QCOMPARE(atTop.first(), (DirectoryRow{u"/"_qs, u"/"_qs, 0}));
    QVERIFY(atTop.size() > 1);
    QCOMPARE(atTop.at(1).depth, 1);
}

// Starts a QCoreApplication only, so the test runs without a display, but no widget can be created
// in it.
QTEST_GUILESS_MAIN(TstDirectoryPlaces)
#include "tst_directory_places.moc"
