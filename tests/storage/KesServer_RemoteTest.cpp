#include "storage/KesServer_Remote.h"

#include "foundation/KesJSONCoder.h"
#include "foundation/KesJSONDecoder.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "storage/KesRepository.h"
#include "storage/KesServer_Local.h"

#include "KesLogCapture.h"
#include "KesLoopbackHTTPServer.h"
#include "KesRepositoryFixture.h"

#include <QtCore/QTemporaryDir>
#include <optional>
#include <deque>

namespace {

const char *const anID = "q83vEjRWeJCrze8SNFZ4kA==";
const char *const otherID = "ASNFZ4mrze8BI0VniavN7w==";
const char *const zeroID = "AAAAAAAAAAAAAAAAAAAAAA==";

KesObjectPtr parsed(const QByteArray &text)
{
    KesError error;
    KesObjectPtr value = KesJSONDecoder::JSONObjectWithData(text, &error);
    EXPECT_NE(value, nullptr) << error.message.toStdString();
    return value;
}

const ns::Dictionary &dict(const KesObjectPtr &value) { return static_cast<const ns::Dictionary &>(*value); }
const ns::Array &list(const KesObjectPtr &value) { return static_cast<const ns::Array &>(*value); }
QString text(const KesObjectPtr &value) { return value ? value->description() : QStringLiteral("<missing>"); }
bool isNull(const KesObjectPtr &value) { return value && value->objectKind() == KesObjectKind::Null; }

// A get reply with one of each record; `edit` changes its text first.
QByteArray getReply(const std::function<void(QByteArray &)> &edit = {})
{
    QByteArray reply = QByteArrayLiteral(
        "{\"versions\":[{\"versionID\":\"q83vEjRWeJCrze8SNFZ4kA==\",\"cosmosID\":\"ASNFZ4mrze8BI0VniavN7w==\",\"parentVersionID\":null,"
        "\"secondaryParentVersionID\":null,\"isInitialVersionOfNewBranch\":true,\"info\":\"New Document\",\"user\":\"ada\",\"isDeleted\":false,"
        "\"kind\":0,\"format\":42}],"
        "\"branches\":[{\"branchID\":\"EjRWeJCrze8SNFZ4kKvN7w==\",\"versionID\":\"q83vEjRWeJCrze8SNFZ4kA==\",\"name\":\"Main\",\"kind\":0,\"isDeleted\":false}],"
        "\"tags\":[{\"time\":3,\"versionID\":\"q83vEjRWeJCrze8SNFZ4kA==\",\"name\":\"first\"}],"
        "\"models\":[{\"cosmosID\":\"ASNFZ4mrze8BI0VniavN7w==\",\"json\":\"{\\\"#c\\\":\\\"D\\\"}\",\"childrenCosmosIDs\":null}],"
        "\"time\":7,\"lastFocusedBranchID\":\"EjRWeJCrze8SNFZ4kKvN7w==\"}");
    if (edit) edit(reply);
    return reply;
}

// What a get completion was called with.
struct GetResult {
    int calls = 0;
    KesServerVersionEntries versions;
    KesServerModelEntries models;
    KesServerBranchEntries branches;
    KesServerTagEntries tags;
    KesBranchIDPtr focused;
    std::int64_t time = -1;
    KesServerErrorPtr error;
    KesServer::GetCallback callback()
    {
        return [this](const KesServerVersionEntries &v, const KesServerModelEntries &m, const KesServerBranchEntries &b, const KesServerTagEntries &t,
                      const KesBranchIDPtr &f, std::int64_t time_, const KesServerErrorPtr &e) {
            ++calls;
            versions = v, models = m, branches = b, tags = t, focused = f, time = time_, error = e;
        };
    }
};

class RemoteServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesEnsureTestApplication();
        ASSERT_TRUE(dir.isValid());
        installedDefaults.emplace(std::make_shared<KesDefaults>(dir.filePath(QStringLiteral("preferences.json"))));
        KesRunLoop::main().reset();
        // The session's time-out runs on this clock: it never passes by itself.
        KesRunLoop::main().setClock(clock);
        http = std::make_unique<KesLoopbackHTTPServer>();
        http->route("/repository", [this](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &request) {
            requests.push_back(request);
            if (handler) {
                handler(socket, request);
                return;
            }
            const auto [status, body] = answers.empty() ? std::pair<int, QByteArray>{200, QByteArray()} : answers.front();
            if (!answers.empty()) answers.pop_front();
            KesLoopbackHTTPServer::reply(socket, status, "Content-Type: application/json\r\n", body);
        });
        endpoint = http->url("/repository").toString();
    }
    void TearDown() override
    {
        http.reset();
        KesRunLoop::main().reset();
        installedDefaults.reset();
    }
    std::shared_ptr<KesServer_Remote> client(const QString &path = {}) { return KesServer_Remote::serverWithPath(path.isEmpty() ? endpoint : path); }
    void answer(const QByteArray &body, int status = 200) { answers.push_back({status, body}); }
    GetResult get(const std::shared_ptr<KesServer_Remote> &remote)
    {
        GetResult result;
        remote->getVersionEntries(true, {KesCosmosID::cosmosIDFromStringRepresentation(QString::fromLatin1(otherID))}, {}, true, true, 5,
                                  result.callback());
        EXPECT_TRUE(KesSpinUntil([&] { return result.calls > 0; }));
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(remote->currentTask(), nullptr);
        return result;
    }
    KesServerErrorPtr insert(const std::shared_ptr<KesServer_Remote> &remote, const KesBranchIDPtr &focused = nullptr)
    {
        int calls = 0;
        KesServerErrorPtr error;
        remote->insertVersionEntries({}, {}, {}, {}, focused, 4, [&](const KesServerErrorPtr &e) {
            ++calls;
            error = e;
        });
        EXPECT_TRUE(KesSpinUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return error;
    }

    QTemporaryDir dir;
    std::optional<KesInstalled<KesDefaults>::Override> installedDefaults;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>();
    std::unique_ptr<KesLoopbackHTTPServer> http;
    QString endpoint;
    std::deque<std::pair<int, QByteArray>> answers;
    std::vector<KesLoopbackHTTPServer::Request> requests;
    KesLoopbackHTTPServer::Handler handler;
};

} // namespace

