/*
 * Exercises syncing a repository with a server and checks, after an exchange, both what the
 * repository holds and what reached the server. Two kinds of server are used: KesServer_Local over
 * a file in a temporary directory, through which two copies of one document meet, and a scripted
 * one that plays back prepared replies and records its calls. A sync is seen here as a get for
 * versions, branches and tags, a second get for models, and then an insert, so scripts list their
 * replies in that order. Failure tests compare the history, focus and sync marks with values taken
 * before the call, since a refused reply has to leave them alone.
 */
#include "storage/KesRepository.h"
#include "storage/KesServer_Local.h"

#include "animation/KesValueProviderReference.h"
#include "foundation/KesArrayAdditions.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "storage/KesFusion.h"
#include "values/KesNumber.h"

#include "KesLogCapture.h"
#include "KesRepositoryFixture.h"

#include <QtCore/QTemporaryDir>
#include <deque>
#include <limits>
#include <set>

namespace {

// A server answering scripted replies, one per get (an empty reply at time 0
// once the script is used up), recording every call; with `hold` set its
// callbacks wait until released, as a remote server's do.
struct ScriptedServer final : KesServer {
    // Fields have defaults, so a test names just those that matter to it with designated
    // initialisers, which must follow the declaration order. A set error wins over the rest: the
    // other fields of that reply are then not passed on.
    struct Reply {
        std::vector<KesServerVersionEntryPtr> versions = {};
        std::vector<KesServerModelEntryPtr> models = {};
        std::vector<KesServerBranchEntryPtr> branches = {};
        std::vector<KesServerTagEntryPtr> tags = {};
        KesBranchIDPtr focused = {};
        std::int64_t time = 0;
        KesServerErrorPtr error = {};
    };
    // One insert as it arrived. It is stored before the scripted error is looked at, so refused
    // inserts count in `inserts` too, and a test can compare what a retry offers with what was
    // refused.
    struct Insert {
        std::vector<KesServerVersionEntryPtr> versions;
        std::vector<KesServerModelEntryPtr> models;
        std::vector<KesServerBranchEntryPtr> branches;
        std::vector<KesServerTagEntryPtr> tags;
        KesBranchIDPtr focused;
        std::int64_t time;
    };
    // The flags for versions, branches and tags are not kept. `since` and `unwanted` are recorded
    // but do not filter the answer; a script has to hold exactly what the server is meant to send.
    struct Get {
        std::vector<KesCosmosIDPtr> wanted, unwanted;
        std::int64_t since;
    };

    std::deque<Reply> replies;
    // One is taken per insert, in order. With the queue empty the insert succeeds, so two errors
    // followed by three syncs give two refusals and one success.
    std::deque<KesServerErrorPtr> insertErrors;
    std::vector<Get> gets;
    std::vector<Insert> inserts;
    // Affects gets only: an insert is answered within its call whatever this says.
    bool hold = false;
    std::deque<std::function<void()>> held;

    void getVersionEntries(bool versionEntries, const std::vector<KesCosmosIDPtr> &wanted, const std::vector<KesCosmosIDPtr> &unwanted,
                           bool branchEntries, bool tagEntries, std::int64_t since, const GetCallback &callback) override
    {
        // Both the recording and the choice of reply happen at the call, not at the release, so
        // replies go to gets in the order the gets were made even while their callbacks are held
        // back.
        gets.push_back({wanted, unwanted, since});
        Reply r;
        if (!replies.empty()) {
            r = replies.front();
            replies.pop_front();
        }
        // Captures by value, which also copies what the reference parameters refer to. With `hold`
        // set this runs after getVersionEntries has returned, when references to the callback or
        // to `wanted` could be dangling.
        auto answer = [=] {
            if (r.error) {
                // A failed get carries none of the four sets, no focused branch and time 0, so the
                // receiver has nothing but the error to go by.
                callback(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr, 0, r.error);
                return;
            }
            // A set that was not asked for comes back as nullopt, which differs from one asked for
            // and found empty. For models the request is the `wanted` list itself: with no names
            // in it the reply's models are withheld, even if the script has some.
            callback(versionEntries ? KesServerVersionEntries(r.versions) : std::nullopt,
                     wanted.empty() ? std::nullopt : KesServerModelEntries(r.models),
                     branchEntries ? KesServerBranchEntries(r.branches) : std::nullopt, tagEntries ? KesServerTagEntries(r.tags) : std::nullopt,
                     r.focused, r.time, nullptr);
        };
        // Without `hold` the callback runs before this function returns, so a whole sync finishes
        // inside the call that started it. Copy::sync relies on that.
        if (hold)
            held.push_back(answer);
        else
            answer();
    }
    void insertVersionEntries(const std::vector<KesServerVersionEntryPtr> &v, const std::vector<KesServerModelEntryPtr> &m,
                              const std::vector<KesServerBranchEntryPtr> &b, const std::vector<KesServerTagEntryPtr> &t,
                              const KesBranchIDPtr &focused, std::int64_t time, const InsertCallback &callback) override
    {
        inserts.push_back({v, m, b, t, focused, time});
        KesServerErrorPtr error;
        if (!insertErrors.empty()) {
            error = insertErrors.front();
            insertErrors.pop_front();
        }
        // The error is null when none was scripted, which tells the caller that the insert was
        // accepted.
        callback(error);
    }
    void release()
    {
        // A callback may make the next get, which joins the queue while `hold` is still set. The
        // condition is tested afresh after each call, so one release carries a sync through its
        // later gets as well. The entry is copied and popped before it runs, so the queue then
        // holds only what is still unanswered.
        while (!held.empty()) {
            auto next = held.front();
            held.pop_front();
            next();
        }
    }
};

// What a completion was called with, and how often.
struct Outcome {
    // Must stay in place until the operation has ended: the completion it hands out writes through
    // `this`.
    KesRepositoryErrorPtr error;
    // Counted, not just flagged, so that a completion called twice is told apart from one called
    // once, and a null error after success from a completion that was not called.
    int calls = 0;
    KesRepositoryCompletion completion()
    {
        return [this](const KesRepositoryErrorPtr &e) {
            error = e;
            ++calls;
        };
    }
    QString text() const { return error ? error->description() : QStringLiteral("<success>"); }
};

// One copy of a document: a repository of its own user with the recording
// delegate and the stand-in merge of the repository tests.
struct Copy {
    // Made by its default initialiser before the constructor body runs, which passes it to the
    // repository. Tests reach it afterwards to script the answers to questions the repository
    // asks.
    std::shared_ptr<KesTestRepositoryDelegate> delegate = std::make_shared<KesTestRepositoryDelegate>();
    KesRepositoryPtr repository;
    QString user;
    int notifications = 0;

