// Opens a large page in a document window, inserts a character and saves it,
// printing each step's time and the peak memory, next to a plain read and
// write of the same bytes. One measurement per process, so that each peak is
// its own:  bench_large_page editor <page>  |  bench_large_page plain <page>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

#include "editor/edit_form.h"
#include "quiet_asker.h"
#include "shell/frame_form.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void report(const char* step, QElapsedTimer& timer) {
    std::printf("%-28s %8.3f s   peak %7.1f MB\n", step, timer.nsecsElapsed() / 1e9,
                peakMegabytes());
    timer.restart();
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
    report("plain read + write", timer);
    return 0;
}

int editor(const QString& page, const QString& home) {
    korvel::bench::QuietAsker asker;
    korvel::TFrameForm frame({home, asker, korvel::PathPolicy(), korvel::BrowserEnvironment()});
    frame.resize(900, 700);
    frame.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    QElapsedTimer total;
    timer.start();
    total.start();
    frame.openPlainFile(page);
    korvel::TEditForm& form = *frame.activeChild();
    form.memoControl().viewport()->repaint();
    QApplication::processEvents();
    report("open until shown", timer);

    korvel::Memo& memo = form.memo();
    memo.setCaret(memo.textLength() / 2);
    memo.replaceSelection(QStringLiteral("x"));
    form.memoControl().viewport()->repaint();
    report("insert one character", timer);

    if (!form.Save1Click())
        return 1;
    report("save", timer);
    std::printf("%-28s %8.3f s\n", "open + insert + save", total.nsecsElapsed() / 1e9);
    form.memo().setModified(false);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s editor|plain <page>\n", argv[0]);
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
                  "RunExplorer=1\n") < 0)
        return 1;
    ini.close();
    return editor(page, home.path());
}
