// "All project files" over a generated site, from F3 to "Finished last file", for comparing
// with grep over the same files (see find_vs_grep.sh):
//   bench_find_project generate <dir> <pages>   writes <dir>/pNN/pageNNNNN.htm, about 20 KB each
//   bench_find_project search <dir> <text> <runs> [case]
// prints the fastest run in seconds; "case" makes the search case-sensitive.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

#include "html_page_generator.h"
#include "search_bench.h"

namespace {

int generate(const QString& dir, int pages) {
    for (int i = 0; i < pages; ++i) {
        const QString folder = dir + QStringLiteral("/p%1").arg(i / 100, 2, 10, QChar(u'0'));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/page%1.htm").arg(i, 5, 10, QChar(u'0')));
        const QByteArray page = korvel::bench::generateHtmlPage(15000 + (i * 7919) % 10000);
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            return 1;
    }
    return 0;
}

int search(const QString& dir, const QString& text, int runs, bool caseSensitive) {
    QStringList entries;
    for (QDirIterator it(dir, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        entries << QDir(dir).relativeFilePath(it.next()).replace(u'/', u'\\');
    entries.sort();
    korvel::bench::SearchBench bench(dir, entries);
    korvel::TEditForm& form = *bench.frame->NewChild(nullptr);
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        bench.frame->findAndReplace().Find(
            korvel::bench::SearchBench::request(text, korvel::SearchScope::ProjectFiles,
                                                caseSensitive),
            form.memo());
        QElapsedTimer timer;
        timer.start();
        korvel::bench::SearchBench::findNext(form);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    std::printf("%.4f\n", best);
    return bench.frame->findAndReplace().state().fileCounter == entries.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"generate")
        return generate(args[2], args[3].toInt());
    if ((args.size() == 5 || args.size() == 6) && args[1] == u"search")
        return search(args[2], args[3], args[4].toInt(), args.size() == 6);
    std::fprintf(stderr, "usage: %s generate DIR PAGES | search DIR TEXT RUNS [case]\n", argv[0]);
    return 2;
}
