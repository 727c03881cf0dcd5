/*
 * Checks how layer navigators carry points, scales and rays between a layer's own space and the
 * space its scene is placed in, and how the search for magnets covers the same layers. A transform
 * to the root is composed step by step through the parents, where the root layer flattens depth
 * and a group keeps it. A memo made for one context may answer in place of that walk for as long
 * as it lives. The later tests hold the memo, the single walk over all sublayers and the magnetic
 * field to the answers that separate navigators give.
 */
#include "KesNavigatorFixtures.h"

#include "geometry/KesMagneticField.h"
#include "geometry/KesMagnetSources.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"
#include "KesTestTransformer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace kes_navigators;

namespace {

// Scene Home placed at (100, 50): Button at (10, 20), Lifted there too but
// 30 towards the viewer; the group Card (which keeps depth) at
// (200, 100) holding Title at (5, 5); Scroller at (0, 300) scrolled by
// (0, 200) holding Row at its origin.
struct Placed {
    KesModelPtr model = modelOf(KesModel::modelWithScenes(
        {scene("Home",
               {rect("Button", 10, 20),
                layer(KesLayerKind_Rectangle, "Lifted", {{"left", 10}, {"top", 20}, {"width", 50}, {"height", 50}, {"z", 30}}),
                group("Card", {rect("Title", 5, 5)}, {{"left", 200}, {"top", 100}}),
                layer(KesLayerKind_Scroll, "Scroller",
                      {{"left", 0}, {"top", 300}, {"width", 100}, {"height", 100}, {"scrollOffsetY", 200}, {"scrollHeight", 600}},
                      {rect("Row", 0, 0, 100, 40)})},
               cg::Rect(cg::Point(100, 50), cg::Size(320, 480)))},
        {}));
    KesTestSceneContext context;

    KesLayerNavigatorPtr at(const char *name) const { return navigatorTo(model, "Home", name); }
    // Carries a point from the named layer's own space out to the space the scene is placed in.
    // Each call goes through a new navigator.
    KesPoint3D toRoot(const char *name, KesPoint3D p) const { return KesPoint3DApplyTransform(p, at(name)->transformToRootParentInContext(context)); }
};

} // namespace

TEST(LayerNavigatorTransforms, ALayerUnderTheRootIsPressedIntoItAndPlacedWithTheScene)
{
    Placed doc;
    // The scene's place is the root layer's step; depth is dropped by the flattening root layer.
    EXPECT_TRUE(kesNear(doc.toRoot("Button", {0, 0, 0}), {110, 70, 0}));
    // Lifted stands 30 towards the viewer, yet z comes out as exactly 0. A transform that drops z
    // cannot be inverted, which is why there is a second form that keeps it.
    EXPECT_EQ(doc.toRoot("Lifted", {0, 0, 0}).z, 0);
    // The steps add up: 50 + 10 + 100 = 160 across and 50 + 20 + 50 = 120 down.
    EXPECT_TRUE(kesNear(doc.toRoot("Button", {50, 50, 0}), {160, 120, 0}));
    // The root layer lies at the scene's origin, so the scene's place is all that is added.
    EXPECT_TRUE(kesNear(doc.toRoot("Scene Background", {0, 0, 0}), {100, 50, 0}));
    // Title's (1, 2) passes through Title, Card and the scene: 1 + 5 + 200 + 100 = 306 and 2 + 5 +
    // 100 + 50 = 157.
    EXPECT_TRUE(kesNear(doc.toRoot("Title", {1, 2, 0}), {306, 157, 0}));
    // The invertible form keeps depth.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, doc.at("Lifted")->invertableTransformToRootParentInContext(doc.context)), {110, 70, 30}));
    // The step into the parent alone.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, doc.at("Title")->transformFromLayerToParentInContext(doc.context)), {5, 5, 0}));
}

// The offset moves what is inside the scroll layer, not the layer itself.
TEST(LayerNavigatorTransforms, AScrollLayerMovesItsContentByMinusItsOffset)
{
    Placed doc;
    const KesPoint3D scroller = doc.toRoot("Scroller", {0, 0, 0});
    const KesPoint3D row = doc.toRoot("Row", {0, 0, 0});
    // Scroller's own origin takes no part in the scrolling: 300 + 50 = 350.
    EXPECT_TRUE(kesNear(scroller, {100, 350, 0}));
    // Row sits at Scroller's origin, so the offset shows in full: 0 - 200 + 300 + 50 = 150.
    EXPECT_TRUE(kesNear(row, {100, 150, 0}));
}

