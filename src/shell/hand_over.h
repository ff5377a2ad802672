/// @file The request a second start of the editor hands to the running one.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

#include "shell/command_line.h"

namespace korvel {

/// The files to open, as the running editor reads them.
QByteArray handOverRequest(const QList<FileToOpen>& files);
/// The files of a request; nothing when it is not one.
std::optional<QList<FileToOpen>> filesOfRequest(const QByteArray& request);

} // namespace korvel
