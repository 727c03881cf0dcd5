#pragma once
// The stream of one pointer interaction. Its first event comes from the
// view; every following one is pulled from the application's event source
// in a modal wait (nextEventMatchingMask), in the run loop's event-tracking
// mode, so timers scheduled only for the default mode wait until the drag is
// over. A primary drag that stays within 2 model units of its press during
// the first 0.2 s is dropped, so that a click with a trembling hand is no
// drag. The handle hit when the interaction began stays attached to every
// following event.

#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"

class KesSystemEventStream : public KesSystemEventStreamProtocol {
public:
    // Within this distance (model units) and time (seconds) of the press a drag is dropped.
    static constexpr double dragThresholdDistance = 2.0;
    static constexpr double dragThresholdTime = 0.2;

    KesSystemEventStream(KesSystemEventPtr currentEvent, KesSystemEventOriginPtr origin, KesTransformerPtr transformer,
                         const std::shared_ptr<KesSystemEventStreamDelegate> &delegate,
                         const std::shared_ptr<KesSystemEventStreamOriginDelegate> &originDelegate);
    // A stream for a first event: the origin is the event's, no delegate.
    static std::shared_ptr<KesSystemEventStream> eventStreamWithCurrentEvent(
        KesSystemEventPtr event, KesTransformerPtr transformer, const std::shared_ptr<KesSystemEventStreamOriginDelegate> &originDelegate);

    KesSystemEventPtr currentEvent() const override { return m_currentEvent; }
    KesSystemEventPtr nextEventMatchingMask(std::uint64_t mask) override;
    // The delegate is told it waits, then `whileWaiting` runs, then the source is read.
    KesSystemEventPtr nextEventMatchingMask(std::uint64_t mask, const std::function<void()> &whileWaiting) override;
    KesSystemEventStreamPtr eventStreamUpdatedForContext(const KesContext *context) const override;
    KesSystemEventStreamPtr eventStreamUpdatedForPointerPosition(KesPoint3D position, const KesContext *context) const override;
    KesSystemEventStreamPtr eventStreamWithDelegate(const std::shared_ptr<KesSystemEventStreamDelegate> &delegate) const override;

    const KesTransformerPtr &transformer() const { return m_transformer; }
    const KesSystemEventOriginPtr &origin() const { return m_origin; }
    std::shared_ptr<KesSystemEventStreamDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<KesSystemEventStreamOriginDelegate> originDelegate() const { return m_originDelegate.lock(); }
    // The last primary press this stream saw: the run loop's time (0 when
    // none) and its model position ((0, 0, 0) when none).
    double lastPointerDownTime() const { return m_lastPointerDownTime; }
    KesPoint3D lastPointerDownPosition() const { return m_lastPointerDownPosition; }

    QString className() const override { return QStringLiteral("KesSystemEventStream"); }
    QString description() const override;

private:
    KesSystemEventPtr m_currentEvent;
    KesTransformerPtr m_transformer;
    KesSystemEventOriginPtr m_origin;
    std::weak_ptr<KesSystemEventStreamOriginDelegate> m_originDelegate;
    std::weak_ptr<KesSystemEventStreamDelegate> m_delegate;
    double m_lastPointerDownTime = 0;
    KesPoint3D m_lastPointerDownPosition{0, 0, 0};
};

// The multi-line description of a stream's current event, "<event?>" without one.
QString KesEventStreamDescription(const KesSystemEventStreamProtocol *stream);
