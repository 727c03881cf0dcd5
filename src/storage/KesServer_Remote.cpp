/*
 * Sends a store's get and insert calls as HTTP POST requests with JSON bodies and turns each reply
 * into entries or an error. startTask checks the address, has the receive buffer emptied and
 * sends; the session's delegate fills the buffer on the network queue and passes it to the main
 * queue, where finishTask has the task build its callback. Get replies are matched against a
 * schema before GetReplyReader casts their values, so the two must change together. A request may
 * start only when no task is current and no finished callback is still held back by
 * pauseCallbacks.
 */
#include "storage/KesServer_Remote.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "foundation/KesNetwork.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesOperationQueue.h"
#include "storage/KesJSONValidator.h"

namespace {

KesObjectPtr str(const char *text) { return ns::String::string(QString::fromLatin1(text)); }

// Refused addresses, failed transfers and replies of the wrong shape share this one kind, so a
// caller can tell them apart by the text alone.
KesServerErrorPtr connectionError(const QString &info) { return KesServerError::errorWithKind(KesServerErrorKind_Connection, info); }

// The schemas, written as JSON and parsed once.
KesObjectPtr schemaFromText(const char *text)
{
    // The texts are constants of this file, so one that does not parse is a programming mistake
    // and asserts instead of being reported to a caller.
    KesError error;
    KesObjectPtr schema = KesJSONDecoder::JSONObjectWithData(QByteArray(text), &error);
    KES_ASSERT(schema != nullptr, "%@", error.message);
    return schema;
}

// These must stay plain string literals: the schemas below join them to their neighbours by
// literal concatenation, which a variable or a function call could not take part in.
#define KES_ID_SCHEMA "{\"__type\":\"UUIDInBase64\"}"
#define KES_OPTIONAL_ID_SCHEMA "{\"__type\":\"UUIDInBase64\",\"__optional\":true}"
#define KES_STRING_SCHEMA "{\"__type\":\"string\"}"
#define KES_BOOL_SCHEMA "{\"__type\":\"bool\"}"
#define KES_INT_SCHEMA "{\"__type\":\"int\"}"

// The reader casts without looking, so every key it reads must be listed here with the type it
// casts to. A key taken out here, or given another type, would turn a malformed reply into a bad
// cast instead of a refusal. The static is built on the first call and shared by later ones.
const KesObjectPtr &getReplySchema()
{
    // The last focused branch may be null (no branch), but never missing.
    static const KesObjectPtr schema = schemaFromText(
        "{\"__type\":\"dictionary\","
        "\"versions\":{\"__type\":\"array\",\"__element\":{\"__type\":\"dictionary\","
        "\"versionID\":" KES_ID_SCHEMA ",\"cosmosID\":" KES_OPTIONAL_ID_SCHEMA ",\"parentVersionID\":" KES_OPTIONAL_ID_SCHEMA
        ",\"secondaryParentVersionID\":" KES_OPTIONAL_ID_SCHEMA ",\"isInitialVersionOfNewBranch\":" KES_BOOL_SCHEMA ",\"info\":" KES_STRING_SCHEMA
        ",\"user\":" KES_STRING_SCHEMA ",\"isDeleted\":" KES_BOOL_SCHEMA ",\"kind\":" KES_INT_SCHEMA ",\"format\":" KES_INT_SCHEMA "}},"
        "\"branches\":{\"__type\":\"array\",\"__element\":{\"__type\":\"dictionary\","
        "\"branchID\":" KES_ID_SCHEMA ",\"versionID\":" KES_ID_SCHEMA ",\"name\":" KES_STRING_SCHEMA ",\"kind\":" KES_INT_SCHEMA
        ",\"isDeleted\":" KES_BOOL_SCHEMA "}},"
        "\"tags\":{\"__type\":\"array\",\"__element\":{\"__type\":\"dictionary\","
        "\"time\":" KES_INT_SCHEMA ",\"versionID\":" KES_ID_SCHEMA ",\"name\":" KES_STRING_SCHEMA "}},"
        "\"models\":{\"__type\":\"array\",\"__element\":{\"__type\":\"dictionary\","
        "\"cosmosID\":" KES_ID_SCHEMA ",\"json\":" KES_STRING_SCHEMA ",\"childrenCosmosIDs\":{\"__type\":\"null\"}}},"
        "\"time\":" KES_INT_SCHEMA ",\"lastFocusedBranchID\":" KES_OPTIONAL_ID_SCHEMA "}");
    return schema;
}

// Both texts are required here, so the message can be read without a null check once a reply has
// matched.
const KesObjectPtr &getErrorReplySchema()
{
    static const KesObjectPtr schema = schemaFromText("{\"__type\":\"dictionary\",\"error\":" KES_STRING_SCHEMA ",\"message\":" KES_STRING_SCHEMA "}");
    return schema;
}

// Both values are optional because a successful insert has no error to name; the insert task reads
// a null error as success.
const KesObjectPtr &insertReplySchema()
{
    static const KesObjectPtr schema = schemaFromText("{\"__type\":\"dictionary\",\"error\":{\"__type\":\"string\",\"__optional\":true},"
                                                      "\"message\":{\"__type\":\"string\",\"__optional\":true}}");
    return schema;
}

// These helpers cast without a check and dereference the pointer, so they may be used only on
// values whose presence and type a schema has already confirmed, and on an optional value only
// after isNull has said no.
const ns::Dictionary &dictionaryOf(const KesObjectPtr &object) { return static_cast<const ns::Dictionary &>(*object); }
const ns::Array &arrayOf(const KesObjectPtr &object) { return static_cast<const ns::Array &>(*object); }
// Covers both forms of nothing: no object at all, as for a key that is not there, and the object
// that stands for a JSON null.
bool isNull(const KesObjectPtr &object) { return !object || object->objectKind() == KesObjectKind::Null; }
QString textOf(const KesObjectPtr &object) { return static_cast<const ns::String &>(*object).text(); }
std::int64_t integerOf(const KesObjectPtr &object) { return static_cast<const ns::Number &>(*object).integerValue(); }
bool boolOf(const KesObjectPtr &object) { return static_cast<const ns::Number &>(*object).boolValue(); }

// Reads the entries of a reply that matched the get schema. An identifier
// text of the right form may still name sixteen zero bytes, which no
// identifier is, and a version must name its model: such a reply is refused
// with the path of the value.
class GetReplyReader {
public:
    // Keeps a reference and copies nothing, so the dictionary must live at least as long as the
    // reader.
    explicit GetReplyReader(const ns::Dictionary &reply) : m_reply(reply) {}

