/*
 * Builds service records, each numbered from one process-wide counter, and later replaces the host
 * and port in place, so the number outlasts a change of address.
 */
#include "platform/net/KesNetService.h"

#include <atomic>

namespace {
// fetch_add returns the value before the increment: the first service gets 1, the next 2.
std::atomic<std::uint64_t> kesNextNetServiceID{1};
}

KesNetServicePtr KesNetService::service(QString name, QString type, QString domain, QString host, quint16 port)
{
    return std::make_shared<KesNetService>(std::move(name), std::move(type), std::move(domain), std::move(host), port);
}

KesNetService::KesNetService(QString name, QString type, QString domain, QString host, quint16 port)
    : m_name(std::move(name)), m_type(std::move(type)), m_domain(std::move(domain)), m_host(std::move(host)), m_port(port),
      m_stableID(kesNextNetServiceID.fetch_add(1))
{
}

void KesNetService::setResolvedAddress(QString host, quint16 port)
{
    m_host = std::move(host);
    m_port = port;
}
