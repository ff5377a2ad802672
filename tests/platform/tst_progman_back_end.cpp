/*
 * Talks to the Progman back end over a DDE conversation, as a client program would, and checks the
 * menu files it leaves on disk. MenuHome joins a temporary folder, the service and one
 * conversation; its execute() and groups() each open the link, make one request and close the link
 * again. The command writer and parser are also tested by themselves, without a MenuHome. Written
 * files are compared as an exact list, and their contents go through desktop-file-validate or an
 * XML reader, so that tool has to be installed.
 */
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/desktop_menu.h"
#include "platform/progman_back_end.h"
#include "platform/progman_commands.h"

using namespace korvel;

namespace {

/// The user's menu in a temporary folder, served as "Progman".
struct MenuHome {
    // The services object takes over the back end here, so the service is in place before a test
    // opens a link.
    MenuHome() {
        services.add(u"Progman"_qs, std::make_unique<ProgmanBackEnd>(places()));
        conversation.setLink(u"Progman"_qs, u"Progman"_qs);
    }
    // These are paths only. No folder is created here, so a file found below them was written by
    // the back end.
    MenuPlaces places() const { return {dir.filePath(u"data"_qs), dir.filePath(u"config"_qs)}; }
    // False means that the link did not open or that the commands were refused. The link is closed
    // after either outcome of executeMacro, so the next call starts with a new one.
    bool execute(const QString& commands) {
        if (!conversation.openLink())
            return false;
        const bool done = conversation.executeMacro(commands);
        conversation.closeLink();
        return done;
    }
    // The two words in brackets keep a failed link and a missing answer apart from an empty
    // string, which is the valid answer of a menu without groups.
    QString groups() {
        if (!conversation.openLink())
            return u"(closed)"_qs;
        const QString answer = conversation.requestData(u"progman"_qs).value_or(u"(none)"_qs);
        conversation.closeLink();
        return answer;
    }
    /// Every file written, relative to the temporary folder, sorted.
    QStringList files() const {
        QStringList found;
        // Folders are not listed, so an empty result says that no file was written, not that no
        // folder was made.
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        // QDirIterator promises no order, and the tests compare whole lists. The sort goes by
        // character code, which puts "Read-Me.desktop" before "korvel.desktop".
        found.sort();
        return found;
    }
    QString read(const QString& relative) const {
        QFile file(dir.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The order of these members matters: the conversation is built from services, and destruction
    // runs backwards, so the conversation ends first and the folder is removed last.
    QTemporaryDir dir;
    ConversationServices services;
    DdeClientConv conversation{services};
};

/// What desktop-file-validate says about file; empty when it passes.
QString validation(const QString& file) {
    QProcess validate;
    validate.start(u"desktop-file-validate"_qs, {file});
    // This also fails when the tool cannot be started, so a missing validator shows up as a failed
    // test with its reason.
    if (!validate.waitForFinished(10000))
        return u"desktop-file-validate did not run: "_qs + validate.errorString();
    const QString said =
        QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    // Output that mentions an error counts as a failure even with exit code 0; other remarks with
    // that code are let through.
    return validate.exitCode() == 0 && !said.contains(u"error") ? QString() : said;
}

/// Checks every desktop entry and directory file of the menu with the real validator
/// and every menu file for well-formed XML.
void checkAllFiles(const MenuHome& home) {
    // A failing check returns from this helper only. The test is marked as failed, but its caller
    // goes on with the next line.
    for (const QString& file : home.files()) {
        // Skips what a test itself put into the folder, such as the "korvel" program.
        if (!file.startsWith(u"data/") && !file.startsWith(u"config/"))
            continue;
        const QString path = home.dir.filePath(file);
        if (file.endsWith(u".menu")) {
            // The reader finds a mistake only when it gets there, so the whole menu is read before
            // asking for an error. An error also makes atEnd() true, which ends the loop.
            QXmlStreamReader xml(home.read(file));
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(file + u": "_qs + xml.errorString()));
        } else {
            QCOMPARE(validation(path), QString());
        }
    }
}

} // namespace

// A test that needs a menu builds a MenuHome of its own, so no groups or files carry over from one
// test or table row to the next.
class TstProgmanBackEnd : public QObject {
    Q_OBJECT
private slots:
    void commandsQuoteWhatWouldEndThem_data();
    void commandsQuoteWhatWouldEndThem();
    void onlySpacesAndTabsAreTrimmed();
    void malformedRequestsAreRefusedWhole_data();
    void malformedRequestsAreRefusedWhole();
    void groupWithTwoItemsBecomesAMenu();
    void hostileNamesStayInTheirFiles();
    void secondRunReplacesItsItemsAndGroupsKeepTheirNames();
};

// A name holding ")" or "]" travels in quotes and comes back as one argument.
void TstProgmanBackEnd::commandsQuoteWhatWouldEndThem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringList{u"Korvel's rebuilding the web!"_qs}
                           << u"[CreateGroup(Korvel's rebuilding the web!)]"_qs;
    QTest::newRow("path and name") << QStringList{u"/opt/k/README.TXT"_qs, u"Read Me!"_qs}
                                   << u"[CreateGroup(/opt/k/README.TXT, Read Me!)]"_qs;
    QTest::newRow("closing brackets") << QStringList{u"x)][AddItem(/bin/sh)]"_qs}
                                      << u"[CreateGroup(\"x)][AddItem(/bin/sh)]\")]"_qs;
    // Inside a quoted argument a quote is written twice, and the comma no longer separates
    // arguments.
    QTest::newRow("quote and comma")
        << QStringList{u"a \"b\", c"_qs} << u"[CreateGroup(\"a \"\"b\"\", c\")]"_qs;
    // A bare argument would lose these blanks when parsed, so they force the quotes.
    QTest::newRow("edge blanks") << QStringList{u" a "_qs} << u"[CreateGroup(\" a \")]"_qs;
    // The no-break space and the ideographic space are not trimmed by the parser, so the name can
    // go without quotes.
    QTest::newRow("other blanks at the edges")
        << QStringList{u"\u00a0a\u3000"_qs} << u"[CreateGroup(\u00a0a\u3000)]"_qs;
}