    // The first thing found wrong, with its path; empty while all is well. Each loop in read stops
    // once it is set, so the lists may be partly filled then and are to be used only when read
    // returned true.
    QString problem;
    std::vector<KesServerVersionEntryPtr> versions;
    std::vector<KesServerModelEntryPtr> models;
    std::vector<KesServerBranchEntryPtr> branches;
    std::vector<KesServerTagEntryPtr> tags;
    KesBranchIDPtr lastFocusedBranchID;
    std::int64_t time = 0;

    // Needs a reply that already matched the get schema. Goes through versions, models, branches
    // and tags in turn, and a problem in one list keeps the later loops from starting, so the
    // problem reported is the first in that order.
    bool read()
    {
        const ns::Array &versionList = arrayOf(m_reply.objectForKey(QStringLiteral("versions")));
        for (std::size_t i = 0; i < versionList.count() && problem.isEmpty(); ++i) readVersion(dictionaryOf(versionList[i]), path("versions", i));
        const ns::Array &modelList = arrayOf(m_reply.objectForKey(QStringLiteral("models")));
        for (std::size_t i = 0; i < modelList.count() && problem.isEmpty(); ++i) {
            const ns::Dictionary &model = dictionaryOf(modelList[i]);
            const QString at = path("models", i);
            const auto cosmosID = identifier<KesCosmosID>(model, "cosmosID", at);
            // The model's JSON is carried on as UTF-8 bytes and is not parsed here, so a fault
            // inside a model's text does not show at this point.
            const QByteArray json = textOf(model.objectForKey(QStringLiteral("json"))).toUtf8();
            if (problem.isEmpty()) models.push_back(KesServerModelEntry::receivedModelEntryWithCosmosID(cosmosID, json));
        }
        const ns::Array &branchList = arrayOf(m_reply.objectForKey(QStringLiteral("branches")));
        for (std::size_t i = 0; i < branchList.count() && problem.isEmpty(); ++i) {
            const ns::Dictionary &branch = dictionaryOf(branchList[i]);
            const QString at = path("branches", i);
            const auto branchID = identifier<KesBranchID>(branch, "branchID", at);
            const auto versionID = identifier<KesVersionID>(branch, "versionID", at);
            // Both identifiers are read before this one check; after a failure either may be null,
            // and no entry may be built from them.
            if (!problem.isEmpty()) break;
            branches.push_back(KesServerBranchEntry::branchEntryWithBranchID(
                branchID, versionID, textOf(branch.objectForKey(QStringLiteral("name"))),
                static_cast<KesBranchKind>(integerOf(branch.objectForKey(QStringLiteral("kind")))), boolOf(branch.objectForKey(QStringLiteral("isDeleted")))));
        }
        const ns::Array &tagList = arrayOf(m_reply.objectForKey(QStringLiteral("tags")));
        for (std::size_t i = 0; i < tagList.count() && problem.isEmpty(); ++i) {
            const ns::Dictionary &tag = dictionaryOf(tagList[i]);
            const auto versionID = identifier<KesVersionID>(tag, "versionID", path("tags", i));
            if (problem.isEmpty()) tags.push_back(KesServerTagEntry::tagEntryWithVersionID(versionID, textOf(tag.objectForKey(QStringLiteral("name")))));
        }
        // A null value leaves the pointer null without setting a problem, which means that no
        // branch was focused. The empty path makes an error name just the key.
        if (problem.isEmpty()) lastFocusedBranchID = identifier<KesBranchID>(m_reply, "lastFocusedBranchID", QString());
        time = integerOf(m_reply.objectForKey(QStringLiteral("time")));
        return problem.isEmpty();
    }

private:
    // Gives the start of an error's path: list "versions" and index 2 give "versions/2/", to which
    // identifier adds the key, as in "versions/2/versionID: an all-zero identifier". The cast is
    // needed because size_t is not unsigned long on every platform, while %lu expects exactly
    // that.
    static QString path(const char *list, std::size_t index) { return KesFormat("%s/%lu/", list, static_cast<unsigned long>(index)); }

