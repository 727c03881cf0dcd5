/*
 * Exercises hooks, the groups in which one master attribute drives keyframed slave attributes
 * through its value instead of time. A small model is built, a scene navigator is asked for its
 * hooks or for an edit, and the resulting model is read back by layer name. Edits hand back a new
 * model and leave the old one usable, so several results can start from one source. The tests also
 * cover masters without slaves, which come from layer behavior, from the caller or from the
 * settings.
 */
#include "KesTimelineFixtures.h"
#include "geometry/KesGeometryScrollRect.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"

#include <gtest/gtest.h>

using namespace kes_timeline;

namespace {

// "Master" drives the opacity of "S1" and "S2" by its "left" (keyframes 0
// and 100); "Timed" is animated by time; all driven keyframes are selected.
KesModelPtr driven(const Indexes &selectedOfS1 = {0, 1})
{
    // S2 has only keyframe 1 selected while S1 has both by default, which lets the tests tell a
    // partly emptied slave from a fully emptied one. S2 also has a time-animated rotationZ with
    // everything selected; hook edits must leave it alone.
    return model({scene("S", {rect("Master"), with(rect("S1"), "opacity", keys({0, 100}, {0, 1}, selectedOfS1, {}, "Master", "left")),
                              with(with(rect("S2"), "opacity", keys({0, 100}, {0, 1}, {1}, {}, "Master", "left")), "rotationZ",
                                   keys({0, 1}, {0, 90}, {0, 1})),
                              with(rect("Timed"), "opacity", keys({0, 1}, {0, 1}, {0}))}),
                  scene("T", {rect("Other")})});
}

// Each hook as "layer.attribute" names, master first.
std::vector<QStringList> namesOf(const std::vector<KesSceneNavigator::KesHook> &hooks)
{
    std::vector<QStringList> names;
    for (const auto &hook : hooks) {
        QStringList list;
        for (const auto &navigator : hook) list << navigator->layerName() + "." + navigator->attributeName();
        names.push_back(list);
    }
    return names;
}

// A context that also carries the editor settings.
struct SettingsContext : KesTestSceneContext, KesModelSettingsContext {
    // Starts out null; a test assigns it before passing the context on.
    KesModelSettingsPtr value;
    const KesModelSettingsPtr &settings() const override { return value; }
};

} // namespace

TEST(SceneNavigatorHooks, SlavesOfOneMasterMakeOneHookInWalkOrder)
{
    const KesModelPtr m = driven();
    const auto hooks = sceneNavigator(m)->hooksIncludingEmptyMasterHooks({});
    // The master comes first and the slaves follow from the last sublayer to the first, so S2
    // precedes S1 although S1 was added earlier.
    EXPECT_EQ(namesOf(hooks), (std::vector<QStringList>{{"Master.left", "S2.opacity", "S1.opacity"}}));

    // Time-animated layers alone have no hooks; a reference to a missing layer is left out.
    const KesModelPtr timed = model({scene("S", {with(rect("Timed"), "opacity", keys({0, 1}, {0, 1})),
                                                 with(rect("Lost"), "opacity", keys({0, 1}, {0, 1}, {}, {}, "Nobody", "left"))})});
    EXPECT_TRUE(sceneNavigator(timed)->hooksIncludingEmptyMasterHooks({}).empty());

    // Two masters of one name: the later layer in the walk stands for both, and its hook comes once.
    const KesModelPtr twins = model({scene("S", {rect("Twin"), rect("Twin"), with(rect("Slave"), "opacity", keys({0, 1}, {0, 1}, {}, {}, "Twin", "left"))})});
    const auto twinHooks = sceneNavigator(twins)->hooksIncludingEmptyMasterHooks({});
    ASSERT_EQ(twinHooks.size(), 1u);
    // Sublayer 0 is the later one in the walk because siblings are visited from the end of the
    // list.
    EXPECT_EQ(twinHooks.front().front()->parentLayer()->layer().get(), twins->scenes().front()->rootLayer()->sublayers()[0].get());
}

TEST(SceneNavigatorHooks, EmptyMasterHooksOfThisSceneAndOfferedOnes)
{
    const KesModelPtr m = driven();
    const KesLayerAttributeNavigatorPtr ofThisScene = navigatorTo(m, "S", "Timed")->navigatorToAttribute(QStringLiteral("top"));
    const KesLayerAttributeNavigatorPtr ofOtherScene = navigatorTo(m, "T", "Other")->navigatorToAttribute(QStringLiteral("top"));
    // Two navigators are offered, yet one belongs to scene T and is dropped. The two hooks left
    // are the offered Timed.top, which comes first, and Master.left with its slaves.
    const auto hooks = sceneNavigator(m)->hooksIncludingEmptyMasterHooks({ofOtherScene, ofThisScene});
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0].front().get(), ofThisScene.get());
    // A hook of size one is a master that drives nothing yet.
    EXPECT_EQ(hooks[0].size(), 1u);

    KesTestSceneContext layout;
    const KesLayerPtr scroll = KesLayer::layerForKind(KesLayerKind_Scroll, QStringLiteral("Scroll"));
    // Converts the geometry of the shared scroll layer to a paging kind. The cast inside relies on
    // that layer having been made with the scroll kind.
    const auto paged = [&](KesScrollingKind kind) {
        const auto &geometry = static_cast<const KesGeometryScrollRect &>(*scroll->geometry());
        return scroll->replacingGeometry(geometry.convertingToScrollingKind(kind, layout));
    };
    const struct {
        const char *name;
        KesLayerPtr layer;
        std::vector<QStringList> hooks;
    } cases[] = {
        {"vertical scrolling", scroll, {{"Scroll.scrollOffsetY"}}},
        {"vertical paging", paged(KesScrollingKind_VerticalPaging), {{"Scroll.scrollPageY"}}},
        {"dragging sideways", rect("Drag")->replacingBehavior(KesLayerBehavior_DraggableX), {{"Drag.left"}}},
        {"dragging both ways", rect("Drag")->replacingBehavior(KesLayerBehavior_DraggableXY), {{"Drag.left"}, {"Drag.top"}}},
        {"rotating", rect("Turn")->replacingBehavior(KesLayerBehavior_Rotatable), {}},
    };
    // No layer here drives another, so each hook found stems from the layer's own scrolling or
    // dragging. Dragging on both axes gives two separate hooks, and rotating gives none.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto offered = sceneNavigator(model({scene("S", {c.layer})}))->hooksIncludingEmptyMasterHooks({});
        std::vector<QStringList> names = namesOf(offered);
        EXPECT_EQ(names, c.hooks);
    }
}

