#pragma once
// What reads the reachability flags of a route to the internet. The built-in
// probe asks QNetworkInformation (KesReachability::systemFlags); tests
// install one that answers fixed flags. Installed through
// KesInstalled<KesReachabilityProbe>.

#include "platform/core/KesInstalled.h"

#include <cstdint>
#include <memory>
#include <optional>

class KesReachabilityProbe {
public:
    virtual ~KesReachabilityProbe() = default;
    // The platform's reachability flags, or nothing when they cannot be read.
    virtual std::optional<std::uint32_t> readFlags() const = 0;

    // QNetworkInformation's reading.
    static std::shared_ptr<KesReachabilityProbe> builtIn();
};
