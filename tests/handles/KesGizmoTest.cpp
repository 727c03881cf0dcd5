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

#include <gtest/gtest.h>

using namespace kes_handles_test;

namespace {

struct FamilyCase {
    const char *name;
    // A plain handle of the class in the model.
    std::function<KesNavigatorGizmoPtr(const KesModelPtr &model)> make;
    // Its highlighted copy.
    std::function<KesNavigatorGizmoPtr(const KesNavigatorGizmoPtr &plain)> highlight;
};

KesModelPtr familyModel()
{
    return kes_test_document::model({kes_test_document::scene("S", {rect("R", 10, 10, 40, 30), rect("Other", 100, 10, 40, 30)})});
}

KesSceneNavigatorPtr sceneOf(const KesModelPtr &m) { return KesModelNavigator::navigatorWithModel(m)->navigatorToSceneWithName(QStringLiteral("S")); }

// The hover copy a handle answers with.
KesNavigatorGizmoPtr hoverCopy(const KesNavigatorGizmoPtr &g)
{
    const KesTestTransformer t(1);
    const auto *parent = dynamic_cast<const KesAnimationGroupNavigatorParent *>(g->navigator().get());
    const KesContextPtr context = contextFor(parent->navigatorToParentModel()->model());
    return std::dynamic_pointer_cast<const KesNavigatorGizmo>(g->hoverFeedbackGizmosWithExistingGizmos({}, {}, context.get(), &t).at(0));
}

const std::vector<FamilyCase> &familyCases()
{
    static const std::vector<FamilyCase> cases = {
        {"LayerResize_Single",
         [](const KesModelPtr &m) { return KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(navigatorTo(m, "S", "R"), {1, 1}); },
         [](const KesNavigatorGizmoPtr &g) {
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

const KesGizmoSubstitutable &substitutable(const KesNavigatorGizmoPtr &g) { return dynamic_cast<const KesGizmoSubstitutable &>(*g); }

} // namespace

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
        EXPECT_FALSE(plain->isValidForModel(equal.get()));
        EXPECT_FALSE(plain->isHighlighted());
        EXPECT_EQ(plain->substitutedGizmo(), nullptr);

        // Carried into another model: valid there, same class, highlight and substitution kept.
        const KesNavigatorGizmoPtr highlighted = c.highlight(plain);
        const auto carried = std::dynamic_pointer_cast<const KesNavigatorGizmo>(highlighted->equivalentInterfaceForModel(newer.get()));
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(typeid(*carried), typeid(*plain));
        EXPECT_TRUE(carried->isValidForModel(newer.get()));
        EXPECT_FALSE(carried->isValidForModel(model.get()));
        EXPECT_EQ(carried->isHighlighted(), highlighted->isHighlighted());
        EXPECT_EQ(carried->substitutedGizmo().get(), plain.get());

        // Same class and layer path in two models: equal for substitution, equal hashes.
        const KesNavigatorGizmoPtr other = c.make(newer);
        EXPECT_TRUE(substitutable(plain).isEqualForGizmoSubstitution(other.get()));
        EXPECT_EQ(substitutable(plain).hashForGizmoSubstitution(), substitutable(other).hashForGizmoSubstitution());
        EXPECT_TRUE(substitutable(carried).isEqualForGizmoSubstitution(plain.get()));
        if (const auto *recyclable = dynamic_cast<const KesInterfaceRecyclable *>(plain.get())) {
            EXPECT_TRUE(recyclable->isEqualForLayerRecyclation(other.get()));
            EXPECT_EQ(recyclable->hashForLayerRecyclation(), dynamic_cast<const KesInterfaceRecyclable &>(*other).hashForLayerRecyclation());
        }
        // Handles of the other classes on the same layer are not.
        for (const FamilyCase &d : familyCases()) {
            if (&d == &c) continue;
            EXPECT_FALSE(substitutable(plain).isEqualForGizmoSubstitution(d.make(model).get())) << d.name;
        }
        EXPECT_TRUE(plain->description().contains(plain->layerEqualityKey())) << plain->description().toStdString();
    }
}

TEST(KesGizmoFamily, CarryingToAModelWithoutTheLayerIsAnInvariant)
{
    const KesNavigatorGizmoPtr plain = familyCases()[0].make(familyModel());
    const KesModelPtr without = kes_test_document::model({kes_test_document::scene("S", {rect("Else")})});
    EXPECT_KES_ASSERTION(plain->equivalentInterfaceForModel(without.get()), "newLayerNavigator != nil");
}

TEST_F(HandleClock, TheVisibilitySwitchAnimatesOnlyOnChange)
{
    ca::LayerRef layer = ca::Layer::make();
    KesGizmo::updateVisibilityOfLayer(layer, false, true);
    EXPECT_EQ(layer->opacity(), 0);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_FALSE(KesGizmo::wasVisible(layer));
    KesGizmo::updateVisibilityOfLayer(layer, false, false); // unchanged: nothing
    EXPECT_TRUE(layer->animationKeys().empty());
    KesGizmo::updateVisibilityOfLayer(layer, true, false);
    const auto shown = animationsOf(layer);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].keyPath, QStringLiteral("opacity"));
    EXPECT_EQ(shown[0].from, ca::AnimationValue(0.0));
    EXPECT_EQ(shown[0].to, ca::AnimationValue(1.0));
    EXPECT_EQ(shown[0].duration, 0.2);
    EXPECT_EQ(shown[0].timing, ca::MediaTimingFunction::easeOut());
    EXPECT_TRUE(KesGizmo::wasVisible(layer));
    KesGizmo::setVisibility(false, layer);
    EXPECT_EQ(layer->animationForKey(QStringLiteral("opacity"))->fromValue, ca::AnimationValue(1.0));
    EXPECT_EQ(layer->opacity(), 0);
}
