/*
 * Puts ten handle classes through one set of checks, then tests the opacity switch they fade with
 * and the interfaces manager that gives handles their layers. A table pairs each class with a way
 * to make a plain handle and a highlighted copy, so the loops need just the shared base type and
 * the substitution and recycling interfaces. A handle is valid for one model object; for a newer
 * model it is carried over or made again, and equality by class and layer path links the two. The
 * last test drives a manager through a small client whose context and handle list are swapped
 * before each update.
 */
#include "platform/core/KesDynamicType.h"
#include "handles/KesGizmo.h"
#include "handles/KesGizmo_LayerAnchor.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesGizmo_Perspective.h"
#include "handles/KesGizmo_Home.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "handles/KesGizmo_SceneResize.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "handles/KesGizmo_LayerRotate.h"

#include "KesHandlesFixtures.h"
#include "KesTestSupport.h"
#include "editor/KesInterfacesManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kes_handles_test;

namespace {

// One row of the table. The highlight function receives what make of the same row returned, which
// is what its static casts rely on, and its result has to name that plain handle as the one it
// substitutes.
struct FamilyCase {
    // Appears in failure traces and is compared with the Expected table further down, so a rename
    // has to be made in both places.
    const char *name;
    // A plain handle of the class in the model.
    std::function<KesNavigatorGizmoPtr(const KesModelPtr &model)> make;
    // Its highlighted copy.
    std::function<KesNavigatorGizmoPtr(const KesNavigatorGizmoPtr &plain)> highlight;
};

// Handles are made for R or for its scene; Other is there so that a newer model can differ without
// touching R. Each call builds a separate model object, which the validity check needs.
KesModelPtr familyModel()
{
    return kes_test_document::model({kes_test_document::scene("S", {rect("R", 10, 10, 40, 30), rect("Other", 100, 10, 40, 30)})});
}

KesSceneNavigatorPtr sceneOf(const KesModelPtr &m) { return KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithName(QStringLiteral("S")); }

// The hover copy a handle answers with.
KesNavigatorGizmoPtr hoverCopy(const KesNavigatorGizmoPtr &g)
{
    const KesTestTransformer t(1);
    // The model comes from the handle's own navigator, so the context shows the very model object
    // the handle was made for.
    const auto *parent = dynamic_cast<const KesAnimationGroupNavigatorParent *>(g->navigator().get());
    const KesContextPtr context = contextFor(parent->navigatorToParentModel()->model());
    return std::dynamic_pointer_cast<const KesNavigatorGizmo>(g->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t).at(0));
}

