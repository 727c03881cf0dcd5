#pragma once
// What the area under the canvas shows when no timeline applies: a message
// on the window's background colour ("Select a scene to edit animations
// inside the scene." and its siblings). It has no context and ignores zoom
// requests and event streams.

#include "controls/containers/KesViewController.h"
#include "timelines/controllers/KesTimelineController.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QLabel;

class KesEmptyTimelinesController final : public KesViewController, public KesTimelineController {
public:
    static std::shared_ptr<KesEmptyTimelinesController> timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute);
    ~KesEmptyTimelinesController() override;

    QString nibName() const { return QStringLiteral("KesEmptyTimelines"); }
    void setup() { view(); }
    const QString &message() const { return m_message; }
    void setMessage(const QString &message);
    QLabel *messageLabel() const;

    QWidget *view() override { return KesViewController::view(); }
    void zoomTimelineToFit() override {}
    void zoomTimelineIn() override {}
    void zoomTimelineOut() override {}
    KesContextPtr context() const override { return nullptr; }
    void processEventStream(const KesSystemEventStreamPtr &) override {}
    std::shared_ptr<KesTimelineInspectorController> timelineInspectorController() const override { return m_timelineInspectorController.lock(); }
    void setTimelineInspectorController(const std::shared_ptr<KesTimelineInspectorController> &inspector) override
    {
        m_timelineInspectorController = inspector;
    }

protected:
    QWidget *loadView() override;

private:
    KesEmptyTimelinesController() = default;
    std::weak_ptr<KesTimelineInspectorController> m_timelineInspectorController;
    QString m_message;
    QPointer<QLabel> m_messageLabel;
};
