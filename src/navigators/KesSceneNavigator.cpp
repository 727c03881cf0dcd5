/*
 * Places one scene in a chain of unchanging navigators and answers questions about it. An edit
 * goes up through parentNavigatedObjectWhenReplacingSelfWith, which swaps the scene in the parent
 * model by its redovovID, and childInRebuiltParent finds the scene again in the model that
 * results. Layer lookups and hit searches begin at a navigator made for the root layer and
 * continue in the layer navigators. Selection, editing state and order are read from the parent
 * model, with false, notFound or 0 as the answer when there is no parent. Decoding checks the
 * stored scene and model first, then builds the navigator through the same factory as other
 * callers.
 */
#include "navigators/KesSceneNavigator.h"

#include "foundation/KesLinePath.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "values/KesEvaluationContext.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// ---- construction and identity

KesSceneNavigatorPtr KesSceneNavigator::navigatorWithScene(const KesScenePtr &scene, const KesModelNavigatorPtr &parent)
{
    KES_ASSERT_CLASS(scene, KesScene, QStringLiteral("KesScene"));
    // A transition being edited gets the navigator of its own class.
    if (KesDynamicType(scene) == typeid(KesSceneTransition)) return KesSceneTransitionNavigator::navigatorWithScene(scene, parent);
    // Transitions have already returned, so this covers the other scenes. Later edits find the
    // scene in the parent's model by identifier, so a scene the model doesn't list would have
    // nothing to be swapped with.
    KES_ASSERT(!parent || parent->indexOfScene(scene.get()) != KesModelNavigator::notFound, "Parent model of navigator doesn't contain scene %@",
               scene->name());
    return std::make_shared<const KesSceneNavigator>(Key{}, scene, parent);
}

// The constructor is public so that make_shared can reach it, while the protected Key type steers
// callers to navigatorWithScene and its checks. The base class is initialised first and takes a
// copy of the parent; only then is the parent moved into m_parentModel.
KesSceneNavigator::KesSceneNavigator(Key, KesScenePtr scene, KesModelNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(parent)
    , m_scene(std::move(scene))
    , m_parentModel(std::move(parent))
{
}

// Matches by redovovID and not by object, because an edit puts a new scene object with the same
// identifier into the new model.
KesNavigatorPtr KesSceneNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const
{
    const auto model = std::dynamic_pointer_cast<const KesModelNavigator>(parent);
    KES_ASSERT(model != nullptr, "Object must be of class %@ (is class %@). %@", QStringLiteral("KesModelNavigator"), parent->className(), QString());
    return model->navigatorToSceneWithRedovovID(m_scene->redovovID());
}

KesNavigatorPtr KesSceneNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesScene, QStringLiteral("KesScene"));
    // With no parent, the scene itself becomes the root object of the new chain.
    return navigatorWithScene(std::static_pointer_cast<const KesScene>(object), nullptr);
}

QString KesSceneNavigator::descriptionSegment() const { return QStringLiteral(" >> SCENE ") + m_scene->name(); }

// ---- the rebuild

KesObjectPtr KesSceneNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesScene, QStringLiteral("KesScene"));
    // Needs a parent model. The identifier is that of the scene this navigator stands on, so the
    // old scene is the one replaced, whatever the new object carries.
    return m_parentModel->replaceSceneWithRedovovID(m_scene->redovovID(), std::static_pointer_cast<const KesScene>(object));
}

KesObjectPtr KesSceneNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    // The model may have adjusted the scene (a transition group keeps its names and sizes consistent).
    const auto model = std::static_pointer_cast<const KesModel>(parentObject);
    // The result can be a different object from the replacement, so the navigator for the new
    // chain must stand on what the model holds. The assertion below compares objects: an answer
    // from sceneWithID that is not itself an element of scenes() is rejected.
    const KesScenePtr found = model->sceneWithID(std::static_pointer_cast<const KesScene>(replacement)->redovovID());
    const KesSceneArray &scenes = model->scenes();
    KES_ASSERT_TEXT(found && std::find(scenes.begin(), scenes.end(), found) != scenes.end(), "[newModel.scenes containsObject: updatedScene]",
                    "Updated scene %@ is not in the rebuilt model", KesDescribe(replacement));
    return found;
}

