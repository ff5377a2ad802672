/*
 * Drives UploadLists through short scripts of steps and checks what it then shows, and checks how
 * an FTP address is split into server and port. A list is filled from entries, which yields items:
 * all files first, then one for each directory that holds files; choosing an item decides which
 * files are visible. Rows given to remove() and reasonOf() count in that visible list, so their
 * meaning changes with the chosen item. A separate test follows the reason for each upload through
 * the same views.
 */
#include <QTest>

#include "entry_texts.h"
#include "publish/ftp_address.h"
#include "publish/upload_lists.h"

using namespace korvel;
using korvel::test::entriesOf;
using korvel::test::textsOf;

namespace {

/// Runs one step on the lists: "choose N", "show N", "add ENTRY", "remove ROW",
/// "refuse ROW" (a remove that finds no such line), "stored ENTRY" or "drop"
/// (the items left without files).
void run(UploadLists& lists, const QString& step) {
    // The first word picks the step; the argument is all the text after the first space, so an
    // entry with spaces in its name stays whole. A failed QVERIFY or QFAIL leaves only this
    // function, and the remaining steps still run.
    const QString word = step.section(u' ', 0, 0);
    const QString argument = step.section(u' ', 1);
    if (word == u"choose")
        lists.choose(argument.toInt());
    else if (word == u"show")
        lists.show(argument.toInt());
    else if (word == u"add")
        lists.add(entriesOf({argument}).first());
    else if (word == u"remove")
        QVERIFY(lists.remove(argument.toInt()));
    else if (word == u"refuse")
        QVERIFY(!lists.remove(argument.toInt()));
    else if (word == u"stored")
        lists.takeStored(entriesOf({argument}).first());
    else if (word == u"drop")
        lists.dropEmptyItems();
    else
        QFAIL(qPrintable(step));
}

} // namespace

class TstUploadLists : public QObject {
    Q_OBJECT
private slots:
    void listsFollowTheirRules_data();
    void listsFollowTheirRules();
    void reasonsGoWithTheirFiles();
    void ftpAddressNamesItsPort_data();
    void ftpAddressNamesItsPort();
};

