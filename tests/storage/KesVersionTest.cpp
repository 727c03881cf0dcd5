/*
 * Builds small version histories in memory and checks what a version derives from its place in
 * them: its distance from the root, the child that continues its line and the version its branch
 * starts at. The helpers link each version to its parents as they make it, so making one can also
 * change a sibling. Parents keep their children alive, so a test holds the root for as long as it
 * looks at anything below. Other tests pass flag changes and server entries to a version and check
 * which of them change it, which only log a warning and which throw.
 */
#include "storage/KesVersion.h"

#include "KesLogCapture.h"
#include "KesRepositoryFixture.h"
#include "KesTestSupport.h"

#include <QtCore/QThread>

namespace {

// Making the version is enough to link it: it appears among its parent's children, which then hold
// it, so the result may be dropped while the root lives. With startsBranch false it continues the
// parent's line and pushes an earlier ordinary child off onto a branch.
KesVersionPtr version(const char *info, const KesVersionPtr &parent, bool startsBranch, std::int64_t time = 1,
                      const KesVersionPtr &secondary = nullptr)
{
    return KesVersion::versionWithModel({.model = KesModel::empty(),
                                         .versionID = KesVersionID::random(),
                                         .info = QString::fromUtf8(info),
                                         .user = QStringLiteral("ada"),
                                         .isDeleted = false,
                                         .cosmosID = KesCosmosID::random(),
                                         .parentVersion = parent,
                                         .secondaryParentVersion = secondary,
                                         .isInitialVersionOfNewBranch = startsBranch,
                                         .kind = KesVersionKind_Normal,
                                         .format = KesDocumentFormat_Current,
                                         .time = time});
}

// Returns the last of the added versions, or the given one when length is 0. The steps between are
// held only through their parents, so the caller has to keep the root.
KesVersionPtr chain(const KesVersionPtr &from, int length)
{
    KesVersionPtr v = from;
    for (int i = 0; i < length; ++i) v = version("step", v, false);
    return v;
}

// Repeats the identifiers, parents, kind and format of v, so only the four values passed in can
// differ from it. A parent that v lacks becomes a null identifier.
KesServerVersionEntryPtr entryFor(const KesVersion &v, const QString &info, const QString &user, bool deleted, bool startsBranch)
{
    const KesVersionPtr parent = v.parentVersion();
    return KesServerVersionEntry::versionEntryWithVersionID(v.versionID(), v.cosmosID(), parent ? parent->versionID() : nullptr,
                                                            v.secondaryParentVersion() ? v.secondaryParentVersion()->versionID() : nullptr,
                                                            startsBranch, info, user, deleted, v.kind(), v.format());
}

TEST(KesVersionTest, DistancesCountTheLongerLineOfParents)
{
    const KesVersionPtr root = version("root", nullptr, true);
    // The root counts itself, so distances start at 1, not 0.
    EXPECT_EQ(root->distanceFromRootVersion(), 1);
    EXPECT_EQ(root->primaryDistanceFromRootVersion(), 1);
    EXPECT_EQ(root->initialBranchVersion(), root);
    const KesVersionPtr four = chain(root, 3);
    // The branch start is at distance 2, and five steps more end at 7.
    const KesVersionPtr seven = chain(version("side", root, true), 5);
    ASSERT_EQ(four->distanceFromRootVersion(), 4);
    ASSERT_EQ(seven->distanceFromRootVersion(), 7);
    // The longer line comes in through the secondary parent: 7 + 1 gives 8, while the primary
    // distance follows the first parent alone, 4 + 1 = 5.
    const KesVersionPtr merge = version("merge", four, false, 1, seven);
    EXPECT_EQ(merge->distanceFromRootVersion(), 8);
    EXPECT_EQ(merge->primaryDistanceFromRootVersion(), 5);
    EXPECT_EQ(merge->secondaryParentVersion(), seven);
    EXPECT_EQ(merge->description(), QStringLiteral("[V1 merge]"));
    EXPECT_EQ(merge->historyItemDescription(), QStringLiteral("merge"));
    EXPECT_EQ(merge->historyItemVersion(), merge);
    // Pointers are compared here, so a copy has to be the same object.
    EXPECT_EQ(merge->copy(), merge);
}

// A merge of an ancestor of its own line (the usual merge of an older version
// into a newer edit): holding the merged version from the merge would close
// a loop of ownership through the children, and the history would never be freed.
TEST(KesVersionTest, AMergeDoesNotKeepTheVersionItMergedAlive)
{
    KesVersionPtr root = version("root", nullptr, true);
    // Filled in the order root, older, edit, merged: index 1 below is the merged-in version, and
    // the index printed on failure tells which one stayed alive.
    std::vector<KesVersionWeakPtr> watched{root};
    KesVersionWeakPtr merge;
    {
        const KesVersionPtr older = version("older", root, false);
        const KesVersionPtr edit = version("edit", older, false);
        const KesVersionPtr merged = version("merge", edit, false, 1, older);
        watched.insert(watched.end(), {older, edit, merged});
        merge = merged;
    }
    // While the history holds its root, the merge still reaches what it merged.
    ASSERT_FALSE(merge.expired());
    EXPECT_EQ(merge.lock()->secondaryParentVersion(), watched[1].lock());
    // The test's last strong pointer. If the merge held older, then older, edit and merged would
    // keep each other alive and indices 1 to 3 would fail.
    root.reset();
    for (std::size_t i = 0; i < watched.size(); ++i) EXPECT_TRUE(watched[i].expired()) << i;
}

// A long history freed from its root: each version releases the ones it
// owns in turn, so a line released version by version through the
// destructors would need a stack frame per version. On a thread with a small
// stack the whole line (and a branch off it) still goes.
TEST(KesVersionTest, ALongLineIsFreedOnASmallStack)
{
    KesVersionPtr root = version("root", nullptr, true);
    KesVersionWeakPtr side, last;
    {
        // With the root, 10,000 steps, the branch start and 10,000 more steps, 20,002 versions
        // hang on one pointer.
        const KesVersionPtr sideStart = version("side", chain(root, 10000), true);
        side = sideStart;
        last = chain(sideStart, 10000);
    }
    ASSERT_FALSE(last.expired());
    // Moving the root into the function leaves the test with weak pointers only, so the reset
    // drops the last owner and the whole history is freed on the new thread's stack.
    QThread *const releasing = QThread::create([held = std::move(root)]() mutable { held.reset(); });
    // Has to be set before start to take effect. 128 KiB over 20,002 versions is about 6 bytes
    // each, too little for a stack frame per version.
    releasing->setStackSize(128 * 1024);
    releasing->start();
    ASSERT_TRUE(releasing->wait(60000));
    // A QThread must not be deleted while it runs, so the wait comes first.
    delete releasing;
    EXPECT_TRUE(last.expired());
    EXPECT_TRUE(side.expired());
}

TEST(KesVersionTest, ANewerOrdinaryChildTakesOverTheLineAndTheOldOneBranchesOff)
{
    const KesVersionPtr root = version("root", nullptr, true);
    const KesVersionPtr first = version("first", root, false);
    const KesVersionPtr below = chain(first, 2);
    EXPECT_EQ(root->preferredChildVersion(), first);
    EXPECT_EQ(below->initialBranchVersion(), root);

    // A child starting a branch leaves the line alone.
    const KesVersionPtr side = version("side", root, true);
    EXPECT_EQ(root->preferredChildVersion(), first);
    EXPECT_FALSE(first->isInitialVersionOfNewBranch());

    // One ordinary child at most continues a line. The newcomer takes it, and first becomes a
    // branch start whose time moves from 1 to the newcomer's 5, while its creation time stays 1.
    const KesVersionPtr second = version("second", root, false, 5);
    EXPECT_EQ(root->preferredChildVersion(), second);
    EXPECT_TRUE(first->isInitialVersionOfNewBranch());
    EXPECT_EQ(first->time(), 5);
    EXPECT_EQ(first->creationTime(), 1);
    EXPECT_EQ(first->initialBranchVersion(), first);
    // Nothing was called on below itself, yet its branch start moves from root to first, because
    // its parent line now leaves the root's branch there.
    EXPECT_EQ(below->initialBranchVersion(), first);
    EXPECT_EQ(second->initialBranchVersion(), root);
    EXPECT_EQ(root->children(), (std::vector<KesVersionPtr>{first, side, second}));

    // Joining the line again is refused while another child continues it.
    EXPECT_KES_ASSERTION(first->updateWithIsInitialVersionOfNewBranch(false, 6), "This version has more than one non-branched children");
}

TEST(KesVersionTest, UpdatesThatChangeNothingOnlyWarn)
{
    const KesVersionPtr root = version("root", nullptr, true);
    const KesVersionPtr v = version("edit", root, false, 2);
    {
        KesLogCapture log;
        // A real change: it logs nothing, drops the model and moves the time from 2 to 3.
        v->updateIsDeletedAtTime(3);
        EXPECT_TRUE(log.lines.isEmpty());
        EXPECT_TRUE(v->isDeleted());
        EXPECT_EQ(v->model(), nullptr);
        EXPECT_EQ(v->time(), 3);
        // This call and the next two ask for what already holds: deleted, normal kind, on the
        // parent's line. Each logs one line, and the time 4 they pass is not taken.
        v->updateIsDeletedAtTime(4);
        v->updateWithKind(KesVersionKind_Normal, 4);
        v->updateWithIsInitialVersionOfNewBranch(false, 4);
        ASSERT_EQ(log.lines.size(), 3);
        for (const QString &line : log.lines) {
            EXPECT_TRUE(line.contains(QStringLiteral(" WARNING: No change in version."))) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("KesVersion::update"))) << line.toStdString();
        }
        EXPECT_EQ(v->time(), 3);
    }
    // A different kind is still accepted after deletion, and brings its time with it.
    v->updateWithKind(KesVersionKind_Internal, 7);
    EXPECT_EQ(v->kind(), KesVersionKind_Internal);
    EXPECT_EQ(v->time(), 7);
}

