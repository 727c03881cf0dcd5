/*
 * Rebuilds an immutable tree after an edit and finds a node again under a newer root, both by
 * following parent links. replaceWith climbs from the edited node, one rebuilt ancestor per
 * recursive call, until a navigator without a parent returns the new root.
 * equivalentNavigatorWithNewRootObject recurses to the root first, then re-finds each level on the
 * way back down. Subclasses supply the per-level steps through virtual hooks.
 */
#include "navigators/KesNavigator.h"

#include "platform/core/KesAssert.h"

KesNavigatorPtr KesNavigator::equivalentNavigatorWithNewParent(const KesNavigatorPtr &parent) const
{
    // Tested before the null check, so a root asked for a null parent answers itself instead of a
    // new detached navigator.
    if (parent == m_parent) return me();
    if (!parent) return detachedNavigatorOnObject(navigatedObject());
    return correspondingNavigatorUnderParent(parent);
}

KesNavigatorPtr KesNavigator::navigatorToObjectThatSatisfiesPredicate(const KesNavigatorPredicate &predicate) const
{
    if (predicate(navigatedObject())) return me();
    for (const KesNavigatorPtr &child : navigatorsSearchedByPredicate()) {
        if (KesNavigatorPtr found = child->navigatorToObjectThatSatisfiesPredicate(predicate)) return found;
    }
    return nullptr;
}

KesObjectPtr KesNavigator::replaceWith(const KesObjectPtr &object, const KesParentMap &parentMap) const
{
    if (!m_parent) return object;
    const KesObjectPtr parentObject = parentNavigatedObjectWhenReplacingSelfWith(object);
    // The map needs the child as it now sits in the rebuilt parent, which may differ from the
    // object passed in.
    const KesObjectPtr child = childInRebuiltParent(parentObject, object);
    return m_parent->replaceWith(parentMap(parentObject, child), parentMap);
}

KesObjectPtr KesNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    (void)object;
    // replaceWith gets here only when there is a parent, so a class used just as a root need not
    // override this.
    KES_ABSTRACT(this);
}

KesObjectPtr KesNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    (void)parentObject;
    return replacement;
}

const KesParentMap &KesNavigator::identityParentMap()
{
    static const KesParentMap identity = [](const KesObjectPtr &parentObject, const KesObjectPtr &) { return parentObject; };
    return identity;
}

QString KesNavigator::description() const
{
    return (m_parent ? m_parent->description() : QString()) + descriptionSegment();
}

KesNavigatorPtr KesNavigatorWithReplacableRootObject::equivalentNavigatorWithNewRootObject(const KesObjectPtr &rootObject) const
{
    if (const KesNavigatorPtr &currentParent = parent()) {
        const auto *refindable = dynamic_cast<const KesNavigatorWithReplacableRootObject *>(currentParent.get());
        KES_ASSERT(refindable != nullptr, "The parent %@ of %@ cannot be found in a new root object", currentParent->className(), className());
        const KesNavigatorPtr newParent = refindable->equivalentNavigatorWithNewRootObject(rootObject);
        // A level that is gone also ends the search for the levels below it, as each caller passes
        // the null on.
        if (!newParent) return nullptr;
        return equivalentNavigatorWithNewParent(newParent);
    }
    if (rootObject == navigatedObject()) return me();
    return detachedNavigatorOnObject(rootObject);
}
