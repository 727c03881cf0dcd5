/*
 * Checks how two diffs taken from one old array are merged: which instance survives for an
 * identity, what order the result has, and how clashing names are settled. The Merge helper builds
 * both diffs, runs the merge through a block that logs its arguments, and returns the merged
 * objects or their names. A test constructs a Merge, sets resolve where side A's instance should
 * not win, and then merges; the block reads resolve during the merge, so setting it later has no
 * effect. The last test uses a single diff to check its identifier sets and resurrected
 * identifiers.
 */
#include "model/KesDiff.h"

#include "KesTestDiff.h"
#include "KesTestSupport.h"

namespace {

using Items = std::vector<KesTestItemPtr>;

// Side A's and side B's diffs from one old array, merged.
struct Merge {
    Merge(const Items &common, const Items &a, const Items &b)
        : commonArray(KesDiff::arrayOf(common))
        , diffA(KesDiff::diffFromOldArray<KesTestDiff>(commonArray, KesDiff::arrayOf(a)))
        , diffB(KesDiff::diffFromOldArray<KesTestDiff>(commonArray, KesDiff::arrayOf(b)))
    {
    }
    struct Call {
        KesObjectPtr common, a, b;
    };
    // Side A wins unless told otherwise; every call is recorded.
    KesDiff::MergeBlock block()
    {
        // The lambda captures this, so the Merge must outlive the merging call and must not move
        // meanwhile. One-line uses such as Merge(...).merged() are fine because the temporary
        // lives until the end of the full expression.
        return [this](const KesObjectPtr &common, const KesObjectPtr &a, const KesObjectPtr &b) {
            calls.push_back({common, a, b});
            return resolve ? resolve(common, a, b) : a;
        };
    }
    // Each call merges afresh and appends to calls, which is not cleared in between, so a test
    // that counts calls should merge once.
    std::vector<KesObjectPtr> merged() { return diffA->arrayByMergingWithDiff(*diffB, block())->objects(); }
    std::vector<std::optional<QString>> mergedNames()
    {
        std::vector<std::optional<QString>> names;
        for (const KesObjectPtr &object : merged()) names.push_back(kes_cast<KesTestItem>(object)->name());
        return names;
    }

