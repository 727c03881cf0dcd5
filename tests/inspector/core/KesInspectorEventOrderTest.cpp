// The order of the event boxes.

#include "KesTestInteractionEvents.h"
#include "inspector/core/KesInspectorEventOrder.h"

#include <gtest/gtest.h>

// Event boxes are ordered through keys made of scene name, layer name and position. Ordering
// returns indices into the given keys and leaves the keys where they are, so a result of {1, 0}
// means the second key comes first. The second test runs the whole path, from events to keys to
// order.
TEST(KesInspectorEventOrderTest, ByScenesTheBackgroundFirstThenByLayersThenByPlace)
{
    using K = KesInspectorEventKey;
    struct Case {
        const char *name;
        std::vector<K> keys;
        std::vector<std::size_t> order;
    };
    // "A" sorts before "Scene Background" by name, so the second case fails if the background is
    // treated as an ordinary layer. In "all at once", Card comes first with its background (1) and
    // Photo (3), then Home with its background (2) and its two Title events by place (0, 4).
    const Case cases[] = {
        {"scenes by name", {K{"Home", "Title", 0}, K{"Card", "Title", 1}}, {1, 0}},
        {"the background before any layer", {K{"Home", "A", 0}, K{"Home", "Scene Background", 1}}, {1, 0}},
        {"layers by name", {K{"Home", "Title", 0}, K{"Home", "Button", 1}}, {1, 0}},
        {"one layer's events by place", {K{"Home", "Title", 0}, K{"Home", "Title", 1}, K{"Home", "Title", 2}}, {0, 1, 2}},
        {"all at once",
         {K{"Home", "Title", 0}, K{"Card", "Scene Background", 1}, K{"Home", "Scene Background", 2}, K{"Card", "Photo", 3}, K{"Home", "Title", 4}},
         {1, 3, 2, 0, 4}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesInspectorEventOrder::order(c.keys), c.order);
    }
    // The background is known by its exact layer name; a layer called just "Background" is an
    // ordinary one.
    EXPECT_TRUE((K{"Home", "Scene Background", 0}).isSceneBackground());
    EXPECT_FALSE((K{"Home", "Background", 0}).isSceneBackground());
}

TEST(KesInspectorEventOrderTest, AnEventsKeyIsItsSceneAndItsCausesLayer)
{
    const KesModelEventSourceArray events{kes_test::beepEvent(QStringLiteral("Home")),
                                          KesEvent::eventWithSceneName(QStringLiteral("Card"), KesCausePointerClick::causeWithLayerName(QStringLiteral("Photo")),
                                                                       KesEffectDebugBeep::effect())};
    const std::vector<KesInspectorEventKey> keys = KesInspectorEventOrder::keysOf(events);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].sceneName, QStringLiteral("Home"));
    EXPECT_TRUE(keys[0].isSceneBackground());
    EXPECT_EQ(keys[1].sceneName, QStringLiteral("Card"));
    EXPECT_EQ(keys[1].layerName, QStringLiteral("Photo"));
    // The position is the event's index in the array passed in, counted across scenes and not
    // afresh for each.
    EXPECT_EQ(keys[1].position, 1u);
    EXPECT_EQ(KesInspectorEventOrder::order(keys), (std::vector<std::size_t>{1, 0}));
}