    // The user name source and the observer both capture `this`. That is why copying is deleted
    // below and why the destructor removes the observer: otherwise a callback could reach an
    // object that is gone.
    explicit Copy(const char *name) : user(QString::fromLatin1(name))
    {
        repository = KesRepository::repositoryWithDelegate(delegate);
        repository->setUsageEventSink([](const QString &) {});
        repository->setUserNameSource([this] { return user; });
        repository->setModelMerge(&KesTestStandInMerge);
        // Registered under `this`, the same key the destructor removes. The count starts at
        // construction, so a test that is interested in one step takes the number before it and
        // compares.
        WDMNotificationCenter::addObserver(
            this, [this](const KesNotification &) { ++notifications; }, KesRepositoryDidChangeNotification, repository.get());
    }
    ~Copy() { WDMNotificationCenter::removeObserver(this); }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // The text serves twice, as the state of the model and as the version's info. A test can
    // therefore check that a version arrived by its info and that its model was really decoded by
    // the name of its first scene.
    KesVersionPtr edit(const char *info)
    {
        return repository->addNewVersionOfFocusedVersionWithModel(KesTestStateModel(QString::fromUtf8(info)), QString::fromUtf8(info));
    }
    // Only for servers that answer within the call. The outcome is a local variable, so with a
    // holding ScriptedServer the count would still be 0 here and the later completion would write
    // to a dead object; such tests call syncWithServer themselves. Null means success.
    KesRepositoryErrorPtr sync(const std::shared_ptr<KesServer> &server)
    {
        Outcome o;
        repository->syncWithServer(server, o.completion());
        EXPECT_EQ(o.calls, 1);
        return o.error;
    }
    // Takes the first branch, so the copy must already have one, from addInitialModelVersion or
    // from a receive. The reference points into the repository's list; tests that compare across a
    // change call this again.
    const KesBranchPtr &main() const { return repository->allBranches().front(); }
    QString headInfo() const { return main()->version()->info(); }
};

// A null parent also sets the initial flag, so leaving the parent out makes the entry a root. The
// user is "eve", a name no Copy has here, which keeps scripted versions apart from local ones. The
// format can be raised to stand for a document the program is too old to read.
KesServerVersionEntryPtr entry(const KesVersionIDPtr &id, const KesCosmosIDPtr &cosmos, const KesVersionIDPtr &parent, const char *info,
                               std::int64_t format = KesDocumentFormat_Current, const KesVersionIDPtr &secondary = nullptr)
{
    return KesServerVersionEntry::versionEntryWithVersionID(id, cosmos, parent, secondary, parent == nullptr, QString::fromUtf8(info),
                                                            QStringLiteral("eve"), false, KesVersionKind_Normal, format);
}

// A version of Eve's with the given flags.
KesServerVersionEntryPtr flagged(const KesVersionIDPtr &id, const KesCosmosIDPtr &cosmos, const KesVersionIDPtr &parent, bool initial = false,
                                 bool deleted = false, KesVersionKind kind = KesVersionKind_Normal)
{
    // Here the initial flag is passed on as given instead of being derived from the parent, so an
    // entry can have a parent and still be marked initial, a combination that `entry` cannot make.
    return KesServerVersionEntry::versionEntryWithVersionID(id, cosmos, parent, nullptr, initial, QStringLiteral("x"), QStringLiteral("eve"), deleted, kind,
                                                            KesDocumentFormat_Current);
}

// With the id of a branch the copy holds, this moves that branch to `head`; with a random id it
// introduces a further one. The name is part of the entry, so sending a held branch under another
// name renames it too.
KesServerBranchEntryPtr branchEntry(const KesBranchIDPtr &id, const KesVersionIDPtr &head, const char *name = "Main")
{
    return KesServerBranchEntry::branchEntryWithBranchID(id, head, QString::fromUtf8(name), KesBranchKind_Normal, false);
}

// The main branch of a copy moved to the version, as a server sends it with a version continuing it.
KesServerBranchEntryPtr mainMovedTo(const KesBranchPtr &main, const KesVersionIDPtr &head)
{
    // Name and kind are taken from the held branch, so the head is the one thing a sync can see as
    // changed. Replies that put a version on top of the main head need this entry, since a head
    // that another version continues is refused.
    return KesServerBranchEntry::branchEntryWithBranchID(main->branchID(), head, main->name(), main->kind(), false);
}

// The file's clock, read with a get of nothing.
std::int64_t fileTime(KesServer &server)
{
    // Stays -1 if the callback has not run by the time the get returns, which no expected clock
    // value matches. The callback writes to this local by reference, so the server must answer
    // within the call, as the file store does here.
    std::int64_t time = -1;
    server.getVersionEntries(false, {}, {}, false, false, 0,
                             [&](const KesServerVersionEntries &, const KesServerModelEntries &, const KesServerBranchEntries &,
                                 const KesServerTagEntries &, const KesBranchIDPtr &, std::int64_t t, const KesServerErrorPtr &) { time = t; });
    return time;
}

// Keeps the order of allVersions, so comparisons with this list check the sequence of the history
// as well as its content.
QStringList infos(const KesRepository &repository)
{
    QStringList list;
    for (const KesVersionPtr &v : repository.allVersions()) list << v->info();
    return list;
}

class RepositorySync : public ::testing::Test {
public:
    // The same path throughout one test and a new directory for the next, because gtest builds a
    // new fixture for each test. The first store on the path is opened with serverWithURL, further
    // ones with serverWithExistingURL.
    QUrl url() const { return QUrl::fromLocalFile(dir.filePath(QStringLiteral("Mockup.tirra"))); }
    // The head model of a copy held by the test, so that scripted entries
    // name a live object and no text has to be fetched.
    KesCosmosIDPtr live(const KesModelPtr &model)
    {
        // The stored pointer keeps the model alive until the fixture goes. Calls such as
        // live(KesTestStateModel(...)) pass a temporary that would otherwise lose its last known
        // owner at the end of the statement, leaving the scripted id without an object.
        models.push_back(model);
        return KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(model);
    }
    // Ada starts a document in the file, and Bob replaces his history with
    // the file's; each reaches the file through a store of his own.
    void share(Copy &ada, Copy &bob)
    {
        // Ada must have synced before Bob's store is opened, as it expects an existing file.
        // Afterwards both copies have the same root and the same main branch, which lets later
        // edits on either side be compared and merged. The assertions in here only leave this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        adaFile = KesServer_Local::serverWithURL(url());
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        ASSERT_EQ(ada.sync(adaFile), nullptr);
        bobFile = KesServer_Local::serverWithExistingURL(url());
        Outcome replaced;
        bob.repository->replaceWithDataFromServer(bobFile, replaced.completion());
        ASSERT_EQ(replaced.error, nullptr) << replaced.text().toStdString();
    }
    QTemporaryDir dir;
    std::vector<KesModelPtr> models;
    // Two store objects on one file, because the marks of a sync (isSyncing,
    // lastServerTimeReceived, lastRepositoryTimeSent) sit on the server object and belong to one
    // copy's view of the file.
    std::shared_ptr<KesServer_Local> adaFile, bobFile;
};

} // namespace

TEST_F(RepositorySync, TheDocumentFileCarriesTheWholeHistoryAndUnchangedSavesLeaveItAlone)
{
    // Kept as text because it is compared after Ada's copy has been destroyed at the end of the
    // inner scope.
    QString mainID;
    {
        Copy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        ada.edit("one");
        ada.edit("two");
        const auto file = KesServer_Local::serverWithURL(url());
        ASSERT_EQ(ada.sync(file), nullptr);
        // The clock counts inserts, not versions: three versions went in one sync and it stands at
        // 1. The sync of "three" further down takes it to 2.
        EXPECT_EQ(fileTime(*file), 1);
        EXPECT_EQ(file->lastServerTimeReceived, 1);
        EXPECT_EQ(ada.repository->lastFocusedBranchOnServer(), ada.main());
        // Nothing changed: nothing is written, not even the focused branch.
        ASSERT_EQ(ada.sync(file), nullptr);
        // Repeated on purpose: the first unchanged sync could still have had a leftover to send,
        // such as the focused branch, and the second shows that the state has settled.
        ASSERT_EQ(ada.sync(file), nullptr);
        EXPECT_EQ(fileTime(*file), 1);
        EXPECT_FALSE(file->isSyncing);
        ada.edit("three");
        ASSERT_EQ(ada.sync(file), nullptr);
        EXPECT_EQ(fileTime(*file), 2);
        mainID = ada.main()->branchID()->stringRepresentation();
    }
    // Opened by a copy that holds none of the models: every text is read.
    Copy bob("bob");
    const auto file = KesServer_Local::serverWithExistingURL(url());
    Outcome opened;
    bob.repository->receiveDataFromServer(file, opened.completion());
    ASSERT_EQ(opened.calls, 1);
    ASSERT_EQ(opened.error, nullptr) << opened.text().toStdString();
    EXPECT_EQ(infos(*bob.repository), (QStringList{"New Document", "one", "two", "three"}));
    ASSERT_EQ(bob.repository->allBranches().size(), 1u);
    EXPECT_EQ(bob.main()->branchID()->stringRepresentation(), mainID);
    EXPECT_EQ(bob.headInfo(), QStringLiteral("three"));
    // The info comes with the version entry, while the scene name can only come from the model's
    // text, so this line shows that the text was read and decoded for the right version.
    EXPECT_EQ(bob.main()->version()->model()->scenes().front()->name(), QStringLiteral("three"));
    EXPECT_EQ(bob.main()->version()->parentVersion()->info(), QStringLiteral("two"));
    EXPECT_EQ(bob.repository->lastFocusedBranchOnServer(), bob.main());
    EXPECT_EQ(file->lastServerTimeReceived, 2);
    // Four versions and a branch arrive as one change, so observers are told once for the whole
    // receive.
    EXPECT_EQ(bob.notifications, 1);
    // What was received is not offered back.
    EXPECT_TRUE(bob.repository->missingVersionEntriesForServer(*file).empty());
    EXPECT_TRUE(bob.repository->missingBranchEntriesForServer(*file).empty());
}

