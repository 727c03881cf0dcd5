/*
 * Finds mirror services and checks each one by saying hello. The browser's reports become table
 * entries, verifyServices() sends the hellos and repeats overdue ones, and the answer or a failed
 * send moves the entry to its next state. A timer keeps the retries going. All of it works on one
 * shared state without a lock, so calls must not overlap across threads.
 */
#include "mirror/KesMirrorServiceProvider.h"

#include "foundation/KesMath.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/WDMNotificationCenter.h"
#include "mirror/KesMirrorMessages.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/discovery/VyneBrowser.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <algorithm>

namespace {

// In seconds. It is both the timer's period and the age a hello must exceed before it is repeated.
constexpr double kesMirrorVerificationInterval = 3.0;

// The class as the delegate of its browser and clients.
class KesMirrorServiceProviderDelegate final : public VyneBrowserDelegate, public VyneClientDelegate {
public:
    void browserDidChangeAvailableServices(VyneBrowser &, const std::vector<KesNetServicePtr> &services) override
    {
        KesMirrorServiceProvider::browserDidChangeAvailableServices(services);
    }
    void clientDidReceiveObject(VyneClient &client, const KesObjectPtr &object) override
    {
        KesMirrorServiceProvider::clientDidReceiveObject(client, object);
    }
    void clientFailedToSendObject(VyneClient &client, const KesObjectPtr &object) override
    {
        KesMirrorServiceProvider::clientFailedToSendObject(client, object);
    }
    void clientDidReceiveInvalidObject(VyneClient &) override {}
    // A closed connection leaves the entry waiting; the time limit in verifyServices() then
    // decides.
    void clientDidCloseConnection(VyneClient &) override {}
    void clientDidUpdateProgress(VyneClient &) override {}
};

struct KesMirrorProviderState {
    KesMirrorServiceProviderEnvironment environment;
    std::shared_ptr<KesMirrorServiceProviderDelegate> delegate = std::make_shared<KesMirrorServiceProviderDelegate>();
    std::shared_ptr<VyneBrowser> browser;
    // The table, in the order its entries were made.
    std::vector<std::pair<std::uint64_t, KesMirrorServiceInfoPtr>> table;
    std::unique_ptr<QTimer> timer;
};

KesMirrorProviderState &kesProvider()
{
    // Made at the first call, so it does not depend on the order in which other statics are set
    // up.
    static KesMirrorProviderState state;
    return state;
}

double kesProviderNow()
{
    const KesTimeSourcePtr &clock = kesProvider().environment.clock;
    return (clock ? clock : KesSystemTimeSource::shared())->now();
}

VyneClientPtr kesProviderClient(const KesNetServicePtr &service)
{
    return VyneClient::clientWithService(service, kesProvider().delegate);
}

void kesPostServicesChanged() { WDMNotificationCenter::postGlobalNotificationName(KesMirrorServiceProviderDidChangeServicesNotification); }

std::int64_t kesIntegerValue(const KesObjectPtr &object)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(object.get())) return number->integerValue();
    // A text holding a number counts as that number, as the platform's
    // integerValue reads it: leading digits, anything after them ignored.
    if (const auto *string = dynamic_cast<const ns::String *>(object.get())) {
        const QString text = string->text().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
        while (end < text.size() && text[end].isDigit()) ++end;
        // Text without leading digits, or with a number too large for 64 bits, gives 0, which the
        // version check reads as too old.
        return text.left(end).toLongLong();
    }
    return 0;
}

} // namespace

void KesMirrorServiceProvider::launch() { launchWithEnvironment({}); }

void KesMirrorServiceProvider::launchWithEnvironment(KesMirrorServiceProviderEnvironment environment)
{
    // Comes first because it empties the table and replaces the delegate that the new browser is
    // given below.
    shutDown();
    KesMirrorProviderState &state = kesProvider();
    state.environment = std::move(environment);
    state.browser = VyneBrowser::browserWithDomain(KesMirrorBrowsingDomain, KesMirrorServiceType, state.delegate);
    // Without an application object there is no timer, and overdue hellos are noticed only when
    // something else calls verifyServices().
    if (state.environment.startsVerificationTimer && QCoreApplication::instance()) {
        state.timer = std::make_unique<QTimer>();
        state.timer->setInterval(static_cast<int>(kesMirrorVerificationInterval * 1000));
        QObject::connect(state.timer.get(), &QTimer::timeout, [] { verifyServices(); });
        state.timer->start();
    }
    KesLog("Mirror: Launched browser");
}

