// "All project files" over a generated site, from F3 to "Finished last file", against grep over
// the same files in the same run, for texts and regular expressions that occur nowhere (goal:
// at most 2x grep -rF for a text, at most 2x grep -rE with the same expression):
//   bench_find_project [pages] [runs]
// writes pages of about 20 KB each (10,000 by default) below a temporary folder and prints, for
// each search, the fastest of the runs (5 by default) of each side in wall-clock and in CPU time
// (user + system; on a busy machine the fair figure), and their ratios. Files stay cached.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

#include "html_page_generator.h"
#include "search_bench.h"

namespace {

using korvel::SearchScope;
using korvel::bench::SearchBench;

bool generate(const QString& dir, int pages) {
    for (int i = 0; i < pages; ++i) {
        const QString folder = dir + QStringLiteral("/p%1").arg(i / 100, 2, 10, QChar(u'0'));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/page%1.htm").arg(i, 5, 10, QChar(u'0')));
        const QByteArray page = korvel::bench::generateHtmlPage(15000 + (i * 7919) % 10000);
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            return false;
    }
    return true;
}

/// Seconds of wall-clock and of CPU time.
struct Time {
    double wall = 1e9;
    double cpu = 1e9;
};

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

/// CPU time so far of this process (who = RUSAGE_SELF) or of its waited-for children.
double cpuTime(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The fastest of runs, each side on its own.
Time fastest(int runs, int who, const std::function<bool()>& run) {
    Time best;
    for (int i = 0; i < runs; ++i) {
        const double cpu = cpuTime(who);
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return {};
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e9);
        best.cpu = std::min(best.cpu, cpuTime(who) - cpu);
    }
    return best;
}

/// grep over the site; true when it ran and found nothing, as the search should.
bool grep(const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("grep"), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 1;
}

struct Case {
    const char* name;
    QString text;
    bool caseSensitive;
    bool regularExpression;
    bool wholeWords;
    QStringList grepOptions;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pages = args.size() > 1 ? args[1].toInt() : 10000;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    QTemporaryDir temporary;
    const QString site = temporary.filePath(QStringLiteral("site"));
    if (pages <= 0 || runs <= 0 || !generate(site, pages)) {
        std::fprintf(stderr, "usage: %s [pages] [runs]\n", argv[0]);
        return 2;
    }
    QStringList entries;
    for (QDirIterator it(site, {QStringLiteral("*.htm")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        entries << QDir(site).relativeFilePath(it.next()).replace(u'/', u'\\');
    entries.sort();
    SearchBench bench(site, entries);
    korvel::TEditForm& form = *bench.frame->NewChild(nullptr);
    grep({QStringLiteral("-rF"), QStringLiteral("xyzzy"), site}); // the files into the cache

    const Case cases[] = {
        {"text, case-sensitive", u"xyzzy"_qs, true, false, false, {u"-rF"_qs}},
        {"text, ignoring case", u"xyzzy"_qs, false, false, false, {u"-rFi"_qs}},
        {"text, whole words", u"xyzzy"_qs, true, false, true, {u"-rFw"_qs}},
        {"expression with a literal", u"<td class=\"q[0-9]+\">"_qs, true, true, false, {u"-rE"_qs}},
        {"  ignoring case", u"<td class=\"q[0-9]+\">"_qs, false, true, false, {u"-rEi"_qs}},
        {"expression of classes only", u"[0-9]{7}"_qs, true, true, false, {u"-rE"_qs}},
        {"  ignoring case", u"[0-9]{7}"_qs, false, true, false, {u"-rEi"_qs}},
        {"  whole words", u"[a-z]+[0-9]{7}"_qs, true, true, true, {u"-rEw"_qs}},
    };
    std::printf("site: %d pages, %lld files; fastest of %d runs\n", pages,
                static_cast<long long>(entries.size()), runs);
    std::printf("%-30s %-24s %17s %17s %13s\n", "", "", "grep wall / cpu", "Korvel wall / cpu",
                "ratio (<= 2)");
    int failed = 0;
    for (const Case& c : cases) {
        const Time peer = fastest(runs, RUSAGE_CHILDREN, [&] {
            return grep(c.grepOptions + QStringList{c.text, site});
        });
        const Time ours = fastest(runs, RUSAGE_SELF, [&] {
            korvel::FindRequest request =
                SearchBench::request(c.text, SearchScope::ProjectFiles, c.caseSensitive);
            request.regularExpression = c.regularExpression;
            request.wholeWords = c.wholeWords;
            bench.frame->findAndReplace().Find(request, form.memo());
            SearchBench::findNext(form);
            return bench.frame->findAndReplace().state().fileCounter == entries.size();
        });
        const bool ran = peer.wall < 1e9 && ours.wall < 1e9;
        failed += ran ? 0 : 1;
        std::printf("%-30s %-24s %7.3f / %6.3f s %7.3f / %6.3f s %5.2f / %5.2f%s\n", c.name,
                    qPrintable(c.grepOptions.join(u' ')), peer.wall, peer.cpu, ours.wall, ours.cpu,
                    ours.wall / peer.wall, ours.cpu / peer.cpu, ran ? "" : "  (a side failed)");
    }
    return failed ? 1 : 0;
}