TEST_F(RepositorySync, TwoCopiesMeetThroughOneFileInEachCaseOfABranch)
{
    Copy ada("ada"), bob("bob");
    ASSERT_NO_FATAL_FAILURE(share(ada, bob));
    EXPECT_FALSE(bobFile->isSyncing);
    EXPECT_EQ(bob.repository->focusedBranch(), bob.main());
    EXPECT_EQ(bob.repository->focusedVersion()->info(), QStringLiteral("New Document"));

    // The server is ahead: the branch moves there at the receive's time,
    // the focus follows and nothing goes back.
    ada.edit("a1");
    // Bob has no edits of his own at this point, so his sync only takes. The clock read here is
    // also the base for the count after the merge below.
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    const std::int64_t before = fileTime(*adaFile);
    ASSERT_EQ(bob.sync(bobFile), nullptr);
    EXPECT_EQ(bob.headInfo(), QStringLiteral("a1"));
    EXPECT_EQ(bob.repository->focusedVersion(), bob.main()->version());
    EXPECT_EQ(fileTime(*adaFile), before);

    // Both moved: a merge of kind 2 on the server's head, named after the
    // local head's user, goes back with the branch.
    ada.edit("a2");
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    const KesVersionPtr b2 = bob.edit("b2");
    ASSERT_EQ(bob.sync(bobFile), nullptr);
    const KesVersionPtr merge = bob.main()->version();
    EXPECT_EQ(merge->kind(), KesVersionKind_RemoteMerge);
    EXPECT_EQ(merge->info(), QStringLiteral("Merge User bob"));
    // The order of the parents matters: the server's head is the first parent and the local head
    // the second, so the merge continues what the file already has.
    EXPECT_EQ(merge->parentVersion()->info(), QStringLiteral("a2"));
    EXPECT_EQ(merge->secondaryParentVersion(), b2);
    EXPECT_EQ(bob.repository->focusedVersion(), merge);
    // One step for Ada's sync of a2 and one for Bob's, which sends b2, the merge and the moved
    // branch together in a single insert.
    EXPECT_EQ(fileTime(*adaFile), before + 2);
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    EXPECT_EQ(ada.headInfo(), QStringLiteral("Merge User bob"));

    // The server is behind (only the branch's name changed there): the local
    // head stays, one later than the receive, and is sent back.
    ada.repository->renameBranch(ada.main(), QStringLiteral("Trunk"));
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    bob.edit("b3");
    ASSERT_EQ(bob.sync(bobFile), nullptr);
    EXPECT_EQ(bob.headInfo(), QStringLiteral("b3"));
    EXPECT_EQ(bob.main()->name(), QStringLiteral("Trunk"));
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    EXPECT_EQ(ada.headInfo(), QStringLiteral("b3"));
    // Both now hold the start, a1, a2, b2, the merge and b3, so neither side made a merge the
    // other lacks.
    EXPECT_EQ(ada.repository->allVersions().size(), bob.repository->allVersions().size());
}

TEST_F(RepositorySync, OnAPastVersionTheServersBranchChangesApplyButItsHeadWaits)
{
    Copy ada("ada"), bob("bob");
    ASSERT_NO_FATAL_FAILURE(share(ada, bob));
    // Sent before the undo, so the file and Bob agree on b1 as the head. The undo then moves only
    // his focus; the branch stays on b1.
    const KesVersionPtr b1 = bob.edit("b1");
    ASSERT_EQ(bob.sync(bobFile), nullptr);
    bob.repository->undo();
    ASSERT_TRUE(bob.repository->isFocusOnPastVersion());

    // Ada takes b1 first, so her a2 is made on top of it and continues Bob's branch. Without this
    // sync the two would have diverged and the head would have to wait for a merge.
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    ada.edit("a2");
    ada.repository->renameBranch(ada.main(), QStringLiteral("Trunk"));
    ASSERT_EQ(ada.sync(adaFile), nullptr);
    const std::int64_t before = fileTime(*adaFile);

    const KesVersionPtr focused = bob.repository->focusedVersion();
    ASSERT_EQ(bob.sync(bobFile), nullptr);
    // The server's head continues the branch: it becomes the head, the
    // focus stays where the user undid to.
    EXPECT_EQ(bob.headInfo(), QStringLiteral("a2"));
    EXPECT_EQ(bob.main()->version()->parentVersion(), b1);
    EXPECT_EQ(bob.repository->focusedVersion(), focused);
    // The pending version is what the branch has moved to while the focus is elsewhere. In this
    // continuing case it is the branch's new head as well; in the diverged case further down the
    // two differ.
    ASSERT_NE(bob.repository->pendingFocusedBranchVersion(), nullptr);
    EXPECT_EQ(bob.repository->pendingFocusedBranchVersion()->info(), QStringLiteral("a2"));
    EXPECT_EQ(bob.main()->name(), QStringLiteral("Trunk"));
    // Stamped with the receive's time, so not sent back.
    EXPECT_EQ(fileTime(*adaFile), before);
    EXPECT_TRUE(bob.repository->missingBranchEntriesForServer(*bobFile).empty());
}

TEST_F(RepositorySync, ASyncDuringASyncEndsAtOnceAndTouchesNothing)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const auto server = std::make_shared<ScriptedServer>();
    server->hold = true;
    Outcome first, second, third;
    // Called directly, not through Copy::sync, because the completion is due only after the
    // release. The three outcomes live to the end of the test for the same reason.
    ada.repository->syncWithServer(server, first.completion());
    EXPECT_TRUE(server->isSyncing);
    ada.repository->syncWithServer(server, second.completion());
    // A replace is turned away just like a sync: the isSyncing mark on the server object covers
    // both operations.
    ada.repository->replaceWithDataFromServer(server, third.completion());
    for (const Outcome *o : {&second, &third}) {
        ASSERT_EQ(o->calls, 1);
        ASSERT_NE(o->error, nullptr);
        EXPECT_EQ(o->error->kind(), KesRepositoryErrorKind_ServerSyncInProgress);
        EXPECT_EQ(o->error->info(), QStringLiteral("Sync is already in progress."));
    }
    // Still the one get of the first sync, so the refused calls ended before they reached the
    // server and cannot have used up one of its replies.
    EXPECT_EQ(server->gets.size(), 1u);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(infos(*ada.repository), QStringList{"New Document"});
    server->release();
    server->release();
    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.error, nullptr) << first.text().toStdString();
    EXPECT_FALSE(server->isSyncing);
    // The first sync went on undisturbed and sent its one version, which shows that the refused
    // calls did not clear its marks either.
    ASSERT_EQ(server->inserts.size(), 1u);
    EXPECT_EQ(server->inserts[0].versions.size(), 1u);
}

