#pragma once
// One network service found by discovery: its name, type and domain, and the
// host and port it was resolved to. One object stands for one name, type and
// domain for as long as the service stays listed, so its identity (stableID)
// names the service; a service announced again after it left is a new
// object. The resolved host and port may change while it is listed (the
// browser updates them); only the browser sets them. Main thread only.

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class KesNetService;
using KesNetServicePtr = std::shared_ptr<KesNetService>;

class KesNetService final {
public:
    static KesNetServicePtr service(QString name, QString type, QString domain, QString host = {}, quint16 port = 0);
    KesNetService(QString name, QString type, QString domain, QString host, quint16 port);

    const QString &name() const { return m_name; }
    const QString &type() const { return m_type; }
    const QString &domain() const { return m_domain; }
    // The resolved address as text (an IPv4 or IPv6 address, an IPv6
    // link-local one with its scope), empty before resolving.
    const QString &host() const { return m_host; }
    quint16 port() const { return m_port; }
    void setResolvedAddress(QString host, quint16 port);

    // A number of this object's own, never reused in the process.
    std::uint64_t stableID() const { return m_stableID; }

private:
    QString m_name, m_type, m_domain, m_host;
    quint16 m_port = 0;
    std::uint64_t m_stableID;
};
