/*
 * Turns Qt's reachability state into platform flags: readFlags asks the installed probe, and the
 * built-in one leads back to systemFlags, which must therefore not call readFlags. An empty result
 * means no reading, while 0 is a reading of no connection.
 */
#include "platform/net/KesReachability.h"

#include "platform/core/KesInstalled.h"
#include "platform/net/KesReachabilityProbe.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkInformation>

namespace {
class NetworkInformationProbe final : public KesReachabilityProbe {
public:
    std::optional<std::uint32_t> readFlags() const override { return KesReachability::systemFlags(); }
};
} // namespace

std::shared_ptr<KesReachabilityProbe> KesReachabilityProbe::builtIn() { return std::make_shared<NetworkInformationProbe>(); }

std::optional<std::uint32_t> KesReachability::systemFlags()
{
    if (!QCoreApplication::instance()) return std::nullopt;
    // The backend is loaded by the first call that finds none; after a failed load the next call
    // tries again.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return std::nullopt;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online: return KesReachabilityFlagsReachable;
    case QNetworkInformation::Reachability::Site:
    // Both give 0x10004 (bits 16 and 2), with the Reachable bit clear.
    case QNetworkInformation::Reachability::Local: return KesReachabilityFlagsIsLocalAddress | KesReachabilityFlagsConnectionRequired;
    case QNetworkInformation::Reachability::Disconnected: return 0u;
    case QNetworkInformation::Reachability::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> KesReachability::readFlags() { return KesInstalled<KesReachabilityProbe>::current()->readFlags(); }