TEST_F(RepositorySync, NothingNewIsAppliedWithoutABracketAndTheEmptySendDoesNotAdvance)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const auto server = std::make_shared<ScriptedServer>();
    server->lastServerTimeReceived = 3;
    // Together with the last focused branch set below, this makes everything the copy holds count
    // as already sent. If either were left out, the sync would have something to offer and the
    // insert would not be empty.
    server->lastRepositoryTimeSent = ada.repository->time();
    ada.repository->setLastFocusedBranchOnServer(ada.main());
    server->replies = {ScriptedServer::Reply{.time = 7}, ScriptedServer::Reply{.time = 7}};
    const std::int64_t time = ada.repository->time();
    const int notifications = ada.notifications;
    ASSERT_EQ(ada.sync(server), nullptr);
    EXPECT_EQ(ada.repository->time(), time);
    EXPECT_EQ(ada.notifications, notifications);
    // The insert is made even with nothing in it, and carries the time of the receive. The server
    // mark then ends at that same 7; a send with content moves it one further, as in the
    // refused-send test, where replies at time 0 leave it at 1.
    ASSERT_EQ(server->inserts.size(), 1u);
    const auto &insert = server->inserts[0];
    EXPECT_TRUE(insert.versions.empty() && insert.models.empty() && insert.branches.empty() && insert.tags.empty());
    EXPECT_EQ(insert.focused, nullptr);
    EXPECT_EQ(insert.time, 7);
    EXPECT_EQ(server->lastServerTimeReceived, 7);
}

TEST_F(RepositorySync, ReceivedVersionsApplyParentsFirstAndOnlyMissingModelsAreAsked)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const KesVersionPtr root = ada.repository->focusedVersion();
    const auto x = KesVersionID::random(), y = KesVersionID::random();
    const KesModelPtr xModel = KesTestStateModel(QStringLiteral("x")), yModel = KesTestStateModel(QStringLiteral("y"));
    const auto server = std::make_shared<ScriptedServer>();
    // Marks Ada's own root and branch as sent. Otherwise they would go out in the insert and hide
    // whether received records are sent back.
    server->lastRepositoryTimeSent = ada.repository->time();
    // Child first; both models are held, so no text is fetched.
    server->replies = {ScriptedServer::Reply{.versions = {entry(y, live(yModel), x, "y"), entry(x, live(xModel), root->versionID(), "x")},
                                             .branches = {branchEntry(ada.main()->branchID(), y)},
                                             .time = 4},
                       ScriptedServer::Reply{.time = 4}};
    ASSERT_EQ(ada.sync(server), nullptr);
    // The reply listed y before its parent x, yet the history has x first, so the entries were
    // sorted before being applied.
    EXPECT_EQ(infos(*ada.repository), (QStringList{"New Document", "x", "y"}));
    EXPECT_EQ(ada.headInfo(), QStringLiteral("y"));
    EXPECT_EQ(ada.repository->focusedVersion(), ada.main()->version());
    // Both models were alive: nothing to fetch, nothing to leave out.
    ASSERT_EQ(server->gets.size(), 2u);
    EXPECT_TRUE(server->gets[1].wanted.empty());
    // Nothing received goes back; the focused branch is new to the server.
    ASSERT_EQ(server->inserts.size(), 1u);
    EXPECT_TRUE(server->inserts[0].versions.empty());
    EXPECT_TRUE(server->inserts[0].branches.empty());
    EXPECT_NE(server->inserts[0].focused, nullptr);
    EXPECT_EQ(server->lastServerTimeReceived, 4);
    EXPECT_EQ(ada.repository->lastFocusedBranchOnServer(), ada.main());
}

// The receive's own ordering of version entries against the general
// topological sort it stands in for, over every shape a reply can take:
// chains listed either way, merges before their parents, parents the reply
// does not carry, one identifier on two entries, one entry listed twice, a
// cycle, a long history listed newest first.
TEST(RepositorySyncOrder, VersionEntriesComeInTheGeneralTopologicalOrder)
{
    const KesCosmosIDPtr cosmos = KesCosmosID::random();
    std::vector<KesVersionIDPtr> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(KesVersionID::random());
    // Names versions by small numbers, with -1 for no parent. The same number gives the same
    // identifier, but each call makes a new entry object: v(1, 0) and v(1, 5) are two entries for
    // one version.
    const auto v = [&](int id, int parent, int secondary = -1) {
        return entry(ids[static_cast<std::size_t>(id)], cosmos, parent < 0 ? nullptr : ids[static_cast<std::size_t>(parent)], "v",
                     KesDocumentFormat_Current, secondary < 0 ? nullptr : ids[static_cast<std::size_t>(secondary)]);
    };
    // Made once and listed twice in its case, so the list repeats the very same object. Calling
    // v(2, 1) twice would instead repeat the case of one identifier on two entries.
    const KesServerVersionEntryPtr shared = v(2, 1);
    std::vector<KesServerVersionEntryPtr> history;
    for (int i = 0; i < 300; ++i)
        history.push_back(entry(KesVersionID::random(), cosmos, history.empty() ? nullptr : history.back()->versionID(), "h"));
    std::vector<KesServerVersionEntryPtr> newestFirst(history.rbegin(), history.rend());
    // Breaks the plain reversed order, so that an ordering that only turns the list round does not
    // pass.
    std::swap(newestFirst[10], newestFirst[200]);
    const struct {
        const char *name;
        std::vector<KesServerVersionEntryPtr> entries;
    } cases[] = {
        {"nothing", {}},
        {"a chain, parents first", {v(0, -1), v(1, 0), v(2, 1), v(3, 2)}},
        {"a chain, children first", {v(3, 2), v(2, 1), v(1, 0), v(0, -1)}},
        {"merges before their parents", {v(4, 3, 2), v(3, 1), v(2, 1, 0), v(1, 0), v(0, -1)}},
        {"parents the reply lacks", {v(5, 4), v(3, 6, 7), v(4, 3)}},
        {"one identifier on two entries", {v(1, 0), v(1, 5), v(5, -1), v(0, -1), v(2, 1)}},
        {"one entry listed twice", {shared, v(1, 0), shared, v(0, -1), v(3, 2)}},
        {"a cycle", {v(0, 2), v(1, 0), v(2, 1), v(3, 1)}},
        {"a long history, newest first", newestFirst},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entryOf = [](const KesObjectPtr &e) { return std::static_pointer_cast<const KesServerVersionEntry>(e); };
        // The reference result: a sort that knows nothing of versions and learns the identity and
        // the two parents through these three functions. The parent comes before the secondary
        // parent, and the expected order depends on that.
        const ns::MutableArrayPtr general = kes::arrayBySortingTopologically(
            ns::Array(ns::Array::Storage(c.entries.begin(), c.entries.end())), [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->versionID(); },
            [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->parentVersionID(); },
            [&](const KesObjectPtr &e) -> KesObjectPtr { return entryOf(e)->secondaryParentVersionID(); });
        const std::vector<KesServerVersionEntryPtr> ordered = KesRepository::topologicallyOrderedVersionEntries(c.entries);
        // Has to stop the case on a difference, since the loop below indexes the general result by
        // the length of the other.
        ASSERT_EQ(ordered.size(), general->count());
        // Compares the objects, not their identifiers. Where two entries share an identifier, both
        // sorts must also agree on which of them stands at the place.
        for (std::size_t i = 0; i < ordered.size(); ++i) EXPECT_EQ(ordered[i].get(), general->objectAtIndex(i).get()) << "at " << i;
    }
}

