#pragma once
// Paths into the immutable document tree. A navigator names one node of one
// model together with the navigator of its parent, so a chain of navigators
// is a path from the model down to the node. Nothing in the tree changes in
// place: an edit computes the replacement of one node and hands it to
// replaceWith, which rebuilds every ancestor around it up to a new root
// (normally a new KesModel). After an edit, equivalentNavigatorWithNewRootObject
// re-finds the same node in the newer model by logical identity, so a
// selection or an edited layer survives edits and undo.
//
// Navigators are shared immutable values made on demand and never cached;
// they compare by identity (two navigators to one node are different
// objects), copying answers the same object. Code that asks whether two
// navigators mean the same node compares their navigated objects, which
// compare by instance.
//
// The shared interfaces are here; each class is in its own header
// (KesModelNavigator, KesSceneNavigator, KesLayerNavigator), the free helpers
// over chains in KesNavigatorChains.h.

#include "foundation/KesGeometry3D.h"
#include "foundation/KesRedovovID.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CATransform3D.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class KesLayer;
class KesLayerNavigator;
class KesNavigator;
class KesSceneEvaluationContext;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesNavigatorPtr = std::shared_ptr<const KesNavigator>;
using KesNavigatorArray = std::vector<KesNavigatorPtr>;

// Applied at every level above the edited node: given the freshly rebuilt
// parent object and the updated child as found inside it, answers the parent
// object the rebuild continues with.
using KesParentMap = std::function<KesObjectPtr(const KesObjectPtr &parentObject, const KesObjectPtr &child)>;
using KesNavigatorPredicate = std::function<bool(const KesObjectPtr &object)>;

// The context every navigator operation that evaluates takes: it must be
// made for the navigator's model (isValidForScene / isValidForLayer).
using KesNavigatorContext = KesSceneEvaluationContext;

class KesNavigator : public KesObject {
public:
    // The parent navigator; nullptr at the root of the chain.
    const KesNavigatorPtr &parent() const { return m_parent; }
    // The node this navigator names (never nullptr).
    virtual KesObjectPtr navigatedObject() const = 0;

    // The navigator to the corresponding node under the given parent: this
    // navigator when the parent is its own (identity); a detached navigator
    // on the same object for nullptr; nullptr when the parent has no such child.
    virtual KesNavigatorPtr equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const;
    // Depth first, this navigator first; nullptr when nothing satisfies it.
    virtual KesNavigatorPtr navigatorToObjectThatSatisfiesPredicate(const KesNavigatorPredicate &predicate) const;

    // The root object of the chain rebuilt with this node replaced by the
    // object; the object itself for a navigator without a parent.
    KesObjectPtr replaceWith(const KesObjectPtr &object) const { return replaceWith(object, identityParentMap()); }
    virtual KesObjectPtr replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const;
    // The one class-specific step of the rebuild: the parent's navigated
    // object rebuilt around a replacement of this navigator's object.
    virtual KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const;
    static const KesParentMap &identityParentMap();

    // Navigators are values: copying answers the navigator itself.
    KesNavigatorPtr copy() const { return me(); }
    // The parent's description followed by this level's segment.
    QString description() const override;

protected:
    explicit KesNavigator(KesNavigatorPtr parent) : m_parent(std::move(parent)) {}

    // The replacement as it came out inside the rebuilt parent object (a
    // parent may adjust its children); by default the replacement itself.
    virtual KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const;
    // The corresponding child of another parent, found by the class's key.
    virtual KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const = 0;
    // A navigator of the same class on the object without a parent; nullptr
    // when the object is not of the class's navigated kind.
    virtual KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const = 0;
    // The children the predicate search visits, in order.
    virtual KesNavigatorArray navigatorsSearchedByPredicate() const { return {}; }
    virtual QString descriptionSegment() const = 0;

    KesNavigatorPtr me() const { return std::static_pointer_cast<const KesNavigator>(self()); }

private:
    KesNavigatorPtr m_parent;
};

// Navigators that can be re-found in a newer root object.
class KesNavigatorWithReplacableRootObject : public KesNavigator {
public:
    // The navigator to the same node in a chain rooted at the given object;
    // nullptr when the node or any node on its path is gone there. The
    // parent is re-found first, then this level by the class's key; a root
    // answers itself for its very own object, else a navigator on the new one.
    virtual KesNavigatorPtr equivalentNavigatorWithNewRootObject(const KesObjectPtr &rootObject) const;

protected:
    using KesNavigator::KesNavigator;
};

// The scene and layer navigators: a node with layers below it.
class KesNavigatorWithSublayers {
public:
    virtual ~KesNavigatorWithSublayers() = default;
    virtual KesLayerPtr sublayerAtIndex(long index) const = 0;
    virtual long sublayerCount() const = 0;
    // The navigated object with the sublayer of the identifier swapped for the layer.
    virtual KesObjectPtr navigatedObjectByReplacingSublayerWithRedovovID(const KesRedovovIDPtr &redovovID, const KesLayerPtr &layer) const = 0;
    // The navigator to the sublayer of the identifier; nullptr when there is none.
    virtual KesLayerNavigatorPtr navigatorToSublayerWithRedovovID(const KesRedovovIDPtr &redovovID) const = 0;
    // Keys that match layers across models and across the scenes of a transition.
    virtual QString layerEqualityKey() const = 0;
    virtual QString layerTransitionEqualityKey() const = 0;
};

// Carrying geometry between a navigator's own space and model space (the
// canvas on which scenes lie); transforms act on row vectors, the
// concatenation of A and B applying A first.
class KesNavigatorWithTransform {
public:
    virtual ~KesNavigatorWithTransform() = default;
    virtual ca::Transform3D transformToRootParentInContext(const KesNavigatorContext &context) const = 0;
    // The same from the invertible steps, where the inverse is needed.
    virtual ca::Transform3D invertableTransformToRootParentInContext(const KesNavigatorContext &context) const = 0;
    virtual KesScale3D scaleToRootParentInContext(const KesNavigatorContext &context) const = 0;
    // A ray of model space in the navigator's own space.
    virtual KesLine3D transformRayFromRootParentInContext(const KesLine3D &ray, const KesNavigatorContext &context) const = 0;
    // A ray of the navigator's own space in the space of one of its sublayers.
    virtual KesLine3D transformRayToSublayer(const KesLine3D &ray, const KesLayer &sublayer, const KesNavigatorContext &context) const = 0;
};

class KesModelNavigator;
using KesModelNavigatorPtr = std::shared_ptr<const KesModelNavigator>;
class KesAnimationGroup;
using KesAnimationGroupPtr = std::shared_ptr<const KesAnimationGroup>;

// The scene and layer navigators as parents of an animation-group navigator.
class KesAnimationGroupNavigatorParent {
public:
    virtual ~KesAnimationGroupNavigatorParent() = default;
    virtual KesObjectPtr navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const = 0;
    // The model navigator at the root of the chain; nullptr for a detached chain.
    virtual KesModelNavigatorPtr navigatorToParentModel() const = 0;
};
