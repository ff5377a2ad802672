/*
 * Starts another program through QProcess, without waiting for it to finish.
 */
#include "platform/program_start.h"

#include <QProcess>

namespace korvel {

bool startProgram(const QString& program, const QString& argument) {
    return QProcess::startDetached(program, {argument});
}

} // namespace korvel
