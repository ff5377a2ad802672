// The upload ledger, the exclusions and the listing of what changed below a project root.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "entry_texts.h"
#include "publish/ledger/change_listing.h"
#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"
#include "support/file_bytes.h"

using namespace korvel;

namespace {

const QString destination = u"ann@ftp.example.net:21/www"_qs;

/// The folders of a site: made before its ledger, gone after it.
struct SiteFolders {
    QTemporaryDir root;
    QTemporaryDir editor;
};

/// A project root on disk with its ledger beside it.
class Site : private SiteFolders {
public:
    // The folders sit in a base class because bases are built before members, and ledgerPath()
    // already needs editor here. Were they members declared after ledger, this would use a folder
    // not yet constructed.
    Site() : ledger(ledgerPath(), destination) {}

    QString root() const { return SiteFolders::root.path(); }
    // The ledger lies in a second folder, outside root, so the walk of the root never meets it as
    // a file to upload.
    QString ledgerPath() const { return editor.filePath(u"P1.LEDGER"_qs); }

    /// Writes entry with bytes and a modification time of seconds since the epoch.
    void write(const QString& entry, const QByteArray& bytes, qint64 seconds = 1'000'000) {
        const QString path = root() + u'/' + QString(entry).replace(u'\\', u'/');
        QDir().mkpath(QFileInfo(path).path());
        test::writeAll(path, bytes);
        // The time is set after the bytes, because writing stamps the file with the current time.
        // With the default seconds, a second write keeps the recorded time, so a change can then
        // show only in size.
        touch(entry, seconds);
    }
    void touch(const QString& entry, qint64 seconds) {
        const QString path = root() + u'/' + QString(entry).replace(u'\\', u'/');
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    }

    // Listing is not read-only: it may write a new time into ledger, as the test of the touched
    // file shows.
    ChangeListing list(const QStringList& saved = {}, const QString& patterns = {}) {
        return listChanges(root(), test::entriesOf(saved), ledger, UploadExclusions(patterns),
                           PathPolicy(CaseRule::Keep));
    }
    /// Records every file as stored, as an upload of them all does.
    void storeAll() {
        recordAsStored(list(), root(), ledger);
        QVERIFY(ledger.save());
    }

    UploadLedger ledger;
};

/// "entry (reason)" for each file listed.
QStringList shown(const ChangeListing& listing) {
    QStringList lines;
    for (const ListedFile& file : listing.files)
        lines << file.entry.text() + u" ("_qs + reasonText(file.reason) + u')';
    return lines;
}

} // namespace

class TstUploadLedger : public QObject {
    Q_OBJECT
private slots:
    void ledgerKeepsWhatWasStored();
    void ledgerOfAnotherDestinationHoldsNothing();
    void exclusions_data();
    void exclusions();
    void newProjectListsEveryFile();
    void unchangedTreeListsNothing();
    void changesOutsideTheEditorAreListed();
    void touchedFileIsReadAndKept();
    void savedFilesComeFirstAndOnce();
    void excludedAndUnlistableFilesAreLeftOut();
    void linkedFolderIsNotWalked();
};

void TstUploadLedger::ledgerKeepsWhatWasStored() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"P1.LEDGER"_qs);
    UploadLedger ledger(path, destination);
    QVERIFY(!ledger.load());
    // The time lies above 2^53, about 9.0e15, so a ledger that passed it through a double would
    // not give it back exactly. The space in the file name recorded below tests that a record
    // keeps the whole path.
    const FileDigest page{12, 1'500'000'000'123'456'789, QByteArray(32, '\x5a')};
    // Size 0 and a time before the epoch are valid values and must come back as they went in.
    const FileDigest picture{0, -5, QByteArray(32, '\0')};
    ledger.record(u"pages\\my news.htm"_qs, page);
    ledger.record(u"pics\\a.gif"_qs, picture);
    QVERIFY(ledger.changed());
    QVERIFY(ledger.save());
    QVERIFY(!ledger.changed());

    // Lines a hand has spoilt are passed over; the rest stands.
    test::writeAll(path,
                   test::readAll(path) + "not a record\n" + QByteArray(64, 'g') + " 1 2 x.htm\n");
    // The second spoilt line has 64 characters where 32 digest bytes in hex would fit, but g is no
    // hex digit. It must not bring in x.htm, and passing over it does not count as a change to
    // save.
    UploadLedger again(path, destination);
    QVERIFY(again.load());
    QCOMPARE(again.size(), 2);
    QVERIFY(again.find(u"pages\\my news.htm"_qs));
    QCOMPARE(*again.find(u"pages\\my news.htm"_qs), page);
    QCOMPARE(*again.find(u"pics\\a.gif"_qs), picture);
    QVERIFY(!again.find(u"x.htm"_qs));
    QVERIFY(!again.changed());
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ReadOwner);
    QVERIFY(!(QFileInfo(path).permissions() & QFileDevice::ReadOther));
}

