#pragma once
// Usage events, queued in the user defaults (so they survive restarts) and
// uploaded in batches as one form POST: every 600 seconds, as soon as 100
// are waiting, at once for a crash report, and when the application
// terminates. An event that the server did not confirm stays queued, unless
// the server refused its batch (a 4xx status: it would never be accepted);
// the queue and each upload are bounded, the oldest events going first.
//
// The endpoint is the preference "WDMAnalyticsEndpoint": an https URL (plain
// http only for a server on this machine); without one, events only queue.
// The server's certificate is validated normally.

#include "platform/core/NSCollections.h"
#include "platform/net/KesURLSession.h"

#include <QtCore/QString>
#include <memory>

class WDMAnalytics : public KesURLSessionDelegate, public std::enable_shared_from_this<WDMAnalytics> {
public:
    static constexpr std::size_t kUploadThreshold = 100;
    static constexpr std::size_t kMaxWaitingEvents = 500;
    static constexpr std::size_t kMaxEventsPerUpload = 200;
    static constexpr double kUploadInterval = 600;
    static constexpr double kRequestTimeout = 15;

    static const QString kEventsKey;      // "WDMAnalyticsEvents"
    static const QString kUserIDKey;      // "WDMAnalyticsUserID"
    static const QString kEventNumberKey; // "WDMAnalyticsEventNumber"
    static const QString kEndpointKey;    // "WDMAnalyticsEndpoint"

    static void sendEventWithName(const QString &eventName);
    // The name must not be nil (a null QString); data may be nullptr.
    static void sendEventWithName(const QString &eventName, const ns::DictionaryPtr &data);
    // Appends a built record and starts an upload when due.
    static void sendEvent(const ns::DictionaryPtr &event);
    static void sendAllWaitingEventsInBackground(bool background);

    static ns::ArrayPtr eventsWaitingToBeSent();
    static void setEventsWaitingToBeSent(const ns::ArrayPtr &events);
    static long nextEventNumber();
    static bool isSendingEvents();
    static void setIsSendingEvents(bool sending);
    // Now on the main run loop's clock, in UTC: "yyyy-MM-dd HH:mm:ss.SSS".
    static QString stringFromCurrentTime();
    static std::shared_ptr<WDMAnalytics> analytics();
    static void timerTick();
    static void applicationWillTerminate();

    // The per-user folder (mode 0700) where termination uploads keep their body.
    static QString uploadDirectory();
    // Forgets the class state (timer, observation, user identifier, flag), so
    // that the next use starts again; for tests.
    static void reset();

    void trySendingEvents(const ns::ArrayPtr &events, bool isBackground);
    Disposition didReceiveChallenge(const QString &host) override;
    void handleError(const QString &error);
    ns::ArrayPtr eventsToSend() const;
    void setEventsToSend(const ns::ArrayPtr &events);

    // The form body of an upload: "events=" and the URL-encoded JSON array.
    static QByteArray formBodyForEvents(const ns::ArrayPtr &events);
    // Whether an answer with this status refuses the batch for good (most of
    // 4xx): such a batch leaves the queue. Server errors (5xx), other
    // failures and no answer keep it queued.
    static bool isRefusal(int status);

private:
    void finishUpload(long code, bool refused);
    ns::ArrayPtr m_eventsToSend;
};
