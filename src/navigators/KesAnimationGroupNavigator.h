#pragma once
// The path to one timeline row's state: the animation group of a scene, of a
// layer, or one of the four groups a transition being edited carries (its own
// row and the summary rows of its build-ins, build-outs and rebuilds). The
// timeline selects, expands and retimes rows through it and gets back a new
// model; it also tells which rows enclose a row, so a command that moves or
// retimes a selection knows the rows that move along.
//
// The parent is the scene, transition or layer navigator that holds the
// group, or nothing for a navigator over a bare group. A navigator is made on
// demand for the current model and never updated: after an edit it is found
// again with equivalentNavigatorWithNewRootObject.

#include "model/KesAnimationGroup.h"
#include "navigators/KesNavigator.h"

class KesAnimationGroupNavigator;
using KesAnimationGroupNavigatorPtr = std::shared_ptr<const KesAnimationGroupNavigator>;

class KesAnimationGroupNavigator : public KesNavigatorWithReplacableRootObject {
protected:
    struct Key {};

public:
    // The group must not be nil; a parent must be a scene, transition or layer navigator.
    static KesAnimationGroupNavigatorPtr navigatorWithAnimationGroup(const KesAnimationGroupPtr &animationGroup, const KesNavigatorPtr &parent);
    KesAnimationGroupNavigator(Key, KesAnimationGroupPtr animationGroup, KesNavigatorPtr parent);

    const KesAnimationGroupPtr &animationGroup() const { return m_animationGroup; }
    KesObjectPtr navigatedObject() const override { return m_animationGroup; }
    // The parent's model navigator; nullptr without a parent.
    KesModelNavigatorPtr navigatorToParentModel() const;

    // ---- the rebuild
    // The parent's object with this group swapped for the new one.
    KesObjectPtr parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const override;
    using KesNavigator::replaceWith;
    // The model with the group's expanded flag inverted.
    KesObjectPtr toggleIsExpanded() const;

    // ---- re-finding
    // The receiver for its own parent; the group of the same role under a
    // layer, transition or scene navigator (a transition parent needs a
    // transition parent now). No parent, or a parent of another kind, is an
    // internal error.
    KesNavigatorPtr equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const override;

    // ---- enclosing rows
    // A layer's row is enclosed by its scene's row, or in a transition by the
    // summary row of its build kind; a summary row by the transition's own
    // row; the scene's and the transition's own rows by nothing.
    KesAnimationGroupNavigatorPtr navigatorToEnclosingAnimationGroup() const;
    // This very group object, or one of an enclosing row (identity).
    bool isEnclosedInAnimationGroup(const KesAnimationGroup *group) const;
    bool isEnclosedInAnimationGroup(const KesAnimationGroupPtr &group) const { return isEnclosedInAnimationGroup(group.get()); }
    // This row or an enclosing one has its whole bar (the middle bit) selected.
    bool isEnclosedInSelectedAnimationGroup() const;

    QString className() const override { return QStringLiteral("KesAnimationGroupNavigator"); }

protected:
    // The group as it stands in the rebuilt parent object (matched by build kind).
    KesObjectPtr childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const override;
    KesNavigatorPtr correspondingNavigatorUnderParent(const KesNavigatorPtr &parent) const override;
    KesNavigatorPtr detachedNavigatorOnObject(const KesObjectPtr &object) const override;
    // " KesAnimationGroup" after the parent's description.
    QString descriptionSegment() const override { return QStringLiteral(" KesAnimationGroup"); }

private:
    KesAnimationGroupNavigatorPtr meGroup() const { return std::static_pointer_cast<const KesAnimationGroupNavigator>(self()); }
    const KesAnimationGroupNavigatorParent *groupParent() const;

    KesAnimationGroupPtr m_animationGroup;
};