void TstUploadLedger::ledgerOfAnotherDestinationHoldsNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"P1.LEDGER"_qs);
    UploadLedger ledger(path, destination);
    ledger.record(u"index.htm"_qs, {1, 2, QByteArray(32, 'a')});
    QVERIFY(ledger.save());
    // A slash more or less at the end of the folder is the same folder.
    QCOMPARE(UploadLedger::destinationOf(u"ann"_qs, u"ftp.example.net:21"_qs, u"www/"_qs),
             destination);
    // load() still returns true for a ledger written for another destination, but none of its
    // records is taken over: a file stored on one server says nothing about the next.
    UploadLedger moved(path, UploadLedger::destinationOf(u"ann"_qs, u"ftp.other.net"_qs, {}));
    QVERIFY(moved.load());
    QCOMPARE(moved.size(), 0);
}

void TstUploadLedger::exclusions_data() {
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("excluded");
    QTest::newRow("a page") << QString() << u"pages\\news.htm"_qs << false;
    QTest::newRow("the editor's backup") << QString() << u"pages\\news.BAK"_qs << true;
    QTest::newRow("a backup in small letters") << QString() << u"news.bak"_qs << true;
    QTest::newRow("a hidden file") << QString() << u".htpasswd"_qs << true;
    QTest::newRow("in a hidden folder") << QString() << u".git\\config"_qs << true;
    QTest::newRow("a name pattern, any case") << u"*.psd"_qs << u"art\\Logo.PSD"_qs << true;
    QTest::newRow("a name pattern names a folder anywhere")
        << u"*.psd; drafts"_qs << u"pages\\drafts\\x.htm"_qs << true;
    // A star covers one name, so the three names of the file do not match as a whole. The folder
    // drafts\sub does, at depth 2 of the loop in exclusions(), and takes the file with it.
    QTest::newRow("a path pattern from the root")
        << u"drafts\\*"_qs << u"drafts\\sub\\x.htm"_qs << true;
    QTest::newRow("a path pattern elsewhere")
        << u"drafts\\*"_qs << u"pages\\drafts\\x.htm"_qs << false;
    QTest::newRow("a folder with a slash and a trailing separator")
        << u"pics/raw/"_qs << u"pics\\raw\\big.tif"_qs << true;
    QTest::newRow("a star stays in its name") << u"pics\\*.gif"_qs << u"pics\\a\\b.gif"_qs << false;
    QTest::newRow("a question mark is one character") << u"?.htm"_qs << u"ab.htm"_qs << false;
    // Read as a regular expression, a+b would mean one or more a followed by b, and would miss
    // this very name.
    QTest::newRow("other characters are plain") << u"a+b (1).htm"_qs << u"a+b (1).htm"_qs << true;
}

void TstUploadLedger::exclusions() {
    QFETCH(QString, patterns);
    QFETCH(QString, path);
    const UploadExclusions exclusions(patterns);
    const QStringList names = path.split(u'\\');
    // Turns true as soon as a folder is excluded, which ends the loop. For pages\drafts\x.htm it
    // asks for pages, then pages\drafts; a file in the root has no folder to ask for.
    bool kept = false;
    // As the walk asks: each folder on the way down, then the file.
    for (qsizetype depth = 1; depth < names.size() && !kept; ++depth)
        kept = exclusions.excludesFolder(names.mid(0, depth));
    QTEST(kept || exclusions.excludesFile(names), "excluded");
}

void TstUploadLedger::newProjectListsEveryFile() {
    Site site;
    site.write(u"index.htm"_qs, "i");
    // b.htm is written before a.htm, so the order expected below comes from sorting: a folder's
    // files by name, then its subfolders.
    site.write(u"pages\\b.htm"_qs, "b");
    site.write(u"pages\\a.htm"_qs, "a");
    site.write(u"pages\\deep\\z.htm"_qs, "z");
    site.write(u"style.css"_qs, "s");
    QCOMPARE(shown(site.list()),
             (QStringList{u"index.htm (new)"_qs, u"style.css (new)"_qs, u"pages\\a.htm (new)"_qs,
                          u"pages\\b.htm (new)"_qs, u"pages\\deep\\z.htm (new)"_qs}));
}

void TstUploadLedger::unchangedTreeListsNothing() {
    Site site;
    site.write(u"index.htm"_qs, "i");
    site.write(u"pics\\logo.gif"_qs, "GIF89a");
    site.storeAll();
    UploadLedger reread(site.ledgerPath(), destination);
    QVERIFY(reread.load());
    // The copy read back from disk replaces the one in memory, so the listing is tested against
    // what save() wrote.
    site.ledger = reread;
    const ChangeListing listing = site.list();
    QCOMPARE(shown(listing), QStringList());
    QVERIFY(!site.ledger.changed());
}

