// Opens a large page in a document window, inserts a character and saves it,
// printing each step's time and the peak memory, next to the same one-line edit made by
// `LC_ALL=C sed`; then types keys into it. One measurement per process, so that each peak is
// its own:
//   bench_large_page editor <page> [rounds]
//                                    open, insert a character at the start of the middle line,
//                                    save; every option off, then every option on; best of
//                                    rounds (5) interleaved with sed making the same edit, with
//                                    and without an fsync of its output, each round on a fresh
//                                    copy of <page> with a backup to replace; then keys typed
//   bench_large_page wrap <page>     open, switch word wrap on, type a key
//   bench_large_page windows <page>  memory of 100 windows showing <page>
//   bench_large_page plain <page>    read and write the bytes, nothing else
//   bench_large_page lines <page>    keys typed into <page>, and into its bytes
//                                    broken into lines as long as a window shows
//                                    whole, into lines of 1 MB and into one line
//   bench_large_page tags <page>     50 keys of tags typed into <page> (a coloured one, up to
//                                    4 MB), completion, the matching tag, line numbers and
//                                    folding on, each key until its events are over; then
//                                    typed with pauses into <page> with some words misspelt,
//                                    spell checking on too, each key until painted
//   bench_large_page spelling <page> keys typed with pauses into <page> with some
//                                    words misspelt, spell checking off and on
// Every option of the document window is on but in editor's first row. Modes the editor mode
// runs itself in: editor-round <page> <line> on|off, editor-keys <page>.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/page/soft_breaks.h"
#include "editor/spelling/spell_checker.h"
#include "platform/temporary_folder.h"
#include "quiet_asker.h"
#include "shell/frame_form.h"

namespace {

/// The most this process has held in memory. Not getrusage's, which keeps the peak of the
/// process that started this program when this one was spawned.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Multiplies the second field of statm, the resident pages, by the page size: 25600 pages of 4096
// bytes make 100 MB. Unlike the peak, this figure can fall again. It is 0 if statm cannot be
// opened or parsed.
double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Reading the timer also restarts it, so consecutive calls time adjoining steps; whatever runs
// between two calls, printing included, counts towards the second.
double seconds(QElapsedTimer& timer) {
    const double s = timer.nsecsElapsed() / 1e9;
    timer.restart();
    return s;
}

void report(const char* step, double s) {
    std::printf("%-28s %8.3f s   peak %7.1f MB\n", step, s, peakMegabytes());
}

int plain(const QString& page, const QString& copy) {
    QElapsedTimer timer;
    timer.start();
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    // Closing flushes QFile's buffer to the system before the clock is read; it does not wait for
    // the disk.
    out.close();
    report("plain read + write", seconds(timer));
    return 0;
}

/// A keystroke as the window system delivers it, until it is painted; with idle, until the
/// work it left for the event loop is done too.
double typeKey(korvel::MemoEditor& memo, QChar character = u'x', bool idle = false) {
    QElapsedTimer timer;
    timer.start();
    const int key = character.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&memo, &press);
    QApplication::sendEvent(&memo, &release);
    if (idle)
        QApplication::processEvents();
    memo.viewport()->repaint();
    return seconds(timer);
}

/// Prints the slowest and the mean of 20 keys typed from caret on, and
/// returns the mean.
double reportKeys(const char* step, korvel::TEditForm& form, qsizetype caret) {
    double slowest = 0;
    double sum = 0;
    for (int i = 0; i < 20; ++i) {
        form.memo().setCaret(caret + i);
        const double s = typeKey(form.memoControl());
        slowest = std::max(slowest, s);
        sum += s;
    }
    std::printf("%-28s %8.2f ms slowest, %.2f ms mean of 20", step, slowest * 1e3, sum / 20 * 1e3);
    return sum / 20;
}

struct Editor {
    korvel::TemporaryFolder temporaries;
    korvel::bench::QuietAsker asker;
    korvel::TFrameForm frame;

    explicit Editor(const QString& home)
        : temporaries(home + QStringLiteral("/tmp"))
        , frame({home, temporaries, asker, korvel::PathPolicy(), korvel::BrowserEnvironment()}) {
        frame.resize(900, 700);
        frame.show();
        QApplication::processEvents();
    }

    korvel::TEditForm& open(const QString& page) {
        frame.openPlainFile(page);
        korvel::TEditForm& form = *frame.activeChild();
        form.memoControl().viewport()->repaint();
        QApplication::processEvents();
        return form;
    }
};

