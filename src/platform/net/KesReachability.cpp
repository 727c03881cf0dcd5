#include "platform/net/KesReachability.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkInformation>
#include <mutex>

namespace {
std::mutex probeMutex;
KesReachability::Probe &probeSlot()
{
    static KesReachability::Probe probe;
    return probe;
}
} // namespace

std::optional<std::uint32_t> KesReachability::systemFlags()
{
    if (!QCoreApplication::instance()) return std::nullopt;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return std::nullopt;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online: return KesReachabilityFlagsReachable;
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Local: return KesReachabilityFlagsIsLocalAddress | KesReachabilityFlagsConnectionRequired;
    case QNetworkInformation::Reachability::Disconnected: return 0u;
    case QNetworkInformation::Reachability::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> KesReachability::readFlags()
{
    Probe probe;
    {
        std::lock_guard lock(probeMutex);
        probe = probeSlot();
    }
    return probe ? probe() : systemFlags();
}

void KesReachability::setProbe(Probe probe)
{
    std::lock_guard lock(probeMutex);
    probeSlot() = std::move(probe);
}