TEST(LayerNavigatorTransforms, ScalesDropDepthUnderFlatteningParents)
{
    Placed doc;
    const KesScale3D scale = doc.at("Title")->scaleToRootParentInContext(doc.context);
    EXPECT_DOUBLE_EQ(scale.x, 1);
    EXPECT_DOUBLE_EQ(scale.y, 1);
    // Card keeps depth, but the root layer above it flattens, and one such parent on the way is
    // enough to make the z scale 0. Nothing on the way is scaled across or down, so x and y stay
    // 1.
    EXPECT_DOUBLE_EQ(scale.z, 0);
}

TEST(LayerNavigatorTransforms, RaysDescendThePathAndMeetFlatteningPlanes)
{
    Placed doc;
    // A ray is handed down one level at a time, and it is the parent's kind that decides whether
    // it is first brought to the parent's plane.
    const KesLayerNavigatorPtr root = doc.at("Scene Background");
    const KesLayer &button = *doc.at("Button")->layer();
    // Two rays of different slant meeting the root layer's plane at (20, 20) reach Button alike.
    const KesLine3D straight = root->transformRayToSublayer(KesLine3DMake({20, 20, 0}, {20, 20, 1}), button, doc.context);
    const KesLine3D slanted = root->transformRayToSublayer(KesLine3DMake({10, 10, -10}, {20, 20, 0}), button, doc.context);
    // The ray meets the plane z = 0 at (20, 20). Taking off Button's place (10, 20) leaves (10,
    // 0).
    EXPECT_TRUE(kesNear(straight.a, {10, 0, 0}));
    EXPECT_TRUE(kesNear(slanted.a, straight.a));
    // The second points agree as well, so nothing of the slant is left below a flattening parent.
    EXPECT_TRUE(kesNear(slanted.b, straight.b));
    // A ray parallel to the plane meets it nowhere.
    EXPECT_TRUE(KesLine3DIsBad(root->transformRayToSublayer(KesLine3DMake({0, 0, 5}, {1, 0, 5}), button, doc.context)));
    // A group keeps depth: the slant stays.
    const KesLayer &title = *doc.at("Title")->layer();
    const KesLine3D inGroup = doc.at("Card")->transformRayToSublayer(KesLine3DMake({10, 10, -10}, {20, 20, 0}), title, doc.context);
    // No plane is looked for here. The ray's first point is merely moved by Title's place, from
    // (10, 10, -10) to (5, 5, -10).
    EXPECT_TRUE(kesNear(inGroup.a, {5, 5, -10}));

    // From model space down to Title: (306, 157) is Title's (1, 2).
    const KesLine3D ray = doc.at("Title")->transformRayFromRootParentInContext(KesLine3DMake({306, 157, 0}, {306, 157, 1}), doc.context);
    // The way down undoes the steps up: 306 - 100 - 200 - 5 = 1 and 157 - 50 - 100 - 5 = 2.
    EXPECT_TRUE(kesNear(ray.a, {1, 2, 0}));
}

TEST(LayerNavigatorTransforms, ADetachedNavigatorStandsAtTheRootOfItsSpace)
{
    KesTestSceneContext context;
    // With null in place of a parent there is no step to take. Even the layer's own place (40, 40)
    // is left out, so the transforms are the identity and rays pass unchanged.
    const KesLayerNavigatorPtr detached = KesLayerNavigator::navigatorWithLayer(rect("Free", 40, 40), nullptr);
    EXPECT_EQ(detached->transformToRootParentInContext(context), ca::Transform3D::identity());
    EXPECT_EQ(detached->invertableTransformToRootParentInContext(context), ca::Transform3D::identity());
    const KesScale3D scale = detached->scaleToRootParentInContext(context);
    // A sum of 3 stands for a scale of 1 on each axis, z included, as nothing flattens here.
    EXPECT_EQ(scale.x + scale.y + scale.z, 3);
    const KesLine3D ray = KesLine3DMake({1, 2, 3}, {4, 5, 6});
    const KesLine3D same = detached->transformRayFromRootParentInContext(ray, context);
    EXPECT_TRUE(kesNear(same.a, ray.a));
    EXPECT_TRUE(kesNear(same.b, ray.b));
}

