// Find and Replace on a large page: in a document window ("This file only") and as the one
// file of a project that no window shows ("All project files", through the hidden memo); for a
// text and for a regular expression (the second argument 1).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

#include "fastest_run.h"
#include "html_page_generator.h"
#include "search_bench.h"

namespace {

using korvel::SearchScope;
using korvel::bench::SearchBench;

constexpr qsizetype pageBytes = 50'000'000;

/// A project whose one file is the generated page, and a main window on it.
struct Page {
    QTemporaryDir site;
    QByteArray bytes = korvel::bench::generateHtmlPage(pageBytes);
    SearchBench bench{site.path(), {QStringLiteral("page.htm")}};
    korvel::TEditForm* form = nullptr;

    Page() { restore(); }
    QString path() const { return site.filePath(QStringLiteral("page.htm")); }
    void restore() {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    /// The page in a document window, the caret at its start.
    korvel::TEditForm& window() {
        if (!form) {
            form = bench.frame->NewChild(nullptr);
            form->Open(path());
            QApplication::processEvents();
        }
        return *form;
    }
    /// An empty window to start project searches from.
    korvel::TEditForm& other() {
        if (!empty)
            empty = bench.frame->NewChild(nullptr);
        return *empty;
    }
    korvel::TEditForm* empty = nullptr;
};

/// A search for text, or with expression true for the regular expression given.
korvel::FindRequest searchFor(const QString& text, const QString& regularExpression,
                              SearchScope scope, bool caseSensitive, bool expression) {
    korvel::FindRequest r =
        SearchBench::request(expression ? regularExpression : text, scope, caseSensitive);
    r.regularExpression = expression;
    return r;
}

/// Made by the first benchmark and let go before the application.
std::unique_ptr<Page> thePage;

Page& page() {
    if (!thePage)
        thePage = std::make_unique<Page>();
    return *thePage;
}

/// Finds a text that occurs nowhere, from F3 to "Searchstring ... was not found".
void findNowhereInWindow(benchmark::State& state) {
    Page& p = page();
    korvel::TEditForm& form = p.window();
    for (auto _ : state) {
        p.bench.frame->findAndReplace().Find(
            searchFor(QStringLiteral("xyzzy"), QStringLiteral("x[0-9]+y"), SearchScope::ThisFile,
                      state.range(0), state.range(1)),
            form.memo());
        SearchBench::findNext(form);
    }
    state.SetBytesProcessed(state.iterations() * pageBytes);
    state.SetLabel(state.range(0) ? "case-sensitive" : "ignoring case");
}
BENCHMARK(findNowhereInWindow)->ArgsProduct({{0, 1}, {0, 1}})->Apply(korvel::bench::measureThrice);

/// Replaces every "<LI>" (about 100,000 of them) without prompts, in the window.
void replaceEverywhereInWindow(benchmark::State& state) {
    Page& p = page();
    korvel::TEditForm& form = p.window();
    for (auto _ : state) {
        state.PauseTiming();
        form.Open(p.path());
        QApplication::processEvents();
        korvel::FindRequest r = searchFor(QStringLiteral("<li>"), QStringLiteral("<(li)>"),
                                          SearchScope::ThisFile, false, state.range(0));
        r.replacement =
            state.range(0) ? QStringLiteral("<$1 CLASS=x>") : QStringLiteral("<LI CLASS=x>");
        r.prompt = false;
        p.bench.frame->findAndReplace().Replace(r, form.memo());
        state.ResumeTiming();
        SearchBench::findNext(form);
    }
    state.SetBytesProcessed(state.iterations() * pageBytes);
}
BENCHMARK(replaceEverywhereInWindow)->Arg(0)->Arg(1)->Apply(korvel::bench::measureThrice);

/// The page as the one project file, not open: a text that occurs nowhere.
void findNowhereInProjectFile(benchmark::State& state) {
    Page& p = page();
    if (p.form) {
        p.form->discard();
        p.form = nullptr;
    }
    for (auto _ : state) {
        p.bench.frame->findAndReplace().Find(
            searchFor(QStringLiteral("xyzzy"), QStringLiteral("x[0-9]+y"),
                      SearchScope::ProjectFiles, false, state.range(0)),
            p.other().memo());
        SearchBench::findNext(p.other());
    }
    state.SetBytesProcessed(state.iterations() * pageBytes);
}
BENCHMARK(findNowhereInProjectFile)->Arg(0)->Arg(1)->Apply(korvel::bench::measureThrice);

/// The page as the one project file, not open: every "<LI>" replaced and the file written
/// back with its backup.
void replaceEverywhereInProjectFile(benchmark::State& state) {
    Page& p = page();
    for (auto _ : state) {
        state.PauseTiming();
        p.restore();
        korvel::FindRequest r = searchFor(QStringLiteral("<li>"), QStringLiteral("<(li)>"),
                                          SearchScope::ProjectFiles, false, state.range(0));
        r.replacement =
            state.range(0) ? QStringLiteral("<$1 CLASS=x>") : QStringLiteral("<LI CLASS=x>");
        r.prompt = false;
        p.bench.frame->findAndReplace().Replace(r, p.other().memo());
        state.ResumeTiming();
        SearchBench::findNext(p.other());
    }
    state.SetBytesProcessed(state.iterations() * pageBytes);
}
BENCHMARK(replaceEverywhereInProjectFile)->Arg(0)->Arg(1)->Apply(korvel::bench::measureThrice);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    thePage.reset();
    return 0;
}