TEST_F(RemoteServer, AGetIsOnePostOfItsParametersAndItsReplyBecomesEntries)
{
    answer(getReply());
    const GetResult result = get(client());
    ASSERT_EQ(result.error, nullptr) << result.error->description().toStdString();
    ASSERT_EQ(requests.size(), 1u);
    const KesLoopbackHTTPServer::Request &request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.body.contains(' ')) << "compact JSON";
    const KesObjectPtr body = parsed(request.body);
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("action"))), "get");
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("getVersions"))), "YES");
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("getBranches"))), "YES");
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("getTags"))), "YES");
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("newerThanTime"))), "5");
    ASSERT_EQ(list(dict(body).objectForKey(QStringLiteral("wantedCosmosIDs"))).count(), 1u);
    EXPECT_EQ(text(list(dict(body).objectForKey(QStringLiteral("wantedCosmosIDs")))[0]), otherID);
    EXPECT_EQ(list(dict(body).objectForKey(QStringLiteral("unwantedCosmosIDs"))).count(), 0u);
    EXPECT_EQ(dict(body).count(), 7u);

    ASSERT_TRUE(result.versions && result.versions->size() == 1u);
    const KesServerVersionEntry &version = *result.versions->front();
    EXPECT_EQ(version.versionID()->stringRepresentation(), anID);
    EXPECT_EQ(version.cosmosID()->stringRepresentation(), otherID);
    EXPECT_EQ(version.parentVersionID(), nullptr);
    EXPECT_EQ(version.secondaryParentVersionID(), nullptr);
    EXPECT_TRUE(version.isInitialVersionOfNewBranch());
    EXPECT_EQ(version.info(), "New Document");
    EXPECT_EQ(version.user(), "ada");
    EXPECT_EQ(version.format(), 42);
    ASSERT_TRUE(result.models && result.models->size() == 1u);
    EXPECT_EQ(result.models->front()->json(), "{\"#c\":\"D\"}");
    EXPECT_FALSE(result.models->front()->childrenCosmosIDs().has_value());
    ASSERT_TRUE(result.branches && result.branches->size() == 1u);
    EXPECT_EQ(result.branches->front()->name(), "Main");
    ASSERT_TRUE(result.tags && result.tags->size() == 1u);
    EXPECT_EQ(result.tags->front()->name(), "first");
    EXPECT_EQ(result.time, 7);
    ASSERT_NE(result.focused, nullptr);
    EXPECT_EQ(result.focused->stringRepresentation(), "EjRWeJCrze8SNFZ4kKvN7w==");

    // A null last focused branch is no branch.
    answer(getReply([](QByteArray &r) { r.replace("\"lastFocusedBranchID\":\"EjRWeJCrze8SNFZ4kKvN7w==\"", "\"lastFocusedBranchID\":null"); }));
    const GetResult unfocused = get(client());
    EXPECT_EQ(unfocused.error, nullptr);
    EXPECT_EQ(unfocused.focused, nullptr);
}