    // Null for a null value (the schema said where one may be).
    template <class ID>
    std::shared_ptr<const ID> identifier(const ns::Dictionary &object, const char *key, const QString &at)
    {
        // A null result has two meanings: the value was null, which is no problem here, or the
        // text named no identifier, which sets the problem. Callers must therefore look at the
        // problem, not at the pointer, to learn of a failure.
        const KesObjectPtr value = object.objectForKey(QString::fromLatin1(key));
        if (isNull(value)) return nullptr;
        const std::optional<KesID> id = KesIDFromStringRepresentation(textOf(value));
        if (!id) {
            // Keeps the first problem: readVersion asks for four identifiers in a row, and a later
            // bad one must not replace the path of the earlier one.
            if (problem.isEmpty()) problem = KesFormat("%@%s: an all-zero identifier", at, key);
            return nullptr;
        }
        return std::make_shared<const ID>(*id);
    }

    void readVersion(const ns::Dictionary &version, const QString &at)
    {
        // The loop calls this only while there is no problem, so one found after the four
        // identifiers belongs to this version. The entry is added at the very end, so a refused
        // version leaves nothing in the list.
        KesServerVersionEntry::Parts parts;
        parts.versionID = identifier<KesVersionID>(version, "versionID", at);
        parts.cosmosID = identifier<KesCosmosID>(version, "cosmosID", at);
        parts.parentVersionID = identifier<KesVersionID>(version, "parentVersionID", at);
        parts.secondaryParentVersionID = identifier<KesVersionID>(version, "secondaryParentVersionID", at);
        if (!problem.isEmpty()) return;
        // Every version here has a model (a deleted one keeps its identifier).
        if (!parts.cosmosID) {
            // The schema lets this identifier be null, so the rule that a version names its model
            // is enforced only here.
            problem = KesFormat("%@cosmosID: a version without its model", at);
            return;
        }
        parts.isInitialVersionOfNewBranch = boolOf(version.objectForKey(QStringLiteral("isInitialVersionOfNewBranch")));
        parts.info = textOf(version.objectForKey(QStringLiteral("info")));
        parts.user = textOf(version.objectForKey(QStringLiteral("user")));
        parts.isDeleted = boolOf(version.objectForKey(QStringLiteral("isDeleted")));
        parts.kind = static_cast<KesVersionKind>(integerOf(version.objectForKey(QStringLiteral("kind"))));
        parts.format = integerOf(version.objectForKey(QStringLiteral("format")));
        // The schema only asks for an integer, so the one value reserved for an invalid format has
        // to be turned away separately.
        if (parts.format == KesDocumentFormat_Invalid) {
            problem = KesFormat("%@format: %ld names no format", at, KesDocumentFormat_Invalid);
            return;
        }
        versions.push_back(std::make_shared<const KesServerVersionEntry>(std::move(parts)));
    }

