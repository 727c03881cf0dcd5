#pragma once
// The transition timeline: the timeline view over a magic move's build
// sections (origin kind 4, its own interface marker). Its handles come from
// the transition model mixer, asked once per model object: the same model
// object answers the handles it gave before.

#include "timelines/views/KesTimelineView.h"

class KesTransitionTimelineView final : public KesTimelineView {
public:
    explicit KesTransitionTimelineView(QWidget *parent = nullptr);
    ~KesTransitionTimelineView() override;

    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_TransitionEditor; }
    std::vector<KesInterfacePtr> timelineGizmosForContext(const KesContext *context) const override;
    // The cached handles; a change of context always draws again.
    std::vector<KesInterfacePtr> shownGizmosForContext(const KesContext *context, bool *drawsAsBefore) override;
    KesInterfaceProtocol interfaceProtocol() const override { return KesInterfaceProtocol::TransitionTimeline; }

    // How many times the mixer was asked (for tests of the cache).
    int gizmoBuildCount() const;

private:
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};
