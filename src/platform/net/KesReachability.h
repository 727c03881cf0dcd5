#pragma once
// Whether a route to the internet exists, in the platform's reachability
// flags. The answer comes from QNetworkInformation; when no backend answers
// (none installed, no application object, state unknown) there is no reading
// and the internet counts as unreachable. Tests install their own
// KesReachabilityProbe.

#include <cstdint>
#include <optional>

enum KesReachabilityFlags : std::uint32_t {
    KesReachabilityFlagsTransientConnection = 1u << 0,
    KesReachabilityFlagsReachable = 1u << 1,
    KesReachabilityFlagsConnectionRequired = 1u << 2,
    KesReachabilityFlagsIsLocalAddress = 1u << 16,
};

class KesReachability {
public:
    // The flags of a route to any internet address as the installed probe
    // reads them, or nothing when they cannot be read.
    static std::optional<std::uint32_t> readFlags();
    // QNetworkInformation's reading (the built-in probe's).
    static std::optional<std::uint32_t> systemFlags();
};