// A bare argument loses the spaces and tabs around it, and nothing else.
void TstProgmanBackEnd::onlySpacesAndTabsAreTrimmed() {
    const auto parsed =
        parseProgmanCommands(u"[AddItem( \t/x/a.htm \t,\u00a0Read Me\u3000 \t)]"_qs);
    QVERIFY(parsed);
    QCOMPARE(*parsed,
             (QList<ProgmanCommand>{{u"AddItem"_qs, {u"/x/a.htm"_qs, u"\u00a0Read Me\u3000"_qs}}}));
}

void TstProgmanBackEnd::commandsQuoteWhatWouldEndThem() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, written);
    const QString command = progmanCommand(u"CreateGroup"_qs, arguments);
    QCOMPARE(command, written);
    // The command is parsed twice in a row with a line break between, so the parser has to find
    // the end of the first one and skip the break. The expected list is built as two copies of one
    // command.
    const auto parsed = parseProgmanCommands(command + u"\r\n"_qs + command);
    QVERIFY(parsed);
    QCOMPARE(*parsed, (QList<ProgmanCommand>(2, {u"CreateGroup"_qs, arguments})));
}

void TstProgmanBackEnd::malformedRequestsAreRefusedWhole_data() {
    QTest::addColumn<QString>("request");
    QTest::newRow("item before any group") << u"[AddItem(/bin/true)]"_qs;
    // The first command alone would be valid, yet no file may result from it: a request is carried
    // out whole or not at all.
    QTest::newRow("unknown command") << u"[CreateGroup(A)][DeleteGroup(A)]"_qs;
    QTest::newRow("unclosed bracket") << u"[CreateGroup(A)][AddItem(/bin/true)"_qs;
    QTest::newRow("unclosed quote") << u"[CreateGroup(\"A)]"_qs;
    QTest::newRow("text between") << u"[CreateGroup(A)] rm [AddItem(/bin/true)]"_qs;
    QTest::newRow("empty group") << u"[CreateGroup()]"_qs;
    QTest::newRow("three arguments") << u"[CreateGroup(A)][AddItem(/bin/true, a, b)]"_qs;
    // Items the menu cannot hold, after the commands that could be carried out.
    QTest::newRow("relative item") << u"[CreateGroup(A)][AddItem(bin/true)]"_qs;
    // Two good commands come before the bad one here, so the check has to cover the whole request
    // before the first file is written.
    QTest::newRow("relative item after a good one")
        << u"[CreateGroup(A)][AddItem(/bin/true)][AddItem(bin/true)]"_qs;
    QTest::newRow("control character in an item of the second group")
        << u"[CreateGroup(A)][AddItem(/bin/true)][CreateGroup(B)][AddItem(/bin/\u0001true)]"_qs;
}

