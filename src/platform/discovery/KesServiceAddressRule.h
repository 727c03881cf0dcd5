#pragma once
// Which resolved address a discovered service may be listed with: one of the
// network it was announced on. An IPv6 link-local address is always of that
// network; any other address must lie inside a subnet of the announcing
// interface's own addresses (and is then reached over that interface).
// Loopback and outside addresses are refused, so an announcement cannot send
// the application anywhere but the local network segment.

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAddressEntry>

class KesServiceAddressRule final {
public:
    static bool isListable(const QHostAddress &address, const QList<QNetworkAddressEntry> &interfaceEntries);
};