TEST_F(RemoteServer, RefusedGetRepliesReachTheCallbackOnceWithNothingElse)
{
    const auto replace = [](const char *from, const char *to) {
        return getReply([=](QByteArray &r) {
            ASSERT_TRUE(r.contains(from)) << from;
            r.replace(from, to);
        });
    };
    const struct {
        const char *what;
        QByteArray body;
        KesServerErrorKind kind;
        const char *info; // contained in the info
    } cases[] = {
        {"no last focused branch", replace(",\"lastFocusedBranchID\":\"EjRWeJCrze8SNFZ4kKvN7w==\"", ""), KesServerErrorKind_Connection,
         "Dictionary doesn't have expected set of keys. Expected: "},
        {"children listed", replace("\"childrenCosmosIDs\":null", "\"childrenCosmosIDs\":[]"), KesServerErrorKind_Connection,
         "models/0/childrenCosmosIDs/"},
        {"a version without the cosmosID key", replace("\"cosmosID\":\"ASNFZ4mrze8BI0VniavN7w==\",\"parentVersionID\"", "\"parentVersionID\""),
         KesServerErrorKind_Connection, "Dictionary doesn't have"},
        {"a tag without time", replace("\"time\":3,", ""), KesServerErrorKind_Connection, "Dictionary doesn't have"},
        {"a user of the identifier form", replace("\"user\":\"ada\"", "\"user\":\"q83vEjRWeJCrze8SNFZ4kA==\""), KesServerErrorKind_Connection,
         "versions/0/user/"},
        {"a fractional kind", replace("\"kind\":0,\"format\"", "\"kind\":0.5,\"format\""), KesServerErrorKind_Connection, "versions/0/kind/"},
        {"the error reply", "{\"error\":\"KesServerErrorKind_Denied\",\"message\":\"No such document\"}", KesServerErrorKind_Connection,
         "No such document"},
        // What the get schema expected, not the error reply's two keys.
        {"a reply of neither kind", "{\"error\":\"KesServerErrorKind_Denied\"}", KesServerErrorKind_Connection, "lastFocusedBranchID"},
        {"no JSON, quoted whole", "not json", KesServerErrorKind_JSON, "JSON String: not json"},
        {"no JSON, quoted to 20 characters", "this text is surely not JSON at all", KesServerErrorKind_JSON, "JSON String: this text is surely "},
        {"an all-zero version", replace("\"versionID\":\"q83vEjRWeJCrze8SNFZ4kA==\",\"cosmosID\"", "\"versionID\":\"AAAAAAAAAAAAAAAAAAAAAA==\",\"cosmosID\""),
         KesServerErrorKind_Connection, "versions/0/versionID: an all-zero identifier"},
        {"an all-zero focused branch", replace("\"lastFocusedBranchID\":\"EjRWeJCrze8SNFZ4kKvN7w==\"", "\"lastFocusedBranchID\":\"AAAAAAAAAAAAAAAAAAAAAA==\""),
         KesServerErrorKind_Connection, "lastFocusedBranchID: an all-zero identifier"},
        {"a version with no model", replace("\"cosmosID\":\"ASNFZ4mrze8BI0VniavN7w==\",\"parentVersionID\"", "\"cosmosID\":null,\"parentVersionID\""),
         KesServerErrorKind_Connection, "versions/0/cosmosID: a version without its model"},
        {"the format that names none", replace("\"format\":42", "\"format\":1000000"), KesServerErrorKind_Connection, "names no format"},
    };
    (void)zeroID;
    const auto remote = client();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.body);
        const GetResult result = get(remote);
        ASSERT_NE(result.error, nullptr);
        EXPECT_EQ(result.error->kind(), c.kind);
        EXPECT_TRUE(result.error->info().contains(QString::fromUtf8(c.info))) << result.error->info().toStdString();
        EXPECT_FALSE(result.versions || result.models || result.branches || result.tags || result.focused);
        EXPECT_EQ(result.time, 0);
    }
}