TEST_F(RepositorySync, DamagedOrNewerRepliesAreRefusedWithNothingApplied)
{
    const auto unknown = KesVersionID::random();
    const struct {
        const char *name;
        KesRepositoryErrorKind kind;
        const char *info;
        // Functions, not ready replies, because several cases refer to the head of a copy that is
        // made only inside the loop.
        std::function<std::vector<ScriptedServer::Reply>(RepositorySync &, Copy &)> replies;
    } cases[] = {
        {"a second root", KesRepositoryErrorKind_Server, "starts a second history",
         [](RepositorySync &t, Copy &) {
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {entry(KesVersionID::random(), t.live(KesTestStateModel(QStringLiteral("r"))), nullptr, "r")}, .time = 2}};
         }},
        {"a branch on an unknown version", KesRepositoryErrorKind_Server, "names an unknown version",
         [unknown](RepositorySync &, Copy &) {
             return std::vector<ScriptedServer::Reply>{{.branches = {branchEntry(KesBranchID::random(), unknown, "Other")}, .time = 2}};
         }},
        {"a version on an unknown parent", KesRepositoryErrorKind_Server, "is unknown",
         [unknown](RepositorySync &t, Copy &) {
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {entry(KesVersionID::random(), t.live(KesTestStateModel(QStringLiteral("p"))), unknown, "p")}, .time = 2}};
         }},
        {"a version without its model", KesRepositoryErrorKind_Server, "no model",
         [](RepositorySync &, Copy &c) {
             // The random object id belongs to nothing alive, so the model has to be asked for,
             // and the second reply brings none. The main branch is moved along to m to keep the
             // missing model as the only thing wrong.
             const KesVersionIDPtr m = KesVersionID::random();
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {entry(m, KesCosmosID::random(), c.main()->version()->versionID(), "m")}, .branches = {mainMovedTo(c.main(), m)}, .time = 2},
                 {.time = 2}};
         }},
        {"a held version with another parent", KesRepositoryErrorKind_Server, "differs from the one held",
         [](RepositorySync &, Copy &c) {
             // The entry has the identifiers of a version Ada holds but a random parent. A
             // version's place in the history is fixed, so the copy refuses it instead of moving
             // the held version.
             const KesVersionPtr head = c.main()->version();
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {entry(head->versionID(), head->cosmosID(), KesVersionID::random(), "h")}, .time = 2}};
         }},
        // Graphs the repository's operations cannot work on.
        {"a head continued", KesRepositoryErrorKind_Server, "continues",
         [](RepositorySync &t, Copy &c) {
             // Sent without a branch entry, so the main branch would stay on a version that now
             // has a child.
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {flagged(KesVersionID::random(), t.live(KesTestStateModel(QStringLiteral("x"))), c.main()->version()->versionID())},
                  .time = 2}};
         }},
        {"two branches on one head", KesRepositoryErrorKind_Server, "two branches are on version",
         [](RepositorySync &, Copy &c) {
             return std::vector<ScriptedServer::Reply>{{.branches = {branchEntry(KesBranchID::random(), c.main()->version()->versionID(), "Other")}, .time = 2}};
         }},
        {"an internal head", KesRepositoryErrorKind_Server, "is on the internal version",
         [](RepositorySync &t, Copy &c) {
             // The main branch is moved to x, so x is a proper head but for its kind, and the
             // refusal comes from the internal mark.
             const KesVersionIDPtr x = KesVersionID::random();
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {flagged(x, t.live(KesTestStateModel(QStringLiteral("x"))), c.main()->version()->versionID(), false, false, KesVersionKind_Internal)},
                  .branches = {KesServerBranchEntry::branchEntryWithBranchID(c.main()->branchID(), x, QStringLiteral("Main"), KesBranchKind_Normal, false)},
                  .time = 2}};
         }},
        {"the focused head sent again deleted", KesRepositoryErrorKind_Server, "is on the deleted version",
         [](RepositorySync &, Copy &c) {
             // Uses the parent's identifier, which exists because the loop adds "one" on top of
             // the start. Parent and object are those already held; the entry changes the deleted
             // flag of a version the main branch is on.
             const KesVersionPtr head = c.main()->version();
             return std::vector<ScriptedServer::Reply>{
                 {.versions = {flagged(head->versionID(), head->cosmosID(), head->parentVersion()->versionID(), false, true)}, .time = 2}};
         }},
        {"a tag on an unknown version", KesRepositoryErrorKind_Server, "a tag names an unknown version",
         [unknown](RepositorySync &, Copy &) {
             return std::vector<ScriptedServer::Reply>{{.tags = {KesServerTagEntry::tagEntryWithVersionID(unknown, QStringLiteral("Lost"))}, .time = 2}};
         }},
        {"a time that cannot advance", KesRepositoryErrorKind_Server, "cannot advance",
         [](RepositorySync &, Copy &) { return std::vector<ScriptedServer::Reply>{{.time = std::numeric_limits<std::int64_t>::max()}}; }},
        {"a newer format", KesRepositoryErrorKind_FutureDocumentFormat, "This document was created in newer version of Tirra.",
         [](RepositorySync &t, Copy &c) {
             // The last argument is the format, and the case relies on 43 being above
             // KesDocumentFormat_Current. The entry also continues the head without moving the
             // branch, yet the expected kind is the format's, so that refusal takes precedence and
             // the user learns the real reason.
             return std::vector<ScriptedServer::Reply>{{.versions = {entry(KesVersionID::random(), t.live(KesTestStateModel(QStringLiteral("n"))),
                                                                           c.main()->version()->versionID(), "n", 43)},
                                                        .time = 2}};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Copy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        ada.edit("one");
        const auto server = std::make_shared<ScriptedServer>();
        for (auto &reply : c.replies(*this, ada)) server->replies.push_back(reply);
        // Taken after the edits, so the comparison below covers the sync alone. An unchanged time
        // and notification count show that the refusal came before a change was begun, not that
        // one was undone.
        const std::int64_t time = ada.repository->time();
        const int notifications = ada.notifications;
        const KesRepositoryErrorPtr error = ada.sync(server);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_TRUE(error->info().contains(QString::fromUtf8(c.info))) << error->info().toStdString();
        EXPECT_EQ(infos(*ada.repository), (QStringList{"New Document", "one"}));
        EXPECT_EQ(ada.repository->allBranches().size(), 1u);
        EXPECT_EQ(ada.repository->time(), time);
        EXPECT_EQ(ada.notifications, notifications);
        EXPECT_EQ(server->lastServerTimeReceived, 0);
        // Empty here, in contrast to a failed text import, which leaves one entry behind because
        // that receive got further before it failed.
        EXPECT_TRUE(server->currentRepositoryTimesReceived.isEmpty());
        EXPECT_FALSE(server->isSyncing);
        EXPECT_TRUE(server->inserts.empty());
    }
}

// A version whose object decodes to something other than a model is refused
// inside the import, before any version is made of it.
TEST_F(RepositorySync, AVersionWhoseObjectIsNoModelIsRefusedWithNothingApplied)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    ada.edit("one");
    // The local variable keeps the scene alive, so its identifier leads to an existing object that
    // is simply of another type than the version needs.
    const KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("Not a model"), cg::Rect(0, 0, 10, 10), {});
    const KesVersionIDPtr x = KesVersionID::random();
    const auto server = std::make_shared<ScriptedServer>();
    // x comes with a branch of its own, so it is neither without a head nor a head on the main
    // branch, and the type of its object is what gets it refused.
    server->replies = {{.versions = {flagged(x, KesCosmos::sharedCosmos()->cosmosIDForCosmosObject(scene), ada.main()->version()->versionID(), true)},
                        .branches = {branchEntry(KesBranchID::random(), x, "Other")},
                        .time = 2}};
    const KesRepositoryErrorPtr error = ada.sync(server);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_Server);
    EXPECT_TRUE(error->info().contains(QStringLiteral("is no model"))) << error->info().toStdString();
    EXPECT_EQ(infos(*ada.repository), (QStringList{"New Document", "one"}));
    EXPECT_EQ(ada.repository->allBranches().size(), 1u);
    EXPECT_EQ(server->lastServerTimeReceived, 0);
    EXPECT_TRUE(server->inserts.empty());
}