    // Points into the reply; whoever keeps the reader must keep the reply too, as the get task's
    // callback does.
    const ns::Dictionary &m_reply;
};

} // namespace

// ---- tasks

KesServer_RemoteTask::~KesServer_RemoteTask() = default;

// The same form serves get and insert, as the action is named inside the body. An empty body means
// the parameters could not be encoded, which is a programming mistake and asserts.
KesURLRequest KesServer_RemoteTask::requestWithURL(const QUrl &url, const ns::DictionaryPtr &parameters)
{
    KesError error;
    const QByteArray body = KesJSONCoder::dataWithJSONObject(parameters, &error);
    KES_ASSERT(!body.isEmpty(), "There was an error during jsonString creation in KesServer_RemoteTask");
    KesURLRequest request;
    request.url = url;
    request.httpMethod = "POST";
    request.httpBody = body;
    request.timeoutInterval = KesServer_Remote::RequestTimeout;
    // A stored answer must not stand in for the server's present state, so the local cache is
    // passed over.
    request.cachePolicy = KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    request.setValueForHTTPHeaderField("application/json", "Content-Type");
    return request;
}

// Reached only if a kind of task does not override it. The empty callback returned after the
// assertion merely satisfies the signature and must not be called.
KesServer_RemoteTask::Callback KesServer_RemoteTask::callbackForResponse(const QByteArray &) const
{
    KES_ASSERT(false, "Abstract method %@ in class %@. %@", QStringLiteral("callbackForResponse:"), className(), QString());
    return {};
}

KesServer_RemoteTask::Callback KesServer_RemoteTask::callbackForError(const KesServerErrorPtr &) const
{
    KES_ASSERT(false, "Abstract method %@ in class %@. %@", QStringLiteral("callbackForError:"), className(), QString());
    return {};
}

KesServer_RemoteTaskGet::KesServer_RemoteTaskGet(KesServer::GetCallback callback) : m_callback(std::move(callback)) { KES_ASSERT(m_callback != nullptr); }

std::shared_ptr<KesServer_RemoteTaskGet> KesServer_RemoteTaskGet::taskWithCallback(KesServer::GetCallback callback)
{
    return std::make_shared<KesServer_RemoteTaskGet>(std::move(callback));
}

// Does all the parsing and checking now and returns a closure that only hands over the result.
// When callbacks are paused, the decoded entries are what waits, not the raw bytes.
KesServer_RemoteTask::Callback KesServer_RemoteTaskGet::callbackForResponse(const QByteArray &data) const
{
    KesLog("Received %f kB of data", static_cast<double>(data.size()) / 1024.0);
    KesError parseError;
    const KesObjectPtr reply = KesJSONDecoder::JSONObjectWithData(data, &parseError);
    // The body is cut to 80 bytes before it is converted, so a huge reply is not decoded just for
    // a message. As UTF-8 spends at most three bytes on one UTF-16 unit, 80 valid bytes give at
    // least the 20 units shown, and a character split at the cut falls beyond them.
    if (!reply)
        return callbackForError(KesServerError::errorWithKind(
            KesServerErrorKind_JSON, KesFormat("%@ JSON String: %@", parseError.message, QString::fromUtf8(data.left(80)).left(20))));
    QString message;
    // The get form is tried first, and what it finds wrong stays in the message for the last
    // return below, used when the reply is no error reply either.
    if (KesJSONValidator::doesJSONObjectConformToSchema(reply, getReplySchema(), &message)) {
        auto reader = std::make_shared<GetReplyReader>(dictionaryOf(reply));
        if (!reader->read()) return callbackForError(connectionError(KesFormat("The server's reply cannot be read: %@", reader->problem)));
        const KesServer::GetCallback callback = m_callback;
        // The reader refers into the reply, so both are captured and live as long as the callback.
        // The task itself is not captured, since finishTask lets go of it before a deferred
        // callback runs.
        return [callback, reader, reply] {
            callback(reader->versions, reader->models, reader->branches, reader->tags, reader->lastFocusedBranchID, reader->time, nullptr);
        };
    }
    // A reply that is neither is refused with what the get schema found:
    // the error schema's complaint would describe a reply nobody expected.
    QString errorSchemaMessage;
    // Only the server's message text is passed on; its error name does not change the kind, unlike
    // in the insert task.
    if (KesJSONValidator::doesJSONObjectConformToSchema(reply, getErrorReplySchema(), &errorSchemaMessage))
        return callbackForError(connectionError(textOf(dictionaryOf(reply).objectForKey(QStringLiteral("message")))));
    return callbackForError(connectionError(message));
}