void KesMirrorServiceProvider::shutDown()
{
    KesMirrorProviderState &state = kesProvider();
    state.timer.reset();
    state.browser.reset();
    state.table.clear();
    // A fresh delegate: pending calls of the old clients find nobody.
    state.delegate = std::make_shared<KesMirrorServiceProviderDelegate>();
}

std::vector<KesNetServicePtr> KesMirrorServiceProvider::services()
{
    // These are the states an accepted "deviceInfo" can lead to, so a listed service is not
    // necessarily a compatible one.
    return servicesInStates({KesMirrorServiceState_Valid, KesMirrorServiceState_TooOld, KesMirrorServiceState_TooNew});
}

// Keeps the table's order and leaves out entries whose service object no longer exists.
std::vector<KesNetServicePtr> KesMirrorServiceProvider::servicesInStates(const QSet<std::int64_t> &states)
{
    std::vector<KesNetServicePtr> found;
    for (const auto &[key, info] : kesProvider().table)
        if (states.contains(info->state))
            if (KesNetServicePtr service = info->service()) found.push_back(std::move(service));
    return found;
}

// Returns the table's own record, not a copy, so a holder sees later state changes.
KesMirrorServiceInfoPtr KesMirrorServiceProvider::infoForService(const KesNetService *service)
{
    if (!service) return nullptr;
    const std::uint64_t key = keyForNetService(*service);
    for (const auto &[k, info] : kesProvider().table)
        if (k == key) return info;
    return nullptr;
}

std::uint64_t KesMirrorServiceProvider::keyForNetService(const KesNetService &service) { return service.stableID(); }

void KesMirrorServiceProvider::browserDidChangeAvailableServices(const std::vector<KesNetServicePtr> &services)
{
    KesMirrorProviderState &state = kesProvider();
    QSet<std::uint64_t> keys;
    for (const KesNetServicePtr &service : services) keys.insert(keyForNetService(*service));
    const auto removed = std::remove_if(state.table.begin(), state.table.end(), [&](const auto &entry) { return !keys.contains(entry.first); });
    const bool changed = removed != state.table.end();
    // The removed infos (and their clients) go after the table is whole again.
    std::vector<std::pair<std::uint64_t, KesMirrorServiceInfoPtr>> gone(std::make_move_iterator(removed), std::make_move_iterator(state.table.end()));
    state.table.erase(removed, state.table.end());
    // Only removals are posted here. A new entry starts as Unknown, which services() leaves out,
    // and is posted once its "deviceInfo" is accepted.
    if (changed) kesPostServicesChanged();
    for (const KesNetServicePtr &service : services) {
        // A known service keeps its entry with state and tries. As the table is searched again for
        // each service, two with the same key in one list make one entry.
        if (infoForService(service.get())) continue;
        state.table.emplace_back(keyForNetService(*service), KesMirrorServiceInfo::infoWithClient(kesProviderClient(service)));
    }
    verifyServices();
}

// Moves each entry one step. If no answer comes and no send fails, the first hello goes out at 0
// tries and five more raise the count to 5; the next overdue check finds 5 > 4 and gives up, after
// six hellos in all.
void KesMirrorServiceProvider::verifyServices()
{
    // A copy: sending may change the table.
    const auto table = kesProvider().table;
    for (const auto &[key, info] : table) {
        switch (info->state) {
        case KesMirrorServiceState_Unknown:
            // Set before the hello is scheduled, because a "deviceInfo" is accepted only in this
            // state.
            info->state = KesMirrorServiceState_WaitingForAnswer;
            info->requestSentTime = kesProviderNow();
            sendHelloToClient(info->client);
            break;
        case KesMirrorServiceState_WaitingForAnswer: {
            const double now = kesProviderNow();
            // The time runs from the scheduling of the hello, not from its sending after the
            // random delay. An age of exactly 3.0 still waits.
            if (!(now - info->requestSentTime > kesMirrorVerificationInterval)) break;
            if (info->numberOfTries > 4) {
                info->state = KesMirrorServiceState_Unresponsive;
                break;
            }
            const KesNetServicePtr service = info->service();
            // Nothing to connect to, so the entry stays as it is and uses up no try.
            if (!service) break;
            info->requestSentTime = now;
            info->numberOfTries += 1;
            // Each repeat gets a new client. Answers are matched by service, so it does not matter
            // which client brings one.
            info->client = kesProviderClient(service);
            sendHelloToClient(info->client);
            break;
        }
        // Settled entries are skipped, so an Unresponsive service gets no more hellos while its
        // entry keeps that state.
        default:
            break;
        }
    }
}

