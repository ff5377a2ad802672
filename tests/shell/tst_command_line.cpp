/*
 * Feeds argument lists to parseCommandLine and checks the CommandLine that comes back: its action,
 * and the files, site root or message that belong to it. The calls go through parsed(), which sets
 * the working directory to /work and replaces the disk by a fixed list of two names, so the
 * results depend on the arguments alone. Each kind of outcome has a table and a test that reads
 * it: files to open, a site check, help or version, and refusals.
 */
#include <QTest>

#include "shell/command_line.h"

using namespace korvel;

// Makes the list known as a metatype, which is how addColumn and QFETCH handle the values of a
// column.
Q_DECLARE_METATYPE(QList<FileToOpen>)

namespace {

// Files that exist for the table below, as absolute paths.
const QStringList existing{u"/work/page.htm:120"_qs, u"/work/+7"_qs};

// The existing names are absolute, so the parser must resolve an argument before asking:
// page.htm:120 is found only as /work/page.htm:120.
CommandLine parsed(const QStringList& arguments) {
    return parseCommandLine(arguments, u"/work"_qs,
                            [](const QString& path) { return existing.contains(path); });
}

} // namespace

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void filesToOpen_data();
    void filesToOpen();
    void checkSite_data();
    void checkSite();
    void helpAndVersionStop_data();
    void helpAndVersionStop();
    void refusals_data();
    void refusals();
};

void TstCommandLine::filesToOpen_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<FileToOpen>>("files");
    QTest::addColumn<bool>("newWindow");
    using Files = QList<FileToOpen>;
    // The number beside each path is the line to go to, and 0 means that no line was asked for.
    QTest::newRow("nothing") << QStringList{} << Files{} << false;
    // None of these names is in the list of existing files, yet all three are passed on; parsing
    // does not require a file to exist.
    QTest::newRow("relative and absolute paths")
        << QStringList{u"page.htm"_qs, u"../site/a.htm"_qs, u"/srv/b.htm"_qs}
        << Files{{u"/work/page.htm"_qs, 0}, {u"/site/a.htm"_qs, 0}, {u"/srv/b.htm"_qs, 0}} << false;
    QTest::newRow("file address, escapes decoded")
        << QStringList{u"file:///home/ann/My%20Site/index.htm"_qs}
        << Files{{u"/home/ann/My Site/index.htm"_qs, 0}} << false;
    QTest::newRow("file address of localhost")
        << QStringList{u"file://localhost/srv/a.htm"_qs} << Files{{u"/srv/a.htm"_qs, 0}} << false;
    QTest::newRow("name:line") << QStringList{u"news.htm:42"_qs}
                               << Files{{u"/work/news.htm"_qs, 42}} << false;
    // An existing file wins over the split: the whole argument stays the name and the line stays
    // 0.
    QTest::newRow("existing file named like name:line")
        << QStringList{u"page.htm:120"_qs} << Files{{u"/work/page.htm:120"_qs, 0}} << false;
    // The first file uses up the line, so b.htm is back at 0.
    QTest::newRow("+line before the file, for that file only")
        << QStringList{u"+120"_qs, u"a.htm"_qs, u"b.htm"_qs}
        << Files{{u"/work/a.htm"_qs, 120}, {u"/work/b.htm"_qs, 0}} << false;
    // The result is 1 and not 0, which would read as no line at all.
    QTest::newRow("+0 is the first line")
        << QStringList{u"+0"_qs, u"a.htm"_qs} << Files{{u"/work/a.htm"_qs, 1}} << false;
    // /work/+7 exists, so the argument is a file and not a line for the next one.
    QTest::newRow("existing file named +7")
        << QStringList{u"+7"_qs} << Files{{u"/work/+7"_qs, 0}} << false;
    QTest::newRow("a colon without a number stays in the name")
        << QStringList{u"notes:draft.htm"_qs} << Files{{u"/work/notes:draft.htm"_qs, 0}} << false;
    QTest::newRow("new window") << QStringList{u"--new-window"_qs, u"a.htm"_qs}
                                << Files{{u"/work/a.htm"_qs, 0}} << true;
    QTest::newRow("after --, options are files")
        << QStringList{u"--"_qs, u"--help"_qs, u"-x"_qs}
        << Files{{u"/work/--help"_qs, 0}, {u"/work/-x"_qs, 0}} << false;
    // The value after -platform must be skipped with it, or offscreen would turn up as
    // /work/offscreen. The other two options take nothing from the next argument, so a.htm must
    // remain.
    QTest::newRow("toolkit options and their values are passed over")
        << QStringList{u"-platform"_qs, u"offscreen"_qs, u"--style=fusion"_qs, u"-reverse"_qs,
                       u"a.htm"_qs}
        << Files{{u"/work/a.htm"_qs, 0}} << false;
    QTest::newRow("a lone dash is a name")
        << QStringList{u"-"_qs} << Files{{u"/work/-"_qs, 0}} << false;
}

