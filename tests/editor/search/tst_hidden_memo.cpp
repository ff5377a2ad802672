/*
 * Checks byte by byte how a HiddenMemo loads a file from disk, replaces matches in it and saves it
 * again. A table drives one test through encodings, byte order marks, line breaks and expressions,
 * while the other three cover files without a match, files that cannot be read, and text the
 * file's encoding cannot hold. The order is load, replaceFrom, then save, with fitsEncoding asked
 * before the save. Each test builds its own temporary directory and memo, so no state passes
 * between tests or table rows.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "editor/expressions/replacement_template.h"
#include "editor/search/hidden_memo.h"
#include "editor/search/search_pattern.h"
#include "support/file_bytes.h"

using namespace korvel;
using korvel::test::readAll;
using korvel::test::writeAll;

namespace {

// The third constructor argument is the expression flag, so needles built here are literal text.
SearchPattern text(const QString& needle, bool caseSensitive = true) {
    return SearchPattern(needle, caseSensitive, false, false);
}

} // namespace

class TstHiddenMemo : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the one of the same name without _data and calls it first to
    // collect the rows, so both must be renamed together.
    void replacesAndKeepsEveryOtherByte_data();
    void replacesAndKeepsEveryOtherByte();
    void fileWithoutMatchIsNotHeld();
    void unreadableFileChangesNothing();
    void windows1252FileTakesUtf8WhenItMust();
};

// Column names and types must match the QFETCH lines of the test. The count column is the number
// of replacements expected, not a limit passed in.
void TstHiddenMemo::replacesAndKeepsEveryOtherByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expression");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("UTF-8 with LF")
        << QByteArray("<b>caf\xC3\xA9</b>\n<B>x</B>\n") << "<b>" << false << false << "<STRONG>"
        << 0 << 2 << QByteArray("<STRONG>caf\xC3\xA9</b>\n<STRONG>x</B>\n");
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the letter a is one.
    QTest::newRow("UTF-8 with byte order mark and CR LF")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nb a\r\n")
        << "a" << true << false << "\xE2\x82\xAC" << 0 << 2
        << QByteArray("\xEF\xBB\xBF"
                      "\xE2\x82\xAC\r\nb \xE2\x82\xAC\r\n");
    // Only the first EF BB BF is the byte order mark. The second is a character of the text and
    // has to come back out.
    QTest::newRow("byte order mark, then a U+FEFF that opens the text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<p>old</p>") << "old" << true << false << "new" << 0
        << 1 << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<p>new</p>");
    QTest::newRow("byte order mark, then U+FEFF, a match right after it")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a\r\n")
        << "a" << true << false << "b" << 0 << 1
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "b\r\n");
    // The euro sign has a place in Windows-1252, so it is written as the single byte 80 and the
    // file need not change encoding.
    QTest::newRow("Windows-1252 stays Windows-1252")
        << QByteArray("caf\xE9 \x80\r\nold\r\n") << "old" << true << false << "new \u20AC" << 0 << 1
        << QByteArray("caf\xE9 \x80\r\nnew \x80\r\n");
    QTest::newRow("Windows-1252 bytes the code page leaves unassigned")
        << QByteArray("\x81\x8D\x8F\x90\x9D old\n") << "old" << true << false << "new" << 0 << 1
        << QByteArray("\x81\x8D\x8F\x90\x9D new\n");
    // The matches lie at 0, 2 and 4; starting at 1 skips the first and leaves two.
    QTest::newRow("from a position on")
        << QByteArray("a a a") << "a" << true << false << "b" << 1 << 2 << QByteArray("a b b");
    // The search must go on behind the inserted text, or it would find its own replacement again.
    QTest::newRow("a by aa does not loop")
        << QByteArray("a\na") << "a" << true << false << "aa" << 0 << 2 << QByteArray("aa\naa");
    QTest::newRow("mixed line breaks stay where they were")
        << QByteArray("a\r\nb\nc\r\nd\n\ne\r\n") << "b" << true << false << "bbb" << 0 << 1
        << QByteArray("a\r\nbbb\nc\r\nd\n\ne\r\n");
    // Three LF breaks stand against two CR LF ones. The replacements change the length of every
    // line, so the odd breaks must move along with the text.
    QTest::newRow("mixed line breaks, replacements before and after the odd ones")
        << QByteArray("x\nx\r\nx\nx\r\nx\n") << "x" << true << false << "yy" << 0 << 5
        << QByteArray("yy\nyy\r\nyy\nyy\r\nyy\n");
    QTest::newRow("lone CR breaks")
        << QByteArray("a\rb\r") << "b" << true << false << "c" << 0 << 1 << QByteArray("a\rc\r");
    // With one CR LF and three LF in the file, the inserted break becomes LF, although the break
    // just before the match is CR LF.
    QTest::newRow("replacement with a line break takes the usual style")
        << QByteArray("a\r\nb\nc\nd\n") << "b" << true << false << "1\n2" << 0 << 1
        << QByteArray("a\r\n1\n2\nc\nd\n");
    QTest::newRow("match over an odd line break drops it")
        << QByteArray("a\r\nb\nc\nd\n") << "a\r\nb" << true << false << "ab" << 0 << 1
        << QByteArray("ab\nc\nd\n");
    // The explicit length keeps QByteArray from stopping at the first NUL. Seven counts the six
    // bytes written plus the literal's own terminator, so the file also ends in a NUL.
    QTest::newRow("NUL and no-break space survive")
        << QByteArray("a\0b\xC2\xA0z", 7) << "z" << true << false << "y" << 0 << 1
        << QByteArray("a\0b\xC2\xA0y", 7);
    QTest::newRow("ASCII with CR LF throughout: a new line break is CR LF")
        << QByteArray("a\r\nb\r\n") << "b" << true << false << "1\n2" << 0 << 1
        << QByteArray("a\r\n1\r\n2\r\n");
    QTest::newRow("ASCII with LF throughout: a new line break is LF")
        << QByteArray("a\nb\n") << "b" << true << false << "1\n2" << 0 << 1
        << QByteArray("a\n1\n2\n");
    QTest::newRow("ASCII without line breaks: a new one is LF")
        << QByteArray("ab") << "b" << true << false << "1\r\n2" << 0 << 1 << QByteArray("a1\n2");
    QTest::newRow("ASCII opening with a lone line feed")
        << QByteArray("\nb\r\n") << "b" << true << false << "c" << 0 << 1 << QByteArray("\nc\r\n");
    QTest::newRow("ASCII ending with a lone carriage return")
        << QByteArray("b\r\na\r") << "a" << true << false << "c" << 0 << 1
        << QByteArray("b\r\nc\r");
    QTest::newRow("expression: groups, Windows-1252 kept")
        << QByteArray("caf\xE9 <B>x</b>\r\n<b>yy</B>\r\n") << "<b>([^<]*)</b>" << false << true
        << "<STRONG>\\1</STRONG>" << 0 << 2
        << QByteArray("caf\xE9 <STRONG>x</STRONG>\r\n<STRONG>yy</STRONG>\r\n");
    QTest::newRow("expression: a match across line breaks, the others kept")
        << QByteArray("<P>\n  old\n</P>\r\n<I>\n") << "<P>\\s+(\\w+)\\s+</P>" << true << true
        << "<P>$1</P>" << 0 << 1 << QByteArray("<P>old</P>\r\n<I>\n");
    QTest::newRow("expression: \\n in the replacement is the usual line break")
        << QByteArray("a b\nc\n") << " " << true << true << "\\n"
        << 0 << 1 << QByteArray("a\nb\nc\n");
    // The four matches are the ends of a, of b, of the empty line and of c. Each lands before the
    // CR, never between CR and LF.
    QTest::newRow("expression: $ before every line break and at the end")
        << QByteArray("a\r\nb\r\n\r\nc") << "$" << true << true << ";" << 0 << 4
        << QByteArray("a;\r\nb;\r\n;\r\nc;");
    QTest::newRow("expression: ^ at every line start, none after the last break")
        << QByteArray("a\nb\n") << "^" << true << true << "> " << 0 << 2
        << QByteArray("> a\n> b\n");
    // The x matches at 0, then empty matches follow at 2 and 3. One more at 1, where the first
    // match ended, would give --a-b- instead.
    QTest::newRow("expression: no empty match right after a match")
        << QByteArray("xab") << "x*" << true << true << "-" << 0 << 3 << QByteArray("-a-b-");
    QTest::newRow("expression: a lone break of another style matched as a whole")
        << QByteArray("a\r\nb\nc\r\n") << "b\\n"
        << true << true << "B" << 0 << 1 << QByteArray("a\r\nBc\r\n");
}

void TstHiddenMemo::replacesAndKeepsEveryOtherByte() {
    QFETCH(QByteArray, before);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expression);
    QFETCH(QString, replacement);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QByteArray, after);
    const SearchPattern pattern(needle, caseSensitive, expression, false);
    // References are checked against the number of groups in the pattern, so the pattern has to be
    // built first.
    const ReplacementTemplate by =
        expression ? ReplacementTemplate::withReferences(replacement, pattern.captureCount())
                   : ReplacementTemplate::plain(replacement);
    QVERIFY(by.error().isEmpty());
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(writeAll(page, before));

    HiddenMemo hidden;
    QCOMPARE(hidden.label(), u"FilenameLabel"_qs);
    QCOMPARE(hidden.load(page, pattern), HiddenMemo::Load::Loaded);
    QCOMPARE(hidden.label(), page);
    QCOMPARE(hidden.memo().selStart(), 0);
    QVERIFY(!hidden.isModified());
    QCOMPARE(hidden.replaceFrom(from, pattern, by), count);
    QCOMPARE(hidden.isModified(), count > 0);
    QVERIFY(hidden.fitsEncoding());
    QVERIFY(hidden.save().ok);
    QCOMPARE(readAll(page), after);
    // Saving leaves the earlier bytes beside the page, with the extension replaced by BAK.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("page.BAK"))), before);
}

void TstHiddenMemo::fileWithoutMatchIsNotHeld() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.htm"));
    const QString b = dir.filePath(QStringLiteral("b.htm"));
    QVERIFY(writeAll(a, "<P>the text</P>"));
    QVERIFY(writeAll(b, "<P>other</P>"));
    HiddenMemo hidden;
    QCOMPARE(hidden.load(a, text(u"TEXT"_qs, false)), HiddenMemo::Load::Loaded);
    QCOMPARE(hidden.load(b, text(u"text"_qs, false)), HiddenMemo::Load::HoldsNoMatch);
    // An expression: the literal text each of its matches holds is looked for in the bytes.
    QCOMPARE(hidden.load(b, SearchPattern(u"<P>OTH[a-z]+"_qs, false, true, false)),
             HiddenMemo::Load::Loaded);
    QCOMPARE(hidden.load(a, SearchPattern(u"<P>OTH[a-z]+"_qs, true, true, true)),
             HiddenMemo::Load::HoldsNoMatch);
    // This pattern has no fixed literal to look for, so the file is loaded although it contains no
    // digit. Loaded therefore does not promise a match.
    QCOMPARE(hidden.load(a, SearchPattern(u"[0-9]+"_qs, true, true, false)),
             HiddenMemo::Load::Loaded);
    // The memo still holds a.htm here; a load that ends in HoldsNoMatch empties it and resets the
    // label.
    QCOMPARE(hidden.load(b, text(u"text"_qs, false)), HiddenMemo::Load::HoldsNoMatch);
    QCOMPARE(hidden.label(), u"FilenameLabel"_qs);
    QVERIFY(!hidden.holdsFile());
    QCOMPARE(hidden.memo().textLength(), 0);
}

// Unlike HoldsNoMatch, a Failed load must leave the file held before, with its label and text, in
// place.
void TstHiddenMemo::unreadableFileChangesNothing() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.htm"));
    QVERIFY(writeAll(a, "text"));
    HiddenMemo hidden;
    QCOMPARE(hidden.load(a, text(u"text"_qs)), HiddenMemo::Load::Loaded);
    QCOMPARE(hidden.load(dir.filePath(QStringLiteral("gone.htm")), text(u"text"_qs)),
             HiddenMemo::Load::Failed);
    QCOMPARE(hidden.load(dir.path(), text(u"text"_qs)), HiddenMemo::Load::Failed);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so load
    // must fail without blocking.
    const QString pipe = dir.filePath(QStringLiteral("pipe.htm"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(hidden.load(pipe, text(u"text"_qs)), HiddenMemo::Load::Failed);
    // Reading /dev/zero never reaches an end, so the link has to be turned down rather than read
    // through.
    const QString device = dir.filePath(QStringLiteral("zero.htm"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    QCOMPARE(hidden.load(device, text(u"text"_qs)), HiddenMemo::Load::Failed);
    QCOMPARE(hidden.label(), a);
    QCOMPARE(hidden.memo().text(), u"text"_qs);
}

void TstHiddenMemo::windows1252FileTakesUtf8WhenItMust() {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    QVERIFY(writeAll(page, "caf\xE9 X\n"));
    HiddenMemo hidden;
    QCOMPARE(hidden.load(page, text(u"x"_qs, false)), HiddenMemo::Load::Loaded);
    // U+0100 has no byte in Windows-1252. The replacement itself still goes through; the conflict
    // shows only in fitsEncoding and save.
    hidden.replaceFrom(0, text(u"x"_qs, false),
                       ReplacementTemplate::plain(QStringLiteral("\u0100")));
    QVERIFY(!hidden.fitsEncoding());
    QVERIFY(!hidden.save().ok);
    // The refused save must not have touched the file.
    QCOMPARE(readAll(page), QByteArray("caf\xE9 X\n"));
    // The change of encoding is a separate call by the user of the memo. After it the old E9 is
    // written as C3 A9 too, since the whole file is converted.
    hidden.switchToUtf8();
    QVERIFY(hidden.save().ok);
    QCOMPARE(readAll(page), QByteArray("caf\xC3\xA9 \xC4\x80\n"));
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstHiddenMemo)
#include "tst_hidden_memo.moc"