// A reply carries every object of the models it sends, most of them not
// asked for by name: each model asked for is ticked off among them, and the
// first one missing is named, wherever it stands in the request.
TEST_F(RepositorySync, EveryModelAskedForMustComeAmongTheOtherObjectsSent)
{
    const struct {
        const char *name;
        // The index in the request of the model left out of the reply; -1 matches no index, so all
        // are sent.
        int missing;
    } cases[] = {{"none missing", -1}, {"the first", 0}, {"one in the middle", 23}, {"the last", 39}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Copy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        std::vector<KesServerVersionEntryPtr> chain;
        std::vector<KesCosmosIDPtr> asked;
        KesVersionIDPtr parent = ada.main()->version()->versionID();
        for (int i = 0; i < 40; ++i) {
            // Identifiers without a live object, so each of the 40 models has to be asked for. The
            // versions form one chain on Ada's head, and the main branch is later moved to its
            // last one.
            asked.push_back(KesCosmosID::random());
            const KesVersionIDPtr id = KesVersionID::random();
            chain.push_back(entry(id, asked.back(), parent, "v"));
            parent = id;
        }
        // The texts are never read when a model is missing; with none
        // missing they are, and fail as texts.
        std::vector<KesServerModelEntryPtr> sent;
        // Five unrelated objects go before each model, which makes 240 entries with nothing
        // missing and 239 otherwise. The reply is thus much longer than the request, and counting
        // entries would not show that one is absent.
        for (int i = 0; i < 40; ++i) {
            for (int other = 0; other < 5; ++other)
                sent.push_back(KesServerModelEntry::modelEntryWithCosmosID(KesCosmosID::random(), {}, QByteArray("not json")));
            if (i != c.missing) sent.push_back(KesServerModelEntry::modelEntryWithCosmosID(asked[i], {}, QByteArray("not json")));
        }
        const auto server = std::make_shared<ScriptedServer>();
        server->replies = {{.versions = chain, .branches = {mainMovedTo(ada.main(), chain.back()->versionID())}, .time = 2}, {.models = sent, .time = 2}};
        const KesRepositoryErrorPtr error = ada.sync(server);
        ASSERT_NE(error, nullptr);
        // An import failure means that the check for missing models was passed and the texts were
        // read. That is how this case shows that all 40 were found, though the sync as a whole
        // still fails.
        if (c.missing < 0) {
            EXPECT_EQ(error->kind(), KesRepositoryErrorKind_JSONImportFailed);
        } else {
            EXPECT_EQ(error->kind(), KesRepositoryErrorKind_Server);
            const QString named = QStringLiteral("no model %1 was sent").arg(asked[c.missing]->stringRepresentation());
            EXPECT_TRUE(error->info().contains(named)) << error->info().toStdString();
        }
        EXPECT_EQ(infos(*ada.repository), (QStringList{"New Document"}));
        EXPECT_TRUE(server->inserts.empty());
    }
}

TEST_F(RepositorySync, ReceiveFailuresAndWhatTheyLeave)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const KesVersionIDPtr head = ada.main()->version()->versionID();
    const auto x = KesVersionID::random(), y = KesVersionID::random();
    const auto missingModel = KesCosmosID::random();
    // Catches the log of the whole test, so a message from an early step can still be looked for
    // at the end.
    KesLogCapture log;

    // Parent links that loop: kind 2, no second get.
    auto server = std::make_shared<ScriptedServer>();
    // Two versions that are each other's parent. There is no order with parents first, so the
    // receive ends before models are asked for.
    server->replies = {{.versions = {entry(x, KesCosmosID::random(), y, "x"), entry(y, KesCosmosID::random(), x, "y")}, .time = 3}};
    KesRepositoryErrorPtr error = ada.sync(server);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_SyncOfCircularVersions);
    EXPECT_EQ(error->info(), QStringLiteral("Circular versions graph detected."));
    EXPECT_EQ(server->gets.size(), 1u);
    EXPECT_TRUE(log.contains("Sync Error Circular versions graph detected."));

    // A text that does not decode: kind 3, the bracket closed, the same
    // records asked again next time.
    server = std::make_shared<ScriptedServer>();
    server->replies = {{.versions = {entry(x, missingModel, head, "x")}, .branches = {mainMovedTo(ada.main(), x)}, .time = 3},
                       {.models = {KesServerModelEntry::modelEntryWithCosmosID(missingModel, {}, QByteArray("not json"))}, .time = 3}};
    error = ada.sync(server);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_JSONImportFailed);
    EXPECT_EQ(error->info(), QStringLiteral("Could not import model JSONs"));
    EXPECT_EQ(server->lastServerTimeReceived, 0);
    // One entry stays although nothing was applied, since the receive had begun when the text
    // failed. The server time is still 0, so the next sync asks for the same records again.
    EXPECT_EQ(server->currentRepositoryTimesReceived.size(), 1);
    EXPECT_EQ(infos(*ada.repository), QStringList{"New Document"});
    ASSERT_EQ(server->gets.size(), 2u);
    ASSERT_EQ(server->gets[1].wanted.size(), 1u);
    EXPECT_EQ(server->gets[1].wanted[0]->stringRepresentation(), missingModel->stringRepresentation());
    // The second get also names the model of the version the received one continues. The copy has
    // that already, so a server can leave out what the new model shares with it.
    ASSERT_EQ(server->gets[1].unwanted.size(), 1u);
    EXPECT_EQ(server->gets[1].unwanted[0]->stringRepresentation(), ada.main()->version()->cosmosID()->stringRepresentation());

    // A server error on either get: kind 1 from it.
    for (int failing = 0; failing < 2; ++failing) {
        // A new server for each round, as leftover replies or marks would otherwise carry over.
        // Round 0 fails the get for versions, round 1 passes it with a sound reply and fails the
        // get for models.
        server = std::make_shared<ScriptedServer>();
        const auto down = KesServerError::errorWithKind(KesServerErrorKind_Connection, QStringLiteral("down"));
        if (failing == 0)
            server->replies = {{.error = down}};
        else
            server->replies = {{.versions = {entry(x, missingModel, head, "x")}, .branches = {mainMovedTo(ada.main(), x)}, .time = 3}, {.error = down}};
        error = ada.sync(server);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->kind(), KesRepositoryErrorKind_Server);
        EXPECT_EQ(error->info(), down->description());
        EXPECT_FALSE(server->isSyncing);
    }
    // The two messages differ by the get that failed, so finding both shows that both rounds took
    // the path meant for them.
    EXPECT_TRUE(log.contains("Sync Receive Error: "));
    EXPECT_TRUE(log.contains("Model Sync Receive Error: "));
}

TEST_F(RepositorySync, ARefusedSendIsOfferedAgainAndASuccessfulOneNotAgain)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const auto server = std::make_shared<ScriptedServer>();
    // Two different kinds, because they are reported differently: being out of date has its own
    // kind, which tells the caller to repeat the sync, while other insert failures come back as a
    // general server error.
    server->insertErrors = {KesServerError::errorWithKind(KesServerErrorKind_OutOfDate, QStringLiteral("late")),
                            KesServerError::errorWithKind(KesServerErrorKind_Database, QStringLiteral("disk"))};
    KesRepositoryErrorPtr error = ada.sync(server);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_ServerOutOfDate);
    EXPECT_EQ(error->info(), QStringLiteral("Server Out of Date - sync must be repeated"));
    error = ada.sync(server);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_Server);
    // The mark moves only once an insert has been accepted. Staying at 0 is what makes the next
    // sync offer the whole history again.
    EXPECT_EQ(server->lastRepositoryTimeSent, 0);
    ASSERT_EQ(ada.sync(server), nullptr);
    ASSERT_EQ(server->inserts.size(), 3u);
    for (const auto &insert : server->inserts) {
        EXPECT_EQ(insert.versions.size(), 1u);
        EXPECT_EQ(insert.branches.size(), 1u);
        EXPECT_FALSE(insert.models.empty());
        EXPECT_NE(insert.focused, nullptr);
    }
    // All replies here are the default one at time 0, so the 1 comes from the accepted insert: the
    // copy takes its own send as the server's next time and does not ask for it back.
    EXPECT_EQ(server->lastServerTimeReceived, 1);
    EXPECT_EQ(server->lastRepositoryTimeSent, ada.repository->time());
    ASSERT_EQ(ada.sync(server), nullptr);
    ASSERT_EQ(server->inserts.size(), 4u);
    EXPECT_TRUE(server->inserts[3].versions.empty());
    EXPECT_TRUE(server->inserts[3].models.empty());
    EXPECT_EQ(server->inserts[3].focused, nullptr);
    // The next edit sends only itself, leaving out what its parent's model holds.
    ada.edit("one");
    ASSERT_EQ(ada.sync(server), nullptr);
    // The fifth insert, after two refused ones, the accepted one and the empty one. The start is
    // not in it any more.
    ASSERT_EQ(server->inserts[4].versions.size(), 1u);
    EXPECT_EQ(server->inserts[4].versions[0]->info(), QStringLiteral("one"));
}

