// Remove File on a project of many files, written back as the editor did before it had one edit
// of the list file (erase [AllHTML], then one write of the whole file per remaining entry) and
// as it does now (removeProjectEntry: one reading, one replacement). Both in the same folder,
// on the same list:
//   remove_file [ENTRIES [FOLDER]]   10000 entries in the system's temporary folder by default
// prints the seconds each way took and their ratio.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "platform/ini_file.h"
#include "projects/project_files.h"

using namespace korvel;

namespace {

QStringList entries(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("pages\\section%1\\page%2.htm").arg(i / 100).arg(i);
    sortEntries(names);
    return names;
}

bool writeList(const QString& path, const QStringList& all) {
    QFile file(path);
    const QByteArray bytes =
        (u"[AllHTML]\n"_qs + all.join(u"=\n"_qs) + u"=\n[NewHTML]\n"_qs + all.first() + u"=\n"_qs)
            .toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Remove File as it was: the remaining entries written back one by one.
void removeKeyByKey(const QString& path, const QString& entry) {
    IniFile list(path);
    QStringList all = list.readSection(listing::all);
    all.removeAll(entry);
    list.eraseSection(listing::all);
    for (const QString& key : all)
        list.writeString(listing::all, key, QString());
}

/// Seconds that remove took on a fresh list; negative when the list came out wrong.
template <typename Remove>
double timed(const QString& path, const QStringList& all, Remove remove) {
    if (!writeList(path, all))
        return -1;
    QElapsedTimer timer;
    timer.start();
    remove(path, all.last());
    const double seconds = timer.nsecsElapsed() / 1e9;
    return IniFile(path).readSection(listing::all) == all.first(all.size() - 1) ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args[1].toInt() : 10000;
    QTemporaryDir dir((args.size() > 2 ? args[2] : QDir::tempPath()) + u"/korvel-XXXXXX"_qs);
    if (count < 2 || !dir.isValid()) {
        std::fprintf(stderr, "usage: %s [ENTRIES [FOLDER]]\n", argv[0]);
        return 2;
    }
    const QString path = projectListPath(dir.path(), 1);
    const QStringList all = entries(count);
    const double keyByKey = timed(path, all, removeKeyByKey);
    double oneEdit = 1e9;
    for (int run = 0; run < 5; ++run)
        oneEdit = std::min(oneEdit, timed(path, all, removeProjectEntry));
    if (keyByKey < 0 || oneEdit < 0) {
        std::fprintf(stderr, "the list came out wrong\n");
        return 1;
    }
    std::printf("Remove File, %d entries in %s\n  key by key: %9.4f s\n  one edit:   %9.4f s"
                "  (fastest of 5)\n  ratio:      %9.0f times faster\n",
                count, qPrintable(dir.path()), keyByKey, oneEdit, keyByKey / oneEdit);
    return 0;
}