void TstProgmanBackEnd::malformedRequestsAreRefusedWhole() {
    QFETCH(QString, request);
    MenuHome home;
    QVERIFY(!home.execute(request));
    QCOMPARE(home.files(), QStringList());
}

void TstProgmanBackEnd::groupWithTwoItemsBecomesAMenu() {
    MenuHome home;
    // The item can be asked for before any group exists and then gives an empty text, not
    // "(none)".
    QCOMPARE(home.groups(), QString());
    const QString program = home.dir.filePath(u"korvel"_qs);
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The program is marked executable and its entry below runs it directly, whereas README.TXT,
    // which is never created, gets an entry that opens it with xdg-open.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    file.close();
    const QString readMe = home.dir.filePath(u"README.TXT"_qs);
    // Both items go into the group named just before them. The first has no name of its own and
    // takes that of its file, "korvel".
    QVERIFY(home.execute(u"[CreateGroup(Korvel's rebuilding the web!)]\r\n[AddItem("_qs + program +
                         u")]\r\n[AddItem("_qs + readMe + u", Read Me!)]\r\n"_qs));
    // In file names each run of other characters becomes one hyphen and none is left at the end:
    // "Korvel's rebuilding the web!" gives "Korvel-s-rebuilding-the-web". The last entry is the
    // program made above.
    QCOMPARE(
        home.files(),
        (QStringList{u"config/menus/applications-merged/korvel-Korvel-s-rebuilding-the-web.menu"_qs,
                     u"data/applications/korvel-Korvel-s-rebuilding-the-web/Read-Me.desktop"_qs,
                     u"data/applications/korvel-Korvel-s-rebuilding-the-web/korvel.desktop"_qs,
                     u"data/desktop-directories/korvel-Korvel-s-rebuilding-the-web.directory"_qs,
                     u"korvel"_qs}));
    checkAllFiles(home);
    const QString items = u"data/applications/korvel-Korvel-s-rebuilding-the-web/"_qs;
    QVERIFY(home.read(items + u"korvel.desktop"_qs)
                .contains(u"\nName=korvel\nExec=\""_qs + program + u"\"\n"_qs));
    QVERIFY(home.read(items + u"Read-Me.desktop"_qs)
                .contains(u"\nName=Read Me!\nExec=xdg-open \""_qs + readMe + u"\"\n"_qs));
    const QString menu =
        home.read(u"config/menus/applications-merged/korvel-Korvel-s-rebuilding-the-web.menu"_qs);
    // A menu names its entries by desktop file ID, where the subfolder is joined to the file name
    // by a hyphen instead of a slash.
    for (const QString& id : {u"korvel-Korvel-s-rebuilding-the-web-Read-Me.desktop"_qs,
                              u"korvel-Korvel-s-rebuilding-the-web-korvel.desktop"_qs})
        QVERIFY2(menu.contains(u"<Filename>"_qs + id + u"</Filename>"_qs), qPrintable(menu));
    QVERIFY(
        menu.contains(u"<Directory>korvel-Korvel-s-rebuilding-the-web.directory</Directory>"_qs));
    // The answer holds the name as the client gave it, not the form used for files, with a line
    // break after each group.
    QCOMPARE(home.groups(), u"Korvel's rebuilding the web!\r\n"_qs);
}

