/// @file The server's system type, read from its reply to SYST.
#pragma once

#include <QString>

#include "publish/ftp_types.h"

namespace korvel {

/// The system named by a SYST reply line ("215 UNIX Type: L8" gives ftpstUNIX).
TFTPServerType serverTypeFromSyst(const QString& reply);

} // namespace korvel
