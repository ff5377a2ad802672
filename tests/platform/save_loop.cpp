// save_loop PAGE: for each line on its input, starts a copy of itself that saves the numbered
// page at PAGE, with its backup, over and over, each time as the version after the one it finds
// there (see runKillableCopies). A copy ends by itself with status 1 when the page is not a whole
// numbered page, 2 when a save fails.

#include <QFile>

#include "numbered_page.h"
#include "platform/text_file.h"
#include "support/kill_loop.h"

using namespace korvel;

namespace {

int saveOnce(const QString& path) {
    QFile page(path);
    const std::optional<int> version =
        page.open(QIODevice::ReadOnly) ? test::versionOf(page.readAll()) : std::nullopt;
    if (!version)
        return 1;
    const QByteArray next = test::numberedPage(*version + 1);
    const SaveResult saved =
        saveWithBackup(path, backupPathFor(path),
                       [&](QIODevice& out, QString&) { return out.write(next) == next.size(); });
    return saved.ok ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    return test::runKillableCopies(argc, argv, saveOnce);
}
