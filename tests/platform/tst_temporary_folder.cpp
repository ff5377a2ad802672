/*
 * Checks the life of a TemporaryFolder: path() gives a private folder, makes another when the
 * first has vanished, and the destructor removes it with its contents. The folders are real, and
 * their mode and owner are read back from the system. One test gives a folder to another user,
 * which takes the super-user, and is skipped from that point otherwise.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/temporary_folder.h"
#include "support/file_bytes.h"

using namespace korvel;

namespace {

// The folder's permission bits and whether it is this user's own folder, not a link to one.
std::pair<int, bool> modeAndOwner(const QString& path) {
    struct stat st {};
    // lstat describes a link itself and not its target, so a link to the user's own folder yields
    // false. The pair for a failed call equals none that the tests expect.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, false};
    return {int(st.st_mode & 07777), S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()};
}

} // namespace

class TstTemporaryFolder : public QObject {
    Q_OBJECT
private slots:
    void folderOfItsOwnGoesWithItsOwner();
    void vanishedFolderIsMadeAgain();
    void folderThatCannotBeMadeIsEmpty();
};

void TstTemporaryFolder::folderOfItsOwnGoesWithItsOwner() {
    QTemporaryDir dir;
    // "tmp" does not exist yet, so the folder's parent has to be made too.
    const QString inside = dir.filePath(QStringLiteral("tmp"));
    QString path;
    {
        TemporaryFolder folder(inside);
        QCOMPARE(folder.inside(), inside);
        // Whatever the user's mask says, only the user may enter the folder.
        const mode_t mask = ::umask(0);
        path = folder.path();
        ::umask(mask);
        QCOMPARE(QFileInfo(path).path(), inside);
        // A mask of 0 takes no rights away, so 0700 must come from the way the folder is made.
        QCOMPARE(modeAndOwner(path), std::pair(0700, true));
        // Asking again returns the same folder as long as it exists.
        QCOMPARE(folder.path(), path);
        TemporaryFolder another(inside);
        QVERIFY(another.path() != path);
        QVERIFY(QDir(path).mkdir(QStringLiteral("sub")));
        QVERIFY(test::writeAll(path + QStringLiteral("/sub/TABLE.HTM"), "a preview"));
        // The link leads back to the outer folder. Removal has to delete the link and not follow
        // it, or the files outside would go too.
        QVERIFY(QFile::link(dir.path(), path + QStringLiteral("/link")));
    }
    QVERIFY(!QFileInfo::exists(path));
    // Both folders are gone, but the one they were made in stays.
    QCOMPARE(QDir(inside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void TstTemporaryFolder::vanishedFolderIsMadeAgain() {
    QTemporaryDir dir;
    QString taken;
    {
        TemporaryFolder folder(dir.path());
        const QString first = folder.path();
        QVERIFY(QDir(first).removeRecursively());
        const QString second = folder.path();
        QCOMPARE(modeAndOwner(second), std::pair(0700, true));

        // Another user who takes the free name does not get his folder used, nor removed.
        QVERIFY(QDir(second).removeRecursively());
        QVERIFY(QDir().mkdir(second));
        // Picks a user ID that is certainly not the one running the test.
        const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
        if (::chown(QFile::encodeName(second).constData(), other, other) != 0)
            QSKIP("Giving a folder to another user takes the super-user");
        taken = second;
        // The name exists again but belongs to someone else, so path() has to check the owner and
        // move to a new name.
        QVERIFY(folder.path() != taken);
        QCOMPARE(modeAndOwner(folder.path()), std::pair(0700, true));
    }
    // The owner is gone by now, and its destructor must have left the other user's folder alone.
    QVERIFY(QFileInfo(taken).isDir());
}

void TstTemporaryFolder::folderThatCannotBeMadeIsEmpty() {
    QTemporaryDir dir;
    QVERIFY(test::writeAll(dir.filePath(QStringLiteral("file")), ""));
    // "file" is a regular file, so no folder can be made below it. The answer is then an empty
    // path, not a folder somewhere else.
    TemporaryFolder folder(dir.filePath(QStringLiteral("file/tmp")));
    QCOMPARE(folder.path(), QString());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"file"});
}

QTEST_GUILESS_MAIN(TstTemporaryFolder)
#include "tst_temporary_folder.moc"
