/*
 * Starts detached programs through QProcess and tests for root by the effective user ID.
 */
#include "platform/program_start.h"

#include <QProcess>

#include <unistd.h>

namespace korvel {

bool startProgram(const QString& program, const QString& argument) {
    return QProcess::startDetached(program, {argument});
}

bool runsAsRoot() {
    return ::geteuid() == 0;
}

} // namespace korvel
