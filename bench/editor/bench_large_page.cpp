// Opens a large page in a document window, inserts a character and saves it,
// printing each step's time and the peak memory, next to a plain read and
// write of the same bytes; then types keys into it. One measurement per
// process, so that each peak is its own:
//   bench_large_page editor <page>   open, insert, save, keys typed
//   bench_large_page wrap <page>     open, switch word wrap on, type a key
//   bench_large_page windows <page>  memory of 100 windows showing <page>
//   bench_large_page plain <page>    read and write the bytes, nothing else
//   bench_large_page lines <page>    keys typed into <page>, and into its bytes
//                                    broken into lines as long as a window shows
//                                    whole, into lines of 1 MB and into one line
//   bench_large_page tags <page>     50 keys of tags typed into <page> (a coloured one, up to
//                                    4 MB), completion, the matching tag, line numbers and
//                                    folding on, each key until its events are over
//   bench_large_page spelling <page> keys typed with pauses into <page> with some
//                                    words misspelt, spell checking off and on
// Every option of the document window is on.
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
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "editor/edit_form.h"
#include "editor/memo/memo_editor.h"
#include "editor/page/soft_breaks.h"
#include "editor/spelling/spell_checker.h"
#include "platform/temporary_folder.h"
#include "quiet_asker.h"
#include "shell/frame_form.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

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

int editor(const QString& page, const QString& home) {
    Editor editor(home);
    QElapsedTimer timer;
    timer.start();
    korvel::TEditForm& form = editor.open(page);
    const double opened = seconds(timer);
    report("open until shown", opened);
    const double firstKey = typeKey(form.memoControl());

    korvel::Memo& memo = form.memo();
    timer.restart();
    memo.setCaret(memo.textLength() / 2);
    memo.replaceSelection(QStringLiteral("x"));
    form.memoControl().viewport()->repaint();
    const double inserted = seconds(timer);
    report("insert one character", inserted);

    if (!form.Save1Click())
        return 1;
    const double saved = seconds(timer);
    report("save", saved);
    std::printf("%-28s %8.3f s\n", "open + insert + save", opened + inserted + saved);

    std::printf("%-28s %8.2f ms\n", "first key after opening", firstKey * 1e3);
    reportKeys("keys in the middle", form, memo.textLength() / 2);
    std::printf("\n");
    reportKeys("keys at the end", form, memo.textLength());
    std::printf("\n");
    form.memo().setModified(false);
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

/// Tags typed in the middle of a coloured page, a key at a time: the completion list opens and
/// narrows, "</" completes, ">" brings an end tag, the matching tag is looked for.
int tags(const QString& page, const QString& home) {
    Editor editor(home);
    korvel::TEditForm& form = editor.open(page);
    if (!form.memoControl().isColoured()) {
        std::fprintf(stderr, "%s is not coloured: take a page of at most 4 MB\n", qPrintable(page));
        return 1;
    }
    form.memo().setCaret(form.memo().textLength() / 2);
    const QString keys = QStringLiteral("<td class=\"x\">ab</<ul><li>one<li>two</<b>y</<p>z</");
    double slowest = 0;
    double sum = 0;
    for (const QChar key : keys) {
        const double s = typeKey(form.memoControl(), key, true);
        slowest = std::max(slowest, s);
        sum += s;
    }
    std::printf("%-28s %8.2f ms slowest, %.2f ms mean of %lld\n", "keys of tags, aids on",
                slowest * 1e3, sum / keys.size() * 1e3, qlonglong(keys.size()));
    form.memo().setModified(false);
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

/// 50 keys typed from caret on as a user types them: bursts and pauses, some as
/// long as the pause after which the words on screen are checked. A key's time runs
/// from when it is due until it is painted, so that the work the event loop is
/// doing when it comes counts too. Prints the slowest and the mean, and returns
/// the slowest.
double reportPausedKeys(const char* step, korvel::TEditForm& form, qsizetype caret) {
    form.memo().setCaret(caret);
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    double slowest = 0;
    double sum = 0;
    constexpr int keys = 50;
    for (int i = 0; i < keys; ++i) {
        due += (i % 2 ? 40 : 240 + 2 * (i % 15)) * qint64(1000000);
        runUntil(clock, due);
        typeKey(form.memoControl());
        const double s = (clock.nsecsElapsed() - due) / 1e9;
        slowest = std::max(slowest, s);
        sum += s;
    }
    std::printf("%-34s %8.2f ms slowest, %.2f ms mean of %d", step, slowest * 1e3, sum / keys * 1e3,
                keys);
    return slowest;
}

/// Keys typed into the page with some of its words misspelt, spell checking
/// off, then on; as the page opens (wrapped up to 1 MB), then unwrapped.
int spelling(const QString& page, const QString& home) {
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes = in.readAll();
    bytes.replace("river", "rivre").replace("station", "staton").replace("summer", "sumer");
    const QString path = QDir(home).filePath(QStringLiteral("spelling.htm"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    out.close();
    Editor editor(home);
    korvel::SpellChecker& checker = editor.frame.spellChecker();
    for (const bool unwrap : {false, true}) {
        double peer = 0;
        for (const bool on : {false, true}) {
            checker.setChecking(on);
            korvel::TEditForm& form = editor.open(path);
            if (!form.memoControl().isColoured())
                return 1;
            if (unwrap && form.memoControl().isWrapped())
                form.WordWrap1Click();
            QElapsedTimer clock;
            clock.start();
            while (!checker.isReady() && clock.elapsed() < 10000)
                runUntil(clock, clock.nsecsElapsed() + 10000000);
            // Wrapping and the marks of the first screen.
            runUntil(clock, clock.nsecsElapsed() + 2000000000LL);
            const QByteArray step =
                QByteArray(form.memoControl().isWrapped() ? "wrapped" : "unwrapped") +
                ", spelling " + (on ? "on" : "off");
            const double slowest =
                reportPausedKeys(step.constData(), form, form.memo().textLength() / 2);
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

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s editor|wrap|windows|plain|lines|tags|spelling <page>\n",
                     argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString page = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QTemporaryDir home;
    if (mode == u"plain")
        return plain(page, home.filePath(QStringLiteral("copy.htm")));
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QFile ini(home.filePath(QStringLiteral("KORVEL.INI")));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[VovAzadadi]\nCurrentProject=1\n[Project1]\nName=Bench\n[Browsers]\n"
                  "RunExplorer=1\n[Korvel]\nEndTags=1\n") < 0)
        return 1;
    ini.close();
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
    return editor(page, home.path());
}
