#pragma once
// The repository server on the network: KesServer spoken as JSON over HTTP
// POST to one endpoint, with the actions "get" and "insert". Every reply is
// checked against its schema before anything is read from it. One request is
// outstanding at a time; its completion runs on the main thread, or waits
// while callbacks are paused (the document pauses them around each event
// stream, so the repository never changes under an editing command).
//
// What leaves this machine: documents travel over https only (plain http
// only to this machine); an endpoint of another scheme, or one carrying a
// user name or password, is refused before anything is sent. A reply longer
// than the size setting is dropped as it arrives, never buffered whole.
// Access control is the server's.

#include "platform/core/NSCollections.h"
#include "platform/net/KesURLSession.h"
#include "storage/KesServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One request: builds its HTTP request and turns the received body or a
// transport failure into the caller's completion.
class KesServer_RemoteTask {
public:
    // The completion made from a reply, run later (perhaps after a pause).
    using Callback = std::function<void()>;
    virtual ~KesServer_RemoteTask();
    // A POST of the parameters as compact UTF-8 JSON, "Content-Type"
    // "application/json", caches ignored, a 15-second time-out. Asserts
    // "There was an error during jsonString creation in KesServer_RemoteTask".
    static KesURLRequest requestWithURL(const QUrl &url, const ns::DictionaryPtr &parameters);
    // Abstract here: "Abstract method %@ in class %@. %@".
    virtual Callback callbackForResponse(const QByteArray &data) const;
    virtual Callback callbackForError(const KesServerErrorPtr &error) const;
    virtual QString className() const { return QStringLiteral("KesServer_RemoteTask"); }
};
using KesServer_RemoteTaskPtr = std::shared_ptr<KesServer_RemoteTask>;

class KesServer_RemoteTaskGet final : public KesServer_RemoteTask {
public:
    static std::shared_ptr<KesServer_RemoteTaskGet> taskWithCallback(KesServer::GetCallback callback);
    explicit KesServer_RemoteTaskGet(KesServer::GetCallback callback);
    const KesServer::GetCallback &callback() const { return m_callback; }
    // Kind 5 for a body that is no JSON; kind 3 for the error reply, for a
    // reply matching neither schema, and for one naming an all-zero
    // identifier, a version without its model or the format that names none.
    Callback callbackForResponse(const QByteArray &data) const override;
    Callback callbackForError(const KesServerErrorPtr &error) const override;
    QString className() const override { return QStringLiteral("KesServer_RemoteTaskGet"); }

private:
    KesServer::GetCallback m_callback;
};

class KesServer_RemoteTaskInsert final : public KesServer_RemoteTask {
public:
    static std::shared_ptr<KesServer_RemoteTaskInsert> taskWithCallback(KesServer::InsertCallback callback);
    explicit KesServer_RemoteTaskInsert(KesServer::InsertCallback callback);
    const KesServer::InsertCallback &callback() const { return m_callback; }
    // Kind 2 for "KesServerErrorKind_OutOfDate", kind 3 for another error
    // and "Malformed server response" for anything but the reply's form.
    Callback callbackForResponse(const QByteArray &data) const override;
    Callback callbackForError(const KesServerErrorPtr &error) const override;
    QString className() const override { return QStringLiteral("KesServer_RemoteTaskInsert"); }

private:
    KesServer::InsertCallback m_callback;
};

class KesServer_Remote final : public KesServer, public std::enable_shared_from_this<KesServer_Remote> {
public:
    // The settings: the endpoint URL (none by default: requests then fail
    // with kind 3 until one is set) and the longest reply taken, in bytes.
    static inline const QString kEndpointKey = QStringLiteral("KesRemoteRepositoryEndpoint");
    static inline const QString kMaximumReplyLengthKey = QStringLiteral("KesRemoteRepositoryMaximumReplyLength");
    // Room for a 512 MiB picture or movie in base64, with the rest of a reply.
    static constexpr std::int64_t DefaultMaximumReplyLength = std::int64_t(2) << 30;
    static constexpr double RequestTimeout = 15;

    static std::shared_ptr<KesServer_Remote> serverWithPath(const QString &path);
    // The endpoint setting's value (empty when none is set).
    static QString endpointPath();
    // The longest reply taken, from its setting (the default when unset or not positive).
    static std::int64_t maximumReplyLength();
    // Why requests may not go to the endpoint; empty when they may (https,
    // or http to this machine, without user name or password).
    static QString refusalOfEndpoint(const QString &path);
    // The serial queue on which every client's session delivers its data calls.
    static const KesOperationQueuePtr &sharedNetworkingQueue();

    ~KesServer_Remote() override;
    KesServer_Remote(const KesServer_Remote &) = delete;
    KesServer_Remote &operator=(const KesServer_Remote &) = delete;

    const QString &remotePath() const { return m_remotePath; }

    void getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &modelEntriesForCosmosIDs,
                           const std::vector<KesCosmosIDPtr> &withoutCosmosIDs, bool branchEntries, bool tagEntries, std::int64_t newerThanTime,
                           const GetCallback &callback) override;
    void insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries, const std::vector<KesServerModelEntryPtr> &modelEntries,
                              const std::vector<KesServerBranchEntryPtr> &branchEntries, const std::vector<KesServerTagEntryPtr> &tagEntries,
                              const KesBranchIDPtr &lastFocusedBranchID, std::int64_t time, const InsertCallback &callback) override;
    // The request dictionaries, as sent.
    static ns::DictionaryPtr getParameters(bool versionEntries, const std::vector<KesCosmosIDPtr> &wanted, const std::vector<KesCosmosIDPtr> &unwanted,
                                           bool branchEntries, bool tagEntries, std::int64_t newerThanTime);
    static ns::DictionaryPtr insertParameters(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                              const std::vector<KesServerModelEntryPtr> &modelEntries,
                                              const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                              const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                              std::int64_t time);

    // Main thread. Asserts "self.currentTask == nil" and "self.deferredCallback == nil".
    void startTask(const KesServer_RemoteTaskPtr &task, const ns::DictionaryPtr &parameters);

    void pauseCallbacks();
    // Forgets the request in flight and any reply waiting to be delivered.
    // Their callbacks hold this server, so without this a request whose
    // owner has gone would keep the server alive with it.
    void abandonRequest();
    void resumeCallbacks();
    void invokeCallbackIfPossibleOtherwiseStoreAsDeferred(KesServer_RemoteTask::Callback callback);
    void invokeDeferredCallbackIfPossible();
    bool shouldDeferCallback() const { return m_shouldDeferCallback; }
    const KesServer_RemoteTaskPtr &currentTask() const { return m_currentTask; }
    bool hasDeferredCallback() const { return m_deferredCallback != nullptr; }

    struct Delegate;

private:
    explicit KesServer_Remote(QString path);
    // On the delivery queue.
    void didReceiveData(std::uint64_t identifier, const QByteArray &data);
    void didCompleteWithError(std::uint64_t identifier, const KesURLError &error);
    // On the main thread: the outstanding task's completion.
    void finishTask(const KesServer_RemoteTaskPtr &task, std::optional<QByteArray> data, const KesServerErrorPtr &error);

    QString m_remotePath;
    bool m_shouldDeferCallback = false;
    std::shared_ptr<KesURLSession> m_session; // made with the first request
    KesServer_RemoteTaskPtr m_currentTask;
    KesServer_RemoteTask::Callback m_deferredCallback;
    // Touched on the delivery queue only, but guarded so the client may go on any thread.
    std::mutex m_receivedMutex;
    std::optional<QByteArray> m_receivedData;
};