void KesMirrorServiceProvider::sendHelloToClient(const VyneClientPtr &client)
{
    // An entry's client is null once an answer has been handled.
    if (!client) return;
    KesMirrorProviderState &state = kesProvider();
    // The random delay spreads out the hellos when several services are found at once.
    const double delay = state.environment.randomInRange ? state.environment.randomInRange(0, 0.5) : KesRandomInRange(0, 0.5);
    // The pending hello keeps the client alive until it is sent.
    std::function<void()> hello = [client] { client->sendHelloWithCompatibilityVersion(KesMirrorCompatibilityVersion, KesMirrorApplicationVersionString()); };
    if (state.environment.performAfterDelay) state.environment.performAfterDelay(delay, std::move(hello));
    else KesOperationQueuePerformAfterDelay(KesOperationQueue::mainQueue(), delay, std::move(hello));
}

void KesMirrorServiceProvider::clientDidReceiveObject(VyneClient &client, const KesObjectPtr &object)
{
    if (!object) return;
    const QString messageType = KesMirrorMessageType(object);
    // An answer for a service that has left the table finds no entry and is dropped.
    const KesMirrorServiceInfoPtr info = infoForService(client.netService().get());
    if (!info) return;
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(object.get());
    const auto field = [&](const char *key) { return dictionary ? dictionary->objectForKey(QString::fromLatin1(key)) : nullptr; };
    const auto *name = dynamic_cast<const ns::String *>(field("deviceName").get());
    const auto *model = dynamic_cast<const ns::String *>(field("modelIdentifier").get());
    const KesObjectPtr version = field("compatibilityVersion");
    if (messageType == QLatin1String("deviceInfo") && dictionary && field("deviceName") && field("modelIdentifier") && version) {
        // A late or repeated answer is ignored: one that arrives after Unresponsive does not
        // revive the entry, and a second one does not change the accepted name.
        if (info->state != KesMirrorServiceState_WaitingForAnswer) return;
        // A name or model that is not a string is shown as nothing.
        info->deviceName = name ? name->text() : QString();
        info->deviceModel = model ? model->text() : QString();
        const std::int64_t compatibility = kesIntegerValue(version);
        // With the version at 42, an answer of 41 is TooOld, 42 or the text "42" is Valid, and 43
        // is TooNew.
        info->state = compatibility < KesMirrorCompatibilityVersion   ? KesMirrorServiceState_TooOld
                      : compatibility == KesMirrorCompatibilityVersion ? KesMirrorServiceState_Valid
                                                                       : KesMirrorServiceState_TooNew;
        info->client.reset();
        // Posted after the state is set, so an observer that calls services() already finds this
        // one.
        kesPostServicesChanged();
        return;
    }
    // Reached by anything but a complete "deviceInfo": another type, a bare string, or a
    // dictionary lacking one of the three fields.
    info->state = KesMirrorServiceState_Invalid;
    info->client.reset();
}

void KesMirrorServiceProvider::clientFailedToSendObject(VyneClient &client, const KesObjectPtr &)
{
    const KesMirrorServiceInfoPtr info = infoForService(client.netService().get());
    if (!info || info->state != KesMirrorServiceState_WaitingForAnswer) return;
    // Failed sends and overdue hellos share one count, but the limits differ. With failures alone,
    // the count rises to 6 over six repeats, and the seventh failure ends the check.
    if (info->numberOfTries < 6) {
        info->numberOfTries += 1;
        // Back to Unknown, so the call below sends again at once through the same client instead
        // of waiting out the interval. That call also moves the other entries on.
        info->state = KesMirrorServiceState_Unknown;
        verifyServices();
    } else {
        info->state = KesMirrorServiceState_Unresponsive;
    }
}
