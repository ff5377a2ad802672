// remove_loop LIST: for each line on its input, starts a copy of itself (see runKillableCopies)
// that takes the last of the listed pages out of the project list file at LIST with Remove
// File, then records it again as a changed file, over and over. A copy ends by itself with
// status 1 when it finds the list in neither state, 2 when a write fails.

#include "listed_pages.h"
#include "platform/ini_file.h"
#include "projects/project_files.h"
#include "support/kill_loop.h"

using namespace korvel;

namespace {

int removeOrAddOnce(const QString& path) {
    const QStringList all = test::listedPages();
    const QStringList listed = IniFile(path).readSection(listing::all);
    try {
        if (listed == all)
            removeProjectEntry(path, all.last());
        else if (listed == all.first(all.size() - 1))
            recordProjectEntry(path, all.last());
        else
            return 1;
    } catch (const IniWriteError&) {
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runKillableCopies(argc, argv, removeOrAddOnce);
}