TEST(KesVersionTest, StoredEntriesChangeInfoUserAndFlags)
{
    const KesVersionPtr root = version("root", nullptr, true);
    const KesVersionPtr v = version("edit", root, false, 2);
    const QString ada = QStringLiteral("ada"), edit = QStringLiteral("edit");
    struct Case {
        const char *name;
        QString info, user;
        bool deleted, startsBranch, changes;
    };
    // Each case after the first differs from v in one field, so a failure names the comparison at
    // fault. A null user counts as a change from "ada".
    const Case cases[] = {
        {"same", edit, ada, false, false, false},
        {"info", QStringLiteral("Move"), ada, false, false, true},
        {"user", edit, QStringLiteral("bob"), false, false, true},
        {"absent user", edit, QString(), false, false, true},
        {"deleted", edit, ada, true, false, true},
        {"branch", edit, ada, false, true, true},
    };
    // Asking leaves v as it was, which the first update below relies on to find nothing to change.
    for (const Case &c : cases) EXPECT_EQ(v->entryHasChanges(*entryFor(*v, c.info, c.user, c.deleted, c.startsBranch)), c.changes) << c.name;

    {
        KesLogCapture log;
        // An entry equal to the version is not applied, so the time stays 2 although 5 is passed.
        v->updateWithEntry(*entryFor(*v, edit, ada, false, false), 5);
        EXPECT_TRUE(log.contains("No change in version."));
        EXPECT_EQ(v->time(), 2);
    }
    {
        // Only the info differs: the unchanged branch-start flag warns.
        KesLogCapture log;
        v->updateWithEntry(*entryFor(*v, QStringLiteral("Move"), ada, false, false), 6);
        EXPECT_EQ(v->info(), QStringLiteral("Move"));
        EXPECT_EQ(v->time(), 6);
        EXPECT_EQ(log.lines.size(), 1);
    }
    // The info is already "Move", so deletion and the branch start are the changes here. With v
    // off the line, the root has no ordinary child left to prefer.
    v->updateWithEntry(*entryFor(*v, QStringLiteral("Move"), ada, true, true), 7);
    EXPECT_TRUE(v->isDeleted());
    EXPECT_EQ(v->model(), nullptr);
    EXPECT_TRUE(v->isInitialVersionOfNewBranch());
    EXPECT_EQ(root->preferredChildVersion(), nullptr);

    // An entry of another version is a programming error.
    const KesVersionPtr other = version("other", root, true);
    // The cosmos identifier and the parent are those of other, but the version identifier is
    // random and so matches no version here.
    const auto foreign = KesServerVersionEntry::versionEntryWithVersionID(KesVersionID::random(), other->cosmosID(), root->versionID(), nullptr,
                                                                         true, QStringLiteral("x"), ada, false, KesVersionKind_Normal, 42);
    EXPECT_ANY_THROW(other->updateWithEntry(*foreign, 8));
}

TEST(KesVersionTest, MakingAVersionNeedsACosmosIdentifierAnInfoAndAFormat)
{
    // The unchanged parts are accepted first, null model included, so each later assertion comes
    // from the one field its copy spoils.
    KesVersion::Parts parts{.model = nullptr, .versionID = KesVersionID::random(), .info = QStringLiteral("x"), .cosmosID = KesCosmosID::random()};
    EXPECT_NO_THROW(KesVersion::versionWithModel(parts));
    auto noCosmos = parts;
    noCosmos.cosmosID = nullptr;
    EXPECT_KES_ASSERTION(KesVersion::versionWithModel(noCosmos), "m_cosmosID != nullptr");
    auto noInfo = parts;
    // QString() is null, which isNull() tells apart from a text that is merely empty.
    noInfo.info = QString();
    EXPECT_KES_ASSERTION(KesVersion::versionWithModel(noInfo), "m_info.isNull()");
    auto invalid = parts;
    invalid.format = KesDocumentFormat_Invalid;
    EXPECT_KES_ASSERTION(KesVersion::versionWithModel(invalid), "KesDocumentFormat_Invalid");
}

} // namespace
