/*
 * Checks how search options and past search texts are remembered, first in memory and then through
 * an INI file. remember() builds the history, writeSearchMemory() stores it under numbered keys,
 * and readSearchMemory() has to give back whatever the file could hold. The file tests work in a
 * temporary folder that goes away with the test.
 */
#include <QTemporaryDir>
#include <QTest>

#include "editor/search/search_memory.h"
#include "platform/ini_file.h"
#include "support/file_bytes.h"

using namespace korvel;

class TstSearchMemory : public QObject {
    Q_OBJECT
private slots:
    void historyIsNewestFirstOnceAndBounded();
    void keptInTheSettingsFile();
    void aShorterHistoryEndsWhereItEnds();
};

void TstSearchMemory::historyIsNewestFirstOnceAndBounded() {
    SearchMemory memory;
    memory.remember(u"a"_qs);
    memory.remember(QString());
    memory.remember(u"b"_qs);
    memory.remember(u"a"_qs);
    memory.remember(u"A"_qs);
    // The empty text adds nothing, the second "a" moves to the front instead of appearing twice,
    // and "A" is a text of its own because case counts.
    QCOMPARE(memory.history, (QStringList{u"A"_qs, u"a"_qs, u"b"_qs}));
    for (int i = 0; i < 30; ++i)
        memory.remember(QString::number(i));
    QCOMPARE(memory.history.size(), SearchMemory::historySize);
    QCOMPARE(memory.history.first(), u"29"_qs);
    // 0 to 29 go in and 10 is the oldest left, so the bound is 20.
    QCOMPARE(memory.history.last(), u"10"_qs);
}

void TstSearchMemory::keptInTheSettingsFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KORVEL.INI"));
    QVERIFY(test::writeAll(path, "[Korvel]\nHTMLColors=0\n"));
    IniFile file(path);
    QCOMPARE(readSearchMemory(file), SearchMemory());

    SearchMemory memory;
    memory.regularExpression = true;
    memory.wholeWords = true;
    // Blanks around a text, quotes and "=" are kept; what the file cannot hold is left out.
    memory.history = {u"  two blanks  "_qs, u"\"quoted\""_qs, u"a=b;c"_qs,    u"line\nbreak"_qs,
                      QString(1100, u'x'),  u"<(\\w+)>"_qs,   u"caf\u00E9"_qs};
    writeSearchMemory(file, memory);
    // Keys run from 1 to 5 without a gap although two texts in the middle are dropped, and the
    // setting already in the file stays.
    QCOMPARE(test::readAll(path),
             QByteArray("[Korvel]\nHTMLColors=0\nRegularExpression=1\nWholeWords=1\n"
                        "FindHistory1=\"  two blanks  \"\nFindHistory2=\"\"quoted\"\"\n"
                        "FindHistory3=\"a=b;c\"\nFindHistory4=\"<(\\w+)>\"\n"
                        "FindHistory5=\"caf\xC3\xA9\"\n"));
    SearchMemory stored = memory;
    // The higher index goes first: removing 3 before 4 would slide the long text to 3 and take out
    // the pattern instead.
    stored.history.removeAt(4);
    stored.history.removeAt(3);
    QCOMPARE(readSearchMemory(file), stored);
}

void TstSearchMemory::aShorterHistoryEndsWhereItEnds() {
    QTemporaryDir dir;
    IniFile file(dir.filePath(QStringLiteral("KORVEL.INI")));
    SearchMemory memory;
    memory.history = {u"a"_qs, u"b"_qs, u"c"_qs};
    writeSearchMemory(file, memory);
    memory.history = {u"d"_qs, u"line\nbreak"_qs};
    writeSearchMemory(file, memory);
    // The second and third texts of the first write must not show up again behind "d".
    QCOMPARE(readSearchMemory(file).history, QStringList{u"d"_qs});
}

QTEST_GUILESS_MAIN(TstSearchMemory)
#include "tst_search_memory.moc"
