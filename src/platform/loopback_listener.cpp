#include "platform/loopback_listener.h"

#include <QFile>

#include <unistd.h>

namespace korvel {

namespace {

/// Addresses, as the tables write them, whose listeners take connections
/// made to 127.0.0.1.
bool takesLoopback(QByteArrayView address) {
    return address == "0100007F" || address == "00000000" ||
           address == "00000000000000000000000000000000" ||
           address == "0000000000000000FFFF00000100007F";
}

enum class Owners { None, Ours, Other };

/// Lines: "sl local_address rem_address st ... uid ...", with the address as
/// hexadecimal address:port and the state 0A for listening.
Owners listenersIn(const QString& path, const QByteArray& portHex, const QByteArray& uid) {
    QFile table(path);
    // A table that cannot be opened counts as empty, so without tcp6 the answer rests on tcp
    // alone.
    if (!table.open(QIODevice::ReadOnly))
        return Owners::None;
    Owners owners = Owners::None;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 8 || fields.at(3) != "0A")
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        if (local.size() != 2 || local.at(1) != portHex || !takesLoopback(local.at(0)))
            continue;
        if (fields.at(7) != uid)
            return Owners::Other;
        owners = Owners::Ours;
    }
    return owners;
}

} // namespace

bool loopbackListenerIsOurs(quint16 port, const QString& procNet) {
    if (port == 0)
        return false;
    // The tables write ports as four upper-case hexadecimal digits: 80 is "0050" and 8080 is
    // "1F90".
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    const QByteArray uid = QByteArray::number(::getuid());
    const Owners v4 = listenersIn(procNet + QStringLiteral("/tcp"), portHex, uid);
    const Owners v6 = listenersIn(procNet + QStringLiteral("/tcp6"), portHex, uid);
    if (v4 == Owners::Other || v6 == Owners::Other)
        return false;
    return v4 == Owners::Ours || v6 == Owners::Ours;
}

} // namespace korvel
