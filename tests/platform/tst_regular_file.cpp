/*
 * Checks that openRegularFile opens regular files, directly or through a link, and refuses other
 * kinds with a reason. Each table row carries a function that sets up its case in the test's fresh
 * temporary folder and returns the path to open. Named pipes have a separate test, because there
 * the open must also not wait.
 */
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>

#include "platform/regular_file.h"
#include "support/file_bytes.h"
#include "support/named_pipe.h"

using namespace korvel;

class TstRegularFile : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void namedPipeIsRefusedWithoutWaiting();
};

using Place = std::function<QString(const QTemporaryDir&)>;

void TstRegularFile::readsOnlyRegularFiles_data() {
    // The column holds functions because the temporary folder does not exist yet when the table is
    // filled. Each lambda is wrapped in Place, since its own type would not match the column's.
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("failure");
    QTest::newRow("regular file") << Place([](const QTemporaryDir& dir) {
        test::writeAll(dir.filePath(u"a.htm"_qs), "page");
        return dir.filePath(u"a.htm"_qs);
    }) << QString();
    QTest::newRow("link to a regular file") << Place([](const QTemporaryDir& dir) {
        test::writeAll(dir.filePath(u"a.htm"_qs), "page");
        QFile::link(dir.filePath(u"a.htm"_qs), dir.filePath(u"b.htm"_qs));
        return dir.filePath(u"b.htm"_qs);
    }) << QString();
    QTest::newRow("missing") << Place([](const QTemporaryDir& dir) {
        return dir.filePath(u"gone.htm"_qs);
    }) << u"No such file or directory"_qs;
    QTest::newRow("folder") << Place([](const QTemporaryDir& dir) { return dir.path(); })
                            << u"Is a directory"_qs;
    // /dev/zero has no end, so reading it whole would never finish.
    QTest::newRow("device") << Place([](const QTemporaryDir&) { return u"/dev/zero"_qs; })
                            << u"Is a device, not a regular file"_qs;
    QTest::newRow("socket") << Place([](const QTemporaryDir& dir) {
        const QString path = dir.filePath(u"s.htm"_qs);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts out zeroed and its last byte is left alone, so the path stays
        // terminated.
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                     sizeof address.sun_path - 1);
        // Binding creates the socket's name in the folder, and closing the descriptor does not
        // remove it. Opening that name later fails with the system's own message, expected below.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
        return path;
    }) << u"No such device or address"_qs;
}

void TstRegularFile::readsOnlyRegularFiles() {
    QFETCH(Place, place);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString path = place(dir);
    QFile file;
    const OpenedFile opened = openRegularFile(file, path);
    // The reason, the result as a bool and the state of the file must agree: an empty reason goes
    // with an open file.
    QCOMPARE(opened.failure, failure);
    QCOMPARE(bool(opened), failure.isEmpty());
    QCOMPARE(file.isOpen(), failure.isEmpty());
    if (opened) {
        // Nothing changes the file in between, so the stamp taken at opening must equal one taken
        // by path now.
        QCOMPARE(opened.stamp, fileStamp(path));
        QCOMPARE(file.readAll(), QByteArray("page"));
    }
}

// Opening a named pipe to read would wait for a writer; it is refused at once.
void TstRegularFile::namedPipeIsRefusedWithoutWaiting() {
    QTemporaryDir dir;
    const test::NamedPipe pipe(dir.filePath(u"p.htm"_qs));
    QVERIFY(pipe.made());
    QFile file;
    const OpenedFile opened = openRegularFile(file, dir.filePath(u"p.htm"_qs));
    QVERIFY(!opened);
    QCOMPARE(opened.failure, u"Is a named pipe, not a regular file"_qs);
    QVERIFY(!file.isOpen());
    QVERIFY(!pipe.released());
}

QTEST_GUILESS_MAIN(TstRegularFile)
#include "tst_regular_file.moc"
