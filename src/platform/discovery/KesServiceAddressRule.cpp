/*
 * Accepts link-local addresses at once, IPv4 ones included, and others only within a subnet of the
 * given entries.
 */
#include "platform/discovery/KesServiceAddressRule.h"

bool KesServiceAddressRule::isListable(const QHostAddress &address, const QList<QNetworkAddressEntry> &interfaceEntries)
{
    if (address.isNull() || address.isLoopback() || address.isMulticast() || address.isBroadcast()) return false;
    if (address.isLinkLocal()) return true;
    for (const QNetworkAddressEntry &entry : interfaceEntries) {
        // A zero prefix would match every address, and a negative one means the length is unknown.
        if (entry.ip().isLoopback() || entry.prefixLength() <= 0) continue;
        if (entry.ip().protocol() != address.protocol()) continue;
        if (address.isInSubnet(entry.ip(), entry.prefixLength())) return true;
    }
    return false;
}
