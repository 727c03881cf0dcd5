/*
 * Checks the animation group as an immutable value: its factories, its replacing methods, its
 * description and its stored form. Pointers are compared where a call that changes nothing must
 * return the same object, and isEqualForCoding is used where only the stored values count. The
 * stored form is tested by a round trip through a cosmos and by reading texts written by hand.
 */
#include "model/KesAnimationGroup.h"

#include "KesTestModelCoding.h"
#include "KesTestSupport.h"

TEST(KesAnimationGroup, FactoriesAndReplacing)
{
    const auto group = KesAnimationGroup::animationGroupWithBuildKind(KesBuildKind_BuildIn);
    EXPECT_EQ(group->selection(), 0u);
    EXPECT_TRUE(group->isExpanded());
    // Because an unchanged value gives back the same object, a caller can tell whether anything
    // changed by comparing pointers.
    EXPECT_EQ(group->replacingExpanded(true).get(), group.get());
    EXPECT_EQ(group->replacingSelection(0).get(), group.get());
    const auto collapsed = group->replacingExpanded(false);
    EXPECT_FALSE(collapsed->isExpanded());
    EXPECT_EQ(collapsed->buildKind(), KesBuildKind_BuildIn);
    EXPECT_EQ(group->replacingSelection(4)->selection(), 4u);
    EXPECT_EQ(group->replacingObjectsByTransitiveMapping({}, {}).get(), group.get());
    const auto duplicate = kes_cast<KesAnimationGroup>(group->duplicate());
    EXPECT_NE(duplicate.get(), group.get());
    EXPECT_TRUE(duplicate->isEqualForCoding(group.get()));
    EXPECT_FALSE(group->isEqualForCoding(collapsed.get()));
    EXPECT_FALSE(group->isEqualForCoding(nullptr));
}

// The selection is a set of bits whose text order is not their numeric order: 2 is End, and 5,
// which is 4 + 1, is Start and Middle. A kind without a name, such as 9, prints a placeholder.
TEST(KesAnimationGroup, Description)
{
    struct Case {
        std::uint64_t selection;
        bool expanded;
        long kind;
        const char *components;
    };
    const Case cases[] = {
        {5, true, 0, "(None,Expanded,selected:Start+Middle)"},
        {0, false, 3, "(Rebuild,Collapsed,selected:None)"},
        {7, true, 2, "(BuildOut,Expanded,selected:Start+Middle+End)"},
        {2, true, 9, "(<kind?>,Expanded,selected:End)"},
    };
    for (const Case &c : cases) {
        const auto group = KesAnimationGroup::animationGroupWithSelection(c.selection, c.expanded, static_cast<KesBuildKind>(c.kind));
        // The part after 0x differs from object to object, so only the start and the end of the
        // text are compared.
        EXPECT_TRUE(group->description().startsWith(QStringLiteral("KesAnimationGroup:0x"))) << group->description().toStdString();
        EXPECT_TRUE(group->description().endsWith(QString::fromLatin1(c.components))) << group->description().toStdString();
    }
}

TEST(KesAnimationGroup, StoredFormKeepsEveryValueAsStored)
{
    // A build kind this version does not know is kept, not clamped.
    const auto group = KesAnimationGroup::animationGroupWithSelection(6, false, static_cast<KesBuildKind>(7));
    KesCosmos cosmos;
    const auto encoded = KesTestEncodeThroughCosmos(cosmos, group);
    ASSERT_EQ(encoded.size(), 1u);
    // The text before these keys holds the object's identity, so only the tail can be compared
    // with a fixed string.
    EXPECT_TRUE(encoded[0].json.endsWith(R"(,"isExpanded":false,"selection":6,"buildKind":7})")) << encoded[0].json.toStdString();
    const auto back = kes_cast<KesAnimationGroup>(KesTestExpectStableRoundTrip(group));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualForCoding(group.get()));
    EXPECT_EQ(back->buildKind(), 7);

    // Keys an older text lacks read as NO and 0; a value of the wrong type is refused.
    KesCosmos reader;
    KesError error;
    KesObjectPtr bare;
    const auto id = KesCosmosID::random();
    ASSERT_TRUE(reader.importCosmosObjectsFromJSONs({R"({"#c":"KesAnimationGroup","#r":")" + id->stringRepresentation().toLatin1() + R"("})"},
                                                    [&] { bare = reader.cosmosObjectForCosmosID(*id); }, &error));
    ASSERT_TRUE(kes_cast<KesAnimationGroup>(bare));
    // A group from animationGroupWithBuildKind starts expanded, but a text without isExpanded
    // reads as collapsed, so the two defaults must not be taken for one another.
    EXPECT_TRUE(kes_cast<KesAnimationGroup>(bare)->isEqualForCoding(KesAnimationGroup::animationGroupWithSelection(0, false, KesBuildKind_None).get()));
    EXPECT_FALSE(reader.importCosmosObjectsFromJSONs({R"({"#c":"KesAnimationGroup","#r":"AAECAwQFBgcICQoLDA0ODw==","selection":"all"})"}, {}, &error));
}
