/*
 * Answers from an object's runtime type alone whether it is shown in a given view, by testing for
 * the marker class that the protocol value stands for.
 */
#include "geometry/KesInterface.h"

bool KesInterface::conformsToInterfaceProtocol(KesInterfaceProtocol protocol) const
{
    // Each cast goes sideways from KesInterface to a marker that does not derive from it, so only
    // a dynamic_cast can find it; a static_cast would not compile.
    switch (protocol) {
    case KesInterfaceProtocol::SceneEditor: return dynamic_cast<const KesInterfaceInSceneEditor *>(this) != nullptr;
    case KesInterfaceProtocol::AnimationTimeline: return dynamic_cast<const KesInterfaceInAnimationTimeline *>(this) != nullptr;
    case KesInterfaceProtocol::TransitionTimeline: return dynamic_cast<const KesInterfaceInTransitionTimeline *>(this) != nullptr;
    case KesInterfaceProtocol::HookTimeline: return dynamic_cast<const KesInterfaceInHookTimeline *>(this) != nullptr;
    }
    return false;
}