TEST_F(RemoteServer, AnInsertSendsItsRecordsAndIsJudgedByItsBody)
{
    const auto remote = client();
    // The focused branch travels only when there is one.
    answer("{\"error\":null,\"message\":null}");
    EXPECT_EQ(insert(remote), nullptr);
    const KesObjectPtr body = parsed(requests.back().body);
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("action"))), "insert");
    EXPECT_EQ(dict(body).objectForKey(QStringLiteral("lastFocusedBranchID")), nullptr);
    EXPECT_EQ(text(dict(body).objectForKey(QStringLiteral("time"))), "4");
    for (const char *key : {"versions", "models", "branches", "tags"}) EXPECT_EQ(list(dict(body).objectForKey(QString::fromLatin1(key))).count(), 0u);
    answer("{\"error\":null,\"message\":\"stored\"}");
    EXPECT_EQ(insert(remote, KesBranchID::branchIDFromStringRepresentation(QString::fromLatin1(anID))), nullptr);
    EXPECT_EQ(text(dict(parsed(requests.back().body)).objectForKey(QStringLiteral("lastFocusedBranchID"))), anID);

    const struct {
        const char *what;
        QByteArray body;
        int status;
        KesServerErrorKind kind; // 0: success
        const char *info;
    } cases[] = {
        {"an error status with a successful body", "{\"error\":null,\"message\":null}", 500, KesServerErrorKind_None, ""},
        {"out of date", "{\"error\":\"KesServerErrorKind_OutOfDate\",\"message\":\"Server time is 9\"}", 200, KesServerErrorKind_OutOfDate,
         "Server time is 9"},
        {"another error", "{\"error\":\"KesServerErrorKind_Database\",\"message\":\"disk full\"}", 200, KesServerErrorKind_Connection, "disk full"},
        {"an error without message", "{\"error\":\"KesServerErrorKind_Database\",\"message\":null}", 200, KesServerErrorKind_Connection, ""},
        {"no error key", "{\"message\":null}", 200, KesServerErrorKind_Connection, "Malformed server response"},
        {"another key", "{\"error\":null,\"message\":null,\"more\":1}", 200, KesServerErrorKind_Connection, "Malformed server response"},
        {"no JSON", "<html>", 502, KesServerErrorKind_Connection, "Malformed server response"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.body, c.status);
        const KesServerErrorPtr error = insert(remote);
        if (c.kind == KesServerErrorKind_None) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_EQ(error->info(), QString::fromUtf8(c.info));
    }
}

TEST_F(RemoteServer, DocumentsTravelOverHttpsOnlyExceptToThisMachine)
{
    EXPECT_EQ(KesServer_Remote::refusalOfEndpoint(QStringLiteral("https://sync.example.org/repository")), QString());
    EXPECT_EQ(KesServer_Remote::refusalOfEndpoint(QStringLiteral("http://127.0.0.1:8080/")), QString());
    EXPECT_EQ(KesServer_Remote::refusalOfEndpoint(QStringLiteral("http://localhost/")), QString());
    const struct {
        const char *path;
        const char *info;
    } refused[] = {
        {"http://sync.example.org/repository", "over https only"},
        {"ftp://sync.example.org/", "over https only"},
        {"https://ada:secret@sync.example.org/", "carries a user name or password"},
        {"", "No repository server is set"},
        {"not a url", "is no URL"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path);
        KesLogCapture log;
        const auto remote = client(QString::fromLatin1(c.path));
        if (!*c.path) {
            // The empty setting: a client made for it, as every repository's is.
            const auto none = KesServer_Remote::serverWithPath(QString());
            EXPECT_EQ(insert(none)->kind(), KesServerErrorKind_Connection);
            continue;
        }
        const GetResult result = get(remote);
        ASSERT_NE(result.error, nullptr);
        EXPECT_EQ(result.error->kind(), KesServerErrorKind_Connection);
        EXPECT_TRUE(result.error->info().contains(QString::fromLatin1(c.info))) << result.error->info().toStdString();
        EXPECT_FALSE(result.error->info().contains(QStringLiteral("secret")));
        EXPECT_FALSE(log.contains("secret"));
    }
    EXPECT_TRUE(requests.empty());
}