// The memo hands out the very transforms the walk composes, for navigators
// made anew and for sublayers sharing their parent's navigator, and only in
// its own context; when it goes the walk answers again.
TEST(LayerNavigatorTransforms, TheRootTransformMemoAnswersWhatTheWalkComposes)
{
    Placed doc;
    const char *const names[] = {"Scene Background", "Button", "Lifted", "Card", "Title", "Scroller", "Row"};
    // Taken before a memo exists, so these answers are composed by the walk and can serve as the
    // reference for everything below.
    std::map<QString, ca::Transform3D> walked;
    for (const char *name : names) walked[QString::fromUtf8(name)] = doc.at(name)->transformToRootParentInContext(doc.context);
    // Every layer's navigator under the root, children under their parent's one.
    std::vector<KesLayerNavigatorPtr> shared;
    // The lambda calls itself, so it needs a std::function with a name that it can capture by
    // reference.
    const std::function<void(const KesLayerNavigatorPtr &)> collect = [&](const KesLayerNavigatorPtr &navigator) {
        shared.push_back(navigator);
        for (const KesLayerNavigatorPtr &sublayer : navigator->navigatorsToSublayers()) collect(sublayer);
    };
    collect(doc.at("Scene Background"));
    // The count shows that the collecting reached as many layers as there are names, so the loops
    // below leave none out.
    ASSERT_EQ(shared.size(), std::size(names));

    KesTestSceneContext other;
    {
        // The memo is given the address of the context and stays in force until this block ends,
        // so the context has to outlive it.
        const KesLayerNavigator::RootTransformMemo memo(&doc.context);
        // The first round can fill the memo and the second can then be answered from it. Both must
        // match the walked transforms exactly.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            for (const KesLayerNavigatorPtr &navigator : shared)
                EXPECT_EQ(navigator->transformToRootParentInContext(doc.context), walked[navigator->layer()->name()]) << qPrintable(navigator->layer()->name());
            // These navigators are made anew for each question, so an answer kept for a layer must
            // not depend on the navigator that asked first.
            for (const char *name : names) EXPECT_EQ(doc.at(name)->transformToRootParentInContext(doc.context), walked[QString::fromUtf8(name)]) << name;
        }
        // Another context is not the memo's: its answers are walked.
        EXPECT_EQ(doc.at("Title")->transformToRootParentInContext(other), walked[QStringLiteral("Title")]);
        {
            // Memos may be nested, each for its own context. While this one is in force, questions
            // in either context must still be answered correctly, and when it ends the outer one
            // has to go on working.
            const KesLayerNavigator::RootTransformMemo inner(&other);
            EXPECT_EQ(doc.at("Row")->transformToRootParentInContext(doc.context), walked[QStringLiteral("Row")]);
            EXPECT_EQ(doc.at("Row")->transformToRootParentInContext(other), walked[QStringLiteral("Row")]);
        }
        EXPECT_EQ(doc.at("Row")->transformToRootParentInContext(doc.context), walked[QStringLiteral("Row")]) << "the outer memo again";
    }
    // Both memos are gone by now, and the answers must not have changed.
    for (const char *name : names) EXPECT_EQ(doc.at(name)->transformToRootParentInContext(doc.context), walked[QString::fromUtf8(name)]) << name;
}

namespace {

// Scene Home at (100, 50): Button; the group Card at (200, 100), turned by 30
// degrees and scaled by 2, holding Title and the group Inner (Deep in it);
// the hidden Veil holding Shown; Scroller scrolled by 200 holding Row; Far,
// well off the scene's frame.
KesLayerPtr hidden(const KesLayerPtr &layer)
{
    // Just the layer's own flag is set. Its sublayers are not changed, so a child of a hidden
    // layer does not carry the flag itself.
    const auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::Number::numberWithBool(false), QStringLiteral("isVisible"));
    return layer->changingAttributes(changes);
}