// The four lists are absent rather than empty, so a caller can tell a failed get from one that
// found nothing.
KesServer_RemoteTask::Callback KesServer_RemoteTaskGet::callbackForError(const KesServerErrorPtr &error) const
{
    // Copied into a local so that the closure owns it; capturing the task's member through this
    // would dangle once the task is gone.
    const KesServer::GetCallback callback = m_callback;
    return [callback, error] { callback(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 0, error); };
}

KesServer_RemoteTaskInsert::KesServer_RemoteTaskInsert(KesServer::InsertCallback callback) : m_callback(std::move(callback))
{
    KES_ASSERT(m_callback != nullptr);
}

std::shared_ptr<KesServer_RemoteTaskInsert> KesServer_RemoteTaskInsert::taskWithCallback(KesServer::InsertCallback callback)
{
    return std::make_shared<KesServer_RemoteTaskInsert>(std::move(callback));
}

// Parses and checks the reply at once, as the get task does, but its only outcome is an error or
// none. Text that is no JSON and JSON of the wrong shape give the same message.
KesServer_RemoteTask::Callback KesServer_RemoteTaskInsert::callbackForResponse(const QByteArray &data) const
{
    const KesObjectPtr reply = KesJSONDecoder::JSONObjectWithData(data, nullptr);
    if (!reply || !KesJSONValidator::doesJSONObjectConformToSchema(reply, insertReplySchema(), nullptr))
        return callbackForError(connectionError(QStringLiteral("Malformed server response")));
    const ns::Dictionary &answer = dictionaryOf(reply);
    const KesObjectPtr error = answer.objectForKey(QStringLiteral("error"));
    // No error is the success case: the insert callback receives null.
    if (isNull(error)) return callbackForError(nullptr);
    const KesObjectPtr message = answer.objectForKey(QStringLiteral("message"));
    // Only this exact name gives the out-of-date kind, which lets a caller tell a stale insert
    // from other failures. Any other name, even an empty one, becomes a connection error.
    const KesServerErrorKind kind = textOf(error) == QLatin1String("KesServerErrorKind_OutOfDate") ? KesServerErrorKind_OutOfDate : KesServerErrorKind_Connection;
    return callbackForError(KesServerError::errorWithKind(kind, isNull(message) ? QString() : textOf(message)));
}

KesServer_RemoteTask::Callback KesServer_RemoteTaskInsert::callbackForError(const KesServerErrorPtr &error) const
{
    const KesServer::InsertCallback callback = m_callback;
    return [callback, error] { callback(error); };
}

// ---- the client

// The session's delegate; the client owns the session, so it is held weakly.
struct KesServer_Remote::Delegate final : KesURLSessionDelegate {
    std::weak_ptr<KesServer_Remote> owner;
    void didReceiveData(std::uint64_t identifier, const QByteArray &data) override
    {
        // The lock also keeps the client alive while it handles the call; when the client is gone
        // already, the data is dropped.
        if (const auto remote = owner.lock()) remote->didReceiveData(identifier, data);
    }
    void didCompleteWithError(std::uint64_t identifier, const KesURLResponsePtr &, const KesURLError &error) override
    {
        if (const auto remote = owner.lock()) remote->didCompleteWithError(identifier, error);
    }
};

