/*
 * Runs runAssembly, which joins a header, a range of body files and a tail into one page, on real
 * files in a temporary folder. Fixture builds the folders and a definition that works as it
 * stands; a test then changes a field or a file, calls run and compares the page, the backup, the
 * fields or the messages. RecordingUser takes the place of the person at the screen, with the
 * answers queued before the run. Since a part by default holds its own file name, the bytes of the
 * page show which parts were joined and in what order.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <sys/stat.h>

#include "platform/text_file.h"
#include "projects/file_assembly.h"
#include "support/file_bytes.h"
#include "support/named_pipe.h"

using namespace korvel;
using korvel::test::readAll;
using korvel::test::writeAll;

namespace {

/// The user as a run sees it: records what it is told ("error: text"), answers the questions
/// from a queue, and may act on the files while a question is on the screen.
class RecordingUser final : public AssemblyUser {
public:
    void error(const QString& text) override { said << u"error: "_qs + text; }
    void warn(const QString& text) override { said << u"warning: "_qs + text; }
    void inform(const QString& text) override { said << u"information: "_qs + text; }
    // Records the question first, then runs whileAsked, then answers, so a test can change files
    // after the run's checks and before it goes on. With the queue empty the answer is No, and
    // takeFirst, which needs a list that is not empty, is not reached. A question no test planned
    // for thus cannot carry a run forward.
    bool ask(const QString& text, QuestionLook look) override {
        said << (look == QuestionLook::Error ? u"error question: "_qs : u"confirmation: "_qs) +
                    text;
        if (whileAsked)
            whileAsked();
        return !answers.isEmpty() && answers.takeFirst();
    }

    QStringList said;
    QList<bool> answers;
    std::function<void()> whileAsked;
};

/// A site root and a parts directory holding head.cmp, tail.cmp and body01.cmp to body12.cmp
/// (each holding its own name and a line break), with the example definition over them.
struct Fixture {
    // The default range body01 to body09 leaves body10, body11 and body12 outside, so the joined
    // page also shows that the upper bound holds. The target is written with the Project_Root
    // prefix and lands in the site folder.
    Fixture() {
        QDir(dir.path()).mkpath(u"site"_qs);
        QDir(dir.path()).mkpath(u"parts"_qs);
        part(u"head.cmp"_qs);
        part(u"tail.cmp"_qs);
        for (int n = 1; n <= 12; ++n)
            part(u"body%1.cmp"_qs.arg(n, 2, 10, QChar(u'0')));
        fields = {parts(u"head.cmp"_qs),
                  parts({}),
                  u"body01"_qs,
                  u"cmp"_qs,
                  u"body09"_qs,
                  parts(u"tail.cmp"_qs),
                  u"Project_Root:\\index.htm"_qs};
    }

    QString parts(const QString& name) const {
        return dir.filePath(u"parts"_qs) + (name.isEmpty() ? QString() : u'/' + name);
    }
    QString site(const QString& name) const { return dir.filePath(u"site/"_qs + name); }
    // Null bytes, the default, mean the name and a line break; an empty array that is not null
    // would write an empty file. A failed QVERIFY marks the test as failed but leaves only this
    // helper, not its caller.
    void part(const QString& name, const QByteArray& bytes = {}) const {
        QVERIFY(writeAll(parts(name), bytes.isNull() ? name.toUtf8() + "\r\n" : bytes));
    }
    /// The bytes of the named parts, joined.
    static QByteArray joined(const QStringList& names) {
        QByteArray bytes;
        for (const QString& name : names)
            bytes += name.toUtf8() + "\r\n";
        return bytes;
    }

    // Gives the path of the page written, or no value when the run ended without one. The run
    // works on fields itself, so a swap or a reset target can be read there afterwards.
    std::optional<QString> run() { return runAssembly(fields, dir.filePath(u"site"_qs), user); }

    QTemporaryDir dir;
    AssemblyDefinition fields;
    RecordingUser user;
};

QStringList bodies(int from, int to) {
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << u"body%1.cmp"_qs.arg(n, 2, 10, QChar(u'0'));
    return names;
}

} // namespace

class TstFileAssembly : public QObject {
    Q_OBJECT
private slots:
    void joinsHeaderBodiesAndTailKeepingABackup();
    void bodyFilesInRange_data();
    void bodyFilesInRange();
    void headerAndTailMayBeLeftEmpty();
    void swapQuestion_data();
    void swapQuestion();
    void failureEndsTheRunWritingNothing_data();
    void failureEndsTheRunWritingNothing();
    void noBodyFileInRangeStillJoinsHeaderAndTail();
    void readOnlyTargetIsKept();
    void partThatCannotBeOpenedLeavesThePreviousPage_data();
    void partThatCannotBeOpenedLeavesThePreviousPage();
    void targetsInRoot_data();
    void targetsInRoot();
};

void TstFileAssembly::joinsHeaderBodiesAndTailKeepingABackup() {
    Fixture f;
    // The page in place becomes the backup, and the older backup is lost. The backup's name is the
    // page's with BAK as its extension.
    QVERIFY(writeAll(f.site(u"index.htm"_qs), "old page"));
    QVERIFY(writeAll(f.site(u"index.BAK"_qs), "older page"));
    QCOMPARE(f.run(), f.site(u"index.htm"_qs));
    QCOMPARE(f.user.said, QStringList());
    QCOMPARE(
        readAll(f.site(u"index.htm"_qs)),
        Fixture::joined(QStringList{u"head.cmp"_qs} + bodies(1, 9) + QStringList{u"tail.cmp"_qs}));
    QCOMPARE(readAll(f.site(u"index.BAK"_qs)), QByteArray("old page"));
}

void TstFileAssembly::bodyFilesInRange_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("joined");
    // As text, 1, 10 and 2 all lie between 1 and 9, and 10 comes before 2; compared as numbers, 10
    // would be left out.
    QTest::newRow("names compare as text, not as numbers")
        << QStringList{u"1.cmp"_qs, u"2.cmp"_qs, u"10.cmp"_qs} << u"1"_qs << u"9"_qs
        << QStringList{u"1.cmp"_qs, u"10.cmp"_qs, u"2.cmp"_qs};
    // The parts hold their names as spelt here, so the expected bytes also show that the files are
    // opened under their own spelling. BODY10 lies above body09 and drops out.
    QTest::newRow("upper-case names match the lower-case bounds")
        << QStringList{u"BODY01.CMP"_qs, u"Body02.Cmp"_qs, u"BODY10.CMP"_qs} << u"body01"_qs
        << u"body09"_qs << QStringList{u"BODY01.CMP"_qs, u"Body02.Cmp"_qs};
    QTest::newRow("bounds typed in upper case")
        << QStringList{u"body01.cmp"_qs, u"body02.cmp"_qs} << u"BODY02"_qs << u"BODY09"_qs
        << QStringList{u"body02.cmp"_qs};
    // A slash at the end asks for a folder instead of a file. body05.cmpx shows that the extension
    // has to match whole, not just at its start.
    QTest::newRow("other extensions, hidden files and folders are left out")
        << QStringList{u"body01.cmp"_qs,  u"body02.txt"_qs,  u".body03.cmp"_qs,
                       u"body04.cmp/"_qs, u"body05.cmpx"_qs, u"body06.cmp"_qs}
        << u"body01"_qs << u"body09"_qs << QStringList{u"body01.cmp"_qs, u"body06.cmp"_qs};
    QTest::newRow("one file when From equals To")
        << QStringList{u"body01.cmp"_qs, u"body02.cmp"_qs, u"body03.cmp"_qs} << u"body02"_qs
        << u"body02"_qs << QStringList{u"body02.cmp"_qs};
}

void TstFileAssembly::bodyFilesInRange() {
    QFETCH(QStringList, files);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, joined);
    Fixture f;
    // The fixture's own parts could fall into the ranges too, so the folder is emptied. That
    // removes head.cmp and tail.cmp as well, and a header or tail that is named but absent ends
    // the run, hence the fields cleared below.
    QDir(f.parts({})).removeRecursively();
    QDir().mkpath(f.parts({}));
    for (const QString& file : files) {
        if (file.endsWith(u'/'))
            QDir().mkpath(f.parts(file));
        else
            f.part(file);
    }
    f.fields.header.clear();
    f.fields.tail.clear();
    f.fields.from = from;
    f.fields.to = to;
    QVERIFY(f.run());
    QCOMPARE(f.user.said, QStringList());
    QCOMPARE(readAll(f.site(u"index.htm"_qs)), Fixture::joined(joined));
}

void TstFileAssembly::headerAndTailMayBeLeftEmpty() {
    Fixture f;
    f.fields.tail.clear();
    QVERIFY(f.run());
    QCOMPARE(readAll(f.site(u"index.htm"_qs)),
             Fixture::joined(QStringList{u"head.cmp"_qs} + bodies(1, 9)));
    f.fields.header.clear();
    QVERIFY(f.run());
    QCOMPARE(readAll(f.site(u"index.htm"_qs)), Fixture::joined(bodies(1, 9)));
    QCOMPARE(f.user.said, QStringList());
}

void TstFileAssembly::swapQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes swaps and runs") << true;
    QTest::newRow("No ends the run") << false;
}

void TstFileAssembly::swapQuestion() {
    QFETCH(bool, yes);
    Fixture f;
    f.fields.from = u"body05"_qs;
    f.fields.to = u"body02"_qs;
    f.user.answers = {yes};
    QCOMPARE(f.run().has_value(), yes);
    QCOMPARE(
        f.user.said,
        QStringList{u"error question: The filename specified under body to is smaller than "
                    "the one specified under body from. Do you want to swap these values?"_qs});
    // Yes exchanges the two fields themselves, so 05 to 02 becomes 02 to 05 and four bodies are
    // joined. No leaves From as typed and writes no page.
    if (yes) {
        QCOMPARE(f.fields.from, u"body02"_qs);
        QCOMPARE(f.fields.to, u"body05"_qs);
        QCOMPARE(readAll(f.site(u"index.htm"_qs)),
                 Fixture::joined(QStringList{u"head.cmp"_qs} + bodies(2, 5) +
                                 QStringList{u"tail.cmp"_qs}));
    } else {
        QCOMPARE(f.fields.from, u"body05"_qs);
        QVERIFY(!QFile::exists(f.site(u"index.htm"_qs)));
    }
}

void TstFileAssembly::failureEndsTheRunWritingNothing_data() {
    // The expected messages contain paths in a folder that exists only once the test has built its
    // Fixture, so a row carries functions rather than ready text.
    QTest::addColumn<std::function<void(Fixture&)>>("setUp");
    QTest::addColumn<std::function<QStringList(const Fixture&)>>("said");
    QTest::addColumn<QString>("targetAfter");
    const QString index = u"Project_Root:\\index.htm"_qs;
    const QString reset = u"Project_Root:\\"_qs;
    const QString prefixError =
        u"error: You need to use the Project_Root as root for your target HTML file."_qs;
    using SetUp = std::function<void(Fixture&)>;
    using Said = std::function<QStringList(const Fixture&)>;
    // The wrapping in SetUp and Said matters: a bare lambda has a type of its own, which would not
    // match the type the column was declared with.
    QTest::newRow("header missing") << SetUp([](Fixture& f) {
        f.fields.header = f.parts(u"nohead.cmp"_qs);
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: "_qs + f.parts(u"nohead.cmp"_qs) + u" does not exist."_qs};
    }) << index;
    QTest::newRow("header is a folder")
        << SetUp([](Fixture& f) { f.fields.header = f.parts({}); }) << Said([](const Fixture& f) {
               return QStringList{u"error: "_qs + f.parts({}) + u" does not exist."_qs};
           })
        << index;
    QTest::newRow("body directory missing") << SetUp([](Fixture& f) {
        f.fields.directory = f.parts(u"none"_qs);
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: "_qs + f.parts(u"none"_qs) + u" does not exist."_qs};
    }) << index;
    QTest::newRow("body directory empty")
        << SetUp([](Fixture& f) { f.fields.directory.clear(); })
        << Said([](const Fixture&) { return QStringList{u"error:  does not exist."_qs}; }) << index;
    // With From equal to To that one file has to exist, and the message names it without its
    // extension.
    QTest::newRow("From equals To and that file is missing") << SetUp([](Fixture& f) {
        f.fields.from = f.fields.to = u"body13"_qs;
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: "_qs + f.parts(u"body13"_qs) + u" does not exist."_qs};
    }) << index;
    // Two empty names are equal too, so the outcome is that of the row above: the folder, a slash
    // and an empty name.
    QTest::newRow("From and To both empty") << SetUp([](Fixture& f) {
        f.fields.from = f.fields.to = QString();
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: "_qs + f.parts({}) + u"/ does not exist."_qs};
    }) << index;
    QTest::newRow("tail missing") << SetUp([](Fixture& f) {
        f.fields.tail = f.parts(u"notail.cmp"_qs);
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: "_qs + f.parts(u"notail.cmp"_qs) + u" does nog exist."_qs};
    }) << index;
    // A target refused for its prefix or for leaving the root is reset to the prefix alone; the
    // other failures leave the field as it was typed.
    QTest::newRow("target without the root prefix")
        << SetUp([](Fixture& f) { f.fields.target = u"index.htm"_qs; })
        << Said([=](const Fixture&) { return QStringList{prefixError}; }) << reset;
    QTest::newRow("target climbing out of the root")
        << SetUp([](Fixture& f) { f.fields.target = u"Project_Root:\\..\\index.htm"_qs; })
        << Said([=](const Fixture&) { return QStringList{prefixError}; }) << reset;
    // The prefix is right here, so the field is kept. The run does not create the folder, as the
    // empty site folder checked afterwards shows.
    QTest::newRow("target directory missing") << SetUp([](Fixture& f) {
        f.fields.target = u"Project_Root:\\new\\index.htm"_qs;
    }) << Said([](const Fixture& f) {
        return QStringList{u"error: There is no "_qs + f.site(u"new/"_qs) +
                           u". Look into the target HTML filename."_qs};
    }) << u"Project_Root:\\new\\index.htm"_qs;
    // x01 sorts after body12, so no body file reaches From. Answering No ends the run with no
    // further message.
    QTest::newRow("no body file at or above From, answered No") << SetUp([](Fixture& f) {
        f.fields.from = u"x01"_qs;
        f.fields.to = u"x09"_qs;
        f.user.answers = {false};
    }) << Said([](const Fixture&) {
        return QStringList{u"confirmation: There are no body files available in the "
                           "requested range. Proceed anyway?"_qs};
    }) << index;
}

void TstFileAssembly::failureEndsTheRunWritingNothing() {
    QFETCH(std::function<void(Fixture&)>, setUp);
    QFETCH(std::function<QStringList(const Fixture&)>, said);
    QFETCH(QString, targetAfter);
    Fixture f;
    setUp(f);
    QVERIFY(!f.run());
    QCOMPARE(f.user.said, said(f));
    QCOMPARE(f.fields.target, targetAfter);
    // Hidden files are included so that a half-written page under a hidden name would be noticed;
    // the check after this one looks for stray files beside the two folders.
    QCOMPARE(QDir(f.site({})).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList());
}

void TstFileAssembly::noBodyFileInRangeStillJoinsHeaderAndTail() {
    Fixture f;
    f.fields.from = u"x01"_qs;
    f.fields.to = u"x09"_qs;
    f.user.answers = {true};
    QVERIFY(f.run());
    QCOMPARE(f.user.said,
             (QStringList{u"confirmation: There are no body files available in the requested "
                          "range. Proceed anyway?"_qs,
                          u"information: There were no body files in the specified range"_qs}));
    QCOMPARE(readAll(f.site(u"index.htm"_qs)), Fixture::joined({u"head.cmp"_qs, u"tail.cmp"_qs}));
}

void TstFileAssembly::readOnlyTargetIsKept() {
    Fixture f;
    const QString page = f.site(u"index.htm"_qs);
    QVERIFY(writeAll(page, "old page"));
    // Mode 0444 takes away the right to write. The run then warns twice, returns no path and makes
    // no backup either.
    QCOMPARE(::chmod(QFile::encodeName(page).constData(), 0444), 0);
    QVERIFY(!f.run());
    QCOMPARE(f.user.said,
             (QStringList{u"warning: index.htm is read only."_qs,
                          u"warning: "_qs + page + u" is read-only. No backup can be made"_qs}));
    QCOMPARE(readAll(page), QByteArray("old page"));
    QVERIFY(!QFile::exists(f.site(u"index.BAK"_qs)));
}

void TstFileAssembly::partThatCannotBeOpenedLeavesThePreviousPage_data() {
    QTest::addColumn<bool>("pipe");
    QTest::newRow("part removed") << false;
    QTest::newRow("part replaced by a named pipe") << true;
}

// A part that vanishes after the checks (here while the swap question is on the screen)
// cannot be opened: the page and its backup stay as they were, and no half-built page is left.
// A named pipe in its place is refused too, without waiting for a writer.
void TstFileAssembly::partThatCannotBeOpenedLeavesThePreviousPage() {
    QFETCH(bool, pipe);
    Fixture f;
    QVERIFY(writeAll(f.site(u"index.htm"_qs), "old page"));
    QVERIFY(writeAll(f.site(u"index.BAK"_qs), "older page"));
    // The reversed range is there to bring up the swap question, the moment at which whileAsked
    // acts. Once swapped, the range 01 to 09 has the lost body05 in its middle, with parts before
    // it that can still be read.
    f.fields.from = u"body09"_qs;
    f.fields.to = u"body01"_qs;
    f.user.answers = {true};
    const QString part = f.parts(u"body05.cmp"_qs);
    // Filled only in the row with the pipe, and kept until the test ends, so the pipe is still
    // there when the run tries to open the part.
    std::optional<test::NamedPipe> named;
    f.user.whileAsked = [&] {
        QFile::remove(part);
        if (pipe)
            named.emplace(part);
    };
    QVERIFY(!f.run());
    QCOMPARE(f.user.said.size(), 2);
    QVERIFY2(f.user.said[1].startsWith(u"error: Cannot open file "_qs + part),
             qPrintable(f.user.said[1]));
    // For the pipe the whole message is compared; for a removed part only its start is, as the
    // test does not fix the reason given.
    if (named) {
        QCOMPARE(f.user.said[1],
                 u"error: "_qs + cannotOpenFile(part, u"Is a named pipe, not a regular file"_qs));
        QVERIFY(!named->released());
    }
    QCOMPARE(readAll(f.site(u"index.htm"_qs)), QByteArray("old page"));
    QCOMPARE(readAll(f.site(u"index.BAK"_qs)), QByteArray("older page"));
    QCOMPARE(QDir(f.site({})).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"index.BAK"_qs, u"index.htm"_qs}));
}

void TstFileAssembly::targetsInRoot_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("inRoot");
    QTest::newRow("a page") << u"Project_Root:\\pages\\index.htm"_qs << true;
    QTest::newRow("prefix in any case") << u"PROJECT_ROOT:\\index.htm"_qs << true;
    QTest::newRow("the prefix alone") << u"Project_Root:\\"_qs << true;
    QTest::newRow("no prefix") << u"index.htm"_qs << false;
    QTest::newRow("prefix without its backslash") << u"Project_Root:index.htm"_qs << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("climbing out") << u"Project_Root:\\..\\x.htm"_qs << false;
    // Followed step by step, a goes down one level, the first .. returns to the root and the
    // second leaves it.
    QTest::newRow("climbing out further in") << u"Project_Root:\\a\\..\\..\\x.htm"_qs << false;
    QTest::newRow("climbing out with slashes") << u"Project_Root:\\a/../../x.htm"_qs << false;
    QTest::newRow("absolute below the prefix") << u"Project_Root:\\/etc/x.htm"_qs << false;
    // Only a path element that is exactly .. climbs; two dots inside a name do not.
    QTest::newRow("dots in a name") << u"Project_Root:\\a..b\\x.htm"_qs << true;
}

void TstFileAssembly::targetsInRoot() {
    QFETCH(QString, target);
    QFETCH(bool, inRoot);
    QCOMPARE(korvel::targetInRoot(target), inRoot);
}

QTEST_GUILESS_MAIN(TstFileAssembly)
#include "tst_file_assembly.moc"