TEST_F(RemoteServer, AReplyOverTheSizeSettingIsDroppedAsItArrives)
{
    KesInstalled<KesDefaults>::current()->setInteger(4096, KesServer_Remote::kMaximumReplyLengthKey);
    EXPECT_EQ(KesServer_Remote::maximumReplyLength(), 4096);
    handler = [](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &) {
        // Without a length the body can only be refused as it comes.
        KesLoopbackHTTPServer::stream(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close", std::int64_t(64) << 20);
    };
    const GetResult result = get(client());
    ASSERT_NE(result.error, nullptr);
    EXPECT_EQ(result.error->kind(), KesServerErrorKind_Connection);
    EXPECT_TRUE(result.error->info().contains(QStringLiteral("longer than 4096 bytes"))) << result.error->info().toStdString();
    KesInstalled<KesDefaults>::current()->removeObjectForKey(KesServer_Remote::kMaximumReplyLengthKey);
    EXPECT_EQ(KesServer_Remote::maximumReplyLength(), std::int64_t(2) << 30);
}

TEST_F(RemoteServer, ACompletionArrivingWhilePausedRunsOnlyAtResume)
{
    const auto remote = client();
    answer("{\"error\":null,\"message\":null}");
    KesLogCapture log;
    int calls = 0;
    remote->pauseCallbacks();
    remote->insertVersionEntries({}, {}, {}, {}, nullptr, 0, [&](const KesServerErrorPtr &error) {
        EXPECT_EQ(error, nullptr);
        ++calls;
    });
    ASSERT_TRUE(KesSpinUntil([&] { return remote->hasDeferredCallback(); }));
    EXPECT_EQ(remote->currentTask(), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("Deferring Server_Remote callback"));
    // Pausing again changes nothing; resuming runs it once.
    remote->pauseCallbacks();
    remote->invokeDeferredCallbackIfPossible();
    EXPECT_EQ(calls, 0);
    remote->resumeCallbacks();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("Invoking deferred Server_Remote callback"));
    EXPECT_FALSE(remote->hasDeferredCallback());
    remote->resumeCallbacks();
    EXPECT_EQ(calls, 1);
    // Unpaused, a completion runs as it arrives.
    answer("{\"error\":null,\"message\":null}");
    EXPECT_EQ(insert(remote), nullptr);
}

TEST_F(RemoteServer, ATransportFailureIsAConnectionError)
{
    handler = [](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &) { socket->abort(); };
    const GetResult result = get(client());
    ASSERT_NE(result.error, nullptr);
    EXPECT_EQ(result.error->kind(), KesServerErrorKind_Connection);
    EXPECT_FALSE(result.error->info().isEmpty());
}

TEST(RemoteServerTask, TheBaseTaskIsAbstract)
{
    KesServer_RemoteTask task;
    EXPECT_ANY_THROW(task.callbackForResponse("{}"));
    EXPECT_ANY_THROW(task.callbackForError(KesServerError::errorWithKind(KesServerErrorKind_Connection, QStringLiteral("x"))));
    const KesURLRequest request = KesServer_RemoteTask::requestWithURL(QUrl(QStringLiteral("https://sync.example.org/")),
                                                                        ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("a")),
                                                                                                              ns::Number::numberWithInteger(1)}}));
    EXPECT_EQ(request.httpMethod, "POST");
    EXPECT_EQ(request.httpBody, "{\"a\":1}");
    EXPECT_EQ(request.timeoutInterval, 15);
    EXPECT_EQ(request.cachePolicy, KesURLRequest::CachePolicy::ReloadIgnoringLocalCacheData);
}

namespace {

// A repository server for the tests: the contract of the protocol kept by a
// document file behind the loopback HTTP server.
struct FileBackedServer {
    std::shared_ptr<KesServer_Local> file;

    static KesVersionIDPtr versionID(const KesObjectPtr &v) { return isNull(v) ? nullptr : KesVersionID::versionIDFromStringRepresentation(text(v)); }
    static KesCosmosIDPtr cosmosID(const KesObjectPtr &v) { return KesCosmosID::cosmosIDFromStringRepresentation(text(v)); }
    static KesObjectPtr idOrNull(const KesUniversalIDPtr &id) { return id ? KesObjectPtr(ns::String::string(id->stringRepresentation())) : ns::Null::null(); }
    static std::vector<KesCosmosIDPtr> cosmosIDs(const KesObjectPtr &array)
    {
        std::vector<KesCosmosIDPtr> ids;
        for (const KesObjectPtr &id : list(array)) ids.push_back(cosmosID(id));
        return ids;
    }
    static bool flag(const ns::Dictionary &d, const char *key) { return static_cast<const ns::Number &>(*d.objectForKey(QString::fromLatin1(key))).boolValue(); }
    static std::int64_t integer(const ns::Dictionary &d, const char *key)
    {
        return static_cast<const ns::Number &>(*d.objectForKey(QString::fromLatin1(key))).integerValue();
    }
    static KesObjectPtr k(const char *key) { return ns::String::string(QString::fromLatin1(key)); }