void TstUploadLedger::changesOutsideTheEditorAreListed() {
    Site site;
    site.write(u"index.htm"_qs, "<p>one</p>");
    site.write(u"style.css"_qs, "p { }");
    site.write(u"logo.gif"_qs, "GIF89a");
    site.storeAll();
    // Another program writes the page (same size, new time) and the style sheet (longer);
    // a picture is added.
    site.write(u"index.htm"_qs, "<p>two</p>", 2'000'000);
    // The time is again the recorded 1,000,000 seconds; the size alone, 5 bytes before and 16 now,
    // gives the change away. The page written above is the opposite case: 10 bytes both times, but
    // a new time.
    site.write(u"style.css"_qs, "p { color: red }");
    site.write(u"pics\\new.png"_qs, "\x89PNG");
    QCOMPARE(shown(site.list()),
             (QStringList{u"index.htm (changed on disk)"_qs, u"style.css (changed on disk)"_qs,
                          u"pics\\new.png (new)"_qs}));
}

void TstUploadLedger::touchedFileIsReadAndKept() {
    Site site;
    site.write(u"index.htm"_qs, "<p>same</p>");
    site.storeAll();
    // Same size, other time: neither settles the matter, so the contents are compared through the
    // digest and nothing is listed.
    site.touch(u"index.htm"_qs, 3'000'000);
    QCOMPARE(shown(site.list()), QStringList());
    // Its new time is recorded, so that it is not read again.
    QVERIFY(site.ledger.changed());
    QCOMPARE(site.ledger.find(u"index.htm"_qs)->modifiedNs, 3'000'000 * 1'000'000'000LL);
}

void TstUploadLedger::savedFilesComeFirstAndOnce() {
    Site site;
    site.write(u"index.htm"_qs, "i");
    site.write(u"a.htm"_qs, "a");
    site.storeAll();
    site.write(u"pages\\news.htm"_qs, "n");
    site.write(u"z.htm"_qs, "z", 5'000'000);
    site.write(u"a.htm"_qs, "aa");
    // Saved entries come in the order given, even index.htm, which matches the ledger.
    // pages/news.htm keeps its slash, yet is recognised as the pages\news.htm the walk finds and
    // is not listed again as new. a.htm, not saved, follows with its reason from the disk.
    QCOMPARE(shown(site.list({u"z.htm"_qs, u"index.htm"_qs, u"pages/news.htm"_qs})),
             (QStringList{u"z.htm (saved here)"_qs, u"index.htm (saved here)"_qs,
                          u"pages/news.htm (saved here)"_qs, u"a.htm (changed on disk)"_qs}));
}

void TstUploadLedger::excludedAndUnlistableFilesAreLeftOut() {
    Site site;
    site.write(u"index.htm"_qs, "i");
    site.write(u"index.BAK"_qs, "old");
    site.write(u".htaccess"_qs, "deny");
    site.write(u"art\\logo.psd"_qs, "8BPS");
    // This name and the next are reported apart in unlistable: they are neither offered for upload
    // nor counted in excluded, whose 3 are the backup, the dot file and the pattern match.
    site.write(u"a=b.htm"_qs, "x");
    site.write(u" lead.htm"_qs, "x");
    const ChangeListing listing = site.list({}, u"*.psd"_qs);
    QCOMPARE(shown(listing), QStringList{u"index.htm (new)"_qs});
    QCOMPARE(listing.excluded, 3);
    QCOMPARE(listing.unlistable, (QStringList{u" lead.htm"_qs, u"a=b.htm"_qs}));
}

void TstUploadLedger::linkedFolderIsNotWalked() {
    Site site;
    site.write(u"pages\\a.htm"_qs, "a");
    site.write(u"real.htm"_qs, "r");
    // If the link were followed, loop\a.htm would be listed as a second copy of pages\a.htm. A
    // link to a file is listed like a file, and a link whose target does not exist is passed over.
    QVERIFY(QFile::link(site.root() + u"/pages"_qs, site.root() + u"/loop"_qs));
    QVERIFY(QFile::link(site.root() + u"/real.htm"_qs, site.root() + u"/linked.htm"_qs));
    QVERIFY(QFile::link(site.root() + u"/gone"_qs, site.root() + u"/dangling.htm"_qs));
    QCOMPARE(shown(site.list()),
             (QStringList{u"linked.htm (new)"_qs, u"real.htm (new)"_qs, u"pages\\a.htm (new)"_qs}));
}

QTEST_GUILESS_MAIN(TstUploadLedger)
#include "tst_upload_ledger.moc"
