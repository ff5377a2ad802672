// Remove Tags and the Bulleted list command end to end: through the document
// window's handlers on the memo of a real document window.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "editor/edit_form.h"
#include "fastest_run.h"
#include "html_page_generator.h"
#include "platform/temporary_folder.h"
#include "quiet_asker.h"
#include "shell/frame_form.h"

namespace {

/// One main window with one document window, alive for the whole run.
struct Window {
    QTemporaryDir home;
    korvel::TemporaryFolder temporaries{home.filePath(QStringLiteral("tmp"))};
    korvel::bench::QuietAsker asker;
    std::unique_ptr<korvel::TFrameForm> frame;
    korvel::TEditForm* form = nullptr;

    Window() {
        frame = std::make_unique<korvel::TFrameForm>(korvel::FrameContext{
            home.path(), temporaries, asker, korvel::PathPolicy(), korvel::BrowserEnvironment()});
        frame->resize(900, 700);
        frame->show();
        form = frame->NewChild(nullptr);
    }
    /// Opens the page from a file, as a user would.
    void load(const QByteArray& page) {
        const QString path = home.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            std::abort();
        file.close();
        form->Open(path);
        QApplication::processEvents();
    }
};

/// The window lives while the application does, not until the program exits.
std::unique_ptr<Window>& windowSlot() {
    static std::unique_ptr<Window> w;
    return w;
}

Window& window() {
    if (!windowSlot())
        windowSlot() = std::make_unique<Window>();
    return *windowSlot();
}

void removeTagsInWindow(benchmark::State& state) {
    const QByteArray page = korvel::bench::generateHtmlPage(state.range(0));
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.load(page);
        w.form->memo().setCaret(0);
        state.ResumeTiming();
        w.form->RemoveTagsClick(w.form->item(QStringLiteral("RemoveTags1")));
        benchmark::DoNotOptimize(w.form->memo().textLength());
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(removeTagsInWindow)->Arg(2'000'000)->Arg(20'000'000)->Apply(korvel::bench::measureThrice);

void bulletedInWindow(benchmark::State& state) {
    const QByteArray lines = korvel::bench::generateHtmlLines(state.range(0));
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.load(lines);
        w.form->memo().setSelection(0, w.form->memo().textLength());
        state.ResumeTiming();
        w.form->List1Click(w.form->item(QStringLiteral("Bulleted1")));
        benchmark::DoNotOptimize(w.form->memo().textLength());
    }
}
BENCHMARK(bulletedInWindow)->Arg(100'000)->Apply(korvel::bench::measureThrice);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowSlot().reset();
    return 0;
}