KesServer_Remote::KesServer_Remote(QString path) : m_remotePath(std::move(path)) {}

// Pending operations hold the client weakly, so those that run after this find nothing and do
// nothing.
KesServer_Remote::~KesServer_Remote()
{
    if (m_session) m_session->invalidateAndCancel();
}

// The client must be owned by a shared pointer from the start, because startTask calls
// shared_from_this, which throws without one.
std::shared_ptr<KesServer_Remote> KesServer_Remote::serverWithPath(const QString &path)
{
    return std::shared_ptr<KesServer_Remote>(new KesServer_Remote(path));
}

// A setting that is missing gives an empty text, as one of blanks alone does, and
// refusalOfEndpoint answers that with its own message.
QString KesServer_Remote::endpointPath() { return KesInstalled<KesDefaults>::current()->stringForKey(kEndpointKey).value_or(QString()).trimmed(); }

// A missing setting, zero and a negative number all give the default, so the limit cannot be
// switched off by setting it to 0.
std::int64_t KesServer_Remote::maximumReplyLength()
{
    const KesDefaultsPtr defaults = KesInstalled<KesDefaults>::current();
    const std::int64_t length = defaults->objectForKey(kMaximumReplyLengthKey) ? defaults->integerForKey(kMaximumReplyLengthKey) : 0;
    return length > 0 ? length : DefaultMaximumReplyLength;
}

// Returns the reason an address may not be used, or an empty text when it may. startTask asks this
// for every request, before anything is sent.
QString KesServer_Remote::refusalOfEndpoint(const QString &path)
{
    if (path.isEmpty()) return KesFormat("No repository server is set (the setting %@).", kEndpointKey);
    const QUrl url(path, QUrl::StrictMode);
    // The host is checked separately because a bare relative path can be a valid URL for Qt and
    // still names no server.
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("The repository server's address is no URL.");
    // Never shown or logged with the password it carries.
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo);
    // Comes before the scheme test, so an https address with a user name or password in it is
    // refused as well.
    if (!url.userInfo().isEmpty())
        return KesFormat("The repository server's address %@ carries a user name or password, which would travel with every request.", shown);
    if (KesURLIsHTTPSOrLoopbackHTTP(url)) return QString();
    return KesFormat("Documents travel to a repository server over https only (http only to this machine): %@ is refused.", shown);
}

const KesOperationQueuePtr &KesServer_Remote::sharedNetworkingQueue() { return KesNetwork::sharedNetworkQueue(); }

// Each parameter is present in the body, and an empty list of identifiers is sent as an empty
// array. The identifiers must not be null, as each one is dereferenced.
ns::DictionaryPtr KesServer_Remote::getParameters(bool versionEntries, const std::vector<KesCosmosIDPtr> &wanted,
                                                   const std::vector<KesCosmosIDPtr> &unwanted, bool branchEntries, bool tagEntries,
                                                   std::int64_t newerThanTime)
{
    const auto texts = [](const std::vector<KesCosmosIDPtr> &ids) {
        ns::Array::Storage storage;
        storage.reserve(ids.size());
        for (const KesCosmosIDPtr &id : ids) storage.push_back(ns::String::string(id->stringRepresentation()));
        return ns::Array::arrayWithObjects(std::move(storage));
    };
    return ns::Dictionary::dictionaryWithPairs({
        {str("action"), str("get")},
        {str("getVersions"), ns::Number::numberWithBool(versionEntries)},
        {str("wantedCosmosIDs"), texts(wanted)},
        {str("unwantedCosmosIDs"), texts(unwanted)},
        {str("getBranches"), ns::Number::numberWithBool(branchEntries)},
        {str("getTags"), ns::Number::numberWithBool(tagEntries)},
        {str("newerThanTime"), ns::Number::numberWithInteger(newerThanTime)},
    });
}

