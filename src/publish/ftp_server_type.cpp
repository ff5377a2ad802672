/*
 * Searches the upper-cased reply text for known system names to pick a server type, with
 * ftpstDefault when it finds none or the reply starts with 5.
 */
#include "publish/ftp_server_type.h"

namespace korvel {

TFTPServerType serverTypeFromSyst(const QString& reply) {
    if (reply.startsWith(QLatin1Char('5')))
        return ftpstDefault;
    const QString system = reply.mid(4, 99).toUpper();
    const auto has = [&system](const char* name) { return system.contains(QLatin1String(name)); };
    // Later hits win over earlier ones.
    TFTPServerType type = ftpstDefault;
    if (has("UNIX"))
        type = ftpstUNIX;
    if (has("CLIX"))
        type = ftpstClix;
    if (has("ULTRIX"))
        type = ftpstULTRIX;
    if (has("MVS"))
        type = ftpstMVS;
    if (has("QVT"))
        type = ftpstQVT;
    if (has("NCSA"))
        type = ftpstNCSA;
    if (has("CHAMELEON"))
        type = ftpstChameleon;
    // VM is part of VMS, so VMS has to be tested first; "OPENVMS MULTINET" gives ftpstVmsMultinet.
    if (has("VMS"))
        type = has("MULTINET") ? ftpstVmsMultinet : ftpstVmsUcx;
    else if (has("VM"))
        type = has("VPS") ? ftpstVMVPS : ftpstVM;
    return type;
}

} // namespace korvel
