/*
 * Connects Avahi's client library to the Qt event loop and keeps a merged list of the services it
 * finds. Avahi asks the poll table for watches and timeouts, which become socket notifiers and
 * timers, and their signals call back into Avahi. A running client starts the service browser;
 * each announcement gets a resolver, and an accepted address marks its entry as listed. Delegates
 * hear of changes in a later turn of the loop. The callbacks share the entry map and the order
 * list without a lock, so they all have to run on the loop's thread.
 */
#include "platform/discovery/KesAvahiBrowser.h"

#include "platform/core/KesLog.h"
#include "platform/discovery/KesServiceAddressRule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkInterface>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>
#include <avahi-common/watch.h>

#include <sys/time.h>

#include <algorithm>
#include <map>

// ---- Avahi's poll on the Qt main loop

struct AvahiWatch {
    int fd;
    AvahiWatchEvent wanted;
    AvahiWatchEvent happened;
    AvahiWatchCallback callback;
    void *userdata;
    // A QSocketNotifier watches one direction only, so each descriptor needs a pair.
    std::unique_ptr<QSocketNotifier> reading, writing;
};

struct AvahiTimeout {
    AvahiTimeoutCallback callback;
    void *userdata;
    QTimer timer;
};

namespace {

void kesWatchFire(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->happened = event;
    // The callback may free the watch, so nothing may touch it after this call.
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void kesWatchUpdate(AvahiWatch *watch, AvahiWatchEvent event)
{
    watch->wanted = event;
    watch->reading->setEnabled((event & AVAHI_WATCH_IN) != 0);
    watch->writing->setEnabled((event & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch *kesWatchNew(const AvahiPoll *, int fd, AvahiWatchEvent event, AvahiWatchCallback callback, void *userdata)
{
    auto *watch = new AvahiWatch{fd, event, AvahiWatchEvent(0), callback, userdata, nullptr, nullptr};
    watch->reading = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    watch->writing = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    QObject::connect(watch->reading.get(), &QSocketNotifier::activated, [watch] { kesWatchFire(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writing.get(), &QSocketNotifier::activated, [watch] { kesWatchFire(watch, AVAHI_WATCH_OUT); });
    // New notifiers start enabled; this switches off the direction Avahi did not ask for.
    kesWatchUpdate(watch, event);
    return watch;
}

AvahiWatchEvent kesWatchGetEvents(AvahiWatch *watch) { return watch->happened; }

void kesWatchFree(AvahiWatch *watch)
{
    // Avahi may free a watch from inside its own callback.
    watch->reading->setEnabled(false);
    watch->writing->setEnabled(false);
    // The notifier may be the one emitting the current signal, so deleting it here would destroy
    // it under its own call. Disabled first, it cannot fire again before the loop deletes it, and
    // its lambda never sees the freed watch.
    watch->reading.release()->deleteLater();
    watch->writing.release()->deleteLater();
    delete watch;
}

// Avahi gives an absolute wall-clock time, while QTimer takes a delay from now. A null time leaves
// the timer stopped.
void kesTimeoutUpdate(AvahiTimeout *timeout, const struct timeval *tv)
{
    timeout->timer.stop();
    if (!tv) return;
    struct timeval now;
    gettimeofday(&now, nullptr);
    // The microsecond part may be negative and then takes back from the seconds: from 100.9 s to
    // 102.1 s is 2 * 1000 - 800 = 1200 ms. A time already past is clamped to 0 and fires on the
    // next turn of the loop; the upper bound of one day keeps the value within an int.
    const qint64 milliseconds = (qint64(tv->tv_sec) - now.tv_sec) * 1000 + (qint64(tv->tv_usec) - now.tv_usec) / 1000;
    timeout->timer.start(static_cast<int>(std::clamp<qint64>(milliseconds, 0, 24 * 3600 * 1000)));
}

AvahiTimeout *kesTimeoutNew(const AvahiPoll *, const struct timeval *tv, AvahiTimeoutCallback callback, void *userdata)
{
    auto *timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer.setSingleShot(true);
    QObject::connect(&timeout->timer, &QTimer::timeout, [timeout] { timeout->callback(timeout, timeout->userdata); });
    kesTimeoutUpdate(timeout, tv);
    return timeout;
}

void kesTimeoutFree(AvahiTimeout *timeout)
{
    timeout->timer.stop();
    // Deletion waits for the loop because Avahi may free a timeout from its own callback, while
    // the timer inside it is still emitting.
    QTimer::singleShot(0, [timeout] { delete timeout; });
}

const AvahiPoll *kesQtPoll()
{
    // Static because the client keeps the pointer and goes on using the table after
    // avahi_client_new returns.
    static const AvahiPoll poll = {nullptr, kesWatchNew, kesWatchUpdate, kesWatchGetEvents, kesWatchFree, kesTimeoutNew, kesTimeoutUpdate, kesTimeoutFree};
    return &poll;
}

// Shared by all browsers in the process, and never reset, so the message appears once however many
// browsers retry.
bool kesNoDaemonLogged = false;
constexpr int kesAvahiRetryMilliseconds = 5000;

// ---- the browser

class KesAvahiBrowser final : public VyneBrowser, public std::enable_shared_from_this<KesAvahiBrowser> {
public:
    KesAvahiBrowser(QString domain, QString type, std::weak_ptr<VyneBrowserDelegate> delegate)
        : m_domain(std::move(domain)), m_type(std::move(type)), m_delegate(std::move(delegate))
    {
    }

    ~KesAvahiBrowser() override
    {
        // The browser and resolvers belong to the client, and freeing the client frees them too,
        // so they have to go first. Once the client is gone, no callback can arrive with this
        // object's raw pointer.
        dropBrowsing();
        if (m_client) avahi_client_free(m_client);
    }

    // Needs an owning shared_ptr already in place, since the retry and tell() rely on
    // weak_from_this(); that is why the constructor does not call it. AVAHI_CLIENT_NO_FAIL lets
    // the client be created while the daemon is still absent.
    void start()
    {
        int error = 0;
        m_client = avahi_client_new(kesQtPoll(), AVAHI_CLIENT_NO_FAIL, &KesAvahiBrowser::clientChanged, this, &error);
        if (m_client) return;
        // Without the system bus there is no client to wait with: try again
        // now and then, as the client itself does for a missing daemon.
        logNoDaemon();
        QTimer::singleShot(kesAvahiRetryMilliseconds, QCoreApplication::instance(), [weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->start();
        });
    }

    std::vector<KesNetServicePtr> availableServices() const override
    {
        std::vector<KesNetServicePtr> listed;
        // Walks m_order rather than the map, so services appear in the order they were first
        // announced instead of sorted by name. at() relies on both containers holding the same
        // keys.
        for (const Key &key : m_order) {
            const Entry &entry = m_entries.at(key);
            if (entry.listed) listed.push_back(entry.service);
        }
        return listed;
    }

private:
    using Key = std::tuple<QString, QString, QString>; // name, type, domain
    // One announcement of a service on one interface and protocol. The resolver is null once it
    // has answered, or when it could not be created; the instance still counts as an announcement.
    struct Instance {
        AvahiIfIndex interface;
        AvahiProtocol protocol;
        AvahiServiceResolver *resolver;
    };
    struct Entry {
        KesNetServicePtr service;
        std::vector<Instance> instances;
        bool listed = false;
        bool refusalLogged = false;
    };

    static void clientChanged(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<KesAvahiBrowser *>(userdata);
        // The first state can be reported before avahi_client_new returns, and startBrowsing()
        // already needs the client then.
        if (!self->m_client) self->m_client = client; // called from inside avahi_client_new
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING: self->startBrowsing(); break;
        case AVAHI_CLIENT_CONNECTING:
        case AVAHI_CLIENT_FAILURE:
            self->dropBrowsing();
            self->tell();
            logNoDaemon();
            break;
        default: break;
        }
    }

    static void logNoDaemon()
    {
        if (kesNoDaemonLogged) return;
        kesNoDaemonLogged = true;
        KesLog("Mirror: no Avahi daemon; no devices are looked for");
    }

    void startBrowsing()
    {
        // The running state may be reported again while browsing goes on; a second browser would
        // announce every service twice. After a refusal m_browser stays null, so the next running
        // state tries again.
        if (m_browser) return;
        m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, m_type.toUtf8().constData(), m_domain.toUtf8().constData(),
                                              AvahiLookupFlags(0), &KesAvahiBrowser::browsed, this);
        if (!m_browser) KesLog("Mirror: Avahi refused to browse for %@ (%s)", m_type, avahi_strerror(avahi_client_errno(m_client)));
    }

    // Forgets every service along with its resolver, so a later start builds the list from nothing
    // with new service objects. It tells nobody; callers that need the delegate informed call
    // tell() themselves.
    void dropBrowsing()
    {
        for (auto &[key, entry] : m_entries)
            for (Instance &instance : entry.instances)
                if (instance.resolver) avahi_service_resolver_free(instance.resolver);
        m_entries.clear();
        m_order.clear();
        if (m_browser) avahi_service_browser_free(m_browser);
        m_browser = nullptr;
    }

    static void browsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event, const char *name, const char *type,
                        const char *domain, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<KesAvahiBrowser *>(userdata);
        if (event == AVAHI_BROWSER_NEW) self->add(interface, protocol, name, type, domain);
        else if (event == AVAHI_BROWSER_REMOVE) self->remove(interface, protocol, name, type, domain);
    }

    void add(AvahiIfIndex interface, AvahiProtocol protocol, const char *name, const char *type, const char *domain)
    {
        const Key key{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain)};
        auto found = m_entries.find(key);
        // The same service seen over IPv4 and IPv6 gives one entry with two instances, so the
        // delegate sees one service object.
        if (found == m_entries.end()) {
            found = m_entries.emplace(key, Entry{KesNetService::service(std::get<0>(key), std::get<1>(key), std::get<2>(key)), {}, false, false}).first;
            m_order.push_back(key);
        }
        AvahiServiceResolver *resolver = avahi_service_resolver_new(m_client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                                                                    AvahiLookupFlags(0), &KesAvahiBrowser::resolved, this);
        found->second.instances.push_back({interface, protocol, resolver});
    }

    void remove(AvahiIfIndex interface, AvahiProtocol protocol, const char *name, const char *type, const char *domain)
    {
        const Key key{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain)};
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) return;
        auto &instances = found->second.instances;
        for (auto it = instances.begin(); it != instances.end();) {
            if (it->interface == interface && it->protocol == protocol) {
                if (it->resolver) avahi_service_resolver_free(it->resolver);
                it = instances.erase(it);
            } else {
                ++it;
            }
        }
        // The service stays while any announcement of it remains: with two instances, the first
        // removal leaves the entry alone and the second erases it.
        if (!instances.empty()) return;
        const bool wasListed = found->second.listed;
        m_entries.erase(found);
        m_order.erase(std::remove(m_order.begin(), m_order.end(), key), m_order.end());
        // A service that never resolved to an accepted address was never shown, so its going
        // changes nothing for the delegate.
        if (wasListed) tell();
    }

    static void resolved(AvahiServiceResolver *resolver, AvahiIfIndex interface, AvahiProtocol protocol, AvahiResolverEvent event, const char *name,
                         const char *type, const char *domain, const char *, const AvahiAddress *address, uint16_t port, AvahiStringList *,
                         AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<KesAvahiBrowser *>(userdata);
        const Key key{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain)};
        const auto found = self->m_entries.find(key);
        if (found == self->m_entries.end()) return;
        Entry &entry = found->second;
        // Cleared before the resolver is freed, so that neither remove() nor dropBrowsing() frees
        // it a second time.
        for (Instance &instance : entry.instances)
            if (instance.resolver == resolver) instance.resolver = nullptr;
        avahi_service_resolver_free(resolver);
        if (event != AVAHI_RESOLVER_FOUND || !address) return;
        (void)protocol;
        char text[AVAHI_ADDRESS_STR_MAX];
        avahi_address_snprint(text, sizeof text, address);
        QHostAddress host(QString::fromLatin1(text));
        const QNetworkInterface announcing = QNetworkInterface::interfaceFromIndex(interface);
        // An IPv6 link-local address does not say which interface it is reached over, so the name
        // is added, as in fe80::1%eth0.
        if (host.isLinkLocal() && host.protocol() == QAbstractSocket::IPv6Protocol) host.setScopeId(announcing.name());
        if (!KesServiceAddressRule::isListable(host, announcing.addressEntries())) {
            if (!entry.refusalLogged) {
                entry.refusalLogged = true;
                KesLog("Mirror: “%@” points outside the network it was announced on (%@); it is not listed", std::get<0>(key), host.toString());
            }
            return;
        }
        entry.service->setResolvedAddress(host.toString(), port);
        // Another instance of a listed service updates the same object; the list itself is
        // unchanged, so the delegate is not told again.
        if (entry.listed) return;
        entry.listed = true;
        self->tell();
    }