KesObjectPtr KesSceneNavigator::navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &, const KesLayerPtr &layer) const
{
    // The identifier goes unused because there is just one sublayer to replace; the given layer
    // becomes the root layer.
    return m_scene->replacingRootLayer(layer);
}

KesObjectPtr KesSceneNavigator::navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &, const KesAnimationGroupPtr &newGroup) const
{
    return m_scene->replacingAnimationGroup(newGroup);
}

// ---- sublayers

KesLayerPtr KesSceneNavigator::sublayerAtIndex(long index) const
{
    KES_ASSERT(index == 0, "Index to scene sublayer should always be 0, because it contains only a single root layer");
    return m_scene->rootLayer();
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const
{
    KES_ASSERT(KesIsEqual(redovovID, m_scene->rootLayer()->redovovID()), "Scene %@ doesn't contain sublayer with redovovID: %@.", KesDescribe(m_scene),
               KesDescribe(redovovID.get()));
    return navigatorToRootLayer();
}

// ---- navigation

KesLayerNavigatorPtr KesSceneNavigator::navigatorToRootLayer() const { return KesLayerNavigator::navigatorWithLayer(m_scene->rootLayer(), me()); }

// The scene is tested before its layers, so it wins when both would match. Predicates are handed
// scenes as well as layers and must check the type themselves before reading layer properties.
KesNavigatorPtr KesSceneNavigator::navigatorToObjectThatSatisfiesPredicate(const KesNavigatorPredicate &predicate) const
{
    if (predicate(m_scene)) return me();
    return navigatorToRootLayer()->navigatorToObjectThatSatisfiesPredicate(predicate);
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToLayer(const KesLayer *layer) const
{
    // Compares addresses, so a layer that an edit has rebuilt is not found through its old
    // pointer. The cast passes an unsuccessful search on as nullptr.
    return std::dynamic_pointer_cast<const KesLayerNavigator>(
        navigatorToObjectThatSatisfiesPredicate([layer](const KesObjectPtr &object) { return object.get() == layer; }));
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToLayerWithName(const QString &name) const
{
    return std::dynamic_pointer_cast<const KesLayerNavigator>(navigatorToObjectThatSatisfiesPredicate([&name](const KesObjectPtr &object) {
        // The cast keeps the scene out of the match: a scene that shares its name with a layer
        // would otherwise end the search at the scene.
        const auto *layer = dynamic_cast<const KesLayer *>(object.get());
        return layer && layer->name() == name;
    }));
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToDeepestEditedLayer() const { return navigatorToRootLayer()->navigatorToDeepestEditedLayer(); }

// ---- layer hit searches

KesLayerNavigatorPtr KesSceneNavigator::navigatorToSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, bool preferSelection, double flatnessScale,
                                                                                       const KesNavigatorContext &context) const
{
    return navigatorToDeepestEditedLayer()->navigatorToSublayerAtPoint(point, preferSelection, flatnessScale, context);
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(KesPoint3D point, double flatnessScale,
                                                                                                 const KesNavigatorContext &context) const
{
    return navigatorToDeepestEditedLayer()->navigatorToTransitiveSublayerAtPoint(point, flatnessScale, false, context);
}

KesLayerNavigatorPtr KesSceneNavigator::navigatorToTransitiveSublayerAtPoint(KesPoint3D point, double flatnessScale, bool onlyVisible,
                                                                             const KesNavigatorContext &context) const
{
    return navigatorToRootLayer()->navigatorToTransitiveSublayerAtPoint(point, flatnessScale, onlyVisible, context);
}

// ---- transforms

void KesSceneNavigator::assertContext(const KesNavigatorContext &context) const
{
    KES_ASSERT_TEXT(context.isValidForScene(*m_scene), "[context isValidForScene: self.scene]", "Sending wrong context to this navigator.");
}

ca::Transform3D KesSceneNavigator::transformToRootParentInContext(const KesNavigatorContext &context) const
{
    // The result doesn't depend on the context, yet it is checked so that a context belonging to
    // another scene is caught here and not further down the chain.
    assertContext(context);
    return ca::Transform3D::identity();
}

ca::Transform3D KesSceneNavigator::invertableTransformToRootParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    return ca::Transform3D::identity();
}

KesScale3D KesSceneNavigator::scaleToRootParentInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    return {1, 1, 1};
}

KesLine3D KesSceneNavigator::transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const
{
    // The transform is a virtual method, so the ray follows an override of it. Here it is the
    // identity and the ray comes back unchanged, with the context checked on the way.
    return KesLine3DApplyTransform(ray, transformToRootParentInContext(context).inverted());
}

KesLine3D KesSceneNavigator::transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const
{
    assertContext(context);
    // The ray goes down from the scene into the sublayer, hence the inverse. With a transform that
    // only shifts by 100 in x, a ray at x = 120 arrives at x = 20.
    return KesLine3DApplyTransform(ray, sublayer.transformInContext(context).inverted());
}

// ---- queries

KesObjectPtr KesSceneNavigator::valueForAttribute(const QString &attributeName, const KesNavigatorContext &context) const
{
    assertContext(context);
    // The scene offers no values of its own here; the root layer answers for it.
    return m_scene->rootLayer()->valueForAttribute(attributeName, context);
}

cg::PathRef KesSceneNavigator::framePathInContext(const KesNavigatorContext &context) const
{
    return cg::Path::makeRect(m_scene->frameInContext(context));
}

cg::PathRef KesSceneNavigator::framePathInRootParentSpaceInContext(const KesNavigatorContext &context) const
{
    // The frame is turned into line segments before it is transformed. If either step yields
    // nothing the result is nullptr, which containsPoint treats as a miss.
    const KesLinePathPtr flat = KesLinePath::linePathByFlatteningPath(framePathInContext(context), ca::Transform3D::identity(), 1.0);
    const KesLinePathPtr transformed = flat ? flat->transformedBy(transformToRootParentInContext(context)) : nullptr;
    return transformed ? transformed->path() : nullptr;
}

bool KesSceneNavigator::containsPoint(KesPoint3D point, const KesNavigatorContext &context) const
{
    const cg::PathRef path = framePathInRootParentSpaceInContext(context);
    return path && path->containsPoint(cg::Point(point.x, point.y), cg::FillRule::Winding);
}

KesPoint2D KesSceneNavigator::centerInRootParentSpaceInContext(const KesNavigatorContext &context) const
{
    // Takes the middle of the bounds, not of the frame used for the frame path. Bounds from (0, 0)
    // with size 400 by 300 give (200, 150), which the identity leaves in place.
    const cg::Rect bounds = m_scene->boundsInContext(context);
    const KesPoint3D center = KesPoint3DApplyTransformInFront({bounds.midX(), bounds.midY(), 0}, transformToRootParentInContext(context));
    return {center.x, center.y};
}

bool KesSceneNavigator::isSelected() const
{
    if (!m_parentModel) return false;
    const KesSceneArray &selected = m_parentModel->model()->selectedScenes();
    // Compares scene objects, so another object with the same redovovID does not count as
    // selected.
    return std::find(selected.begin(), selected.end(), m_scene) != selected.end();
}

bool KesSceneNavigator::isOutlineVisible() const
{
    // Tested first, so a navigator without a parent answers false before any layer navigator is
    // made.
    if (!isSelected()) return false;
    const KesLayerPtr &root = m_scene->rootLayer();
    const KesLayerNavigatorPtr deepest = navigatorToDeepestEditedLayer();
    return root && deepest && deepest->layer() == root && root->selectedSublayers().empty();
}

bool KesSceneNavigator::isEdited() const { return m_parentModel && m_parentModel->model()->editedScene() == m_scene; }

// Callers must compare with notFound before using the result as a subscript.
std::size_t KesSceneNavigator::index() const { return m_parentModel ? m_parentModel->indexOfScene(m_scene.get()) : KesModelNavigator::notFound; }

std::size_t KesSceneNavigator::reverseIndexInPrioritySceneList() const
{
    if (!m_parentModel) return 0;
    const KesSceneArray list = m_parentModel->model()->prioritySceneList();
    // The list is held in a local so that both iterators come from the same array. In a list of
    // three, the first scene gives 3 - 0 = 3 and the last 3 - 2 = 1; a scene that is not listed
    // gives 3 - 3 = 0, the same as having no parent.
    const auto position = static_cast<std::size_t>(std::find(list.begin(), list.end(), m_scene) - list.begin());
    return list.size() - position;
}

// ---- as snapping reads it

namespace {

// Brings the general context of the snapping interface back to the type the other methods take. A
// null pointer and a context of another kind both fail the cast and the assertion. Only the type
// is tested here, not which scene the context belongs to.
const KesNavigatorContext &sceneContextOf(const KesEvaluationContext *context)
{
    const auto *sceneContext = dynamic_cast<const KesNavigatorContext *>(context);
    KES_ASSERT_TEXT(sceneContext != nullptr, "[context isValidForScene: self.scene]", "Sending wrong context to this navigator.");
    return *sceneContext;
}

} // namespace

cg::Rect KesSceneNavigator::frameInContext(const KesEvaluationContext *context) const { return m_scene->frameInContext(sceneContextOf(context)); }

cg::PathRef KesSceneNavigator::framePathInRootParentSpaceInContext(const KesEvaluationContext *context) const
{
    return framePathInRootParentSpaceInContext(sceneContextOf(context));
}

KesMagnetLayerNavigatorPtr KesSceneNavigator::magnetNavigatorToRootLayer() const
{
    return std::dynamic_pointer_cast<const KesMagnetLayerNavigator>(navigatorToRootLayer());
}

KesMagnetSceneNavigatorPtr KesSceneNavigator::equivalentNavigatorWithNewRootObject(const KesModel *model) const
{
    if (!model) return nullptr;
    // self() turns the raw pointer into a shared one, which selects the inherited overload; the
    // using declaration in the header keeps that overload visible beside this one.
    return std::dynamic_pointer_cast<const KesSceneNavigator>(equivalentNavigatorWithNewRootObject(model->self()));
}

// ---- stored form

void KesSceneNavigator::encodeWithCoder(KesCoder &coder) const
{
    // Both keys must stay the same as those read in initWithCoder, which requires both objects.
    coder.encodeObject(m_scene, QStringLiteral("scene"));
    coder.encodeObject(m_parentModel, QStringLiteral("parent"));
}

KesObjectPtr KesSceneNavigator::initWithCoder(KesDecoder &decoder)
{
    const KesScenePtr scene = decoder.decodeObjectOfClass<KesScene>(QStringLiteral("scene"), QStringLiteral("KesScene"));
    const KesModelNavigatorPtr parent = decoder.decodeObjectOfClass<KesModelNavigator>(QStringLiteral("parent"), QStringLiteral("KesModelNavigator"));
    // Comes before the null checks, so a failure already reported by the decoder is not followed
    // by a second, less exact message.
    if (decoder.failed()) return nullptr;
    if (!scene) {
        decoder.fail(1, QStringLiteral("A scene navigator without its scene"));
        return nullptr;
    }
    // A stored navigator is a copy to paste, which reaches its model through
    // it; one whose scene is not in its stored model would fail the
    // invariant at its first edit.
    if (!parent) {
        decoder.fail(1, QStringLiteral("A scene navigator without its model"));
        return nullptr;
    }
    // The lookup is by object, so the decoded scene has to be the very one inside the decoded
    // model. Testing it here turns bad stored data into a decoding error before navigatorWithScene
    // would assert the same condition.
    if (parent->indexOfScene(scene.get()) == KesModelNavigator::notFound) {
        decoder.fail(1, QStringLiteral("A scene navigator whose scene is not in its model"));
        return nullptr;
    }
    // Going through the factory gives a stored transition the navigator of its own class.
    return navigatorWithScene(scene, parent);
}
