#pragma once
// The role every controller under the canvas plays for the document
// window: its view, the three zooms, the context it shows and the way its
// event streams go. The animation and transition timelines, the drivers
// editor and the empty placeholder adopt it; the window's controller
// reaches them only through it.

#include "editor/KesContext.h"
#include "editor/KesEditorForward.h"

#include <memory>

class KesTimelineInspectorController;
class QWidget;

class KesTimelineController {
public:
    virtual ~KesTimelineController() = default;
    virtual QWidget *view() = 0;
    virtual void zoomTimelineToFit() = 0;
    virtual void zoomTimelineIn() = 0;
    virtual void zoomTimelineOut() = 0;
    // Null while nothing is shown.
    virtual KesContextPtr context() const = 0;
    virtual void processEventStream(const KesSystemEventStreamPtr &stream) = 0;
    virtual std::shared_ptr<KesTimelineInspectorController> timelineInspectorController() const = 0;
    virtual void setTimelineInspectorController(const std::shared_ptr<KesTimelineInspectorController> &inspector) = 0;
};
using KesTimelineControllerPtr = std::shared_ptr<KesTimelineController>;