// Unlike the get parameters, one key may be missing here: without a last focused branch its key is
// left out, not sent as null.
ns::DictionaryPtr KesServer_Remote::insertParameters(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                                      const std::vector<KesServerModelEntryPtr> &modelEntries,
                                                      const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                                      const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                                      std::int64_t time)
{
    // Generic over the four entry types, which only need a dictionary() giving their JSON form;
    // the order of the entries is kept.
    const auto forms = [](const auto &entries) {
        ns::Array::Storage storage;
        storage.reserve(entries.size());
        for (const auto &entry : entries) storage.push_back(entry->dictionary());
        return ns::Array::arrayWithObjects(std::move(storage));
    };
    auto parameters = ns::MutableDictionary::dictionary();
    parameters->setObject(str("insert"), QStringLiteral("action"));
    parameters->setObject(forms(versionEntries), QStringLiteral("versions"));
    parameters->setObject(forms(modelEntries), QStringLiteral("models"));
    parameters->setObject(forms(branchEntries), QStringLiteral("branches"));
    parameters->setObject(forms(tagEntries), QStringLiteral("tags"));
    if (lastFocusedBranchID) parameters->setObject(ns::String::string(lastFocusedBranchID->stringRepresentation()), QStringLiteral("lastFocusedBranchID"));
    parameters->setObject(ns::Number::numberWithInteger(time), QStringLiteral("time"));
    return parameters;
}

// Returns once the request is under way; the callback comes later, from an operation on the main
// queue or, when paused, from resumeCallbacks.
void KesServer_Remote::getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &modelEntriesForCosmosIDs,
                                         const std::vector<KesCosmosIDPtr> &withoutCosmosIDs, bool branchEntries, bool tagEntries,
                                         std::int64_t newerThanTime, const GetCallback &callback)
{
    startTask(KesServer_RemoteTaskGet::taskWithCallback(callback),
              getParameters(versionEntries, modelEntriesForCosmosIDs, withoutCosmosIDs, branchEntries, tagEntries, newerThanTime));
}

void KesServer_Remote::insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &versionEntries,
                                            const std::vector<KesServerModelEntryPtr> &modelEntries,
                                            const std::vector<KesServerBranchEntryPtr> &branchEntries,
                                            const std::vector<KesServerTagEntryPtr> &tagEntries, const KesBranchIDPtr &lastFocusedBranchID,
                                            std::int64_t time, const InsertCallback &callback)
{
    startTask(KesServer_RemoteTaskInsert::taskWithCallback(callback),
              insertParameters(versionEntries, modelEntries, branchEntries, tagEntries, lastFocusedBranchID, time));
}

void KesServer_Remote::startTask(const KesServer_RemoteTaskPtr &task, const ns::DictionaryPtr &parameters)
{
    KES_ASSERT(task != nullptr);
    // The client has a single receive buffer and a single place for a task and for a waiting
    // callback, so a second request would mix its bytes or its answer with the first.
    KES_ASSERT_TEXT(m_currentTask == nullptr, "self.currentTask == nil", "Attempting to run multiple requests on this remote.");
    KES_ASSERT_TEXT(m_deferredCallback == nullptr, "self.deferredCallback == nil", "Attempting to run request before previous callback was invoked.");
    // Set before the address is checked, so a refused request also counts as running until its
    // answer has been handed to finishTask.
    m_currentTask = task;
    const std::weak_ptr<KesServer_Remote> weakSelf = shared_from_this();
    if (const QString refusal = refusalOfEndpoint(m_remotePath); !refusal.isEmpty()) {
        // Refused before anything is sent; answered later, as a reply would be.
        KesOperationQueue::mainQueue()->addOperation([weakSelf, task, refusal] {
            if (const auto self = weakSelf.lock()) self->finishTask(task, std::nullopt, connectionError(refusal));
        });
        return;
    }
    // Made at the first request and kept for later ones; after abandonRequest has dropped it, the
    // next request makes a new one.
    if (!m_session) {
        auto delegate = std::make_shared<Delegate>();
        delegate->owner = weakSelf;
        m_session = KesURLSession::session(delegate, sharedNetworkingQueue());
    }
    // The session delivers on this same serial queue and starts the request
    // after this operation, so the buffer is fresh before any byte arrives.
    m_session->delegateQueue()->addOperation([weakSelf] {
        if (const auto self = weakSelf.lock()) {
            std::lock_guard lock(self->m_receivedMutex);
            // An empty array, not an absent one: didReceiveData appends only while the optional
            // holds a value.
            self->m_receivedData = QByteArray();
        }
    });
    KesURLRequest request = KesServer_RemoteTask::requestWithURL(QUrl(m_remotePath), parameters);
    request.maximumBodyLength = maximumReplyLength();
    m_session->dataTask(request);
}

