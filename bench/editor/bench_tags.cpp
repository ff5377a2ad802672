// Remove Tags and the Bulleted list command on the in-memory memo.
#include <benchmark/benchmark.h>

#include "common/memo/text_memo.h"
#include "editor/tags/list_commands.h"
#include "editor/tags/remove_tags.h"
#include "fastest_run.h"
#include "html_page_generator.h"

namespace {

/// Seconds per megabyte of page, shown beside the bytes per second.
void reportPerMegabyte(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["s_per_MB"] =
        benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void removeTagsFromText(benchmark::State& state) {
    const QString page = QString::fromLatin1(korvel::bench::generateHtmlPage(state.range(0)));
    korvel::TextMemo memo;
    for (auto _ : state) {
        state.PauseTiming();
        // A memo holds its text alone, as one loaded from a file does.
        memo.setText(QString(page.constData(), page.size()));
        state.ResumeTiming();
        korvel::removeTagsFromText(memo);
        benchmark::DoNotOptimize(memo.textLength());
    }
    reportPerMegabyte(state, page.size());
}
BENCHMARK(removeTagsFromText)->Arg(2'000'000)->Arg(20'000'000)->Apply(korvel::bench::measure);

void bulletedList(benchmark::State& state) {
    const QString text = QString::fromLatin1(korvel::bench::generateHtmlLines(state.range(0)));
    korvel::TextMemo memo;
    for (auto _ : state) {
        state.PauseTiming();
        memo.setText(QString(text.constData(), text.size()));
        memo.setSelection(0, memo.textLength());
        state.ResumeTiming();
        korvel::insertBulletedList(memo);
        benchmark::DoNotOptimize(memo.textLength());
    }
    reportPerMegabyte(state, text.size());
}
BENCHMARK(bulletedList)->Arg(100'000)->Apply(korvel::bench::measure);

} // namespace

BENCHMARK_MAIN();
