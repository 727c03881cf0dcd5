/*
 * Answers the timeline's handles for the model of a context, and asks the transition model mixer
 * for them only when the model object differs from the last one it saw. One entry is kept, guarded
 * by a mutex that the lookup, the build and the build count all take.
 */
#include "timelines/views/KesTransitionTimelineView.h"

#include "navigators/KesTransitionModelMixer.h"

#include <mutex>

struct KesTransitionTimelineView::Cache {
    std::mutex mutex;
    std::vector<KesInterfacePtr> gizmos;
    KesModelPtr model;
    int builds = 0;
};

KesTransitionTimelineView::KesTransitionTimelineView(QWidget *parent) : KesTimelineView(parent), m_cache(std::make_unique<Cache>())
{
    setObjectName(QStringLiteral("transitionTimelineView"));
}

KesTransitionTimelineView::~KesTransitionTimelineView() = default;

std::vector<KesInterfacePtr> KesTransitionTimelineView::timelineGizmosForContext(const KesContext *context) const
{
    const KesModelPtr model = context ? context->model() : nullptr;
    // Without a model the cache is left alone, so coming back to the last model builds nothing.
    if (!model) return {};
    // Held through the build, so a second caller waits instead of building the same handles again.
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    if (model == m_cache->model) return m_cache->gizmos;
    m_cache->model = model;
    m_cache->gizmos.clear();
    ++m_cache->builds;
    for (const KesObjectPtr &object : KesTransitionModelMixer::gizmosForTransitionModel(model))
        if (auto gizmo = std::dynamic_pointer_cast<const KesInterface>(object)) m_cache->gizmos.push_back(std::move(gizmo));
    return m_cache->gizmos;
}

std::vector<KesInterfacePtr> KesTransitionTimelineView::shownGizmosForContext(const KesContext *context, bool *drawsAsBefore)
{
    *drawsAsBefore = false;
    return timelineGizmosForContext(context);
}

int KesTransitionTimelineView::gizmoBuildCount() const
{
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    return m_cache->builds;
}
