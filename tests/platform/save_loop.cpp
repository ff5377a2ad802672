// save_loop PAGE: for each line on its input, starts a copy of itself that saves the numbered
// page at PAGE, with its backup, over and over, each time as the version after the one it finds
// there, and writes "ready <pid>" after its first save, so that a kill from then on lands in a
// save of a running program. Once the copy has ended (it is meant to be killed), writes
// "ended <wait status>". A copy ends by itself with status 1 when the page is not a whole
// numbered page, 2 when a save fails. Copies start faster than programs: a thousand kills take
// seconds.

#include <QFile>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "numbered_page.h"
#include "platform/text_file.h"

using namespace korvel;

namespace {

int saveOverAndOver(const QString& path) {
    for (int i = 0; i < 1000000; ++i) {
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
            std::printf("ready %d\n", int(getpid()));
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 3;
    const QString path = QFile::decodeName(argv[1]);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const pid_t copy = fork();
        if (copy < 0)
            return 4;
        if (copy == 0)
            _exit(saveOverAndOver(path));
        int status = 0;
        if (waitpid(copy, &status, 0) != copy)
            return 5;
        std::printf("ended %d\n", status);
        std::fflush(stdout);
    }
    return 0;
}