    QByteArray answer(const QByteArray &body) const
    {
        const KesObjectPtr request = parsed(body);
        const ns::Dictionary &r = dict(request);
        KesObjectPtr reply;
        if (text(r.objectForKey(QStringLiteral("action"))) == QLatin1String("get")) {
            file->getVersionEntries(flag(r, "getVersions"), cosmosIDs(r.objectForKey(QStringLiteral("wantedCosmosIDs"))),
                                    cosmosIDs(r.objectForKey(QStringLiteral("unwantedCosmosIDs"))), flag(r, "getBranches"), flag(r, "getTags"),
                                    integer(r, "newerThanTime"),
                                    [&](const KesServerVersionEntries &v, const KesServerModelEntries &m, const KesServerBranchEntries &b,
                                        const KesServerTagEntries &t, const KesBranchIDPtr &focused, std::int64_t time, const KesServerErrorPtr &error) {
                                        if (error) {
                                            reply = ns::Dictionary::dictionaryWithPairs(
                                                {{k("error"), k("KesServerErrorKind_Database")}, {k("message"), ns::String::string(error->info())}});
                                            return;
                                        }
                                        ns::Array::Storage versions, models, branches, tags;
                                        for (const auto &e : v.value_or(std::vector<KesServerVersionEntryPtr>())) versions.push_back(e->dictionary());
                                        for (const auto &e : b.value_or(std::vector<KesServerBranchEntryPtr>())) branches.push_back(e->dictionary());
                                        for (const auto &e : t.value_or(std::vector<KesServerTagEntryPtr>()))
                                            tags.push_back(ns::Dictionary::dictionaryWithPairs({{k("time"), ns::Number::numberWithInteger(0)},
                                                                                                {k("versionID"), idOrNull(e->versionID())},
                                                                                                {k("name"), ns::String::string(e->name())}}));
                                        for (const auto &e : m.value_or(std::vector<KesServerModelEntryPtr>()))
                                            models.push_back(ns::Dictionary::dictionaryWithPairs({{k("cosmosID"), idOrNull(e->cosmosID())},
                                                                                                  {k("json"), ns::String::string(QString::fromUtf8(e->json()))},
                                                                                                  {k("childrenCosmosIDs"), ns::Null::null()}}));
                                        reply = ns::Dictionary::dictionaryWithPairs({
                                            {k("versions"), ns::Array::arrayWithObjects(versions)},
                                            {k("branches"), ns::Array::arrayWithObjects(branches)},
                                            {k("tags"), ns::Array::arrayWithObjects(tags)},
                                            {k("models"), ns::Array::arrayWithObjects(models)},
                                            {k("time"), ns::Number::numberWithInteger(time)},
                                            {k("lastFocusedBranchID"), idOrNull(focused)},
                                        });
                                    });
        } else {
            std::vector<KesServerVersionEntryPtr> versions;
            for (const KesObjectPtr &e : list(r.objectForKey(QStringLiteral("versions")))) {
                const ns::Dictionary &d = dict(e);
                versions.push_back(KesServerVersionEntry::versionEntryWithVersionID(
                    versionID(d.objectForKey(QStringLiteral("versionID"))), cosmosID(d.objectForKey(QStringLiteral("cosmosID"))),
                    versionID(d.objectForKey(QStringLiteral("parentVersionID"))), versionID(d.objectForKey(QStringLiteral("secondaryParentVersionID"))),
                    flag(d, "isInitialVersionOfNewBranch"), text(d.objectForKey(QStringLiteral("info"))), text(d.objectForKey(QStringLiteral("user"))),
                    flag(d, "isDeleted"), static_cast<KesVersionKind>(integer(d, "kind")), integer(d, "format")));
            }
            std::vector<KesServerModelEntryPtr> models;
            for (const KesObjectPtr &e : list(r.objectForKey(QStringLiteral("models")))) {
                const ns::Dictionary &d = dict(e);
                models.push_back(KesServerModelEntry::modelEntryWithCosmosID(cosmosID(d.objectForKey(QStringLiteral("cosmosID"))),
                                                                             cosmosIDs(d.objectForKey(QStringLiteral("childrenCosmosIDs"))),
                                                                             text(d.objectForKey(QStringLiteral("json"))).toUtf8()));
            }
            std::vector<KesServerBranchEntryPtr> branches;
            for (const KesObjectPtr &e : list(r.objectForKey(QStringLiteral("branches")))) {
                const ns::Dictionary &d = dict(e);
                branches.push_back(KesServerBranchEntry::branchEntryWithBranchID(
                    KesBranchID::branchIDFromStringRepresentation(text(d.objectForKey(QStringLiteral("branchID")))),
                    versionID(d.objectForKey(QStringLiteral("versionID"))), text(d.objectForKey(QStringLiteral("name"))),
                    static_cast<KesBranchKind>(integer(d, "kind")), flag(d, "isDeleted")));
            }
            std::vector<KesServerTagEntryPtr> tags;
            for (const KesObjectPtr &e : list(r.objectForKey(QStringLiteral("tags")))) {
                const ns::Dictionary &d = dict(e);
                tags.push_back(KesServerTagEntry::tagEntryWithVersionID(versionID(d.objectForKey(QStringLiteral("versionID"))),
                                                                        text(d.objectForKey(QStringLiteral("name")))));
            }
            const KesObjectPtr focused = r.objectForKey(QStringLiteral("lastFocusedBranchID"));
            file->insertVersionEntries(versions, models, branches, tags,
                                       focused ? KesBranchID::branchIDFromStringRepresentation(text(focused)) : nullptr, integer(r, "time"),
                                       [&](const KesServerErrorPtr &error) {
                                           KesObjectPtr kind = ns::Null::null();
                                           if (error)
                                               kind = k(error->kind() == KesServerErrorKind_OutOfDate ? "KesServerErrorKind_OutOfDate"
                                                                                                       : "KesServerErrorKind_Database");
                                           reply = ns::Dictionary::dictionaryWithPairs(
                                               {{k("error"), kind}, {k("message"), error ? KesObjectPtr(ns::String::string(error->info())) : ns::Null::null()}});
                                       });
        }
        return KesJSONCoder::dataWithJSONObject(reply, nullptr);
    }
};

// One copy of a document synchronising with the remote server.
struct RemoteCopy {
    std::shared_ptr<KesTestRepositoryDelegate> delegate = std::make_shared<KesTestRepositoryDelegate>();
    KesRepositoryPtr repository = KesRepository::repositoryWithDelegate(delegate);
    QString user;
    explicit RemoteCopy(const char *name) : user(QString::fromLatin1(name))
    {
        repository->setUsageEventSink([](const QString &) {});
        repository->setUserNameSource([this] { return user; });
        repository->setModelMerge(&KesTestStandInMerge);
    }
    KesRepositoryErrorPtr run(const std::function<void(KesRepositoryCompletion)> &call)
    {
        int calls = 0;
        KesRepositoryErrorPtr error;
        call([&](const KesRepositoryErrorPtr &e) {
            ++calls;
            error = e;
        });
        EXPECT_TRUE(KesSpinUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        return error;
    }
    KesRepositoryErrorPtr sync()
    {
        return run([this](KesRepositoryCompletion then) { repository->syncRemoteServerThen(std::move(then)); });
    }
    void edit(const char *name) { repository->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QString::fromUtf8(name)), QString::fromUtf8(name)); }
    QString head() const { return repository->allBranches().front()->version()->model()->scenes().front()->name(); }
};

} // namespace