void TstUploadLists::listsFollowTheirRules_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("items");
    // Index into items, with 0 for all files. It is a position, so it changes when an item before
    // the shown one goes.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("full");

    const QStringList site{u"index.htm"_qs, u"pages\\news.htm"_qs, u"pages\\a.htm"_qs,
                           u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs};
    // a\b\y.htm gives one item for its own directory and none for a alone. The choose steps below
    // use the positions in this list: 1 is the root, 2 pages, 3 img and 4 a\b.
    const QStringList allItems{u"all files"_qs, u"root:\\"_qs, u"root:\\pages\\"_qs,
                               u"root:\\img\\"_qs, u"root:\\a\\b\\"_qs};

    QTest::newRow("shown first: every entry, items in order of first occurrence")
        << site << QStringList() << allItems << 0 << site << site;
    QTest::newRow("a directory item shows the bare names of its files")
        << site << QStringList{u"choose 2"_qs} << allItems << 2
        << QStringList{u"news.htm"_qs, u"a.htm"_qs} << site;
    QTest::newRow("the root item shows the root's files")
        << site << QStringList{u"choose 1"_qs} << allItems << 1 << QStringList{u"index.htm"_qs}
        << site;
    // takeStored() empties the root item and a\b here but leaves them standing; dropEmptyItems()
    // clears such items in a step of its own, as a later row does.
    QTest::newRow("a file stored leaves both lists; its item stays")
        << site << QStringList{u"choose 4"_qs, u"stored a\\b\\y.htm"_qs, u"stored index.htm"_qs}
        << allItems << 4 << QStringList()
        << QStringList{u"pages\\news.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs};
    QTest::newRow("a file stored leaves the visible line that shows it")
        << site << QStringList{u"stored pages\\a.htm"_qs} << allItems << 0
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs}
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs};
    QTest::newRow("items left without files go; all files is shown when the shown one goes")
        << site
        << QStringList{u"choose 4"_qs, u"stored a\\b\\y.htm"_qs, u"stored index.htm"_qs, u"drop"_qs}
        << QStringList{u"all files"_qs, u"root:\\pages\\"_qs, u"root:\\img\\"_qs} << 0
        << QStringList{u"pages\\news.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs}
        << QStringList{u"pages\\news.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs};
    // The root item is dropped from in front of img, so the chosen index moves from 3 to 2 while
    // the same directory stays in view.
    QTest::newRow("the item shown stays when others go")
        << site << QStringList{u"choose 3"_qs, u"stored index.htm"_qs, u"drop"_qs}
        << QStringList{u"all files"_qs, u"root:\\pages\\"_qs, u"root:\\img\\"_qs,
                       u"root:\\a\\b\\"_qs}
        << 2 << QStringList{u"x.gif"_qs} << site.mid(1);
    QTest::newRow("add into a known directory shows that directory")
        << site << QStringList{u"add pages\\b.htm"_qs} << allItems << 2
        << QStringList{u"news.htm"_qs, u"a.htm"_qs, u"b.htm"_qs}
        << site + QStringList{u"pages\\b.htm"_qs};
    // The five items before it hold indexes 0 to 4, so the new one is 5, and it is shown at once.
    QTest::newRow("add into a new directory appends its item")
        << site << QStringList{u"add css\\s.css"_qs} << allItems + QStringList{u"root:\\css\\"_qs}
        << 5 << QStringList{u"s.css"_qs} << site + QStringList{u"css\\s.css"_qs};
    QTest::newRow("a second add of the same file lists it twice")
        << QStringList{u"index.htm"_qs} << QStringList{u"add index.htm"_qs}
        << QStringList{u"all files"_qs, u"root:\\"_qs} << 1
        << QStringList{u"index.htm"_qs, u"index.htm"_qs}
        << QStringList{u"index.htm"_qs, u"index.htm"_qs};
    QTest::newRow("remove under all files keeps an item with files left")
        << site << QStringList{u"remove 1"_qs} << allItems << 0
        << QStringList{u"index.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs}
        << QStringList{u"index.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs};
    // Unlike a stored file, a removed one takes its emptied item along without a drop step.
    QTest::newRow("remove under all files of a directory's last file drops its item")
        << site << QStringList{u"remove 3"_qs}
        << QStringList{u"all files"_qs, u"root:\\"_qs, u"root:\\pages\\"_qs, u"root:\\a\\b\\"_qs}
        << 0
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"pages\\a.htm"_qs,
                       u"a\\b\\y.htm"_qs}
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"pages\\a.htm"_qs,
                       u"a\\b\\y.htm"_qs};
    // Row 1 of the pages view is a.htm, but row 1 of the full list is pages\news.htm. The row has
    // to be traced to its own entry, or the wrong file would leave the upload.
    QTest::newRow("remove in a directory takes its whole entry out of the full list")
        << site << QStringList{u"choose 2"_qs, u"remove 1"_qs} << allItems << 2
        << QStringList{u"news.htm"_qs}
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"img\\x.gif"_qs, u"a\\b\\y.htm"_qs};
    QTest::newRow("remove of a directory's last file there drops the item, all files shown")
        << site << QStringList{u"choose 4"_qs, u"remove 0"_qs}
        << QStringList{u"all files"_qs, u"root:\\"_qs, u"root:\\pages\\"_qs, u"root:\\img\\"_qs}
        << 0
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"pages\\a.htm"_qs, u"img\\x.gif"_qs}
        << QStringList{u"index.htm"_qs, u"pages\\news.htm"_qs, u"pages\\a.htm"_qs,
                       u"img\\x.gif"_qs};
    QTest::newRow("remove of the root's only file in the root view")
        << site << QStringList{u"choose 1"_qs, u"remove 0"_qs}
        << QStringList{u"all files"_qs, u"root:\\pages\\"_qs, u"root:\\img\\"_qs,
                       u"root:\\a\\b\\"_qs}
        << 0 << site.mid(1) << site.mid(1);
    QTest::newRow("remove of one of two equal lines takes the first")
        << QStringList{u"x.htm"_qs, u"x.htm"_qs} << QStringList{u"remove 1"_qs}
        << QStringList{u"all files"_qs, u"root:\\"_qs} << 0 << QStringList{u"x.htm"_qs}
        << QStringList{u"x.htm"_qs};
    // Five lines are visible, rows 0 to 4, so -1 and 5 are the nearest rows outside on either
    // side.
    QTest::newRow("remove of no line changes nothing")
        << site << QStringList{u"refuse -1"_qs, u"refuse 5"_qs} << allItems << 0 << site << site;
    QTest::newRow("nothing to upload: all files alone")
        << QStringList() << QStringList() << QStringList{u"all files"_qs} << 0 << QStringList()
        << QStringList();
}

