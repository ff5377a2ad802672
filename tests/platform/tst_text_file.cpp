/*
 * Checks how pages are read and written as text: finding the encoding, line break and byte order
 * mark, converting both ways, and saving with a backup. The tests of saving go through saveBytes
 * and then look at the real files, links, modes and leftovers in a temporary folder. Where the
 * order of system calls matters, FileCallSpy records them or looks at the page during each one.
 * Cases that need a second file system, a second group or the super-user are skipped where these
 * are lacking.
 */
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "file_call_spy.h"
#include "platform/file_replacement.h"
#include "platform/text_file.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/memory_file_system.h"

using namespace korvel;
using korvel::test::readAll;
using korvel::test::writeAll;

namespace {

// Saves the bytes under path with the backup name derived from it. The callback writes to the
// device that saveWithBackup hands it; a short write counts as failure, and the device's reason is
// passed on through why.
SaveResult saveBytes(const QString& path, const QByteArray& bytes) {
    return saveWithBackup(path, backupPathFor(path), [&](QIODevice& out, QString& why) {
        if (out.write(bytes) == bytes.size())
            return true;
        why = out.errorString();
        return false;
    });
}

// Every file and link under dir, by its path relative to dir, in order.
QStringList filesIn(const QString& dir) {
    QStringList files;
    // System brings in links that lead nowhere and Hidden the names that begin with a dot, so a
    // temporary file left behind shows up in the list.
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray linkTextOf(const QString& link) {
    // readlink adds no terminator and returns the length, so the buffer is cut to it. A failed
    // call returns -1 and leaves an empty text.
    QByteArray text(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), text.data(), text.size());
    text.truncate(n < 0 ? 0 : n);
    return text;
}

// stat follows links, so for a link this is the mode of the page behind it; -1 means that nothing
// was found.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A group the page can be given other than the process's own, or -1 when there is none.
gid_t otherGroup() {
    // The super-user may give a file to any group, so 1 will do, or 2 when 1 is the process's own.
    if (geteuid() == 0)
        return getegid() == 1 ? 2 : 1;
    // Other users can give a file only to a group they belong to, so one is looked for among
    // theirs. If the call fails, n is -1, the loop does not run and the answer is "none".
    gid_t groups[64];
    const int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != getegid())
            return groups[i];
    return gid_t(-1);
}

} // namespace

class TstTextFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodesInAnyPieces();
    void windows1252CannotHoldEverything();
    void backupName_data();
    void backupName();
    void saveRotatesBackup();
    void failedSaveKeepsPreviousFile();
    void missingFolderCannotBeSaved();
    void saveIsDurable_data();
    void saveIsDurable();
    void pageNameAlwaysHoldsAWholePage_data();
    void pageNameAlwaysHoldsAWholePage();
    void saveThroughSymbolicLink_data();
    void saveThroughSymbolicLink();
    void linkInASharedFolder_data();
    void linkInASharedFolder();
    void saveKeepsPermissionsAndGroup_data();
    void saveKeepsPermissionsAndGroup();
    void refusedSaveChangesNothing_data();
    void refusedSaveChangesNothing();
    void readOnlyIsWhatSaveRefuses_data();
    void readOnlyIsWhatSaveRefuses();
};