    // Must stay declared before diffA and diffB: members are initialized in declaration order, and
    // both diffs are built from this array.
    ns::ArrayPtr commonArray;
    std::shared_ptr<const KesTestDiff> diffA, diffB;
    // Left unset, it makes the block return side A's instance.
    KesDiff::MergeBlock resolve;
    std::vector<Call> calls;
};

// Each call makes a new identity, so two items with the same text are two different objects that
// merely share a name.
KesTestItemPtr item(const char *name) { return KesTestItem::item(QString::fromUtf8(name)); }

std::optional<QString> name(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST(KesDiffMerge, KeepsPerIdentityTheChangeOverNoChangeAndAsksForTwoChanges)
{
    const auto bothDelete = item("bothDelete"), deleteUnchanged = item("deleteUnchanged"), deleteChanged = item("deleteChanged");
    const auto unchangedDelete = item("unchangedDelete"), changedDelete = item("changedDelete"), neither = item("neither");
    const auto onlyA = item("onlyA"), sameChange = item("sameChange"), bothChange = item("bothChange");
    // replacingStructure gives a new instance with the same identity. The number only has to
    // differ from the others used for that item.
    const auto deleteChangedB = deleteChanged->replacingStructure(1), changedDeleteA = changedDelete->replacingStructure(1);
    const auto onlyAChange = onlyA->replacingStructure(1), sameChangeBoth = sameChange->replacingStructure(1);
    const auto bothChangeA = bothChange->replacingStructure(1), bothChangeB = bothChange->replacingStructure(2);
    Merge merge({bothDelete, deleteUnchanged, deleteChanged, unchangedDelete, changedDelete, neither, onlyA, sameChange, bothChange},
                {unchangedDelete, changedDeleteA, neither, onlyAChange, sameChangeBoth, bothChangeA},
                {deleteUnchanged, deleteChangedB, neither, onlyA, sameChangeBoth, bothChangeB});
    const auto mergedB = bothChange->replacingStructure(3);
    // For bothChange it returns a third instance that neither side holds, which shows that the
    // block's answer itself lands in the result. For onlyA it returns b, the common instance, so
    // side A's edit is dropped even though side B changed nothing.
    merge.resolve = [&](const KesObjectPtr &, const KesObjectPtr &, const KesObjectPtr &b) -> KesObjectPtr {
        return b.get() == bothChangeB.get() ? KesObjectPtr(mergedB) : b;
    };
    const ns::DictionaryPtr mapping = merge.diffA->mappingByMergingWithDiff(*merge.diffB, merge.block());

    struct Case {
        KesTestItemPtr common;
        KesObjectPtr survivor;
    };
    const Case cases[] = {
        {bothDelete, nullptr},          {deleteUnchanged, nullptr},   {deleteChanged, deleteChangedB},
        {unchangedDelete, nullptr},     {changedDelete, changedDeleteA}, {neither, neither},
        {onlyA, onlyA},                 {sameChange, sameChangeBoth}, {bothChange, mergedB},
    };
    // A null survivor means the identifier has no entry in the mapping.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.common->name()->toStdString());
        EXPECT_EQ(mapping->objectForKey(c.common->redovovID().get()).get(), c.survivor.get());
    }
    // Nine identities minus bothDelete, deleteUnchanged and unchangedDelete leave six, so the
    // mapping holds no entry beyond those checked above.
    EXPECT_EQ(mapping->count(), 6u);
    // Asked only where both sides keep different instances, also when one
    // of them is the common object; never where neither side changed.
    ASSERT_EQ(merge.calls.size(), 2u);
    // The call for onlyA is expected before the one for bothChange, the order these two have in
    // all three arrays.
    EXPECT_EQ(merge.calls[0].common.get(), onlyA.get());
    EXPECT_EQ(merge.calls[0].a.get(), onlyAChange.get());
    EXPECT_EQ(merge.calls[0].b.get(), onlyA.get());
    EXPECT_EQ(merge.calls[1].a.get(), bothChangeA.get());
    EXPECT_EQ(merge.calls[1].b.get(), bothChangeB.get());
}

TEST(KesDiffMerge, ADeleteOnOneSideLosesToAnEditOnTheOtherWhichStaysInItsPlace)
{
    const auto w = item("W"), x = item("X"), y = item("Y"), z = item("Z");
    const auto edited = x->replacingStructure(1);
    // No resolver is needed: side A has no instance of X to offer. The edited X returns between W
    // and Y, although side A's array has no slot for it.
    Merge merge({w, x, y, z}, {w, y, z}, {w, edited, y, z});
    EXPECT_EQ(merge.merged(), (std::vector<KesObjectPtr>{w, edited, y, z}));
    Merge mirrored({w, x, y, z}, {w, edited, y, z}, {w, y, z});
    EXPECT_EQ(mirrored.merged(), (std::vector<KesObjectPtr>{w, edited, y, z}));
}

TEST(KesDiffMerge, MergesTheOrdersOfBothSides)
{
    const auto a = item("a"), b = item("b"), c = item("c"), d = item("d"), e = item("e"), f = item("f");
    const Items common{a, b, c, d, e, f};
    // Moves that don't collide are combined: side A brings c to the front, side B swaps e and f,
    // and the result shows both.
    EXPECT_EQ(Merge(common, {c, a, b, d, e, f}, {a, b, c, d, f, e}).merged(), (std::vector<KesObjectPtr>{c, a, b, d, f, e}));
    // Both sides move d, A to the front and B to the end. It can have one place, and side A's
    // wins.
    EXPECT_EQ(Merge(common, {d, a, b, c, e, f}, {a, b, c, e, f, d}).merged(), (std::vector<KesObjectPtr>{d, a, b, c, e, f}));
    EXPECT_EQ(Merge(common, common, common).merged(), (std::vector<KesObjectPtr>(common.begin(), common.end())));
    // Side A left the order alone, so side B's swap of a and b comes through.
    EXPECT_EQ(Merge(common, common, {b, a, c, d, e, f}).merged(), (std::vector<KesObjectPtr>{b, a, c, d, e, f}));
    // Additions of both sides are kept, side A's first; deletions of either side go.
    const auto x = item("x"), y = item("y");
    // Side A drops b and adds x in its place, side B appends y: b goes, x and y stay.
    EXPECT_EQ(Merge({a, b, c}, {a, x, c}, {a, b, c, y}).merged(), (std::vector<KesObjectPtr>{a, x, c, y}));
    EXPECT_EQ(Merge({a, b}, {a, b, x}, {a, b, y}).merged(), (std::vector<KesObjectPtr>{a, b, x, y}));
    EXPECT_TRUE(Merge({}, {}, {}).merged().empty());

    // Two orders equally far from the base order: the walk starts at side A's
    // and finds nothing farther.
    const Merge ids({a, b, c}, {a, x, c}, {c, b, a});
    // Works on identifiers alone, so no merge block is involved. b is absent because side A
    // deleted it, and side B's reversal to c, b, a leaves no trace.
    EXPECT_EQ(ids.diffA->arrayOfIDsForMergingWithDiff(*ids.diffB)->objects(),
              (std::vector<KesObjectPtr>{a->redovovID(), x->redovovID(), c->redovovID()}));
}

TEST(KesDiffMerge, ObjectsAddedUnderOneNameKeepItOnSideAAndTheOtherTakesTheNextFreeName)
{
    const auto keep = item("Keep"), ovalA = item("Oval"), ovalB = item("Oval"), ovalTwo = item("Oval 2");
    // ovalB can't become "Oval 2", since ovalTwo already bears that name, so the count goes on to
    // 3. The positions are unaffected: the renamed item still stands before "Oval 2".
    Merge merge({keep}, {keep, ovalA}, {keep, ovalB, ovalTwo});
    EXPECT_EQ(merge.mergedNames(), (std::vector<std::optional<QString>>{name("Keep"), name("Oval"), name("Oval 3"), name("Oval 2")}));
    const ns::DictionaryPtr mapping = merge.diffA->mappingByMergingWithDiff(*merge.diffB, merge.block());
    EXPECT_EQ(mapping->objectForKey(ovalA->redovovID().get()).get(), ovalA.get());
    // The renamed one is the same identity under its new name.
    const auto renamed = kes_cast<KesTestItem>(mapping->objectForKey(ovalB->redovovID().get()));
    EXPECT_EQ(renamed->name(), name("Oval 3"));
    EXPECT_NE(renamed.get(), ovalB.get());
}

TEST(KesDiffMerge, AnObjectNeitherSideAddedOrRenamedAlwaysKeepsItsName)
{
    // B renames q to "Rect" and deletes p; A edits p, which so survives as
    // "Rect" too. p was neither added nor renamed, so it keeps the name,
    // although q comes first.
    const auto q = item("Box"), p = item("Rect");
    const auto qRenamed = q->replacingName(QStringLiteral("Rect")), pEdited = p->replacingStructure(1);
    // The clash needs side B's instance of q. With the default block q would stay "Box" and "Rect"
    // would be used once, hence the resolver that returns b.
    Merge merge({q, p}, {q, pEdited}, {qRenamed});
    merge.resolve = [](const KesObjectPtr &, const KesObjectPtr &, const KesObjectPtr &b) { return b; };
    const std::vector<KesObjectPtr> merged = merge.merged();
    // An assertion rather than an expectation, because the lines below index into the vector.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(kes_cast<KesTestItem>(merged[0])->name(), name("Rect 2"));
    EXPECT_TRUE(kes_cast<KesTestItem>(merged[0])->redovovID()->isEqual(q->redovovID().get()));
    EXPECT_EQ(merged[1].get(), pEdited.get());

    // Among objects that were added or renamed, one of side A keeps the name,
    // although side B's renamed object comes first.
    const auto box = item("Box"), oval = item("Oval");
    // Returning b is again what brings the new name in; side A's box would still be called "Box".
    Merge clash({box}, {box, oval}, {box->replacingName(QStringLiteral("Oval"))});
    clash.resolve = [](const KesObjectPtr &, const KesObjectPtr &, const KesObjectPtr &b) { return b; };
    EXPECT_EQ(clash.mergedNames(), (std::vector<std::optional<QString>>{name("Oval 2"), name("Oval")}));
    // Objects without a name never clash.
    EXPECT_EQ(Merge({}, {KesTestItem::item(std::nullopt)}, {KesTestItem::item(std::nullopt)}).mergedNames(),
              (std::vector<std::optional<QString>>{std::nullopt, std::nullopt}));
}

TEST(KesDiffMerge, AnswersTheIdentifiersItMergesWith)
{
    const auto kept = item("kept"), gone = item("gone"), changed = item("changed"), renamed = item("renamed");
    const auto added = item("added");
    const auto renamedNew = renamed->replacingName(QStringLiteral("new name"));
    // The new array reverses the survivors' order, so the checks below can tell old-array order
    // from new-array order.
    const auto diff = KesTestDiff::diff({kept, gone, changed, renamed}, {added, renamedNew, changed->replacingStructure(1), kept});
    const auto ids = [](const ns::SetPtr &set) { return set->allObjects(); };
    EXPECT_EQ(ids(diff->deletedIDs()), (std::vector<KesObjectPtr>{gone->redovovID()}));
    // In old-array order: changed comes first here, though renamed precedes it in the new array.
    EXPECT_EQ(ids(diff->replacedIDs()), (std::vector<KesObjectPtr>{changed->redovovID(), renamed->redovovID()}));
    EXPECT_EQ(ids(diff->addedIDs()), (std::vector<KesObjectPtr>{added->redovovID()}));
    EXPECT_EQ(ids(diff->oldIDs()),
              (std::vector<KesObjectPtr>{kept->redovovID(), gone->redovovID(), changed->redovovID(), renamed->redovovID()}));
    EXPECT_EQ(ids(diff->newIDs()),
              (std::vector<KesObjectPtr>{added->redovovID(), renamed->redovovID(), changed->redovovID(), kept->redovovID()}));
    // An added object brings a name and a renamed one changes it, so these two can cause a clash.
    // changed kept its name and is left out.
    EXPECT_EQ(ids(diff->candidatesForRename()), (std::vector<KesObjectPtr>{added->redovovID(), renamed->redovovID()}));

    // kept is deleted elsewhere too, but this diff did not replace it, so it is not resurrected.
    // changed and renamed were replaced here and come back.
    const ns::SetPtr deletedElsewhere = ns::Set::setWithObjects({kept->redovovID(), changed->redovovID(), renamed->redovovID()});
    const std::vector<KesDiff::ResurrectedID> resurrected = diff->resurrectedIDsForDeletedIDs(*deletedElsewhere);
    ASSERT_EQ(resurrected.size(), 2u);
    EXPECT_TRUE(resurrected[0].identifier->isEqual(changed->redovovID().get()));
    EXPECT_EQ(resurrected[0].index, 2u);
    // The index is the position in the old array: renamed is at 3 there, but at 1 in the new one.
    EXPECT_EQ(resurrected[1].index, 3u);
}