// Gives the walk a hard case in each branch: a turn and a scale that reach down two levels, a
// child under a hidden parent, scrolled content and a layer far off the frame.
struct Walk {
    KesModelPtr model = modelOf(KesModel::modelWithScenes(
        {scene("Home",
               {rect("Button", 10, 20),
                group("Card", {rect("Title", 5, 5), group("Inner", {rect("Deep", 3, 4, 20, 10)}, {{"left", 40}, {"top", 0}})},
                      {{"left", 200}, {"top", 100}, {"rotationZ", 30}, {"scale", 2}}),
                hidden(layer(KesLayerKind_Rectangle, "Veil", {{"left", 0}, {"top", 200}, {"width", 80}, {"height", 80}}, {rect("Shown", 10, 10, 20, 20)})),
                layer(KesLayerKind_Scroll, "Scroller",
                      {{"left", 0}, {"top", 300}, {"width", 100}, {"height", 100}, {"scrollOffsetY", 200}, {"scrollHeight", 600}},
                      {rect("Row", 0, 0, 100, 40)}),
                rect("Far", 5000, 5000)},
               cg::Rect(cg::Point(100, 50), cg::Size(320, 480)))},
        {}));
    KesTestSceneContext context;
    KesLayerNavigatorPtr root() const { return navigatorTo(model, "Home", "Scene Background"); }
    // A bare address for the sets of excluded layers and for comparing identity. It stays valid
    // because the model goes on holding the layer, so it must not be used after the Walk is gone.
    const KesMagnetLayer *magnet(const char *name) const { return layerNamed(model, name).get(); }
};

// One layer met on the way, with its transform and key. The key stays null where no navigator was
// asked for, and the comparison then skips it.
struct Met {
    const KesMagnetLayer *layer;
    ca::Transform3D transform;
    QString key;
};

// What the navigators list, each with its own answer.
std::vector<Met> listed(const Walk &doc, const KesMagnetLayerSet &except)
{
    std::vector<Met> met;
    // The reference for the walk: a navigator for each sublayer works out its own transform. The
    // order of this list counts too, since results are compared index by index.
    for (const auto &n : KesMagneticField::navigatorsToSublayersOfLayerNavigator(doc.root(), true, except))
        met.push_back({n->magnetLayer(), n->transformToRootParentInContext(&doc.context), n->layerEqualityKey()});
    return met;
}

} // namespace