void TstCommandLine::filesToOpen() {
    QFETCH(QStringList, arguments);
    QFETCH(QList<FileToOpen>, files);
    QFETCH(bool, newWindow);
    const CommandLine line = parsed(arguments);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.files, files);
    QCOMPARE(line.newWindow, newWindow);
}

void TstCommandLine::checkSite_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("root");
    QTest::newRow("relative folder")
        << QStringList{u"--check-site"_qs, u"site"_qs} << u"/work/site"_qs;
    QTest::newRow("joined, with a trailing slash")
        << QStringList{u"--check-site=/srv/site/"_qs} << u"/srv/site"_qs;
    // The dot gives the working directory itself, without a trailing "/." in the root.
    QTest::newRow("beside toolkit options")
        << QStringList{u"-platform"_qs, u"offscreen"_qs, u"--check-site"_qs, u"."_qs}
        << u"/work"_qs;
}

void TstCommandLine::checkSite() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, root);
    const CommandLine line = parsed(arguments);
    QCOMPARE(line.action, CommandLine::Action::CheckSite);
    QCOMPARE(line.siteRoot, root);
    // The folder to check must not be listed as a file to open as well.
    QVERIFY(line.files.isEmpty());
}

void TstCommandLine::helpAndVersionStop_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::newRow("--help") << QStringList{u"--help"_qs} << int(CommandLine::Action::Help);
    // The file read before -h is dropped too: helpAndVersionStop expects an empty list of files.
    QTest::newRow("-h after a file")
        << QStringList{u"a.htm"_qs, u"-h"_qs} << int(CommandLine::Action::Help);
    QTest::newRow("--version") << QStringList{u"--version"_qs} << int(CommandLine::Action::Version);
}

void TstCommandLine::helpAndVersionStop() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    const CommandLine line = parsed(arguments);
    QCOMPARE(int(line.action), action);
    QVERIFY(line.files.isEmpty());
}

void TstCommandLine::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown long option")
        << QStringList{u"--frobnicate"_qs} << u"korvel: unknown option '--frobnicate'"_qs;
    QTest::newRow("unknown short option")
        << QStringList{u"-x"_qs, u"a.htm"_qs} << u"korvel: unknown option '-x'"_qs;
    QTest::newRow("web address") << QStringList{u"http://example.com/"_qs}
                                 << u"korvel: 'http://example.com/' is not a file on this "
                                    "computer"_qs;
    // Only a file address without a host or with localhost, as in filesToOpen_data, leads to a
    // path.
    QTest::newRow("file address of another host")
        << QStringList{u"file://server/share/a.htm"_qs}
        << u"korvel: 'file://server/share/a.htm' is not a file on this computer"_qs;
    QTest::newRow("toolkit option without its value")
        << QStringList{u"-style"_qs} << u"korvel: option '-style' needs a value"_qs;
    // No /work/+3 exists, so this is a line number, and no file follows to use it.
    QTest::newRow("+line at the end") << QStringList{u"a.htm"_qs, u"+3"_qs}
                                      << u"korvel: '+3' names no file to open at that line"_qs;
    QTest::newRow("site check without a folder")
        << QStringList{u"--check-site"_qs} << u"korvel: --check-site takes one folder"_qs;
    QTest::newRow("site check with an empty folder")
        << QStringList{u"--check-site="_qs} << u"korvel: --check-site takes one folder"_qs;
    // The separate and the joined spelling count together, so the second folder is one too many.
    QTest::newRow("two site checks")
        << QStringList{u"--check-site"_qs, u"a"_qs, u"--check-site=b"_qs}
        << u"korvel: --check-site takes one folder"_qs;
    QTest::newRow("site check and a file to open")
        << QStringList{u"--check-site"_qs, u"site"_qs, u"a.htm"_qs}
        << u"korvel: --check-site opens no file"_qs;
}

void TstCommandLine::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CommandLine line = parsed(arguments);
    QCOMPARE(line.action, CommandLine::Action::Refuse);
    // The reason stands in the first line and the hint at the end, so the table needs to hold the
    // reason only.
    QCOMPARE(line.message.section(u'\n', 0, 0), message);
    QVERIFY(line.message.endsWith(u"Try 'korvel --help' for more information."_qs));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_command_line.moc"
