#include "foundation/WDMAnalytics.h"

#include "foundation/KesApplicationInfo.h"
#include "foundation/KesNetwork.h"
#include "foundation/KesStringAdditions.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/KesLog.h"
#include "platform/core/KesPrivateFolder.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/notification/KesApplicationNotifications.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/system/KesBundle.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>
#include <exception>
#include <limits>
#include <mutex>

const QString WDMAnalytics::kEventsKey = QStringLiteral("WDMAnalyticsEvents");
const QString WDMAnalytics::kUserIDKey = QStringLiteral("WDMAnalyticsUserID");
const QString WDMAnalytics::kEventNumberKey = QStringLiteral("WDMAnalyticsEventNumber");
const QString WDMAnalytics::kEndpointKey = QStringLiteral("WDMAnalyticsEndpoint");

namespace {

// One lock covers recording, the stored queue's read-modify-write and the
// upload flag, so an event recorded while an upload completes is never lost
// and two uploads never run at once.
std::recursive_mutex &classLock()
{
    static std::recursive_mutex m;
    return m;
}

struct ClassState {
    bool started = false;
    bool isSendingEvents = false;
    QString userID;
    KesRunLoopTimerPtr timer;
};
ClassState &state()
{
    static ClassState s;
    return s;
}
const char kObserverTag = 0;

KesDefaultsPtr defaults() { return KesInstalled<KesDefaults>::current(); }

QUrl endpointURL()
{
    const QString text = defaults()->stringForKey(WDMAnalytics::kEndpointKey).value_or(QString()).trimmed();
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    // Events carry the installation's identifier: they leave the machine only
    // over TLS; plain http is for a server on this machine (development).
    if (!KesURLIsHTTPSOrLoopbackHTTP(url)) return {};
    // The request goes to the endpoint's root path.
    url.setPath(QStringLiteral("/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

void ensureStarted()
{
    std::lock_guard lock(classLock());
    ClassState &s = state();
    if (s.started) return;
    s.started = true;
    KesPostWillTerminateWhenApplicationQuits();
    WDMNotificationCenter::addObserver(&kObserverTag, [](const KesNotification &) { WDMAnalytics::applicationWillTerminate(); },
                                       NSApplicationWillTerminateNotification, KesSharedApplicationObject());
    s.timer = KesRunLoopTimer::timer(WDMAnalytics::kUploadInterval, true, [](KesRunLoopTimer &) { WDMAnalytics::timerTick(); });
    KesRunLoop::main().addTimer(s.timer, KesRunLoopMode::Default | KesRunLoopMode::ModalPanel);
    auto stored = defaults()->stringForKey(WDMAnalytics::kUserIDKey);
    if (!stored || stored->isEmpty()) {
        stored = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults()->setString(*stored, WDMAnalytics::kUserIDKey);
    }
    s.userID = *stored;
    // Bodies left by a termination upload of an earlier run: their events are
    // still queued, so the files are only clutter.
    QDir dir(WDMAnalytics::uploadDirectory());
    for (const QString &name : dir.entryList({QStringLiteral("*.form")}, QDir::Files)) dir.remove(name);
}

ns::ArrayPtr removingEvents(const ns::ArrayPtr &queue, const ns::ArrayPtr &sent)
{
    if (!sent || sent->isEmpty()) return queue;
    auto sentSet = ns::Set::setWithObjects(sent->objects());
    ns::Array::Storage kept;
    for (const auto &e : *queue)
        if (!sentSet->containsObject(e.get())) kept.push_back(e);
    return ns::Array::arrayWithObjects(std::move(kept));
}

} // namespace

void WDMAnalytics::sendEventWithName(const QString &eventName) { sendEventWithName(eventName, nullptr); }

void WDMAnalytics::sendEventWithName(const QString &eventName, const ns::DictionaryPtr &data)
{
    if (eventName.isNull())
        KesAssertionFailed(__FILE__, __LINE__, QStringLiteral("+[WDMAnalytics sendEventWithName:data:]"), "eventName != nil",
                           QStringLiteral("eventName must not be nil"));
    ensureStarted();
    std::lock_guard lock(classLock());
    try {
        const ns::DictionaryPtr details = data ? data : ns::Dictionary::dictionary();
        auto event = ns::Dictionary::dictionaryWithPairs({
            {ns::str("platform"), ns::str(KesOperatingSystemVersionString())},
            {ns::str("product"), ns::str(KesFormat("%@ %ld", KesBundle::bundleIdentifier(), KesApplicationBuildNumber()))},
            {ns::str("name"), ns::str(eventName)},
            {ns::str("data"), details},
            {ns::str("userID"), ns::str(state().userID)},
            {ns::str("time"), ns::str(stringFromCurrentTime())},
            {ns::str("number"), ns::str(KesFormat("%ld", nextEventNumber()))},
        });
        if (!KesDefaults::isPropertyList(event.get()))
            throw std::invalid_argument(KesFormat("the details of %@ are not property-list values", eventName).toStdString());
        sendEvent(event);
    } catch (const std::exception &e) {
        KesLog("EXCEPTION: %@", QString::fromUtf8(e.what()));
    }
}

void WDMAnalytics::sendEvent(const ns::DictionaryPtr &event)
{
    KES_ASSERT(event != nullptr);
    ensureStarted();
    std::lock_guard lock(classLock());
    auto queue = eventsWaitingToBeSent()->mutableCopy();
    queue->addObject(event);
    // Bounded: when uploads keep failing, the oldest events go first.
    auto &items = queue->storage();
    if (items.size() > kMaxWaitingEvents) items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(kMaxWaitingEvents));
    setEventsWaitingToBeSent(queue->copy());
    auto name = kes_cast<ns::String>(event->objectForKey(QStringLiteral("name")));
    if (items.size() >= kUploadThreshold || (name && name->text() == QLatin1String("crash_report"))) sendAllWaitingEventsInBackground(false);
}

void WDMAnalytics::sendAllWaitingEventsInBackground(bool background)
{
    ensureStarted();
    std::lock_guard lock(classLock());
    auto queue = eventsWaitingToBeSent();
    if (queue->isEmpty() || state().isSendingEvents) return;
    if (endpointURL().isEmpty()) return; // nowhere to send: the events wait
    ns::Array::Storage batch(queue->begin(), queue->begin() + static_cast<std::ptrdiff_t>(std::min(queue->count(), kMaxEventsPerUpload)));
    analytics()->trySendingEvents(ns::Array::arrayWithObjects(std::move(batch)), background);
}

ns::ArrayPtr WDMAnalytics::eventsWaitingToBeSent()
{
    auto events = defaults()->arrayForKey(kEventsKey);
    return events ? events : ns::Array::array();
}

void WDMAnalytics::setEventsWaitingToBeSent(const ns::ArrayPtr &events)
{
    std::lock_guard lock(classLock());
    defaults()->setObject(events, kEventsKey);
}

long WDMAnalytics::nextEventNumber()
{
    std::lock_guard lock(classLock());
    const long number = static_cast<long>(defaults()->integerForKey(kEventNumberKey));
    // A stored number at the top of the range stays there rather than overflowing.
    defaults()->setInteger(number < std::numeric_limits<long>::max() ? number + 1 : number, kEventNumberKey);
    return number;
}

bool WDMAnalytics::isSendingEvents()
{
    std::lock_guard lock(classLock());
    return state().isSendingEvents;
}

void WDMAnalytics::setIsSendingEvents(bool sending)
{
    std::lock_guard lock(classLock());
    state().isSendingEvents = sending;
}

QString WDMAnalytics::stringFromCurrentTime()
{
    const double absolute = KesRunLoop::main().now();
    const auto ms = static_cast<qint64>(std::llround((absolute + 978307200.0) * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy'-'MM'-'dd' 'HH':'mm':'ss'.'zzz"));
}

std::shared_ptr<WDMAnalytics> WDMAnalytics::analytics() { return std::make_shared<WDMAnalytics>(); }

void WDMAnalytics::timerTick() { sendAllWaitingEventsInBackground(false); }

void WDMAnalytics::applicationWillTerminate() { sendAllWaitingEventsInBackground(true); }

QString WDMAnalytics::uploadDirectory()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tirra/analytics");
    KesMakePrivatePath(path); // every folder it makes, the cache base included, is 0700
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void WDMAnalytics::reset()
{
    std::lock_guard lock(classLock());
    ClassState &s = state();
    if (s.timer) s.timer->invalidate();
    WDMNotificationCenter::removeObserver(&kObserverTag);
    s = ClassState();
}

QByteArray WDMAnalytics::formBodyForEvents(const ns::ArrayPtr &events)
{
    // The text uploads have always had: keys sorted by their UTF-8 bytes,
    // doubles in fixed form from 1e-4 up to 1e15, null for NaN and the
    // infinities, the description of anything else (keys included).
    KesJSONTextWriter::Options options;
    options.keys = KesJSONTextWriter::Options::KeyOrder::SortedByUTF8;
    options.doubles = KesJSONTextWriter::Options::Doubles::FixedFrom1eMinus4To1e15;
    options.nonFiniteAsNull = true;
    options.othersAsDescription = true;
    options.maximumDepth = std::numeric_limits<int>::max();
    KesJSONTextWriter writer(options);
    writer.writeValue(events.get());
    return "events=" + kes::stringEncodedForURL(QString::fromUtf8(writer.take())).toUtf8();
}

void WDMAnalytics::trySendingEvents(const ns::ArrayPtr &events, bool isBackground)
{
    std::lock_guard lock(classLock());
    setIsSendingEvents(true);
    setEventsToSend(events);

    const QUrl url = endpointURL();
    if (url.isEmpty()) {
        handleError(QStringLiteral("No analytics endpoint"));
        setIsSendingEvents(false);
        return;
    }
    KesURLRequest request;
    request.url = url;
    request.httpMethod = "POST";
    request.cachePolicy = KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = kRequestTimeout;
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    const QByteArray body = formBodyForEvents(events);
    auto self = shared_from_this();

    if (!isBackground) {
        request.httpBody = body;
        auto session = KesNetwork::createDefaultURLSessionWithDelegate(self);
        session->dataTask(request, [self, session](const QByteArray &, const KesURLResponsePtr &response, const KesURLError &error) {
            const long code = KesNetwork::resultCode(response, error);
            const bool refused = error.isNull() && response && response->isHTTP && isRefusal(response->statusCode);
            KesNetwork::performHandlerOnMainThreadInAnyRunLoopMode([self, code, refused] { self->finishUpload(code, refused); });
            session->finishTasksAndInvalidate();
        });
        return;
    }

    // At termination: the body goes to a private file, the upload is handed
    // over, and the file is removed when the upload ends. The events stay
    // queued and go again with the next run's first upload.
    const QString path = uploadDirectory() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".form");
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        written = file.write(body) == body.size() && file.commit();
    }
    if (written) {
        auto session = KesNetwork::createDefaultURLSessionWithDelegate(self);
        session->uploadTask(request, path, [session, path](const QByteArray &, const KesURLResponsePtr &, const KesURLError &) {
            QFile::remove(path);
            session->finishTasksAndInvalidate();
        });
    } else {
        handleError(KesFormat("Cannot write %@", path));
    }
    setIsSendingEvents(false);
}

bool WDMAnalytics::isRefusal(int status)
{
    // 408 (the server gave up waiting) and 429 (too many requests) ask to
    // try again later; the rest of 4xx refuse the request itself.
    return status >= 400 && status <= 499 && status != 408 && status != 429;
}

void WDMAnalytics::finishUpload(long code, bool refused)
{
    std::lock_guard lock(classLock());
    // A batch the server refuses would be refused again and hold up every
    // later event: it goes, like a sent one. Events queued meanwhile stay, in order.
    if (code == 0 || refused) setEventsWaitingToBeSent(removingEvents(eventsWaitingToBeSent(), eventsToSend()));
    if (code != 0) handleError(KesFormat("%ld", code));
    setIsSendingEvents(false);
}

KesURLSessionDelegate::Disposition WDMAnalytics::didReceiveChallenge(const QString &)
{
    return Disposition::PerformDefaultHandling;
}

void WDMAnalytics::handleError(const QString &) {}

ns::ArrayPtr WDMAnalytics::eventsToSend() const
{
    std::lock_guard lock(classLock());
    return m_eventsToSend;
}

void WDMAnalytics::setEventsToSend(const ns::ArrayPtr &events)
{
    std::lock_guard lock(classLock());
    m_eventsToSend = events;
}