TEST_F(RepositorySync, AFailedReplaceKeepsTheHistoryItHad)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    ada.edit("one");
    const KesVersionPtr focused = ada.repository->focusedVersion();
    const auto missingModel = KesCosmosID::random();
    const auto root = KesVersionID::random();
    // Three points of failure: the first get, the text of a model after sound versions and
    // branches, and a reply without any version, which would leave the document with no history at
    // all.
    const std::vector<ScriptedServer::Reply> failures[] = {
        {{.error = KesServerError::errorWithKind(KesServerErrorKind_Connection, QStringLiteral("down"))}},
        {{.versions = {entry(root, missingModel, nullptr, "r")}, .branches = {branchEntry(KesBranchID::random(), root)}, .time = 5},
         {.models = {KesServerModelEntry::modelEntryWithCosmosID(missingModel, {}, QByteArray("not json"))}, .time = 5}},
        {{.time = 5}},
    };
    for (const auto &replies : failures) {
        const auto server = std::make_shared<ScriptedServer>();
        // Values other than 0, so that a replace that resets the marks at its start and does not
        // restore them on failure is noticed.
        server->lastServerTimeReceived = 2;
        server->lastRepositoryTimeSent = 1;
        server->replies.assign(replies.begin(), replies.end());
        Outcome o;
        ada.repository->replaceWithDataFromServer(server, o.completion());
        ASSERT_EQ(o.calls, 1);
        EXPECT_NE(o.error, nullptr);
        EXPECT_FALSE(server->isSyncing);
        // A replace asks from the beginning of time, although the mark says 2: it needs the whole
        // history, not what is new since the last receive.
        EXPECT_EQ(server->gets[0].since, 0);
        EXPECT_EQ(infos(*ada.repository), (QStringList{"New Document", "one"}));
        EXPECT_EQ(ada.repository->focusedVersion(), focused);
        EXPECT_EQ(ada.repository->focusedBranch(), ada.main());
        EXPECT_EQ(server->lastServerTimeReceived, 2);
        EXPECT_EQ(server->lastRepositoryTimeSent, 1);
    }
}

TEST_F(RepositorySync, OnAPastVersionADivergedServerHeadWaitsWhileTheBranchTakesItsName)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    const KesVersionPtr one = ada.edit("one");
    const KesVersionPtr two = ada.edit("two");
    ada.repository->undo();
    // The focus is now on "one" while the branch stays on "two". The scripted x is also made on
    // "one", so the branch has two lines from there.
    ASSERT_EQ(ada.repository->focusedVersion(), one);
    const auto server = std::make_shared<ScriptedServer>();
    server->lastRepositoryTimeSent = ada.repository->time();
    const auto x = KesVersionID::random();
    server->replies = {{.versions = {entry(x, live(KesTestStateModel(QStringLiteral("x"))), one->versionID(), "x")},
                        .branches = {KesServerBranchEntry::branchEntryWithBranchID(ada.main()->branchID(), x, QStringLiteral("Renamed"),
                                                                                   KesBranchKind_Normal, false)},
                        .time = 3}};
    ASSERT_EQ(ada.sync(server), nullptr);
    // No merge is made while the user looks at a past version. The branch keeps its local head,
    // and the server's waits as the pending version; the name has no such conflict and is taken at
    // once.
    EXPECT_EQ(ada.main()->version(), two);
    EXPECT_EQ(ada.main()->name(), QStringLiteral("Renamed"));
    ASSERT_NE(ada.repository->pendingFocusedBranchVersion(), nullptr);
    EXPECT_EQ(ada.repository->pendingFocusedBranchVersion()->info(), QStringLiteral("x"));
    EXPECT_EQ(ada.repository->focusedVersion(), one);
    // The name came from the server: it is not sent back.
    ASSERT_EQ(server->inserts.size(), 1u);
    EXPECT_TRUE(server->inserts[0].branches.empty());
}

TEST_F(RepositorySync, ANewBranchFromAPastVersionLeavesTheWaitingServerHeadOnItsBranch)
{
    // The server's head either diverged from the local head or continues it.
    for (const bool diverged : {true, false}) {
        SCOPED_TRACE(diverged ? "diverged" : "continuing");
        Copy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        const KesVersionPtr one = ada.edit("one");
        const KesVersionPtr two = ada.edit("two");
        // Picked from the history list: the next edit asks.
        ASSERT_EQ(ada.repository->focusOnBranch(ada.main(), one), nullptr);
        const auto server = std::make_shared<ScriptedServer>();
        server->lastRepositoryTimeSent = ada.repository->time();
        const auto x = KesVersionID::random();
        server->replies = {{.versions = {entry(x, live(KesTestStateModel(QStringLiteral("x"))), (diverged ? one : two)->versionID(), "x")},
                            .branches = {branchEntry(ada.main()->branchID(), x)},
                            .time = 3}};
        ASSERT_EQ(ada.sync(server), nullptr);
        // Kept now, because the edit below clears the pending version, and the checks after it
        // need to know what the server's head was.
        const KesVersionPtr remote = ada.repository->pendingFocusedBranchVersion();
        ASSERT_NE(remote, nullptr);
        // The delegate's answer to the question the edit raises on a past version: put the edit on
        // a branch of its own.
        ada.delegate->answers = {KesFocusIntent_NewBranch};
        const KesVersionPtr edit = ada.edit("three");
        ASSERT_NE(edit, nullptr);
        // Nothing waits any more: the focus has left the main branch, so what was pending there
        // has to be settled on that branch before it is forgotten.
        EXPECT_EQ(ada.repository->pendingFocusedBranchVersion(), nullptr);
        EXPECT_EQ(ada.repository->focusedBranch()->name(), QStringLiteral("New Branch"));
        EXPECT_EQ(ada.repository->focusedBranch()->version(), edit);
        EXPECT_EQ(edit->parentVersion(), one);
        const KesVersionPtr head = ada.main()->version();
        if (diverged) {
            // Both lines stay on the branch: the merge of the local head and the server's.
            EXPECT_EQ(head->kind(), KesVersionKind_RemoteMerge);
            // Compared as a set because the test cares that both lines are kept, not which of them
            // is the first parent.
            const std::set<KesVersionPtr> parents{head->parentVersion(), head->secondaryParentVersion()};
            EXPECT_EQ(parents, (std::set<KesVersionPtr>{two, remote}));
        } else {
            EXPECT_EQ(head, remote);
        }
        // The next sync sends the new branch, and the merge when there is one.
        ASSERT_EQ(ada.sync(server), nullptr);
        ASSERT_EQ(server->inserts.size(), 2u);
        // When diverged, the new branch and the main branch moved to the merge go out, so 2. When
        // continuing, the main branch is on the head the server itself sent, so only the new
        // branch goes.
        EXPECT_EQ(server->inserts[1].branches.size(), diverged ? 2u : 1u);
    }
}

TEST_F(RepositorySync, AVersionDeletedBeforeItWasSentGoesWithoutItsModel)
{
    Copy ada("ada");
    ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
    // Deleted before the first sync, so the server has neither the version nor its model.
    ada.repository->deleteVersion(ada.edit("gone"));
    ada.edit("kept");
    const auto server = std::make_shared<ScriptedServer>();
    ASSERT_EQ(ada.sync(server), nullptr);
    ASSERT_EQ(server->inserts.size(), 1u);
    // The start, "gone" and "kept". The deleted version is still sent, since the history lists it,
    // but without its model.
    EXPECT_EQ(server->inserts[0].versions.size(), 3u);
    QStringList sent;
    for (const auto &model : server->inserts[0].models) sent << model->cosmosID()->stringRepresentation();
    // Index 1 is "gone", the version after the start. The check after it makes sure that models
    // were sent at all, as an empty list would pass this one.
    EXPECT_FALSE(sent.contains(ada.repository->allVersions()[1]->cosmosID()->stringRepresentation()));
    EXPECT_TRUE(sent.contains(ada.main()->version()->cosmosID()->stringRepresentation()));
}