/// Open, the edit and save, in seconds, and the peak in MB, of one round in its own process.
struct Round {
    double open = 0;
    double insert = 0;
    double save = 0;
    double peak = 0;

    double total() const { return open + insert + save; }
};

/// The start of line (from 0) of the page in the window, as a position of the text.
qsizetype lineStart(korvel::TEditForm& form, qsizetype line) {
    korvel::MemoEditor& editor = form.memoControl();
    return editor.utf16Position(editor.send(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
}

/// One round of the editor: opens page, puts an "x" at the start of line (from 0), saves it;
/// prints "round <open> <insert> <save> <peak>".
int editorRound(const QString& page, qsizetype line, const QString& home) {
    Editor editor(home);
    QElapsedTimer timer;
    timer.start();
    korvel::TEditForm& form = editor.open(page);
    Round round;
    round.open = seconds(timer);
    form.memo().setCaret(lineStart(form, line));
    form.memo().replaceSelection(QStringLiteral("x"));
    form.memoControl().viewport()->repaint();
    round.insert = seconds(timer);
    if (!form.Save1Click())
        return 1;
    round.save = seconds(timer);
    round.peak = peakMegabytes();
    std::printf("round %.6f %.6f %.6f %.3f\n", round.open, round.insert, round.save, round.peak);
    return 0;
}

/// Keys typed into page: the first after opening, then 20 in the middle and 20 at the end.
int editorKeys(const QString& page, const QString& home) {
    Editor editor(home);
    korvel::TEditForm& form = editor.open(page);
    std::printf("%-28s %8.2f ms\n", "first key after opening", typeKey(form.memoControl()) * 1e3);
    korvel::Memo& memo = form.memo();
    reportKeys("keys in the middle", form, memo.textLength() / 2);
    std::printf("\n");
    reportKeys("keys at the end", form, memo.textLength());
    std::printf("\n");
    memo.setModified(false);
    return 0;
}

/// Runs args[0] with args, its standard output to the file output; the seconds from its start
/// until it has ended, or a negative number when it did not end well.
double run(const QList<QByteArray>& args, const QByteArray& output,
           const QList<QByteArray>& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& variable : extraEnvironment)
        envp.push_back(const_cast<char*>(variable.constData()));
    for (char** variable = environ; *variable; ++variable)
        envp.push_back(*variable);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return seconds(timer);
}

/// The seconds an fsync of the file at path takes, or a negative number when it fails.
double fsyncFile(const QByteArray& path) {
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced ? seconds(timer) : -1;
}

bool holds(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

/// A fresh copy of page at work, and another as its backup, which the save replaces as every
/// save after the first does; no file at edited; nothing left to write back, so that no round
/// pays for another's.
bool freshCopy(const QString& page, const QString& work, const QString& backup,
               const QString& edited) {
    for (const QString& path : {work, backup, edited})
        if (QFile::exists(path) && !QFile::remove(path))
            return false;
    if (!QFile::copy(page, work) || !QFile::copy(page, backup))
        return false;
    const int fd = ::open(QFile::encodeName(work).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

/// The editor's open, edit and save of page against sed making the same edit, best of rounds
/// interleaved: every option off, and every option on (colours and wrapping as a page of its
/// size has them); each page written, sed's too, is checked byte for byte, and the backup
/// against page. Then keys typed with every option on.
int editor(const QString& page, const QByteArray& self, int rounds) {
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    in.close();
    const qsizetype lines = bytes.count('\n') + 1;
    const qsizetype line = lines / 2; // from 0; sed counts from 1
    qsizetype start = 0;
    for (qsizetype n = 0; n < line; ++n)
        start = bytes.indexOf('\n', start) + 1;
    const QByteArray expected = QByteArray(bytes).insert(start, 'x');
    QTemporaryDir home;
    const QString work = home.filePath(QStringLiteral("work.htm"));
    const QString backup = home.filePath(QStringLiteral("work.BAK"));
    const QString edited = home.filePath(QStringLiteral("sed.htm"));
    const QByteArray output = QFile::encodeName(home.filePath(QStringLiteral("output.txt")));
    const QByteArray edit = QByteArray::number(line + 1) + "s/^/x/";
    const QList<QByteArray> sed = {"sed", edit, QFile::encodeName(work)};

    double sedBest = 1e9;
    double sedSyncedBest = 1e9;
    std::array<Round, 2> best;
    best.fill({1e9, 0, 0, 0});
    double peak = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (turn + r) % 3; // 0: sed, 1: options off, 2: options on
            if (!freshCopy(page, work, backup, edited))
                return 1;
            if (which == 0) {
                const double s = run(sed, QFile::encodeName(edited), {"LC_ALL=C"});
                const double synced = fsyncFile(QFile::encodeName(edited));
                if (s < 0 || synced < 0 || !holds(edited, expected))
                    return 1;
                sedBest = std::min(sedBest, s);
                sedSyncedBest = std::min(sedSyncedBest, s + synced);
                continue;
            }
            const QByteArray options = which == 1 ? "off" : "on";
            if (run({self, "editor-round", QFile::encodeName(work), QByteArray::number(line),
                     options},
                    output) < 0)
                return 1;
            QFile figures(QFile::decodeName(output));
            Round round;
            if (!figures.open(QIODevice::ReadOnly) ||
                std::sscanf(figures.readAll().constData(), "round %lf %lf %lf %lf", &round.open,
                            &round.insert, &round.save, &round.peak) != 4)
                return 1;
            Round& kept = best[std::size_t(which - 1)];
            if (round.total() < kept.total())
                kept = round;
            peak = std::max(peak, round.peak);
            if (!holds(work, expected) || !holds(backup, bytes)) {
                std::fprintf(stderr, "the saved page or its backup is not what it should be\n");
                return 1;
            }
        }
    }
    const double megabytes = bytes.size() / double(1 << 20);
    std::printf("%.1f MB, %lld lines; best of %d rounds\n", megabytes, qlonglong(lines), rounds);
    std::printf("%-34s %8.3f s\n", "sed", sedBest);
    std::printf("%-34s %8.3f s\n", "sed, then fsync of its output", sedSyncedBest);
    const char* steps[] = {"every option off", "every option on"};
    for (std::size_t i = 0; i < best.size(); ++i) {
        const Round& round = best[i];
        std::printf("%-34s %8.3f s = open %.3f + insert %.3f + save %.3f; %.2fx sed, %.2fx sed "
                    "with fsync; peak %.1f MB, %.2fx the page\n",
                    steps[i], round.total(), round.open, round.insert, round.save,
                    round.total() / sedBest, round.total() / sedSyncedBest, round.peak,
                    round.peak / megabytes);
    }
    std::printf("%-34s %8.1f MB, %.2fx the page\n", "highest peak of any round", peak,
                peak / megabytes);
    std::fflush(stdout);
    if (!freshCopy(page, work, backup, edited) ||
        run({self, "editor-keys", QFile::encodeName(work)}, output) < 0)
        return 1;
    QFile keys(QFile::decodeName(output));
    if (!keys.open(QIODevice::ReadOnly))
        return 1;
    std::printf("%s", keys.readAll().constData());
    return 0;
}

/// bytes with every line break taken out, then one put in after every
/// lineBytes bytes, as pages made by a minifier are.
QByteArray inLinesOf(QByteArray bytes, qsizetype lineBytes) {
    bytes.replace("\r\n", " ");
    bytes.replace('\n', ' ');
    QByteArray lines;
    lines.reserve(bytes.size() + bytes.size() / lineBytes * 2 + 2);
    for (qsizetype at = 0; at < bytes.size(); at += lineBytes) {
        lines += QByteArrayView(bytes).sliced(at, std::min(lineBytes, bytes.size() - at));
        lines += "\r\n";
    }
    return lines;
}

/// Keys typed in the middle of the page and of the same bytes in long
/// lines, each beside the keys in the page's own lines.
int lines(const QString& page, const QString& home) {
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    struct Variant {
        const char* step;
        QByteArray bytes;
    };
    const Variant variants[] = {
        {"keys in the page's lines", bytes},
        {"keys in lines of 4 KB", inLinesOf(bytes, korvel::LineCut().longest)},
        {"keys in lines of 1 MB", inLinesOf(bytes, 1 << 20)},
        {"keys in one line", inLinesOf(bytes, bytes.size())},
    };
    Editor editor(home);
    double peer = 0;
    for (const Variant& variant : variants) {
        const QString path = QDir(home).filePath(QStringLiteral("lines.htm"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(variant.bytes) != variant.bytes.size())
            return 1;
        out.close();
        korvel::TEditForm& form = editor.open(path);
        typeKey(form.memoControl());
        const double mean = reportKeys(variant.step, form, form.memo().textLength() / 2);
        if (peer == 0)
            peer = mean;
        std::printf(", %.1fx the page's lines\n", mean / peer);
        form.memo().setModified(false);
        form.close();
        QApplication::processEvents();
    }
    return 0;
}

/// Runs the event loop, and whatever work it has, until due on clock.
void runUntil(const QElapsedTimer& clock, qint64 due) {
    const qint64 left = due - clock.nsecsElapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(left / 1000000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Tags typed a key at a time: the completion list opens and narrows, "</" completes, ">"
/// brings an end tag, the matching tag is looked for. 50 keys.
const QString tagKeys = QStringLiteral("<td class=\"x\">ab</<ul><li>one<li>two</<b>y</<p>z</");

/// keys typed from caret on as a user types them: bursts and pauses, some as long as the pause
/// after which the words on screen are checked. A key's time runs from when it is due until
/// its events are over and it is painted, so that the work the event loop is doing when it
/// comes counts too. Prints the slowest and the mean, and returns the slowest.
double reportPausedKeys(const char* step, korvel::TEditForm& form, qsizetype caret,
                        const QString& keys) {
    form.memo().setCaret(caret);
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    double slowest = 0;
    double sum = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        due += (i % 2 ? 40 : 240 + 2 * (i % 15)) * qint64(1000000);
        runUntil(clock, due);
        typeKey(form.memoControl(), keys[i], true);
        const double s = (clock.nsecsElapsed() - due) / 1e9;
        slowest = std::max(slowest, s);
        sum += s;
    }
    std::printf("%-40s %8.2f ms slowest, %.2f ms mean of %lld", step, slowest * 1e3,
                sum / keys.size() * 1e3, qlonglong(keys.size()));
    return slowest;
}

/// A copy of page in home with some of its words misspelt.
QString misspeltCopy(const QString& page, const QString& home) {
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    bytes.replace("river", "rivre").replace("station", "staton").replace("summer", "sumer");
    const QString path = QDir(home).filePath(QStringLiteral("spelling.htm"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

/// Opens path, unwrapped if asked, and waits until the dictionary is read and the window's
/// wrapping and the marks of its first screen are done.
korvel::TEditForm& openAndSettle(Editor& editor, const QString& path, bool unwrap) {
    korvel::TEditForm& form = editor.open(path);
    if (unwrap && form.memoControl().isWrapped())
        form.WordWrap1Click();
    korvel::SpellChecker& checker = editor.frame.spellChecker();
    QElapsedTimer clock;
    clock.start();
    while (checker.isChecking() && !checker.isReady() && clock.elapsed() < 10000)
        runUntil(clock, clock.nsecsElapsed() + 10000000);
    runUntil(clock, clock.nsecsElapsed() + 2000000000LL);
    return form;
}

/// Tags typed in the middle of a coloured page: back to back, each key until its events are
/// over; then as a user types them (see reportPausedKeys) into the page with some words
/// misspelt, with spell checking on too, as it opens (wrapped up to 1 MB) and unwrapped.
int tags(const QString& page, const QString& home) {
    Editor editor(home);
    {
        korvel::TEditForm& form = editor.open(page);
        if (!form.memoControl().isColoured()) {
            std::fprintf(stderr, "%s is not coloured: take a page of at most 4 MB\n",
                         qPrintable(page));
            return 1;
        }
        form.memo().setCaret(form.memo().textLength() / 2);
        double slowest = 0;
        double sum = 0;
        for (const QChar key : tagKeys) {
            const double s = typeKey(form.memoControl(), key, true);
            slowest = std::max(slowest, s);
            sum += s;
        }
        std::printf("%-40s %8.2f ms slowest, %.2f ms mean of %lld\n", "keys of tags, aids on",
                    slowest * 1e3, sum / tagKeys.size() * 1e3, qlonglong(tagKeys.size()));
        form.memo().setModified(false);
        form.close();
        QApplication::processEvents();
    }
    const QString path = misspeltCopy(page, home);
    if (path.isEmpty())
        return 1;
    for (const bool unwrap : {false, true}) {
        korvel::TEditForm& form = openAndSettle(editor, path, unwrap);
        const QByteArray step = QByteArray("paused, spelling on too, ") +
                                (form.memoControl().isWrapped() ? "wrapped" : "unwrapped");
        reportPausedKeys(step.constData(), form, form.memo().textLength() / 2, tagKeys);
        std::printf("\n");
        form.memo().setModified(false);
        form.close();
        QApplication::processEvents();
    }
    return 0;
}

/// Keys typed into the page with some of its words misspelt, spell checking
/// off, then on; as the page opens (wrapped up to 1 MB), then unwrapped.
int spelling(const QString& page, const QString& home) {
    const QString path = misspeltCopy(page, home);
    if (path.isEmpty())
        return 1;
    Editor editor(home);
    korvel::SpellChecker& checker = editor.frame.spellChecker();
    for (const bool unwrap : {false, true}) {
        double peer = 0;
        for (const bool on : {false, true}) {
            checker.setChecking(on);
            korvel::TEditForm& form = openAndSettle(editor, path, unwrap);
            if (!form.memoControl().isColoured())
                return 1;
            const QByteArray step =
                QByteArray(form.memoControl().isWrapped() ? "wrapped" : "unwrapped") +
                ", spelling " + (on ? "on" : "off");
            const double slowest = reportPausedKeys(
                step.constData(), form, form.memo().textLength() / 2, QString(50, u'x'));
            if (!on)
                peer = slowest;
            std::printf(", %.2fx spelling off\n", slowest / peer);
            form.memo().setModified(false);
            form.close();
            QApplication::processEvents();
        }
    }
    return 0;
}

int wrap(const QString& page, const QString& home) {
    Editor editor(home);
    QElapsedTimer timer;
    timer.start();
    korvel::TEditForm& form = editor.open(page);
    report("open until shown", seconds(timer));
    form.WordWrap1Click();
    form.memoControl().viewport()->repaint();
    QApplication::processEvents();
    report("word wrap on until shown", seconds(timer));
    std::printf("%-28s %8.2f ms\n", "key with word wrap on", typeKey(form.memoControl()) * 1e3);
    return 0;
}

int windows(const QString& page, const QString& home) {
    Editor editor(home);
    editor.open(page).close();
    QApplication::processEvents();
    // The dictionary that every window shares is read before windows are counted.
    const double withoutDictionary = residentMegabytes();
    korvel::SpellChecker& checker = editor.frame.spellChecker();
    QElapsedTimer clock;
    clock.start();
    while (!checker.isReady() && clock.elapsed() < 10000)
        runUntil(clock, clock.nsecsElapsed() + 10000000);
    const double before = residentMegabytes();
    std::printf("%-28s %8.1f MB\n", "spelling dictionary", before - withoutDictionary);
    constexpr int count = 100;
    for (int i = 0; i < count; ++i)
        editor.open(page);
    const double after = residentMegabytes();
    std::printf("%-28s %8.1f KB per window (%d windows)\n", "memory",
                (after - before) * 1024 / count, count);
    return 0;
}

/// The settings file of an editor with every option on, or with every option off.
QByteArray settings(bool on) {
    const QByteArray value = on ? "1" : "0";
    QByteArray ini = "[VovAzadadi]\nCurrentProject=1\nWordWrap=" + value +
                     "\n[Project1]\nName=Bench\n[Browsers]\nRunExplorer=1\n[Korvel]\n";
    for (const char* key : {"HTMLColors", "TagCompletion", "EndTags", "MatchingTag", "LineNumbers",
                            "Folding", "SpellChecking"})
        ini += QByteArray(key) + '=' + value + '\n';
    return ini;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString mode = argc >= 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool round = mode == u"editor-round" && argc == 5;
    const bool rounds = mode == u"editor" && argc <= 4;
    if (argc < 3 || (argc != 3 && !round && !rounds)) {
        std::fprintf(stderr,
                     "usage: %s editor|wrap|windows|plain|lines|tags|spelling <page>\n"
                     "       %s editor <page> <rounds>\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString page = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (mode == u"editor")
        return editor(page,
                      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit(),
                      argc == 4 ? std::max(1, std::atoi(argv[3])) : 5);
    QTemporaryDir home;
    if (mode == u"plain")
        return plain(page, home.filePath(QStringLiteral("copy.htm")));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QFile ini(home.filePath(QStringLiteral("KORVEL.INI")));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write(settings(!(round && qstrcmp(argv[4], "off") == 0))) < 0)
        return 1;
    ini.close();
    if (round)
        return editorRound(page, std::atoll(argv[3]), home.path());
    if (mode == u"editor-keys")
        return editorKeys(page, home.path());
    if (mode == u"wrap")
        return wrap(page, home.path());
    if (mode == u"windows")
        return windows(page, home.path());
    if (mode == u"lines")
        return lines(page, home.path());
    if (mode == u"tags")
        return tags(page, home.path());
    if (mode == u"spelling")
        return spelling(page, home.path());
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