// The order of the rows matters: the carrying test takes row 0 as a handle on layer R, and the run
// loop test walks its Expected table by the same index.
const std::vector<FamilyCase> &familyCases()
{
    // Static, so that repeated calls return the same rows; the nested loop over the classes tells
    // a row from itself by its address.
    static const std::vector<FamilyCase> cases = {
        {"LayerResize_Single",
         [](const KesModelPtr &m) { return KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(m, "S", "R"), {1, 1}); },
         [](const KesNavigatorGizmoPtr &g) {
             // Resize handles give their highlighted copy directly, with no context or
             // transformer. The static cast holds because this row's make built a resize handle.
             return std::dynamic_pointer_cast<const KesNavigatorGizmo>(std::static_pointer_cast<const KesGizmo_LayerResize>(g)->highlightedGizmo());
         }},
        {"LayerResize_Multiple",
         [](const KesModelPtr &m) { return KesGizmo_LayerResize_Multiple::gizmoWithEditedParentNavigator(navigatorTo(m, "S", "R"), {0, 1}); },
         [](const KesNavigatorGizmoPtr &g) {
             return std::dynamic_pointer_cast<const KesNavigatorGizmo>(std::static_pointer_cast<const KesGizmo_LayerResize>(g)->highlightedGizmo());
         }},
        {"LayerRotate_Single", [](const KesModelPtr &m) { return KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(navigatorTo(m, "S", "R")); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"LayerRotate_Multiple",
         [](const KesModelPtr &m) { return KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(navigatorTo(m, "S", "R")); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"LayerAnchor", [](const KesModelPtr &m) { return KesGizmo_LayerAnchor::gizmoWithLayerNavigator(navigatorTo(m, "S", "R")); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"Perspective",
         [](const KesModelPtr &m) {
             // Sits on the scene's root layer, not on R. The Home row uses the same root layer, so
             // the class has to tell these two apart in the substitution check.
             return KesGizmo_Perspective::gizmoWithLayerNavigator(
                 KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithName(QStringLiteral("S"))->navigatorToRootLayer());
         },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"SceneOutline", [](const KesModelPtr &m) { return KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneOf(m), true); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"SceneTitleArea", [](const KesModelPtr &m) { return KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(sceneOf(m), false); },
         [](const KesNavigatorGizmoPtr &g) {
             // Its hover copy is an outline: carry a highlighted title area made by hand instead.
             return std::make_shared<const KesGizmo_SceneTitleArea>(std::static_pointer_cast<const KesGizmo_SceneTitleArea>(g)->sceneNavigator(), false, g);
         }},
        {"SceneResize", [](const KesModelPtr &m) { return KesGizmo_SceneResize::gizmoWithSceneNavigator(sceneOf(m), {1, 0}); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
        {"Home",
         [](const KesModelPtr &m) { return KesGizmo_Home::gizmoWithLayerNavigator(sceneOf(m)->navigatorToRootLayer(), m->scenes()); },
         [](const KesNavigatorGizmoPtr &g) { return hoverCopy(g); }},
    };
    return cases;
}

// Casting to a reference makes a handle without the interface throw std::bad_cast, which fails the
// test at once. The result refers into the handle, so the handle has to outlive it.
const KesGizmoSubstitutable &substitutable(const KesNavigatorGizmoPtr &g) { return dynamic_cast<const KesGizmoSubstitutable &>(*g); }

} // namespace

// The newer model moves Other to left 120 and leaves R alone, so R's path leads to a layer in both
// models and any difference between the handles comes from the model object.
TEST(KesGizmoFamily, ValidityCarryingAndSubstitution)
{
    for (const FamilyCase &c : familyCases()) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model = familyModel();
        const KesModelPtr equal = familyModel(); // equal content, another object
        // A newer version: another layer of the scene moved.
        const KesModelPtr newer = kes_navigators::modelOf(
            navigatorTo(model, "S", "Other")->changeAttributes(kes_test_document::numbers({{"left", 120}})));
        const KesNavigatorGizmoPtr plain = c.make(model);
        EXPECT_TRUE(plain->isValidForModel(model.get()));
        // Validity goes by the identity of the model, not its content: the equal model has the
        // same scene and layers and is still refused.
        EXPECT_FALSE(plain->isValidForModel(equal.get()));
        EXPECT_FALSE(plain->isHighlighted());
        EXPECT_EQ(plain->substitutedGizmo(), nullptr);

        // Carried into another model: valid there, same class, highlight and substitution kept.
        const KesNavigatorGizmoPtr highlighted = c.highlight(plain);
        const auto carried = std::dynamic_pointer_cast<const KesNavigatorGizmo>(highlighted->equivalentInterfaceForModel(newer.get()));
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(KesDynamicType(carried), KesDynamicType(plain));
        EXPECT_TRUE(carried->isValidForModel(newer.get()));
        EXPECT_FALSE(carried->isValidForModel(model.get()));
        EXPECT_EQ(carried->isHighlighted(), highlighted->isHighlighted());
        // The carried copy still names the plain handle made for the old model, the same object
        // and not a counterpart in the newer one.
        EXPECT_EQ(carried->substitutedGizmo().get(), plain.get());

        // Same class and layer path in two models: equal for substitution, equal hashes.
        const KesNavigatorGizmoPtr other = c.make(newer);
        // Equality here ignores which model a handle belongs to. The hashes must agree as well,
        // since equal handles with different hashes would miss each other in a hashed lookup.
        EXPECT_TRUE(substitutable(plain).isEqualForGizmoSubstitution(other.get()));
        EXPECT_EQ(substitutable(plain).hashForGizmoSubstitution(), substitutable(other).hashForGizmoSubstitution());
        // The carried handle is a highlighted one where the class has such a state, yet it equals
        // the plain handle, so highlighting takes no part in this equality.
        EXPECT_TRUE(substitutable(carried).isEqualForGizmoSubstitution(plain.get()));
        // Recycling is optional: a class without the interface skips these two checks. The
        // reference cast of the other handle holds because both came from the same make.
        if (const auto *recyclable = dynamic_cast<const KesInterfaceRecyclable *>(plain.get())) {
            EXPECT_TRUE(recyclable->isEqualForLayerRecyclation(other.get()));
            EXPECT_EQ(recyclable->hashForLayerRecyclation(), dynamic_cast<const KesInterfaceRecyclable &>(*other).hashForLayerRecyclation());
        }
        // Handles of the other classes on the same layer are not.
        for (const FamilyCase &d : familyCases()) {
            // Resize, rotate and anchor handles share layer R, so they must compare unequal by
            // class although their layer path is the same.
            if (&d == &c) continue;
            EXPECT_FALSE(substitutable(plain).isEqualForGizmoSubstitution(d.make(model).get())) << d.name;
        }
        EXPECT_TRUE(plain->description().contains(plain->layerEqualityKey())) << plain->description().toStdString();
    }
}

TEST(KesGizmoFamily, CarryingToAModelWithoutTheLayerIsAnInvariant)
{
    const KesNavigatorGizmoPtr plain = familyCases()[0].make(familyModel());
    // Scene S still exists here and its one layer is called Else, so it is layer R that cannot be
    // found.
    const KesModelPtr without = kes_test_document::model({kes_test_document::scene("S", {rect("Else")})});
    EXPECT_KES_ASSERTION(plain->equivalentInterfaceForModel(without.get()), "newLayerNavigator != nil");
}

TEST_F(HandleClock, TheVisibilitySwitchAnimatesOnlyOnChange)
{
    ca::LayerRef layer = ca::Layer::make();
    // With true as the last argument the state is set directly: opacity 0 and no animation. The
    // calls after it pass false and animate when the state changes.
    KesGizmo::updateVisibilityOfLayer(layer, false, true);
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_FALSE(KesGizmo::wasVisible(layer));
    KesGizmo::updateVisibilityOfLayer(layer, false, false); // unchanged: nothing
    EXPECT_TRUE(layer->animationKeys().empty());
    // Hidden to shown is a real change, so exactly one fade from 0 to 1 is added, lasting 0.2 with
    // an ease-out curve.
    KesGizmo::updateVisibilityOfLayer(layer, true, false);
    const auto shown = animationsOf(layer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].keyPath, QStringLiteral("opacity"));
    EXPECT_EQ(shown[0].from, ca::AnimationValue(0.0));
    EXPECT_EQ(shown[0].to, ca::AnimationValue(1.0));
    EXPECT_EQ(shown[0].duration, 0.2);
    EXPECT_EQ(shown[0].timing, ca::MediaTimingFunction::easeOut());
    EXPECT_TRUE(KesGizmo::wasVisible(layer));
    // Hiding starts its fade at 1, the state just left, while the layer's own opacity is 0 at
    // once; the animation covers that jump. Note that the arguments come in the other order here.
    KesGizmo::setVisibility(false, layer);
    EXPECT_EQ(layer->animationForKey(QStringLiteral("opacity"))->fromValue, ca::AnimationValue(1.0));
    EXPECT_EQ(layer->opacity(), 0);
}

TEST(KesGizmoFamily, WhichHandlesLeaveWhilePlayingOrInAnotherRunLoop)
{
    struct Expected {
        const char *name;
        bool whilePlaying, inAnotherRunLoop;
    };
    // Playing hides the five handles that edit a layer, while the perspective, scene and home
    // handles stay. Another run loop hides just the two resize rows.
    const Expected expected[] = {
        {"LayerResize_Single", true, true}, {"LayerResize_Multiple", true, true}, {"LayerRotate_Single", true, false},
        {"LayerRotate_Multiple", true, false}, {"LayerAnchor", true, false}, {"Perspective", false, false},
        {"SceneOutline", false, false}, {"SceneTitleArea", false, false}, {"SceneResize", false, false},
        {"Home", false, false},
    };
    const KesModelSettingsPtr still = KesModelSettings::modelSettings();
    const KesModelSettingsPtr playing = still->replacingIsPlaying(true);
    // A class added to the table needs a row here too. The size check keeps the index in range,
    // and the name check in the loop catches rows in a different order.
    ASSERT_EQ(std::size(expected), familyCases().size());
    for (std::size_t i = 0; i < familyCases().size(); ++i) {
        const FamilyCase &c = familyCases()[i];
        ASSERT_STREQ(c.name, expected[i].name);
        const KesNavigatorGizmoPtr plain = c.make(familyModel());
        EXPECT_FALSE(plain->isHiddenInRunloop(0, still.get())) << c.name;
        EXPECT_EQ(plain->isHiddenInRunloop(0, playing.get()), expected[i].whilePlaying) << c.name;
        // Either reason is enough. LayerRotate_Single stays in run loop 1 as such but is hidden
        // there while playing, true || false, whereas SceneOutline gives false || false and stays.
        EXPECT_EQ(plain->isHiddenInRunloop(1, playing.get()), expected[i].whilePlaying || expected[i].inAnotherRunLoop) << c.name;
        EXPECT_EQ(plain->isHiddenInRunloop(1, still.get()), expected[i].inAnotherRunLoop) << c.name;
    }
}

namespace {

// The canvas's side of the interfaces manager: the handles of a context at zoom 1.
class HandlesClient final : public KesInterfacesManagerClient {
public:
    KesInterfaceProtocol interfaceProtocol() const override { return KesInterfaceProtocol::SceneEditor; }
    // Accepting each handle means that a missing layer is down to the list the test passed or to
    // the manager, not to this filter.
    bool wantsInterface(const KesInterfacePtr &) const override { return true; }
    std::vector<KesInterfacePtr> additionalInterfacesForInterface(const KesInterfacePtr &) const override { return {}; }
    KesContextPtr context() const override { return shownContext; }
    std::vector<KesInterfacePtr> gizmos() const override { return shownGizmos; }
    KesCursorPtr cursor() const override { return nullptr; }
    void setCursor(const KesCursorPtr &) override {}
    // The conversions and scales below go through the one transformer, so points, paths and scales
    // agree with each other.
    KesPoint3D viewPointForModelPoint(KesPoint3D p) const override { return t.viewPointForModelPoint(p); }
    KesPoint3D modelPointForViewPoint(KesPoint3D p) const override { return t.modelPointForViewPoint(p); }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override { return t.viewPathForModelPath(path); }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override { return t.modelPathForViewPath(path); }
    cg::Rect interactionRect() const override { return t.interactionRect(); }
    double contentsScale() const override { return t.contentsScale(); }
    double flatnessScale() const override { return t.flatnessScale(); }

    KesTestTransformer t{1};
    // Null until the test sets it, so the context has to be filled in before the manager's first
    // update.
    KesContextPtr shownContext;
    std::vector<KesInterfacePtr> shownGizmos;
};

} // namespace

// Through the interfaces manager: a new handle fades in once, a recycled one
// keeps its layer without a second fade, and a handle that leaves while the
// prototype plays goes at once.
TEST_F(HandleClock, TheManagerFadesNewHandlesInAndPlayingHandlesOutAtOnce)
{
    const KesModelPtr model = familyModel();
    HandlesClient client;
    // The manager reads the client through this pointer on each update, so the client is declared
    // first and is destroyed last.
    KesInterfacesManager manager(&client);
    // One round of the canvas: swap in the context and the handles, update, and return the layers
    // then present. Layers still fading out count among them.
    auto show = [&](const KesModelPtr &m, const KesModelSettingsPtr &settings, std::vector<KesInterfacePtr> gizmos) {
        client.shownContext = contextFor(m, settings);
        client.shownGizmos = std::move(gizmos);
        manager.update();
        return manager.interfacesLayer()->sublayers();
    };
    const KesModelSettingsPtr still = KesModelSettings::modelSettings();
    const KesInterfacePtr corner = KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(model, "S", "R"), {1, 1});
    const auto first = show(model, still, {corner});
    ASSERT_EQ(first.size(), 1u);
    // A corner's build-in: the fade and its growth, once.
    QStringList built;
    // Each animation becomes a string of its key path and end value. Sorting makes the comparison
    // independent of their order, and comparing the whole list also rules out a third animation.
    for (const AnimationFacts &a : animationsOf(first[0])) built << a.keyPath + QLatin1Char(' ') + QString::number(a.to.number());
    built.sort();
    EXPECT_EQ(built, (QStringList{"opacity 1", "transform.scale 1"}));

    // The same handle of a newer model: the same layer, no new fade.
    for (const QString &key : first[0]->animationKeys()) first[0]->removeAnimationForKey(key);
    const KesModelPtr newer = kes_navigators::modelOf(navigatorTo(model, "S", "Other")->changeAttributes(kes_test_document::numbers({{"left", 120}})));
    // Made from scratch for the newer model, not carried over, so the manager can match it to the
    // old layer just by class and layer path.
    const KesInterfacePtr again = KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(newer, "S", "R"), {1, 1});
    const auto second = show(newer, still, {again});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], first[0]);
    // The first build-in's animations were removed by hand above, so an empty list proves that
    // this update added none.
    EXPECT_TRUE(second[0]->animationKeys().empty());

    // Playing: the handle lists leave it out, and its layer goes without a build-out.
    EXPECT_TRUE(show(newer, still->replacingIsPlaying(true), {}).empty());
    // Not playing, it stays to fade out.
    show(newer, still, {again});
    // The handle was shown again first, because the playing step had removed its layer. Now the
    // list is empty but nothing plays, so the layer is still present after the update, carrying
    // its fade.
    const auto leaving = show(newer, still, {});
    ASSERT_EQ(leaving.size(), 1u);
    const auto out = animationsOf(leaving[0]);
    // Looks for a fade to 0 among the animations and leaves room for others, since a build-out may
    // animate more than the opacity.
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const AnimationFacts &a) { return a.keyPath == QLatin1String("opacity") && a.to == ca::AnimationValue(0.0); }));
}
