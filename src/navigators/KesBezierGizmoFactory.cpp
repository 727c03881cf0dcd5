/*
 * Keeps the installed bezier handle factory in one process-wide slot, with a single mutex guarding
 * both reading and replacing it.
 */
#include "navigators/KesBezierGizmoFactory.h"

#include <mutex>

namespace {

std::mutex factoryLock;

std::shared_ptr<const KesBezierGizmoFactory> &factory()
{
    static std::shared_ptr<const KesBezierGizmoFactory> installed;
    return installed;
}

} // namespace

std::shared_ptr<const KesBezierGizmoFactory> KesBezierGizmoFactory::installed()
{
    // The copy returned shares ownership, so a caller's factory outlives its replacement.
    std::lock_guard<std::mutex> guard(factoryLock);
    return factory();
}

void KesBezierGizmoFactory::install(std::shared_ptr<const KesBezierGizmoFactory> newFactory)
{
    std::lock_guard<std::mutex> guard(factoryLock);
    factory() = std::move(newFactory);
}