void TstUploadLists::listsFollowTheirRules() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, steps);
    UploadLists lists;
    lists.fill(entriesOf(entries));
    for (const QString& step : steps)
        run(lists, step);
    QTEST(lists.items(), "items");
    QTEST(lists.chosen(), "chosen");
    QTEST(lists.visible(), "visible");
    QTEST(textsOf(lists.full()), "full");
}

void TstUploadLists::reasonsGoWithTheirFiles() {
    const QList<ProjectEntry> entries = entriesOf({u"a.htm"_qs, u"pics\\b.gif"_qs, u"c.css"_qs});
    UploadLists lists;
    lists.fill(QList<ListedFile>{{entries[0], UploadReason::SavedHere},
                                 {entries[1], UploadReason::ChangedOnDisk},
                                 {entries[2], UploadReason::New}});
    // add() switches the view to the directory of the new file, which would show a.htm, c.css and
    // d.htm only. Choosing 0 brings all four files back before their reasons are read.
    lists.add(entriesOf({u"d.htm"_qs}).first());
    lists.choose(0);
    QList<UploadReason> reasons;
    for (int row = 0; row < lists.visible().size(); ++row)
        reasons << lists.reasonOf(row);
    QCOMPARE(reasons, (QList<UploadReason>{UploadReason::SavedHere, UploadReason::ChangedOnDisk,
                                           UploadReason::New, UploadReason::AddedHere}));
    // The items are now all files, the root and pics. Row 0 is b.gif in this view but a.htm in the
    // full list, so the answer ChangedOnDisk, not SavedHere, shows that reasonOf() goes by the
    // visible row.
    lists.choose(2);
    QCOMPARE(lists.visible(), QStringList{u"b.gif"_qs});
    QCOMPARE(lists.reasonOf(0), UploadReason::ChangedOnDisk);
}

void TstUploadLists::ftpAddressNamesItsPort_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    // When the text after the colon is no valid port, the whole address is kept as the server and
    // the port is 21, as for an address without one.
    QTest::newRow("name") << u"ftp.example.com"_qs << u"ftp.example.com"_qs << 21;
    QTest::newRow("address and port") << u"127.0.0.1:2121"_qs << u"127.0.0.1"_qs << 2121;
    QTest::newRow("highest port") << u"host:65535"_qs << u"host"_qs << 65535;
    QTest::newRow("port 0 is none") << u"host:0"_qs << u"host:0"_qs << 21;
    // 65536 is one more than 16 bits can hold and would wrap to 0 if it were cut to size before
    // the range check.
    QTest::newRow("beyond the ports") << u"host:65536"_qs << u"host:65536"_qs << 21;
    // toInt() would accept +21 as 21; the expected result asks for digits alone.
    QTest::newRow("sign") << u"host:+21"_qs << u"host:+21"_qs << 21;
    QTest::newRow("no digits") << u"host:"_qs << u"host:"_qs << 21;
    QTest::newRow("colon first") << u":21"_qs << u":21"_qs << 21;
}

void TstUploadLists::ftpAddressNamesItsPort() {
    QFETCH(QString, address);
    const FtpAddress split = splitFtpAddress(address);
    QTEST(split.server, "server");
    // QTEST needs the type of the column, which is int, so the port is converted.
    QTEST(int(split.port), "port");
}

QTEST_GUILESS_MAIN(TstUploadLists)
#include "tst_upload_lists.moc"
