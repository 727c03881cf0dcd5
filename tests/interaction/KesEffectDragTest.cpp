/*
 * Checks that the drag effects carry their layer name and coordinates through storage and
 * duplication, and that a magic drag can be neither written nor read. The stored texts are
 * compared byte for byte, so key order and number format count as part of the document format. The
 * last test also puts a scroll into an event and edits the scene, to see that the event keeps its
 * effect.
 */
#include "interaction/KesEffectDrag.h"

#include "KesInteractionFixtures.h"
#include "KesTestSupport.h"

using namespace kes_test;

TEST(KesEffectDrag, ScrollAndFollowKeepTheirValuesThroughStorage)
{
    const StoredForm follow = storedForm(KesEffectFollowPointer::effectWithLayerName(QStringLiteral("Card"), {1.5, -2, 3}));
    // The position is flattened into one key per coordinate, and whole numbers keep a decimal
    // part: -2 is written as -2.0.
    EXPECT_EQ(follow.text,
              QByteArray(R"({"#c":"KesEffectFollowPointer","#r":"id0","layerName":"Card","pointerPosition_x":1.5,"pointerPosition_y":-2.0,"pointerPosition_z":3.0})"));
    const auto readFollow = kes_cast<KesEffectFollowPointer>(follow.readBack);
    ASSERT_TRUE(readFollow) << follow.error.message.toStdString();
    EXPECT_EQ(readFollow->layerName(), QStringLiteral("Card"));
    EXPECT_EQ(readFollow->pointerPosition().x, 1.5);
    EXPECT_EQ(readFollow->pointerPosition().y, -2);
    EXPECT_EQ(readFollow->pointerPosition().z, 3);
    EXPECT_EQ(follow.textAgain, follow.text);

    const StoredForm scroll = storedForm(KesEffectScroll::effectWithLayerName(QStringLiteral("List"), {0, 40}));
    EXPECT_EQ(scroll.text, QByteArray(R"({"#c":"KesEffectScroll","#r":"id0","layerName":"List","scrollOffset_x":0.0,"scrollOffset_y":40.0})"));
    const auto readScroll = kes_cast<KesEffectScroll>(scroll.readBack);
    ASSERT_TRUE(readScroll);
    EXPECT_EQ(readScroll->scrollOffset().y, 40);
    EXPECT_EQ(scroll.textAgain, scroll.text);
}

TEST(KesEffectDrag, AMagicDragIsNeverStored)
{
    const KesEffectPtr drag = KesEffectMagicDrag::effectWithLayerName(QStringLiteral("Card"), {1, 2}, nullptr);
    EXPECT_KES_ASSERTION(storedForm(drag), "Not needed.");
    // A stored one is no known class: the text is refused, nothing stops.
    KesError error;
    EXPECT_FALSE(decodeTexts({QStringLiteral(R"({"#c":"KesEffectMagicDrag","#r":"id0"})")}, &error));
}

TEST(KesEffectDrag, DuplicatesCarryTheSameValues)
{
    const auto scroll = std::static_pointer_cast<const KesEffectScroll>(KesEffectScroll::effectWithLayerName(QStringLiteral("List"), {3, 4}));
    const auto copy = kes_cast<KesEffectScroll>(scroll->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->layerName(), scroll->layerName());
    EXPECT_EQ(copy->scrollOffset().x, 3);
    const KesEventPtr event = KesEvent::eventWithSceneName(QStringLiteral("Home"), nullptr, scroll);
    // The edit removes "Card" while the scroll names "List", so the event survives and must hold
    // the very same effect object, which the pointer comparison below checks.
    const KesEventPtr after = eventAfterEdit(event, [](const KesScenePtr &s) { return removing(s, "Card"); });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->effect(), scroll);
    EXPECT_TRUE(scroll->description().contains(QStringLiteral("List")));
}
