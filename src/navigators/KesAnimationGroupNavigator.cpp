/*
 * Carries edits of an animation group up into a rebuilt parent, finds the group again under a new
 * parent, and walks from a row to the rows around it. What a group is to its parent decides each
 * case: a layer or scene has one group, a transition has four, told apart by object identity.
 * Transition navigators are also scene navigators, so wherever both are tested the transition
 * comes first. The enclosing queries follow navigatorToEnclosingAnimationGroup step by step until
 * it answers nil.
 */
#include "navigators/KesAnimationGroupNavigator.h"

#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"

namespace {

// The parent's object as the one that answers the equivalent group: a scene or a layer.
KesAnimationGroupPtr equivalentGroupIn(const KesObjectPtr &parentObject, const KesAnimationGroupPtr &group)
{
    if (const auto *scene = dynamic_cast<const KesScene *>(parentObject.get())) return scene->animationGroupEquivalentToAnimationGroup(group);
    if (const auto *layer = dynamic_cast<const KesLayer *>(parentObject.get())) return layer->animationGroupEquivalentToAnimationGroup(group);
    KES_FAIL("Unhandled KesAnimationGroupNavigator parent");
}

// Which of the transition's four groups the object is: 0 its own, 1 build-in, 2 build-out, 3 rebuild; -1 none.
int roleInTransition(const KesSceneTransition &transition, const KesAnimationGroup *group)
{
    // Compares pointers, so the group must be the very object this transition holds; an equal copy
    // gives -1.
    if (group == transition.animationGroup().get()) return 0;
    if (group == transition.animationGroupBuildIn().get()) return 1;
    if (group == transition.animationGroupBuildOut().get()) return 2;
    if (group == transition.animationGroupRebuild().get()) return 3;
    return -1;
}

KesAnimationGroupPtr groupOfRole(const KesSceneTransition &transition, int role)
{
    // The default stands for role 3 but would take -1 as well, so callers must refuse -1
    // beforehand.
    switch (role) {
    case 0: return transition.animationGroup();
    case 1: return transition.animationGroupBuildIn();
    case 2: return transition.animationGroupBuildOut();
    default: return transition.animationGroupRebuild();
    }
}

} // namespace

// ---- construction

KesAnimationGroupNavigatorPtr KesAnimationGroupNavigator::navigatorWithAnimationGroup(const KesAnimationGroupPtr &animationGroup,
                                                                                     const KesNavigatorPtr &parent)
{
    // The constructor has to be public for make_shared; the protected Key steers outside code to
    // this function.
    return std::make_shared<const KesAnimationGroupNavigator>(Key{}, animationGroup, parent);
}

KesAnimationGroupNavigator::KesAnimationGroupNavigator(Key, KesAnimationGroupPtr animationGroup, KesNavigatorPtr parent)
    : KesNavigatorWithReplacableRootObject(std::move(parent))
    , m_animationGroup(std::move(animationGroup))
{
    KES_ASSERT(m_animationGroup != nullptr, "An animation group navigator needs an animation group");
    // The parameter parent hides the method and has been moved from by now, so the check must go
    // through this->parent().
    KES_ASSERT(!this->parent() || dynamic_cast<const KesAnimationGroupNavigatorParent *>(this->parent().get()) != nullptr,
               "Incompatible new parent %@ for KesAnimationGroupNavigator", this->parent() ? this->parent()->className() : QString());
}

const KesAnimationGroupNavigatorParent *KesAnimationGroupNavigator::groupParent() const
{
    return dynamic_cast<const KesAnimationGroupNavigatorParent *>(parent().get());
}

KesModelNavigatorPtr KesAnimationGroupNavigator::navigatorToParentModel() const
{
    // The cast of a missing parent gives nil, so a navigator over a bare group answers nullptr
    // here.
    const KesAnimationGroupNavigatorParent *holder = groupParent();
    return holder ? holder->navigatorToParentModel() : nullptr;
}

KesNavigatorPtr KesAnimationGroupNavigator::detachedNavigatorOnObject(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesAnimationGroup, QStringLiteral("KesAnimationGroup"));
    return navigatorWithAnimationGroup(std::static_pointer_cast<const KesAnimationGroup>(object), nullptr);
}

// ---- the rebuild

KesObjectPtr KesAnimationGroupNavigator::parentNavigatedObjectWhenReplacingSelfWith(const KesObjectPtr &object) const
{
    KES_ASSERT_CLASS(object, KesAnimationGroup, QStringLiteral("KesAnimationGroup"));
    // Needs a parent, since groupParent() is nil for a bare group. The old group is passed along
    // so that the parent can tell which of its groups to swap.
    return groupParent()->navigatedObjectByReplacingAnimationGroup(m_animationGroup, std::static_pointer_cast<const KesAnimationGroup>(object));
}

KesObjectPtr KesAnimationGroupNavigator::childInRebuiltParent(const KesObjectPtr &parentObject, const KesObjectPtr &replacement) const
{
    // The rebuilt parent is asked for its own group, which need not be the replacement object
    // itself. The role checks compare pointers, so a navigator must hold the object the parent
    // really has.
    return equivalentGroupIn(parentObject, std::static_pointer_cast<const KesAnimationGroup>(replacement));
}

KesObjectPtr KesAnimationGroupNavigator::toggleIsExpanded() const { return replaceWith(m_animationGroup->replacingExpanded(!m_animationGroup->isExpanded())); }

// ---- re-finding