TEST_F(RepositorySync, AVersionDeletedBeforeItWasSavedStillLetsTheFileOpen)
{
    {
        Copy ada("ada");
        ada.repository->addInitialModelVersion(KesTestStateModel(QStringLiteral("start")));
        ada.repository->deleteVersion(ada.edit("gone"));
        ada.edit("kept");
        const auto file = KesServer_Local::serverWithURL(url());
        ASSERT_EQ(ada.sync(file), nullptr);
        // Deleted again after it reached the file: its stored text stays.
        ada.repository->deleteVersion(ada.edit("later"));
        ada.edit("last");
        ASSERT_EQ(ada.sync(file), nullptr);
    }
    Copy bob("bob");
    const auto file = KesServer_Local::serverWithExistingURL(url());
    Outcome opened;
    bob.repository->receiveDataFromServer(file, opened.completion());
    ASSERT_EQ(opened.calls, 1);
    ASSERT_EQ(opened.error, nullptr) << opened.text().toStdString();
    EXPECT_EQ(infos(*bob.repository), (QStringList{"New Document", "gone", "kept", "later", "last"}));
    for (const KesVersionPtr &version : bob.repository->allVersions()) {
        SCOPED_TRACE(version->info().toStdString());
        // Holds both ways: a deleted version comes without a model, and a version that is not
        // deleted has one. A file that lacks a needed text would fail here even if the receive
        // reported success.
        EXPECT_EQ(version->isDeleted(), version->model() == nullptr);
    }
    EXPECT_EQ(bob.main()->version()->model()->scenes().front()->name(), QStringLiteral("last"));
}

namespace {

// The scene "A" of the model with the layer's opacity driven by another
// layer's (a reference); the layer keeps its identity.
KesModelPtr withReference(const KesModelPtr &model, const char *layer, const char *readLayer)
{
    // Works on the first scene and, at the end, builds a model with that scene alone, so it is
    // meant for models with a single scene such as those of twoLayers.
    const KesScenePtr scene = model->scenes().front();
    KesLayerArray sublayers;
    for (const KesLayerPtr &sublayer : scene->rootLayer()->sublayers()) {
        if (sublayer->name() != QString::fromUtf8(layer)) {
            sublayers.push_back(sublayer);
            continue;
        }
        // Starts from the layer's own parts and changes the opacity only. Keeping the identity
        // matters for the merge test: both sides' changes must be seen as changes to the same two
        // layers.
        KesLayer::Parts parts = sublayer->parts();
        // The reference is the time provider of a keyframed value, so evaluating this opacity
        // first needs the opacity of the layer named. Naming the layer itself gives the shortest
        // loop, and two layers naming each other give a loop of two.
        parts.opacity = KesValueProvider_Keyframed::keyframeProviderWithTimeProvider(
            KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(readLayer), QStringLiteral("opacity")), 0,
            KesNumber::numberWithValue(1));
        sublayers.push_back(KesLayer::layerWithParts(parts));
    }
    KesModel::Parts parts = model->parts();
    parts.scenes = {scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers))};
    return KesModel::modelWithScenes(parts);
}

// The names differ, because the references find their layer by name. Neither layer reads the other
// yet, so the model can be evaluated as it stands.
KesModelPtr twoLayers()
{
    const auto layer = [](const char *name) { return KesLayer::layerForKind(KesLayerKind_Rectangle, QString::fromUtf8(name), {}, nullptr); };
    return KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 100, 100), {layer("One"), layer("Two")})}, {});
}

} // namespace

TEST_F(RepositorySync, AReceivedModelNoContextCanBeBuiltOverIsRefusedWithNothingApplied)
{
    // Bob's store and copy are declared outside the scope so that they outlive Ada's, whose end
    // takes her live models away.
    const auto bobsFile = KesServer_Local::serverWithURL(url());
    Copy bob("bob");
    {
        Copy ada("ada");
        ada.repository->addInitialModelVersion(twoLayers());
        const auto adasFile = KesServer_Local::serverWithExistingURL(url());
        ASSERT_EQ(ada.sync(adasFile), nullptr);
        Outcome opened;
        bob.repository->replaceWithDataFromServer(bobsFile, opened.completion());
        ASSERT_EQ(opened.error, nullptr);
        // Gives Bob a head of his own, so that his history can be told from the file's: had the
        // receive been applied, the head could not still be this version.
        bob.edit("bob's own");
        // A layer reading itself: no context can be built over the model.
        ada.repository->addNewVersionOfFocusedVersionWithModel(withReference(ada.main()->version()->model(), "One", "One"), QStringLiteral("loop"));
        // The send is accepted: the loop is not looked for on the way out, so the receiving side
        // has to find it.
        ASSERT_EQ(ada.sync(adasFile), nullptr);
    }
    // Ada's copy is gone, so her models are read from the file's texts.
    const QStringList before = infos(*bob.repository);
    const std::int64_t received = bobsFile->lastServerTimeReceived;
    KesLogCapture log;
    Outcome o;
    bob.repository->receiveDataFromServer(bobsFile, o.completion());
    ASSERT_EQ(o.calls, 1);
    ASSERT_NE(o.error, nullptr);
    EXPECT_EQ(o.error->kind(), KesRepositoryErrorKind_JSONImportFailed);
    EXPECT_EQ(o.error->info(), QStringLiteral("Could not import model JSONs"));
    EXPECT_TRUE(log.contains("references form a loop")) << log.text().toStdString();
    EXPECT_EQ(infos(*bob.repository), before);
    EXPECT_EQ(bob.headInfo(), QStringLiteral("bob's own"));
    // The mark does not move past the refused model, so the next receive asks from the same point.
    EXPECT_EQ(bobsFile->lastServerTimeReceived, received);
}

TEST_F(RepositorySync, AMergeNoContextCanBeBuiltOverIsRefusedWithNothingApplied)
{
    Copy ada("ada"), bob("bob");
    for (Copy *copy : {&ada, &bob}) copy->repository->setModelMerge(&KesFusion::mergeModel);
    ada.repository->addInitialModelVersion(twoLayers());
    const auto file = KesServer_Local::serverWithURL(url());
    const auto bobsFile = KesServer_Local::serverWithExistingURL(url());
    ASSERT_EQ(ada.sync(file), nullptr);
    Outcome opened;
    bob.repository->replaceWithDataFromServer(bobsFile, opened.completion());
    ASSERT_EQ(opened.error, nullptr);
    // Each side alone is sound; together the two references form a loop.
    bob.repository->addNewVersionOfFocusedVersionWithModel(withReference(bob.main()->version()->model(), "Two", "One"), QStringLiteral("two reads one"));
    // Bob's reference reaches the file first, so Ada's sync is the one that has to merge.
    ASSERT_EQ(bob.sync(bobsFile), nullptr);
    ada.repository->addNewVersionOfFocusedVersionWithModel(withReference(ada.main()->version()->model(), "One", "Two"), QStringLiteral("one reads two"));
    // An empty text means no problem, so Ada's own model can be evaluated. Once merged, One would
    // read Two and Two would read One, and neither could be worked out first.
    EXPECT_EQ(ada.main()->version()->model()->evaluationProblem(), QString());

    const QStringList before = infos(*ada.repository);
    const KesVersionPtr head = ada.main()->version();
    const std::int64_t fileClock = fileTime(*file);
    const KesRepositoryErrorPtr error = ada.sync(file);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), KesRepositoryErrorKind_JSONImportFailed);
    // Only the start is compared. It names the scene and the kind of problem, which the user needs
    // to find the cause; the rest of the message is left open.
    EXPECT_TRUE(error->info().startsWith(QStringLiteral("The changes received cannot be merged with this document's: In scene 'A', references form a loop")))
        << error->info().toStdString();
    // Bob's version is not kept either, though it is sound by itself: a receive is applied with
    // its merge or not at all.
    EXPECT_EQ(infos(*ada.repository), before);
    EXPECT_EQ(ada.main()->version(), head);
    EXPECT_EQ(ada.repository->focusedVersion(), head);
    EXPECT_FALSE(file->isSyncing);
    // Nothing was sent: the file holds Bob's history as he left it.
    EXPECT_EQ(fileTime(*file), fileClock);
}