void TstTextFile::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineBreak");
    QTest::addColumn<bool>("bom");
    // The enum values travel as ints and are compared as ints in the test body.
    const int utf8 = int(TextEncoding::Utf8), cp1252 = int(TextEncoding::Windows1252);
    const int lf = int(LineBreak::Lf), crlf = int(LineBreak::CrLf), cr = int(LineBreak::Cr);
    QTest::newRow("empty") << QByteArray() << QString() << utf8 << lf << false;
    QTest::newRow("ASCII with LF")
        << QByteArray("<P>a\nb\n") << u"<P>a\nb\n"_qs << utf8 << lf << false;
    QTest::newRow("UTF-8 with CRLF, no final break")
        << QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC") << u"café\n€"_qs << utf8 << crlf << false;
    // The mark's three bytes do not appear in the text; only the flag remembers them.
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBFx\r\ny\r\n") << u"x\ny\n"_qs << utf8 << crlf << true;
    // The byte E9 followed by a blank is not valid UTF-8, so the whole text is read as
    // Windows-1252, where 80 is the euro sign and 93 and 94 are curly quotes.
    QTest::newRow("Windows-1252 with CRLF") << QByteArray("caf\xE9 \x80 \x93q\x94\xA0\r\n")
                                            << u"café € “q”\u00A0\n"_qs << cp1252 << crlf << false;
    // Windows-1252 gives these five bytes no character. They become the control characters of the
    // same number, so saving can write them back unchanged.
    QTest::newRow("Windows-1252 undefined bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << u"\u0081\u008D\u008F\u0090\u009D"_qs << cp1252
        << lf << false;
    QTest::newRow("old Mac line breaks")
        << QByteArray("a\rb\r") << u"a\nb\n"_qs << utf8 << cr << false;
    // These two bytes would be a slash, 2F, written longer than UTF-8 allows. They are read as two
    // Windows-1252 characters instead.
    QTest::newRow("overlong UTF-8 is not UTF-8")
        << QByteArray("\xC0\xAF") << u"\u00C0\u00AF"_qs << cp1252 << lf << false;
    // Decoded as UTF-8 this would be the surrogate U+D800, which UTF-8 does not permit.
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << u"\u00ED\u00A0\u20AC"_qs << cp1252 << lf << false;
    // The length 5 has to be given, since without it the text would end at the NUL byte.
    QTest::newRow("NUL bytes and no-break spaces")
        << QByteArray("a\0b\xC2\xA0", 5) << QString::fromUtf8("a\0b\xC2\xA0", 5) << utf8 << lf
        << false;
}

void TstTextFile::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const DecodedText decoded = decodeText(bytes);
    QCOMPARE(decoded.text, text);
    QFETCH(int, encoding);
    QFETCH(int, lineBreak);
    QFETCH(bool, bom);
    QCOMPARE(int(decoded.format.encoding), encoding);
    QCOMPARE(int(decoded.format.lineBreak), lineBreak);
    QCOMPARE(decoded.format.byteOrderMark, bom);

    // encodeText does not write the mark itself; it appends to what the array already holds, so
    // the mark goes in first.
    QByteArray back = byteOrderMark(decoded.format).toByteArray();
    QVERIFY(encodeText(decoded.text, decoded.format, back));
    QCOMPARE(back, bytes);
}

void TstTextFile::decodesInAnyPieces() {
    const QByteArray bytes("\xEF\xBB\xBF<P>caf\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n\r\nend");
    // The format is found once from all the bytes, because a first piece alone may be too short to
    // tell.
    const TextFormat format = detectFormat(bytes);
    const QString whole = TextDecoder(format).decode(bytes);
    // Cuts the 24 bytes at each possible place. A cut at 10 separates the two bytes of é, and one
    // at 12 the CR from its LF; the decoder has to keep the unfinished part for the next call.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        // A decoder carries state from one call to the next, so each cut starts with a new one.
        TextDecoder decoder(format);
        QString text = decoder.decode(bytes.first(cut));
        text += decoder.decode(bytes.sliced(cut));
        QCOMPARE(text, whole);
    }
    // Compares with a written-out text as well, since the loop shows only that the pieces agree
    // with the whole.
    QCOMPARE(whole, u"<P>café\n😀\n\nend"_qs);
}

void TstTextFile::windows1252CannotHoldEverything() {
    const TextFormat cp1252{TextEncoding::Windows1252, false, LineBreak::CrLf};
    QByteArray out("kept");
    // U+0100 has no place in Windows-1252. The refusal must leave the output as it was, without
    // even the "a" that could be encoded.
    QVERIFY(!encodeText(u"a\u0100b", cp1252, out));
    QCOMPARE(out, QByteArray("kept"));
    // The bytes are added after what is there: 80 for the euro sign, then CR and LF for the single
    // line break.
    QVERIFY(encodeText(u"€\n", cp1252, out));
    QCOMPARE(out, QByteArray("kept\x80\r\n"));
}