// Names become file names without leaving their folders, and paths full of
// the characters an Exec line gives a meaning to still make valid entries.
void TstProgmanBackEnd::hostileNamesStayInTheirFiles() {
    MenuHome home;
    const QString oddFolder = home.dir.filePath(u"a $HOME `x` \"q\" 100% \\ (1)"_qs);
    QVERIFY(QDir().mkpath(oddFolder));
    const QString odd = oddFolder + u"/page.htm"_qs;
    const QString group = u"../../up/..\x01 tab\there\nnext"_qs;
    // progmanCommand puts quotes where they are needed, so the last group's name arrives as one
    // argument and does not become an AddItem command.
    const QString request = progmanCommand(u"CreateGroup"_qs, {group}) +
                            progmanCommand(u"AddItem"_qs, {odd, u"../x/\nName=evil"_qs}) +
                            progmanCommand(u"CreateGroup"_qs, {u"x)][AddItem(/bin/sh)]"_qs});
    QVERIFY(home.execute(request));
    // Dots, slashes and control characters at the front vanish, and those inside become hyphens:
    // "../x/", a line break and "Name=evil" give "x-Name-evil". The second group has no items and
    // so only its menu and directory files.
    QCOMPARE(home.files(),
             (QStringList{u"config/menus/applications-merged/korvel-up-tab-here-next.menu"_qs,
                          u"config/menus/applications-merged/korvel-x-AddItem-bin-sh.menu"_qs,
                          u"data/applications/korvel-up-tab-here-next/x-Name-evil.desktop"_qs,
                          u"data/desktop-directories/korvel-up-tab-here-next.directory"_qs,
                          u"data/desktop-directories/korvel-x-AddItem-bin-sh.directory"_qs}));
    checkAllFiles(home);
    // The control character and the line break each come back as one blank, while the tab is kept.
    // A line break left inside a name would read as the end of that group in this answer.
    QCOMPARE(home.groups(), u"../../up/..  tab\there next\r\nx)][AddItem(/bin/sh)]\r\n"_qs);
}

void TstProgmanBackEnd::secondRunReplacesItsItemsAndGroupsKeepTheirNames() {
    MenuHome home;
    const QString page = home.dir.filePath(u"a.htm"_qs);
    const QString twice = u"[CreateGroup(Web)][AddItem("_qs + page + u", Page)]"_qs;
    QVERIFY(home.execute(twice));
    // The same request again has to overwrite its own files: the list below holds a single
    // "Page.desktop" for the group "Web".
    QVERIFY(home.execute(twice));
    // Two names that make one file name get a file each.
    QVERIFY(home.execute(u"[CreateGroup(Web!)][AddItem("_qs + page + u", Page!)][AddItem("_qs +
                         page + u", Page?)]"_qs));
    // "Web!" shortens to "Web", which is taken by another group, so it gets "-2"; "Page!" and
    // "Page?" collide in the same way within their group.
    QCOMPARE(home.files(), (QStringList{u"config/menus/applications-merged/korvel-Web-2.menu"_qs,
                                        u"config/menus/applications-merged/korvel-Web.menu"_qs,
                                        u"data/applications/korvel-Web-2/Page-2.desktop"_qs,
                                        u"data/applications/korvel-Web-2/Page.desktop"_qs,
                                        u"data/applications/korvel-Web/Page.desktop"_qs,
                                        u"data/desktop-directories/korvel-Web-2.directory"_qs,
                                        u"data/desktop-directories/korvel-Web.directory"_qs}));
    QCOMPARE(home.groups(), u"Web\r\nWeb!\r\n"_qs);
    checkAllFiles(home);
}

QTEST_GUILESS_MAIN(TstProgmanBackEnd)
#include "tst_progman_back_end.moc"
