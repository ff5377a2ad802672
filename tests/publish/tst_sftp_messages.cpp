/*
 * Checks the SFTP message layer on byte strings alone, with no connection. Small helpers build the
 * expected bytes independently of the code under test, and the tests compare requests with them or
 * feed them in as answers. Incomplete input has to be left for later, while input that can never
 * become valid has to throw SftpProtocolError.
 */
#include <QTest>

#include "publish/sftp/sftp_messages.h"

using namespace korvel;

namespace {

// Four bytes, highest first. The padding matters: 42 is "2a" in hex and becomes "0000002a", where
// the bare digits would give a single byte.
QByteArray u32(quint32 value) {
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(8, '0'));
}

QByteArray string(const QByteArray& bytes) {
    return u32(quint32(bytes.size())) + bytes;
}

/// A whole answer: length, type, id, body.
QByteArray reply(SftpType type, quint32 id, const QByteArray& body) {
    // The length counts the type byte and the four id bytes, hence 5, but not its own four bytes.
    return u32(quint32(5 + body.size())) + char(type) + u32(id) + body;
}

} // namespace

class TstSftpMessages : public QObject {
    Q_OBJECT
private slots:
    void requestsAreFramed();
    void repliesAreTakenWhole_data();
    void repliesAreTakenWhole();
    void impossibleLengthsAreRefused_data();
    void impossibleLengthsAreRefused();
    void statusWithAndWithoutMessage();
    void permissionsFollowSizeAndOwner();
    void cutFieldsAreRefused();
};

void TstSftpMessages::requestsAreFramed() {
    SftpRequest write(SftpType::Write, 7);
    write.add(QByteArray("h1")).add64(0x100000000ull).add("abc", 3);
    // The length is 26: type 1, id 4, "h1" with its length 6, offset 8, "abc" with its length 7.
    // The offset needs more than 32 bits, so its high word is 1 and its low word 0.
    QCOMPARE(write.bytes(), u32(1 + 4 + 6 + 8 + 7) + char(SftpType::Write) + u32(7) + string("h1") +
                                u32(1) + u32(0) + string("abc"));
    // Init has no id; the version, 3, stands in its place.
    QCOMPARE(sftpInit(), u32(5) + char(SftpType::Init) + u32(3));
}

void TstSftpMessages::repliesAreTakenWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("left");
    const QByteArray status = reply(SftpType::Status, 9, u32(0) + string("OK") + string(""));
    QTest::newRow("nothing") << QByteArray() << 0 << 0;
    QTest::newRow("part of the length") << status.left(3) << 0 << 3;
    QTest::newRow("all but the last byte") << status.chopped(1) << 0 << int(status.size() - 1);
    QTest::newRow("one whole") << status << 1 << 0;
    QTest::newRow("two and a part") << status + status + status.left(6) << 2 << 6;
}

void TstSftpMessages::repliesAreTakenWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, taken);
    QFETCH(int, left);
    int count = 0;
    // Each call removes one whole answer from bytes and returns nothing when only a part is left.
    while (const std::optional<SftpReply> reply = takeSftpReply(bytes)) {
        QCOMPARE(reply->type, SftpType::Status);
        QCOMPARE(reply->id, 9u);
        QVERIFY(readStatus(*reply).ok());
        ++count;
    }
    QCOMPARE(count, taken);
    QCOMPARE(bytes.size(), left);
}

void TstSftpMessages::impossibleLengthsAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("shorter than type and id") << u32(4) + QByteArray(4, 'x');
    // No further bytes follow, yet this must throw: waiting for the rest would never end.
    QTest::newRow("beyond any answer") << u32(0xffffffff);
}

void TstSftpMessages::impossibleLengthsAreRefused() {
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(SftpProtocolError, takeSftpReply(bytes));
}

void TstSftpMessages::statusWithAndWithoutMessage() {
    const SftpStatus full = readStatus({SftpType::Status, 1, u32(2) + string("No such file")});
    QCOMPARE(full.code, SftpCode::NoSuchFile);
    QCOMPARE(full.message, u"No such file"_qs);
    // A status that ends after its code is valid and has an empty message.
    const SftpStatus bare = readStatus({SftpType::Status, 1, u32(4)});
    QCOMPARE(bare.code, SftpCode::Failure);
    QVERIFY(bare.message.isEmpty());
    QVERIFY_THROWS_EXCEPTION(SftpProtocolError, readStatus({SftpType::Handle, 1, string("h")}));
}

void TstSftpMessages::permissionsFollowSizeAndOwner() {
    // The flags announce size, owner and permissions, so the reader must skip eight bytes of size
    // and eight of user and group ids.
    const QByteArray sized =
        u32(0x1 | 0x2 | 0x4) + u32(0) + u32(42) + u32(1000) + u32(1000) + u32(040755);
    QCOMPARE(readPermissions({SftpType::Attrs, 1, sized}), std::optional<quint32>(040755));
    QCOMPARE(readPermissions({SftpType::Attrs, 1, u32(0x1) + u32(0) + u32(42)}), std::nullopt);
}

void TstSftpMessages::cutFieldsAreRefused() {
    // A string longer than what is left of the message.
    QVERIFY_THROWS_EXCEPTION(SftpProtocolError,
                             readStatus({SftpType::Status, 1, u32(2) + u32(100) + "No"}));
    // The flag promises permissions, but the message ends before them.
    QVERIFY_THROWS_EXCEPTION(SftpProtocolError, readPermissions({SftpType::Attrs, 1, u32(0x4)}));
    // An extension name without the data that belongs to it.
    QVERIFY_THROWS_EXCEPTION(SftpProtocolError,
                             readExtensions({SftpType::Version, 3, string("posix-rename")}));
}

QTEST_GUILESS_MAIN(TstSftpMessages)
#include "tst_sftp_messages.moc"