KesNavigatorPtr KesAnimationGroupNavigator::equivalentNavigatorWithNewParent(const KesNavigatorPtr &newParent) const
{
    // Same parent object, same group: the receiver can be returned without a search.
    if (newParent == parent()) return me();
    KES_ASSERT(newParent != nullptr, "An animation group navigator is found again only under a new parent");
    return correspondingNavigatorUnderParent(newParent);
}

KesNavigatorPtr KesAnimationGroupNavigator::correspondingNavigatorUnderParent(const KesNavigatorPtr &newParent) const
{
    KesAnimationGroupPtr group;
    if (const auto *layer = dynamic_cast<const KesLayerNavigator *>(newParent.get())) {
        // A layer has a single group, so nothing about the old group needs to be looked up.
        group = layer->layer()->animationGroup();
    } else if (const auto *transition = dynamic_cast<const KesSceneTransitionNavigator *>(newParent.get())) {
        // Before the scene test: a transition navigator is a scene navigator too.
        const auto *current = dynamic_cast<const KesSceneTransitionNavigator *>(parent().get());
        KES_ASSERT(current != nullptr, "Incompatible new parent %@ for KesAnimationGroupNavigator", newParent->className());
        // The role is looked up in the old transition, because the new one may hold other group
        // objects. A build-out group, for example, gives role 2, and groupOfRole then takes the
        // new transition's build-out group.
        const int role = roleInTransition(*current->scene(), m_animationGroup.get());
        KES_ASSERT(role >= 0, "Unknown animation group %@ in parent scene %@", KesDescribe(m_animationGroup), KesDescribe(current->scene()));
        group = groupOfRole(*transition->scene(), role);
    } else if (const auto *scene = dynamic_cast<const KesSceneNavigator *>(newParent.get())) {
        group = scene->scene()->animationGroup();
    } else {
        KES_FAIL("Incompatible new parent %@ for KesAnimationGroupNavigator", newParent->className());
    }
    return navigatorWithAnimationGroup(group, newParent);
}

// ---- enclosing rows

KesAnimationGroupNavigatorPtr KesAnimationGroupNavigator::navigatorToEnclosingAnimationGroup() const
{
    const KesNavigator *holder = parent().get();
    // Must precede the scene test, which would also match a transition and answer nil for its
    // summary rows.
    if (const auto *transition = dynamic_cast<const KesSceneTransitionNavigator *>(holder)) {
        // The transition's own row is the outermost one; the other three groups are summary rows
        // directly below it.
        if (m_animationGroup == transition->scene()->animationGroup()) return nullptr;
        return transition->navigatorToAnimationGroup();
    }
    if (dynamic_cast<const KesSceneNavigator *>(holder)) return nullptr;
    if (const auto *layer = dynamic_cast<const KesLayerNavigator *>(holder)) {
        const KesSceneNavigatorPtr scene = layer->navigatorToParentScene();
        const long kind = m_animationGroup->buildKind();
        // Covers a layer outside any build. A layer navigator without a parent scene has no
        // enclosing row.
        if (kind == KesBuildKind_None) return scene ? scene->navigatorToAnimationGroup() : nullptr;
        // The range is checked up front because the last return below takes whatever kind is left
        // to be a rebuild.
        if (kind < KesBuildKind_None || kind > KesBuildKind_Rebuild) KES_FAIL("Unhandled KesAnimationGroupNavigator parent");
        // The cast gives nil for an ordinary scene and for a missing one, so a build kind is
        // accepted only inside a transition.
        const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(scene);
        KES_ASSERT(transition != nullptr, "A layer row of build kind %ld lies outside a transition being edited", kind);
        if (kind == KesBuildKind_BuildIn) return transition->navigatorToAnimationGroupBuildIn();
        if (kind == KesBuildKind_BuildOut) return transition->navigatorToAnimationGroupBuildOut();
        return transition->navigatorToAnimationGroupRebuild();
    }
    // A navigator without a parent ends here too, so this method and the two walks below need one.
    KES_FAIL("Unhandled KesAnimationGroupNavigator parent");
}

bool KesAnimationGroupNavigator::isEnclosedInAnimationGroup(const KesAnimationGroup *group) const
{
    // Starts with the row itself, so a group counts as enclosed in itself. For a build-in layer in
    // a transition the walk visits the layer's row, the build-in summary row and the transition's
    // own row, then stops at nil.
    for (KesAnimationGroupNavigatorPtr row = meGroup(); row; row = row->navigatorToEnclosingAnimationGroup())
        if (row->animationGroup().get() == group) return true;
    return false;
}

bool KesAnimationGroupNavigator::isEnclosedInSelectedAnimationGroup() const
{
    // Tests a single bit, so a selection with further bits set still counts, while one without the
    // middle bit does not.
    for (KesAnimationGroupNavigatorPtr row = meGroup(); row; row = row->navigatorToEnclosingAnimationGroup())
        if (row->animationGroup()->selection() & KesTimeIntervalSelection_Middle) return true;
    return false;
}

// ---- the parents' rows

KesAnimationGroupNavigatorPtr KesSceneNavigator::navigatorToAnimationGroup() const
{
    // Passing me() as the parent gives the row the link that rebuilding, finding again and the
    // enclosing walk depend on. Each call makes a new navigator, so compare rows by their group,
    // not by navigator pointer.
    return KesAnimationGroupNavigator::navigatorWithAnimationGroup(m_scene->animationGroup(), me());
}

KesAnimationGroupNavigatorPtr KesLayerNavigator::navigatorToAnimationGroup() const
{
    // The layer navigator as parent is what makes the enclosing walk look at the group's build
    // kind.
    return KesAnimationGroupNavigator::navigatorWithAnimationGroup(m_layer->animationGroup(), me());
}