TEST_F(RemoteServer, ARepositoryClosedWithARequestOutFreesItsServer)
{
    // One copy's request is answered, the other's never is; both repositories
    // go while their requests are out, paused or not.
    handler = [this](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &request) {
        if (requests.size() == 1) KesLoopbackHTTPServer::reply(socket, 200, "Content-Type: application/json\r\n", QByteArray("{}"));
    };
    KesInstalled<KesDefaults>::current()->setString(endpoint, KesServer_Remote::kEndpointKey);
    std::weak_ptr<KesServer_Remote> answered, unanswered;
    {
        RemoteCopy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        answered = ada.repository->remoteServer();
        ada.repository->disableRemoteUpdates();
        ada.repository->syncRemoteServerThen([](const KesRepositoryErrorPtr &) {});
        ASSERT_TRUE(KesSpinUntil([&] { return answered.lock()->hasDeferredCallback(); }));
    }
    {
        RemoteCopy bob("bob");
        bob.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        unanswered = bob.repository->remoteServer();
        bob.repository->syncRemoteServerThen([](const KesRepositoryErrorPtr &) {});
        ASSERT_TRUE(KesSpinUntil([&] { return requests.size() == 2; }));
    }
    EXPECT_TRUE(KesSpinUntil([&] { return answered.expired() && unanswered.expired(); }));
}