TEST(SceneNavigatorHooks, TheHookOfAMasterComesWithTheSettingsEmptyMasters)
{
    const KesModelPtr m = driven();
    const KesSceneNavigatorPtr s = sceneNavigator(m);
    const auto hook = s->hookForContext(nullptr, navigatorTo(m, "S", "Master")->navigatorToAttribute(QStringLiteral("left")));
    ASSERT_TRUE(hook);
    // Master.left plus its slaves S2.opacity and S1.opacity.
    EXPECT_EQ(hook->size(), 3u);
    // Timed.top drives nothing, and without a context there are no settings that could supply an
    // empty master, so no hook is found.
    EXPECT_FALSE(s->hookForContext(nullptr, navigatorTo(m, "S", "Timed")->navigatorToAttribute(QStringLiteral("top"))));

    const KesLayerAttributeNavigatorPtr empty = navigatorTo(m, "S", "Timed")->navigatorToAttribute(QStringLiteral("top"));
    SettingsContext context;
    // The same attribute that had no hook above is now registered as an empty master in the
    // settings.
    context.value = KesModelSettings::modelSettings()->addingEmptyMasterHooks({KesMasterHookSettingsEntry::entryWithNavigator(empty)});
    const auto found = s->hookForContext(&context, navigatorTo(m, "S", "Timed")->navigatorToAttribute(QStringLiteral("top")));
    ASSERT_TRUE(found);
    // The hook must hold the very navigator that was put into the settings.
    EXPECT_EQ(found->front().get(), empty.get());
}

TEST(SceneNavigatorHooks, DeletingInTheDriverEditorDissolvesEmptiedSlaves)
{
    KesTestSceneContext context;
    std::vector<KesLayerAttributeNavigatorPtr> created;
    // The last argument is filled by the call with navigators to masters; it must outlive the
    // call.
    const KesModelPtr m = modelOf(sceneNavigator(driven())->deleteHookSelectionInContext(context, &created));
    // Every keyframe of S1 was selected: a plain value now; S2 keeps its unselected keyframe; time animations stay.
    EXPECT_TRUE(kes_cast<KesNumber>(layerNamed(m, "S1")->attributeValueForName(QStringLiteral("opacity"))) != nullptr);
    // Keyframe 1 was the selected one, so the keyframe at master value 0 remains.
    EXPECT_EQ(timesOf(m, "S2", "opacity"), (Doubles{0}));
    EXPECT_EQ(timesOf(m, "S2", "rotationZ"), (Doubles{0, 1}));
    EXPECT_EQ(timesOf(m, "Timed", "opacity"), (Doubles{0, 1}));
    // Both slaves lost keyframes to the deletion, but their common master is reported once.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created.front()->layerName() + "." + created.front()->attributeName(), QStringLiteral("Master.left"));
}

TEST(SceneNavigatorHooks, UnhookingFreezesAndMovingKeepsTimeAnimations)
{
    const KesModelPtr m = driven();
    // The master stands at 40: the slave's keyframes 0 → 0 and 100 → 1 give 0.4.
    KesTestSceneContext context;
    const auto slave = keyframedOf(m, "S1", "opacity");
    // Overrides are looked up by the address of the time provider, so it has to be taken from the
    // same model m that is edited below.
    context.overrides[slave->timeProvider().get()] = KesNumber::numberWithValue(40);
    const KesModelPtr unhooked = modelOf(sceneNavigator(m)->unhookSlaveHooks({navigatorTo(m, "S", "S1")->navigatorToAttribute(QStringLiteral("opacity"))}, context));
    const auto frozen = kes_cast<KesNumber>(layerNamed(unhooked, "S1")->attributeValueForName(QStringLiteral("opacity")));
    ASSERT_TRUE(frozen);
    EXPECT_NEAR(frozen->doubleValue(), 0.4, 1e-9);
    // S2 hangs on the same master but was not passed in, so it stays keyframed.
    EXPECT_TRUE(keyframedOf(unhooked, "S2", "opacity") != nullptr);

    const KesModelPtr moved = modelOf(sceneNavigator(m)->moveHookSelectionByOffset(10));
    EXPECT_EQ(timesOf(moved, "S1", "opacity"), (Doubles{10, 110}));
    // The offset is in units of the master's value, not seconds: the selected 100 becomes 110 and
    // the unselected 0 stays.
    EXPECT_EQ(timesOf(moved, "S2", "opacity"), (Doubles{0, 110}));
    EXPECT_EQ(timesOf(moved, "S2", "rotationZ"), (Doubles{0, 1}));
    EXPECT_EQ(timesOf(moved, "Timed", "opacity"), (Doubles{0, 1}));
}
