/// @file Work killed at random moments, again and again: the loop program that runs the work in
/// copies of itself (the test's side: kill_test.h).
#pragma once

#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::test {

/// The main of a loop program, `program PATH`: for each line on its input, starts a copy of
/// the process that does round(PATH) over and over, and once the copy has ended (it is meant to
/// be killed) writes "ended <wait status>". After its first round the copy writes "ready <pid>",
/// so that a kill from then on lands in a round of a running program. round returns 0 to go on,
/// or the status the copy ends with by itself. Copies start faster than programs: a thousand
/// kills take seconds.
inline int runKillableCopies(int argc, char** argv,
                             const std::function<int(const QString& path)>& round) {
    if (argc != 2)
        return 3;
    const QString path = QFile::decodeName(argv[1]);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const pid_t copy = fork();
        if (copy < 0)
            return 4;
        if (copy == 0) {
            for (int i = 0; i < 1000000; ++i) {
                if (const int status = round(path))
                    _exit(status);
                if (i == 0) {
                    std::printf("ready %d\n", int(getpid()));
                    std::fflush(stdout);
                }
            }
            _exit(0);
        }
        int status = 0;
        if (waitpid(copy, &status, 0) != copy)
            return 5;
        std::printf("ended %d\n", status);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace korvel::test
