/*
 * Checks the commands that put list markup at the caret or around the selected lines. Each row
 * names a command, which run looks up and applies to a memo through verifyCommand, so text, caret
 * and a single undo step are checked together. With nothing selected the caret ends inside the new
 * list, ready for typing; otherwise it mostly ends behind it. The last test calls the bulleted
 * list directly, far beyond 16-bit positions.
 */
#include <QStringList>
#include <QTest>

#include <functional>
#include <map>

#include "editor/tags/list_commands.h"
#include "editor/tags/memo_command_rows.h"

using korvel::test::UndoStepMemo;

class TstListCommands : public QObject {
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void bulletedBeyond16BitPositions();
};

namespace {

void run(const QString& command, korvel::Memo& memo) {
    // The map is built on the first call and kept. An unknown name makes at() throw, so a
    // misspelled row cannot pass unnoticed.
    static const std::map<QString, std::function<void(korvel::Memo&)>> commands = {
        {QStringLiteral("List Item"), korvel::insertListItem},
        {QStringLiteral("Numbered"), korvel::insertNumberedList},
        {QStringLiteral("Bulleted"), korvel::insertBulletedList},
        {QStringLiteral("Definition"), korvel::insertDefinitionList},
    };
    commands.at(command)(memo);
}

} // namespace

void TstListCommands::command_data() {
    QTest::addColumn<QString>("command");
    korvel::test::addSelectionColumns();
    korvel::test::addResultColumns();

    QTest::newRow("list item deletes the selection") << "List Item"
                                                     << "one two" << 4 << 3 << "one <LI>" << 8;
    QTest::newRow("list item at the caret") << "List Item"
                                            << "ab" << 1 << 0 << "a<LI>b" << 5;

    // The caret is 1 + 4 + 2 + 4 = 11: the text before, the opening tag, the break and the item
    // tag.
    QTest::newRow("numbered, nothing selected: caret after the <LI>")
        << "Numbered"
        << "ab" << 1 << 0 << "a<OL>\r\n<LI>\r\n</OL>b" << 11;
    QTest::newRow("bulleted, nothing selected in an empty text")
        << "Bulleted"
        << "" << 0 << 0 << "<UL>\r\n<LI>\r\n</UL>" << 10;
    QTest::newRow("bulleted, two lines become two items")
        << "Bulleted"
        << "one\r\ntwo" << 0 << 8 << "<UL>\r\n<LI>one\r\n<LI>two\r\n</UL>" << 29;
    // The selection is 5 + 5 + 5 characters long and stops before the break in front of "y", which
    // therefore stays outside the list.
    QTest::newRow("bulleted, three lines inside a text")
        << "Bulleted"
        << "x\r\none\r\ntwo\r\nthree\r\ny" << 3 << 15
        << "x\r\n<UL>\r\n<LI>one\r\n<LI>two\r\n<LI>three\r\n</UL>\r\ny" << 43;
    QTest::newRow("bulleted, part of one line")
        << "Bulleted"
        << "abcdef" << 2 << 2 << "ab<UL>\r\n<LI>cd\r\n</UL>ef" << 21;
    // The break at the selection's end opens a third, empty item and is used up by the list, so
    // "rest" follows the closing tag directly.
    QTest::newRow("numbered, selection ending with a line break gets an extra <LI>")
        << "Numbered"
        << "one\r\ntwo\r\nrest" << 0 << 10 << "<OL>\r\n<LI>one\r\n<LI>two\r\n<LI>\r\n</OL>rest"
        << 35;
    // Length 9 ends behind the CR. The end moves back to 8, which leaves the whole break outside
    // and adds no empty item.
    QTest::newRow("bulleted, selection ending between CR and LF stops before the break")
        << "Bulleted"
        << "one\r\ntwo\r\nrest" << 0 << 9 << "<UL>\r\n<LI>one\r\n<LI>two\r\n</UL>\r\nrest" << 29;
    QTest::newRow("bulleted, empty lines are items too")
        << "Bulleted"
        << "a\r\n\r\nb" << 0 << 6 << "<UL>\r\n<LI>a\r\n<LI>\r\n<LI>b\r\n</UL>" << 31;

    QTest::newRow("definition, nothing selected: caret after <DT>")
        << "Definition"
        << "ab" << 1 << 0 << "a<DL><DT>\r\n<DD>\r\n</DL>b" << 9;
    // E is the selection's end, here 6. The 14 are the two opening tags (8), the break (2) and the
    // DD tag (4).
    QTest::newRow("definition, one line: the term, caret after <DD> at E + 14")
        << "Definition"
        << "a Word b" << 2 << 4 << "a <DL><DT>Word\r\n<DD>\r\n</DL> b" << 6 + 14;
    // Just the first break starts a DD; the later one stays plain text. The 19 are 8 for the
    // opening tags, 4 for DD, 2 for the last break and 5 for the closing tag.
    QTest::newRow("definition, with a line break: caret after </DL> at E + 19")
        << "Definition"
        << "term\r\nmeaning\r\nmore!" << 0 << 20 << "<DL><DT>term\r\n<DD>meaning\r\nmore!\r\n</DL>"
        << 20 + 19;
    // The selection's break already separates the term from DD, so no second one is put in
    // between.
    QTest::newRow("definition, selection ending with its only line break")
        << "Definition"
        << "term\r\nx" << 0 << 6 << "<DL><DT>term\r\n<DD>\r\n</DL>x" << 6 + 19;
}

void TstListCommands::command() {
    QFETCH(QString, command);
    korvel::test::verifyCommand([&](korvel::Memo& memo) { run(command, memo); });
}

void TstListCommands::bulletedBeyond16BitPositions() {
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QStringList head = lines.mid(0, 10000);
    const QStringList selected = lines.mid(10000);
    const QString prefix = head.join(u"\r\n") + "\r\n";
    QVERIFY(prefix.size() > 65535);

    UndoStepMemo memo(prefix + selected.join(u"\r\n") + "\r\ntail");
    // The 6 are the break and "tail", so the selection ends right behind the last selected line.
    memo.setSelection(prefix.size(), memo.textLength() - prefix.size() - 6);
    korvel::insertBulletedList(memo);

    const QString list = "<UL>\r\n<LI>" + selected.join(u"\r\n<LI>") + "\r\n</UL>";
    QCOMPARE(memo.text(), prefix + list + "\r\ntail");
    // Both sums exceed 65535, so a position cut to 16 bits would show up here.
    QCOMPARE(memo.selStart(), prefix.size() + list.size());
    QCOMPARE(memo.undoSteps(), 1);
}

QTEST_MAIN(TstListCommands)
#include "tst_list_commands.moc"