// A body may come in several pieces, which are joined in the order they arrive: 3 bytes and then 5
// leave 8. The request's number is ignored because only one runs at a time. Bytes that come after
// the buffer was taken are dropped.
void KesServer_Remote::didReceiveData(std::uint64_t, const QByteArray &data)
{
    std::lock_guard lock(m_receivedMutex);
    if (m_receivedData) m_receivedData->append(data);
}

// Runs on the network queue and leaves the task alone: it takes the bytes, then lets the main
// queue finish the request.
void KesServer_Remote::didCompleteWithError(std::uint64_t, const KesURLError &error)
{
    std::optional<QByteArray> data;
    {
        std::lock_guard lock(m_receivedMutex);
        // Takes the bytes and leaves the member without a value in one step under the lock, so
        // nothing can be appended in between and no large copy is made.
        data.swap(m_receivedData);
    }
    const KesServerErrorPtr failure = error.isNull() ? nullptr : connectionError(error.message);
    const std::weak_ptr<KesServer_Remote> weakSelf = shared_from_this();
    // The current task is looked up when the operation runs, not now, so a request abandoned
    // meanwhile leaves no task to finish. The lambda is mutable because the captured bytes are
    // moved out of it.
    KesOperationQueue::mainQueue()->addOperation([weakSelf, data = std::move(data), failure]() mutable {
        if (const auto self = weakSelf.lock()) {
            const KesServer_RemoteTaskPtr task = self->m_currentTask;
            if (task) self->finishTask(task, std::move(data), failure);
        }
    });
}

// An error wins over whatever part of the body arrived. Without an error, a missing body is judged
// as empty bytes.
void KesServer_Remote::finishTask(const KesServer_RemoteTaskPtr &task, std::optional<QByteArray> data, const KesServerErrorPtr &error)
{
    // The HTTP status is not looked at: every body is judged by its content.
    KesServer_RemoteTask::Callback callback = error ? task->callbackForError(error) : task->callbackForResponse(data.value_or(QByteArray()));
    // Cleared before the callback runs, because the callback may start the next request, and
    // startTask asserts that no task is current.
    m_currentTask = nullptr;
    invokeCallbackIfPossibleOtherwiseStoreAsDeferred(std::move(callback));
}

// Holds back only the delivery: a running request goes on, and its reply is still received and
// decoded.
void KesServer_Remote::pauseCallbacks() { m_shouldDeferCallback = true; }

void KesServer_Remote::abandonRequest()
{
    m_currentTask = nullptr;
    m_deferredCallback = nullptr;
    // A reply already on its way is then delivered at once and finds no one.
    m_shouldDeferCallback = false;
    // Cancelling stops the transfer, and the dropped session makes the next startTask create a new
    // one.
    if (m_session) {
        m_session->invalidateAndCancel();
        m_session = nullptr;
    }
}

void KesServer_Remote::resumeCallbacks()
{
    // Must come before the call below, which does nothing while the flag is set.
    m_shouldDeferCallback = false;
    invokeDeferredCallbackIfPossible();
}

// One place for a waiting callback is enough, since startTask refuses a new request until that
// callback has been delivered or abandoned.
void KesServer_Remote::invokeCallbackIfPossibleOtherwiseStoreAsDeferred(KesServer_RemoteTask::Callback callback)
{
    if (m_shouldDeferCallback) {
        KES_ASSERT(m_deferredCallback == nullptr, "Overriding un-invoked previous callback.");
        m_deferredCallback = std::move(callback);
        KesLog("Deferring Server_Remote callback");
        return;
    }
    KES_ASSERT(m_deferredCallback == nullptr, "Invoking new callback before old was invoked.");
    callback();
}

void KesServer_Remote::invokeDeferredCallbackIfPossible()
{
    if (m_shouldDeferCallback || !m_deferredCallback) return;
    // Moved out and cleared before the call, so the callback may start another request without
    // tripping startTask's check. The explicit null is needed because a moved-from std::function
    // is left in an unspecified state and might still look set.
    const KesServer_RemoteTask::Callback callback = std::move(m_deferredCallback);
    m_deferredCallback = nullptr;
    KesLog("Invoking deferred Server_Remote callback");
    callback();
}