    void tell()
    {
        // From the loop, never inside Avahi's callback.
        QTimer::singleShot(0, QCoreApplication::instance(), [weak = weak_from_this()] {
            // The browser may be gone by the time this runs. The list is read here and not when
            // the change happened, so the delegate gets the current state even after several
            // changes in a row.
            const auto self = weak.lock();
            if (!self) return;
            if (const auto delegate = self->m_delegate.lock()) delegate->browserDidChangeAvailableServices(*self, self->availableServices());
        });
    }

    QString m_domain, m_type;
    std::weak_ptr<VyneBrowserDelegate> m_delegate;
    AvahiClient *m_client = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    std::map<Key, Entry> m_entries;
    std::vector<Key> m_order;
};

} // namespace

std::shared_ptr<VyneBrowser> KesAvahiBrowserMaker::makeBrowser(const QString &domain, const QString &type, std::weak_ptr<VyneBrowserDelegate> delegate)
{
    // Avahi takes the type without the platform's trailing dot.
    QString avahiType = type;
    // For example, "_http._tcp." becomes "_http._tcp".
    if (avahiType.endsWith(u'.')) avahiType.chop(1);
    auto browser = std::make_shared<KesAvahiBrowser>(domain, avahiType, std::move(delegate));
    browser->start();
    return browser;
}

bool KesAvahiBrowserMaker::acceptsServiceType(const QString &type)
{
    // The generic check is Avahi's rule for types to browse; the strict one is for types to
    // publish.
    return avahi_is_valid_service_type_generic(type.toUtf8().constData()) != 0;
}