void TstTextFile::backupName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    QTest::newRow("htm") << "/site/index.htm"
                         << "/site/index.BAK";
    // Pages that differ only in their extension share one backup; saveRotatesBackup shows what
    // follows from that.
    QTest::newRow("txt shares it") << "/site/index.txt"
                                   << "/site/index.BAK";
    QTest::newRow("no extension") << "/site/README"
                                  << "/site/README.BAK";
    // Only a dot in the file name starts an extension, not one in a folder's name.
    QTest::newRow("dot in folder only") << "/my.site/page"
                                        << "/my.site/page.BAK";
    // The last dot counts, so just ".html" is replaced.
    QTest::newRow("two dots") << "/site/a.b.html"
                              << "/site/a.b.BAK";
}

void TstTextFile::backupName() {
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QCOMPARE(backupPathFor(path), backup);
}

void TstTextFile::saveRotatesBackup() {
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    const QString txt = dir.filePath(QStringLiteral("index.txt"));
    const QString bak = dir.filePath(QStringLiteral("index.BAK"));

    QVERIFY(saveBytes(htm, "first").ok);
    // The first save replaces nothing, so there is nothing to back up.
    QVERIFY(!QFile::exists(bak));
    QVERIFY(saveBytes(htm, "second").ok);
    QCOMPARE(readAll(htm), QByteArray("second"));
    QCOMPARE(readAll(bak), QByteArray("first"));

    QVERIFY(writeAll(txt, "text before"));
    QVERIFY(saveBytes(txt, "text after").ok);
    // The backup of index.htm is overwritten here, because both pages use index.BAK. It holds what
    // the page saved last contained before.
    QCOMPARE(readAll(bak), QByteArray("text before"));
    QCOMPARE(readAll(htm), QByteArray("second"));
    // The page, the text and the backup: a temporary file left behind, even a hidden one, would
    // make four.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TstTextFile::failedSaveKeepsPreviousFile() {
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    const QString bak = dir.filePath(QStringLiteral("index.BAK"));
    QVERIFY(writeAll(htm, "the page"));
    QVERIFY(writeAll(bak, "the backup"));

    // A file size limit makes the write fail as a full disk would.
    const SaveResult result = [&] {
        // The 64 KiB written below exceed the limit of 4096 bytes. The limit object lives only
        // inside this lambda, so it is gone before the checks run.
        test::FileSizeLimit limit(4096);
        return saveBytes(htm, QByteArray(64 * 1024, 'x'));
    }();

    QVERIFY(!result.ok);
    QVERIFY2(!result.errorText.isEmpty(), "the user is told why");
    QCOMPARE(readAll(htm), QByteArray("the page"));
    // The old backup survives as well, so it must not be replaced before the new page has been
    // written in full.
    QCOMPARE(readAll(bak), QByteArray("the backup"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstTextFile::missingFolderCannotBeSaved() {
    QTemporaryDir dir;
    // The folder "gone" is not there, and saving does not create it.
    const QString path = dir.filePath(QStringLiteral("gone/index.htm"));
    const SaveResult result = saveBytes(path, "x");
    QVERIFY(!result.ok);
    // The message begins with the path; the reason that may follow is not fixed here.
    QVERIFY(result.errorText.startsWith(QStringLiteral("Cannot open file ") + path));
}

// Where the file system cannot create a file without a name, the new page is written under a
// hidden temporary name from the start.
void TstTextFile::saveIsDurable_data() {
    QTest::addColumn<bool>("unnamedFiles");
    QTest::newRow("unnamed temporary file") << true;
    QTest::newRow("named temporary file") << false;
}

void TstTextFile::saveIsDurable() {
    QFETCH(bool, unnamedFiles);
    QTemporaryDir dir;
    // Recorded paths are compared as text, so links on the way to the temporary folder are
    // resolved beforehand.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString htm = folder + QStringLiteral("/index.htm");
    QVERIFY(writeAll(htm, "first"));

    // The spy starts after the first version is written, so the calls it records belong to the
    // save.
    test::FileCallSpy spy;
    if (!unnamedFiles)
        spy.refuseUnnamedFiles();
    QVERIFY(saveBytes(htm, "second").ok);
    const QList<test::FileCall> calls = spy.calls();

    // Looks for the rename that ends on the page's name, the moment at which the new text replaces
    // the old.
    const auto landing = std::find_if(calls.begin(), calls.end(), [&](const test::FileCall& c) {
        return c.name == "rename" && c.otherPath == QFile::encodeName(htm);
    });
    QVERIFY2(landing != calls.end(), "the new page takes the page's name by a rename");
    // The folder is recognised by its inode number, as the recorded fsync calls are matched by
    // inode.
    struct stat folderStat {};
    QCOMPARE(::stat(QFile::encodeName(folder), &folderStat), 0);
    // Tells whether the given stretch of calls holds an fsync of that inode.
    const auto synced = [](auto from, auto to, ino_t inode) {
        return std::any_of(from, to, [&](const test::FileCall& c) {
            return c.name == "fsync" && c.inode == inode;
        });
    };
    // It must be the very file that is renamed. Otherwise a crash after the rename could leave the
    // page's name on a file whose contents never reached the disk.
    QVERIFY2(synced(calls.begin(), landing, landing->inode),
             "the new page is on disk before it takes the page's name");
    // The rename changes the folder, not the file, so without this second fsync a crash could
    // bring the old entry back.
    QVERIFY2(synced(landing + 1, calls.end(), folderStat.st_ino),
             "the folder's new entry is on disk before the save ends");
}

void TstTextFile::pageNameAlwaysHoldsAWholePage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QStringList>("filesAfter");
    QTest::addColumn<bool>("unnamedFiles");
    // Each case runs twice, with and without support for files that have no name yet.
    for (const bool unnamed : {true, false}) {
        const auto row = [&](const char* name) {
            // newRow returns a reference, which a plain auto return type would turn into a copy,
            // and QTestData cannot be copied. The lambda therefore returns a pointer that each row
            // dereferences.
            return &QTest::newRow(
                qPrintable(QString::fromLatin1(name) + (unnamed ? u", unnamed temporary file"_qs
                                                                : u", named temporary file"_qs)));
        };
        *row("plain page") << "index.htm" << QString() << "index.BAK"
                           << QStringList{"index.BAK", "index.htm"} << unnamed;
        // Its backup would be the page itself: the page is saved and keeps no backup.
        *row("page named as its backup")
            << "index.BAK" << QString() << QString() << QStringList{"index.BAK"} << unnamed;
        *row("page behind a link")
            << "index.htm"
            << "pages/real.htm"
            << "index.BAK" << QStringList{"index.BAK", "index.htm", "pages/real.htm"} << unnamed;
        *row("link named as its backup")
            << "index.BAK"
            << "real.htm" << QString() << QStringList{"index.BAK", "real.htm"} << unnamed;
    }
}

void TstTextFile::pageNameAlwaysHoldsAWholePage() {
    QFETCH(QString, page);
    QFETCH(QString, linkTo);
    QFETCH(QString, backup);
    QFETCH(QStringList, filesAfter);
    QFETCH(bool, unnamedFiles);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pages")));
    const QString path = dir.filePath(page);
    // With a link the old text goes into the file it leads to, and the page's name itself becomes
    // the link.
    QVERIFY(writeAll(dir.filePath(linkTo.isEmpty() ? page : linkTo), "old page"));
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(linkTo, path));
    if (!backup.isEmpty())
        QVERIFY(writeAll(dir.filePath(backup), "older page"));

    QStringList seen;
    {
        // Reads the page by its name at each call the spy reports. Other contents than the whole
        // old or the whole new text are noted, and so is a moment when the name is missing. They
        // are collected and compared after the save, because a failing check in here would only
        // leave the callback.
        test::FileCallSpy spy([&](const test::FileCall& call) {
            const QByteArray now = readAll(path);
            if (now != "old page" && now != "new page")
                seen.append(QString::fromUtf8(call.name + ' ' + call.path + ": " + now));
        });
        if (!unnamedFiles)
            spy.refuseUnnamedFiles();
        QVERIFY(saveBytes(path, "new page").ok);
    }
    QCOMPARE(seen.join(u'\n'), QString());
    QCOMPARE(readAll(path), QByteArray("new page"));
    // The older backup has been replaced by the text the page held before this save.
    if (!backup.isEmpty())
        QCOMPARE(readAll(dir.filePath(backup)), QByteArray("old page"));
    QCOMPARE(QFileInfo(path).isSymLink(), !linkTo.isEmpty());
    // The whole list is compared, so neither temporary files nor an unexpected backup can remain.
    QCOMPARE(filesIn(dir.path()), filesAfter);
}

void TstTextFile::saveThroughSymbolicLink_data() {
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("otherFileSystem");
    QTest::newRow("relative link") << "../pages/real.htm" << true << false;
    // An empty text stands for the target's full path, which is known only once the temporary
    // folder exists.
    QTest::newRow("absolute link") << "" << true << false;
    QTest::newRow("chain of links") << "chain.htm" << true << false;
    QTest::newRow("link to a missing page") << "../pages/real.htm" << false << false;
    QTest::newRow("link into another file system") << "" << true << true;
}

// The link stays a link and the page it leads to takes the new text; the backup sits beside
// the link, under the name the page was saved by, and nothing else appears beside the page.
void TstTextFile::saveThroughSymbolicLink() {
    QFETCH(QString, linkText);
    QFETCH(bool, targetExists);
    QFETCH(bool, otherFileSystem);
    QTemporaryDir dir;
    std::optional<QTemporaryDir> elsewhere;
    QString pages = dir.filePath(QStringLiteral("pages"));
    if (otherFileSystem) {
        // A rename cannot cross file systems, so this row needs a real second one.
        if (test::memoryFileSystem().isEmpty())
            QSKIP("No second file system");
        elsewhere.emplace(test::memoryFileSystem() + QStringLiteral("/korvel-XXXXXX"));
        QVERIFY(elsewhere->isValid());
        pages = elsewhere->path();
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pages")));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    const QString target = pages + QStringLiteral("/real.htm");
    const QString link = dir.filePath(QStringLiteral("site/index.htm"));
    if (targetExists) {
        QVERIFY(writeAll(target, "old page"));
        // Sets an explicit mode, so that both the page and its backup can be checked for keeping
        // it.
        QCOMPARE(::chmod(QFile::encodeName(target), 0640), 0);
    }
    if (linkText.isEmpty())
        linkText = target;
    // The chain runs from index.htm to chain.htm and on to ../pages/real.htm; both texts are
    // relative to the folder "site".
    if (linkText == u"chain.htm")
        QVERIFY(QFile::link(QStringLiteral("../pages/real.htm"),
                            dir.filePath(QStringLiteral("site/chain.htm"))));
    QVERIFY(QFile::link(linkText, link));

    QVERIFY(saveBytes(link, "new page").ok);

    QVERIFY(QFileInfo(link).isSymLink());
    // The link's text must be unchanged, so a relative link does not turn into an absolute one.
    QCOMPARE(linkTextOf(link), QFile::encodeName(linkText));
    QCOMPARE(readAll(target), QByteArray("new page"));
    // Exactly one file is left beside the page, so neither the backup nor a temporary file was put
    // there.
    QCOMPARE(filesIn(pages), QStringList{"real.htm"});
    const QString backup = dir.filePath(QStringLiteral("site/index.BAK"));
    // Without an old page there is nothing to keep, and readAll answers "<missing>" for the
    // backup.
    QCOMPARE(readAll(backup), QByteArray(targetExists ? "old page" : "<missing>"));
    // The backup is a file with the old text, not the link moved to another name.
    QVERIFY(!QFileInfo(backup).isSymLink());
    if (targetExists) {
        QCOMPARE(modeOf(target), 0640);
        QCOMPARE(modeOf(backup), 0640);
    }
}

void TstTextFile::linkInASharedFolder_data() {
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("othersLink");
    QTest::addColumn<bool>("othersFolder");
    QTest::addColumn<bool>("chain");
    QTest::addColumn<bool>("refused");
    // In these rows a link is refused when the folder is shared and sticky and the link belongs
    // neither to the user nor to the folder's owner. The remaining rows each change one of these
    // conditions and are followed.
    QTest::newRow("another user's link in a sticky shared folder")
        << 01777 << true << false << false << true;
    QTest::newRow("another user's link further down a chain")
        << 01777 << true << false << true << true;
    QTest::newRow("the user's own link in a sticky shared folder")
        << 01777 << false << false << false << false;
    // The link and the folder both go to the same other user here.
    QTest::newRow("the folder owner's link") << 01777 << true << true << false << false;
    QTest::newRow("another user's link in a shared folder that is not sticky")
        << 0777 << true << false << false << false;
}

// A symbolic link that another user planted in a shared folder such as /tmp is not followed,
// wherever it leads: it would let that user choose which of this user's files a save replaces.
void TstTextFile::linkInASharedFolder() {
    QFETCH(int, folderMode);
    QFETCH(bool, othersLink);
    QFETCH(bool, othersFolder);
    QFETCH(bool, chain);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    const QString page = dir.filePath(QStringLiteral("site/index.htm"));
    QVERIFY(writeAll(page, "the page"));
    const QString path = shared + QStringLiteral("/TABLE.HTM");
    // In a chain the first link is the user's own and only the second belongs to the other user,
    // so checking just the first would not be enough.
    const QString planted = chain ? shared + QStringLiteral("/next.htm") : path;
    QVERIFY(QFile::link(page, planted));
    if (chain)
        QVERIFY(QFile::link(QStringLiteral("next.htm"), path));
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    // lchown changes the link itself; chown would follow it and give away the page.
    if ((othersLink && ::lchown(QFile::encodeName(planted), other, other) != 0) ||
        (othersFolder && ::chown(QFile::encodeName(shared), other, other) != 0))
        QSKIP("Giving a file to another user takes the super-user");
    // mkdir's mode is cut by the user's mask, so the exact bits, the sticky one among them, are
    // set here.
    QCOMPARE(::chmod(QFile::encodeName(shared), mode_t(folderMode)), 0);
    const QStringList before = filesIn(shared);

    const SaveResult result = saveBytes(path, "new page");

    // A refused save leaves the page behind the link as it was, and an accepted one goes through
    // to it.
    QCOMPARE(readAll(page), QByteArray(refused ? "the page" : "new page"));
    QCOMPARE(result.ok, !refused);
    // isReadOnly has to foretell what the save did.
    QCOMPARE(isReadOnly(path), refused);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("site"))), QStringList{"index.htm"});
    // An accepted save adds a backup beside the link, so the folder's list is compared only after
    // a refusal.
    if (!refused)
        return;
    QVERIFY(result.errorText.startsWith(cannotOpenFile(path) + u"\n\n"_qs));
    QVERIFY2(result.errorText.contains(u"symbolic link"_qs), qPrintable(result.errorText));
    QCOMPARE(filesIn(shared), before);
}

