// Listing what changed below a project root with an up-to-date upload ledger, as the Upload
// Manager does when it opens, beside the least any listing must do: a walk of the same tree
// that reads each file's size and time (QDirIterator and QFileInfo), in the same program.
//   change_listing [FILES [FOLDER]]   10000 files of 1-4 KB in folders of 100, in the
//                                     system's temporary folder by default
// prints the best of five runs of each, their ratio, and the goal (at most 0.3 s). Then, for
// the record, a listing after every file's time was touched (each read once and found the
// same) and one without a ledger.
#include "publish/ledger/change_listing.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include "publish/ledger/upload_exclusions.h"
#include "publish/ledger/upload_ledger.h"

using namespace korvel;

namespace {

constexpr int kRuns = 5;

template <typename Run> double bestOf(Run run) {
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

bool makeTree(const QString& root, int files) {
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/section%1").arg(i / 100);
        if (i % 100 == 0 && !QDir().mkpath(folder))
            return false;
        QFile file(folder + QStringLiteral("/page%1.htm").arg(i));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray(1024 + (i * 37) % 3072, 'a' + i % 26)) < 0)
            return false;
    }
    return true;
}

/// Sets every file's time a second on, its bytes as they were.
void touchAll(const QString& root) {
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int files = args.size() > 1 ? args[1].toInt() : 10000;
    QTemporaryDir dir(args.size() > 2 ? args[2] + QStringLiteral("/korvel-listing-XXXXXX")
                                      : QString());
    const QString root = dir.filePath(QStringLiteral("site"));
    if (!dir.isValid() || files <= 0 || !makeTree(root, files)) {
        std::fprintf(stderr, "usage: change_listing [FILES [FOLDER]] (cannot write the tree)\n");
        return 2;
    }
    const PathPolicy paths;
    const UploadExclusions exclusions;
    UploadLedger ledger(dir.filePath(QStringLiteral("P1.LEDGER")), QStringLiteral("ann@ftp/"));
    recordAsStored(listChanges(root, {}, ledger, exclusions, paths), root, ledger);
    if (!ledger.save()) {
        std::fprintf(stderr, "the ledger cannot be written\n");
        return 2;
    }

    qsizetype listed = -1;
    const double listing = bestOf([&] {
        UploadLedger fresh(ledger.path(), QStringLiteral("ann@ftp/"));
        fresh.load();
        listed = listChanges(root, {}, fresh, exclusions, paths).files.size();
    });
    qsizetype walked = 0;
    const double walk = bestOf([&] {
        walked = 0;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            walked += info.size() >= 0 && info.lastModified().isValid();
        }
    });
    if (listed != 0 || walked != files) {
        std::fprintf(stderr, "listed %lld files, walked %lld\n", qlonglong(listed),
                     qlonglong(walked));
        return 1;
    }
    std::printf("%d files, ledger up to date:\n", files);
    std::printf("  %-44s %7.3f s (goal <= 0.3)\n", "listing what changed (ledger read too)",
                listing);
    std::printf("  %-44s %7.3f s   listing %.2fx its time\n", "walk reading each size and time",
                walk, listing / walk);

    touchAll(root);
    QElapsedTimer timer;
    timer.start();
    UploadLedger touched(ledger.path(), QStringLiteral("ann@ftp/"));
    touched.load();
    const qsizetype afterTouch = listChanges(root, {}, touched, exclusions, paths).files.size();
    std::printf("  %-44s %7.3f s (%lld listed)\n", "every time touched: each file read once",
                timer.nsecsElapsed() / 1e9, qlonglong(afterTouch));
    timer.restart();
    UploadLedger none(dir.filePath(QStringLiteral("P2.LEDGER")), QStringLiteral("ann@ftp/"));
    const qsizetype fresh = listChanges(root, {}, none, exclusions, paths).files.size();
    std::printf("  %-44s %7.3f s (%lld listed)\n", "no ledger: every file new",
                timer.nsecsElapsed() / 1e9, qlonglong(fresh));
    return 0;
}
