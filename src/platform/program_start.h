/// @file Starting another program.
#pragma once

#include <QString>

namespace korvel {

/// Starts program detached from this one, with argument as its one and only
/// argument: no shell reads either, so blanks, quotes or ";" in them are
/// plain characters. False when it could not be started.
bool startProgram(const QString& program, const QString& argument);

/// Whether this program runs as the superuser, whom some programs serve only with their
/// safeguards switched off (Chromium's sandbox).
bool runsAsRoot();

} // namespace korvel