TEST(LayerNavigatorTransforms, TheSublayerWalkMeetsWhatTheNavigatorsAnswer)
{
    const Walk doc;
    // Guards the fixture: if Veil were visible, the cases below would no longer cover a child
    // under a hidden parent.
    ASSERT_FALSE(layerNamed(doc.model, "Veil")->isVisible());
    const struct {
        const char *name;
        KesMagnetLayerSet except;
    } cases[] = {{"nothing excluded", {}}, {"the turned group excluded", {doc.magnet("Card")}}, {"a leaf and a nested group", {doc.magnet("Row"), doc.magnet("Inner")}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Listed before the memo is made, so the expected transforms do not come from it in either
        // round.
        const std::vector<Met> expected = listed(doc, c.except);
        for (const bool withMemo : {false, true}) {
            SCOPED_TRACE(withMemo ? "with a memo" : "without a memo");
            std::optional<KesLayerNavigator::RootTransformMemo> memo;
            // The optional lets the memo exist in the second round alone, and it ends with the
            // loop body before the next case starts.
            if (withMemo) memo.emplace(&doc.context);
            // Every other sublayer asked for its navigator, the deepest ones first asked through parents never made.
            std::vector<Met> walked;
            std::size_t visit = 0;
            doc.root()->visitTransitiveSublayers(c.except, &doc.context, [&](const KesMagnetLayerNavigator::WalkedSublayer &sublayer) {
                QString key;
                if (visit++ % 2 == 1) {
                    const KesMagnetLayerNavigatorPtr navigator = sublayer.navigator();
                    EXPECT_EQ(navigator->magnetLayer(), &sublayer.layer());
                    EXPECT_EQ(navigator->transformToRootParentInContext(&doc.context), sublayer.transformToRootParent());
                    EXPECT_EQ(navigator.get(), sublayer.navigator().get()) << "made once";
                    key = navigator->layerEqualityKey();
                }
                // The layer and its transform are noted on each visit, while the key is null on
                // visits that asked for no navigator.
                walked.push_back({&sublayer.layer(), sublayer.transformToRootParent(), key});
            });
            // The sizes must agree before the loop reads both lists by the same index.
            ASSERT_EQ(walked.size(), expected.size());
            for (std::size_t i = 0; i < walked.size(); ++i) {
                EXPECT_EQ(walked[i].layer, expected[i].layer) << i;
                // Transforms are compared exactly, not within a tolerance. The walk has to
                // multiply its steps in the same order as the navigators do, or rounding could
                // make the last digits differ.
                EXPECT_EQ(walked[i].transform, expected[i].transform) << i;
                if (!walked[i].key.isNull()) {
                    EXPECT_EQ(walked[i].key, expected[i].key) << i;
                }
            }
        }
    }
}

TEST(LayerNavigatorTransforms, TheFieldsLayerMagnetsAreThoseOfEveryNavigatorInView)
{
    const Walk doc;
    // The whole scene, a corner holding only Button, a band across the turned
    // group, the hidden layer's child alone, and nowhere near the scene.
    const cg::Rect rects[] = {cg::Rect(-1000, -1000, 8000, 8000), cg::Rect(100, 50, 40, 40), cg::Rect(250, 120, 60, 400),
                              cg::Rect(115, 265, 5, 5), cg::Rect(-900, -900, 10, 10)};
    // Each rectangle is tried with nothing excluded and with Card excluded, which makes ten
    // combinations.
    const KesMagnetLayerSet excepts[] = {{}, {doc.magnet("Card")}};
    // Turns magnets into text so that a failure shows readable values. Seventeen significant
    // digits tell any two doubles apart, so equal text means equal bounds. A magnet may have no
    // origin, and then that part is left out.
    const auto described = [&](const std::vector<KesMagnetPtr> &magnets) {
        std::vector<std::string> d;
        for (const KesMagnetPtr &m : magnets) {
            const cg::Rect b = m->bounds();
            d.push_back(QString::asprintf("%s %.17g %.17g %.17g %.17g", qPrintable(m->className()), b.origin.x, b.origin.y, b.size.width, b.size.height).toStdString() +
                        (m->origin() ? QString::asprintf(" of %.17g %.17g", m->origin()->magnetOriginBoundsInContext(&doc.context, 1).origin.x,
                                                         m->origin()->magnetOriginBoundsInContext(&doc.context, 1).origin.y).toStdString()
                                     : std::string()));
        }
        return d;
    };
    // The fourth rectangle, 5 by 5 at (115, 265), falls within Shown, which begins at 100 + 0 + 10
    // = 110 and 50 + 200 + 10 = 260 and is 20 on each side.
    for (const cg::Rect &rect : rects) {
        for (const KesMagnetLayerSet &except : excepts) {
            SCOPED_TRACE(QString::asprintf("%g %g %g %g, %zu excluded", rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, except.size()).toStdString());
            // The field gets the visible rectangle through this transformer, while the loop below
            // is given the same rectangle directly.
            const KesTestTransformer transformer(1, {0, 0}, rect);
            std::vector<KesMagnetPtr> expected;
            // Gathers the magnets navigator by navigator, in the order of the list. As the
            // descriptions are compared as vectors, the field must give the same magnets in the
            // same order.
            for (const auto &n : KesMagneticField::navigatorsToSublayersOfLayerNavigator(doc.root(), true, except))
                for (KesMagnetPtr &m : KesMagnetSources::magnetsForVisibleRect(n, rect, 63, 1, &doc.context)) expected.push_back(std::move(m));
            // Made after the expected magnets are gathered, so they come from the plain walk while
            // the field's own search runs with the memo in force.
            const KesLayerNavigator::RootTransformMemo memo(&doc.context);
            EXPECT_EQ(described(KesMagneticField::magnetsOfAllTransitiveSublayersOfLayerNavigator(doc.root(), 63, except, &transformer, &doc.context)),
                      described(expected));
        }
    }
}
