// save_loop PAGE SAVES: saves the numbered page at PAGE, with its backup, SAVES times, each time
// as the version after the one it finds there. Writes "ready" after the first save, so that a
// kill from then on lands in a save of a running program. Exit status 1 when the page is not a
// whole numbered page, 2 when a save fails.

#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "numbered_page.h"
#include "platform/text_file.h"

using namespace korvel;

int main(int argc, char** argv) {
    if (argc != 3)
        return 3;
    const QString path = QFile::decodeName(argv[1]);
    const int saves = std::atoi(argv[2]);
    for (int i = 0; i < saves; ++i) {
        QFile page(path);
        const std::optional<int> version =
            page.open(QIODevice::ReadOnly) ? test::versionOf(page.readAll()) : std::nullopt;
        if (!version)
            return 1;
        const QByteArray next = test::numberedPage(*version + 1);
        const SaveResult saved =
            saveWithBackup(path, backupPathFor(path), [&](QIODevice& out, QString&) {
                return out.write(next) == next.size();
            });
        if (!saved.ok)
            return 2;
        if (i == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}