void TstTextFile::saveKeepsPermissionsAndGroup_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0644") << 0644;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0755") << 0755;
}

void TstTextFile::saveKeepsPermissionsAndGroup() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    const QByteArray name = QFile::encodeName(htm);
    QVERIFY(writeAll(htm, "old page"));
    const gid_t group = otherGroup();
    // The owner's ID of -1 leaves the owner as it is, so only the group changes.
    if (group != gid_t(-1))
        QCOMPARE(::chown(name, uid_t(-1), group), 0);
    QCOMPARE(::chmod(name, mode_t(mode)), 0);

    QVERIFY(saveBytes(htm, "new page").ok);

    // The mode is checked before the test can be skipped, so it counts on systems without a second
    // group too.
    QCOMPARE(modeOf(htm), mode);
    struct stat st {};
    QCOMPARE(::stat(name, &st), 0);
    if (group == gid_t(-1))
        QSKIP("No second group to give the page");
    // A file made anew would normally get the process's own group, so the save has to set the
    // page's group itself.
    QCOMPARE(st.st_gid, group);
}

void TstTextFile::refusedSaveChangesNothing_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("error");
    // Renaming a file over the page needs write access to the folder only, so a save has to look
    // at the page itself in order to refuse.
    QTest::newRow("read-only page") << "index.htm" << EACCES;
    QTest::newRow("read-only page behind a link") << "link.htm" << EACCES;
    QTest::newRow("folder") << "pages" << EISDIR;
}

