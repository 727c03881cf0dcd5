/*
 * Keeps one shared gizmo factory for the process. Both functions take the same mutex, and callers
 * receive a shared pointer, so a factory in use survives a later install.
 */
#include "styles/KesGradientGizmoFactory.h"

#include <mutex>

namespace {

std::mutex factoryLock;

std::shared_ptr<const KesGradientGizmoFactory> &factory()
{
    static std::shared_ptr<const KesGradientGizmoFactory> installed;
    return installed;
}

} // namespace

std::shared_ptr<const KesGradientGizmoFactory> KesGradientGizmoFactory::installed()
{
    std::lock_guard<std::mutex> guard(factoryLock);
    return factory();
}

void KesGradientGizmoFactory::install(std::shared_ptr<const KesGradientGizmoFactory> newFactory)
{
    std::lock_guard<std::mutex> guard(factoryLock);
    factory() = std::move(newFactory);
}
