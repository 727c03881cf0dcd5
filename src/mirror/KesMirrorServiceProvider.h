#pragma once
// Finds the companion mirror apps on the local network and learns, for
// each, whether it can be mirrored to. Process-wide: every operation is
// static and the provider's one hidden delegate object stands for the class
// as the delegate of its browser and of its clients.
//
// It browses for KesMirrorServiceType in "local", greets each service it
// finds with a hello after a random delay of 0 to 0.5 s, and reads the
// "deviceInfo" answer: compatibility version 42 is Valid, below is TooOld,
// above TooNew; anything else is Invalid. A service that stays silent gets a
// new client and another hello on each pass more than 3 s after the last
// (five more in all), then becomes Unresponsive. Every 3 s a pass runs.
// KesMirrorServiceProviderDidChangeServicesNotification (global) is posted
// when a service leaves the list or an answer is accepted.
//
// The clock, the random source and the delayed call are taken from an
// environment, so tests run the checks by hand. Main thread only.

#include "mirror/KesMirrorServiceInfo.h"
#include "platform/runloop/KesTimeSource.h"

#include <QtCore/QSet>
#include <functional>
#include <vector>

inline const QString KesMirrorServiceProviderDidChangeServicesNotification = QStringLiteral("KesMirrorServiceProviderDidChangeServicesNotification");

struct KesMirrorServiceProviderEnvironment {
    // The absolute time of requestSentTime; the system's when null.
    KesTimeSourcePtr clock;
    // min + r / 4294967295 · (max − min); KesRandomInRange when empty.
    std::function<double(double min, double max)> randomInRange;
    // Runs the block on the main queue after the delay (seconds).
    std::function<void(double delay, std::function<void()> block)> performAfterDelay;
    // The 3-second pass; tests run verifyServices themselves.
    bool startsVerificationTimer = true;
};

class KesMirrorServiceProvider final {
public:
    KesMirrorServiceProvider() = delete;

    // The browser, an empty table and the 3-second timer; logs "Mirror:
    // Launched browser". Launching again starts over.
    static void launch();
    static void launchWithEnvironment(KesMirrorServiceProviderEnvironment environment);
    // Forgets the browser, the table and the timer (tests, and the end).
    static void shutDown();

    // The services in state Valid, TooOld or TooNew, in table order.
    static std::vector<KesNetServicePtr> services();
    static std::vector<KesNetServicePtr> servicesInStates(const QSet<std::int64_t> &states);
    static KesMirrorServiceInfoPtr infoForService(const KesNetService *service);
    // The service object's own identity, never an address.
    static std::uint64_t keyForNetService(const KesNetService &service);

    static void verifyServices();
    static void sendHelloToClient(const VyneClientPtr &client);

    // The browser's and the clients' delegate calls.
    static void browserDidChangeAvailableServices(const std::vector<KesNetServicePtr> &services);
    static void clientDidReceiveObject(VyneClient &client, const KesObjectPtr &object);
    static void clientFailedToSendObject(VyneClient &client, const KesObjectPtr &object);
};
