/*
 * Keeps one factory for the whole program in a function-local static that starts out null. Install
 * must therefore run before installed, whose assertion catches the wrong order; a later install
 * replaces the earlier factory.
 */
#include "navigators/KesTransitionTimelineGizmoFactory.h"

#include "platform/core/KesAssert.h"

namespace {
std::shared_ptr<const KesTransitionTimelineGizmoFactory> &factorySlot()
{
    static std::shared_ptr<const KesTransitionTimelineGizmoFactory> factory;
    return factory;
}
} // namespace

std::shared_ptr<const KesTransitionTimelineGizmoFactory> KesTransitionTimelineGizmoFactory::installed()
{
    KES_ASSERT(factorySlot() != nullptr, "No transition timeline handle factory is installed");
    return factorySlot();
}

void KesTransitionTimelineGizmoFactory::install(std::shared_ptr<const KesTransitionTimelineGizmoFactory> factory) { factorySlot() = std::move(factory); }