TEST_F(RemoteServer, TwoCopiesMeetThroughTheRepositoryServer)
{
    FileBackedServer store{KesServer_Local::serverWithURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("server.tirra"))))};
    handler = [&store](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &request) {
        KesLoopbackHTTPServer::reply(socket, 200, "Content-Type: application/json\r\n", store.answer(request.body));
    };
    // Every repository's server is made for the endpoint setting.
    KesInstalled<KesDefaults>::current()->setString(endpoint, KesServer_Remote::kEndpointKey);
    RemoteCopy ada("ada");
    ASSERT_EQ(ada.repository->remoteServer()->remotePath(), endpoint);
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    ada.edit("one");
    ASSERT_EQ(ada.sync(), nullptr);

    RemoteCopy bob("bob");
    ASSERT_EQ(bob.run([&](KesRepositoryCompletion then) { bob.repository->replaceWithDataFromRemoteServerThen(std::move(then)); }), nullptr);
    EXPECT_EQ(bob.head(), QStringLiteral("one"));
    EXPECT_EQ(bob.repository->allVersions().size(), 2u);
    bob.edit("two");
    ASSERT_EQ(bob.sync(), nullptr);

    // Ada's edit meanwhile meets Bob's: the server's head and hers are merged.
    ada.edit("three");
    ASSERT_EQ(ada.sync(), nullptr);
    EXPECT_EQ(ada.head(), QStringLiteral("merged"));
    ASSERT_EQ(bob.sync(), nullptr);
    EXPECT_EQ(bob.head(), QStringLiteral("merged"));
    EXPECT_EQ(bob.repository->allVersions().size(), ada.repository->allVersions().size());

    // While the document processes input, the reply waits.
    ada.edit("four");
    ada.repository->disableRemoteUpdates();
    int calls = 0;
    ada.repository->syncRemoteServerThen([&](const KesRepositoryErrorPtr &error) {
        EXPECT_EQ(error, nullptr);
        ++calls;
    });
    ASSERT_TRUE(KesSpinUntil([&] { return ada.repository->remoteServer()->hasDeferredCallback(); }));
    EXPECT_EQ(calls, 0);
    ada.repository->enableRemoteUpdates();
    ASSERT_TRUE(KesSpinUntil([&] { return calls == 1; }));
    ASSERT_EQ(bob.sync(), nullptr);
    EXPECT_EQ(bob.head(), QStringLiteral("four"));
}

TEST_F(RemoteServer, AnEmptyModelTextFailsTheImportWithNothingApplied)
{
    // Both gets of the receive are answered with the same reply, whose one
    // model has an empty text.
    handler = [](QTcpSocket *socket, const KesLoopbackHTTPServer::Request &) {
        KesLoopbackHTTPServer::reply(socket, 200, "Content-Type: application/json\r\n",
                                     getReply([](QByteArray &r) { r.replace("\"json\":\"{\\\"#c\\\":\\\"D\\\"}\"", "\"json\":\"\""); }));
    };
    KesInstalled<KesDefaults>::current()->setString(endpoint, KesServer_Remote::kEndpointKey);
    RemoteCopy ada("ada");
    const KesLogCapture log;
    const KesRepositoryErrorPtr error = ada.sync();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_JSONImportFailed);
    EXPECT_EQ(error->info(), QStringLiteral("Could not import model JSONs"));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(ada.repository->allVersions().empty());
    EXPECT_TRUE(ada.repository->allBranches().empty());
    EXPECT_EQ(ada.repository->remoteServer()->lastServerTimeReceived, 0);
    EXPECT_FALSE(ada.repository->remoteServer()->isSyncing);
    EXPECT_TRUE(log.contains("Could not import model JSONs"));
}