void TstTextFile::refusedSaveChangesNothing() {
    QFETCH(QString, page);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString htm = dir.filePath(QStringLiteral("index.htm"));
    QVERIFY(writeAll(htm, "the page"));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("index.BAK")), "the backup"));
    // Both possible backups exist beforehand, so replacing either one would be noticed.
    QVERIFY(writeAll(dir.filePath(QStringLiteral("link.BAK")), "the backup"));
    QVERIFY(QFile::link(QStringLiteral("index.htm"), dir.filePath(QStringLiteral("link.htm"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pages")));
    QCOMPARE(::chmod(QFile::encodeName(htm), 0444), 0);
    const QStringList before = filesIn(dir.path());

    const QString path = dir.filePath(page);
    const SaveResult result = saveBytes(path, "new page");

    QVERIFY(!result.ok);
    // The message names the path that was asked for, even when the page behind a link is the one
    // that cannot be written.
    QCOMPARE(result.errorText, cannotOpenFile(path, systemReason(error)));
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(readAll(htm), QByteArray("the page"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("index.BAK"))), QByteArray("the backup"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("link.BAK"))), QByteArray("the backup"));
    // The link and the folder must still be what they were, not replaced by a file with the new
    // text.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link.htm"))).isSymLink());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("pages"))).isDir());
}

void TstTextFile::readOnlyIsWhatSaveRefuses_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable page") << "index.htm" << false;
    QTest::newRow("read-only page") << "locked.htm" << true;
    QTest::newRow("link to a read-only page") << "link.htm" << true;
    // A page that does not exist counts as read-only, although a save could create it.
    QTest::newRow("missing page") << "gone.htm" << true;
}

void TstTextFile::readOnlyIsWhatSaveRefuses() {
    QFETCH(QString, page);
    QFETCH(bool, readOnly);
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.filePath(QStringLiteral("index.htm")), "the page"));
    const QString locked = dir.filePath(QStringLiteral("locked.htm"));
    QVERIFY(writeAll(locked, "the page"));
    QCOMPARE(::chmod(QFile::encodeName(locked), 0444), 0);
    QVERIFY(QFile::link(QStringLiteral("locked.htm"), dir.filePath(QStringLiteral("link.htm"))));

    const QString path = dir.filePath(page);
    QCOMPARE(isReadOnly(path), readOnly);
    // The missing page is left out because the two answers differ there: isReadOnly says true,
    // while a first save in an existing folder succeeds, as saveRotatesBackup shows.
    if (QFileInfo::exists(path))
        QCOMPARE(saveBytes(path, "new page").ok, !readOnly);
}

QTEST_GUILESS_MAIN(TstTextFile)
#include "tst_text_file.moc"
