#pragma once
// A stream of exactly one event (a menu, toolbar or inspector edit): the
// first request for a next event empties it and answers nothing, without
// waiting. It cannot be re-targeted: a command that runs on it ends the walk
// or hands the same stream on.

#include "editor/KesSystemEventStreamProtocol.h"

class KesSingleEventStream final : public KesSystemEventStreamProtocol {
public:
    KesSingleEventStream(KesSystemEventPtr event, const std::shared_ptr<KesSystemEventStreamDelegate> &delegate);
    static std::shared_ptr<KesSingleEventStream> eventStreamWithEvent(KesSystemEventPtr event);

    KesSystemEventPtr currentEvent() const override { return m_currentEvent; }
    using KesSystemEventStreamProtocol::nextEventMatchingMask;
    KesSystemEventPtr nextEventMatchingMask(std::uint64_t mask) override;
    // Never legal: abstract-method failures.
    KesSystemEventStreamPtr eventStreamUpdatedForContext(const KesContext *context) const override;
    KesSystemEventStreamPtr eventStreamUpdatedForPointerPosition(KesPoint3D position, const KesContext *context) const override;
    KesSystemEventStreamPtr eventStreamWithDelegate(const std::shared_ptr<KesSystemEventStreamDelegate> &delegate) const override;

    std::shared_ptr<KesSystemEventStreamDelegate> delegate() const { return m_delegate.lock(); }

    QString className() const override { return QStringLiteral("KesSingleEventStream"); }
    QString description() const override;

private:
    KesSystemEventPtr m_currentEvent;
    std::weak_ptr<KesSystemEventStreamDelegate> m_delegate;
};
