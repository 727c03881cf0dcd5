#pragma once
// The narrow panel beside the animation and transition timelines that edits
// the timing of what is selected there: the start and duration of a bar or
// of the selected segments (the time-interval box), the time of the
// selected keyframes (the time box) and the segments' easing (the embedded
// timing-function editor). Each box shows only while one kind of handle
// gives its field; the boxes stack from the top in that order. The fields
// bind to "startTime", "duration" and "time" (with "__MULTI" for mixed
// values) and every edit leaves as one command 106 through the timeline
// controller, continuous while a control tracks. After an easing edit the
// document's labelled custom curves join the user's saved ones, once per
// model object. Main thread only.

#include "controls/containers/KesViewController.h"
#include "editors/KesTimingFunctionEditorController.h"
#include "foundation/NSKeyValueBinding+Kestor.h"

#include "timelines/core/selection/KesTimelineInspectorSelection.h"

#include <QtCore/QPointer>

class KesAttributeTextField;
class KesTimelineController;
class KesTimelineInspectorBackgroundView;
class KesModel;

class KesTimelineInspectorController final : public KesViewController,
                                             public KesTimingFunctionEditorDelegate,
                                             public KesBindingDelegate,
                                             public KesKeyValueCoding,
                                             public std::enable_shared_from_this<KesTimelineInspectorController> {
public:
    static std::shared_ptr<KesTimelineInspectorController> make();
    ~KesTimelineInspectorController() override;

    // Makes the timing-function editor and takes its view as the third box.
    void setup();
    std::shared_ptr<KesTimelineController> timelineController() const { return m_timelineController.lock(); }
    void setTimelineController(const std::shared_ptr<KesTimelineController> &controller) { m_timelineController = controller; }

    const std::vector<KesInterfacePtr> &gizmos() const { return m_gizmos; }
    // Nothing happens for the same handles.
    void setGizmos(const std::vector<KesInterfacePtr> &gizmos);
    void updateUI();
    void storeAllCustomTimingFunctionsFromModel();

    const KesTimelineInspectorSelection &selection() const { return m_selection; }
    bool producesContinuousEvents() const { return m_producesContinuousEvents; }
    bool needsStoringCustomTimingFunctionsOnNextUpdate() const { return m_needsStoring; }
    QWidget *timeIntervalBox() const { return m_timeIntervalBox; }
    QWidget *timeBox() const { return m_timeBox; }
    QWidget *timingFunctionBox() const { return m_timingFunctionBox; }
    KesAttributeTextField *startTimeField() const;
    KesAttributeTextField *durationField() const;
    KesAttributeTextField *timeField() const;
    const std::shared_ptr<KesTimingFunctionEditorController> &timingFunctionEditorController() const { return m_editor; }
    KesTimelineInspectorBackgroundView *backgroundView() const;

    // ---- the boxes' bindings
    KesObjectPtr valueForKey(const QString &key) const override;
    void setValueForKey(const KesObjectPtr &value, const QString &key) override;
    // Bound fields and observers hear "time", "startTime", "duration" and their "__MULTI" keys change.
    void setChangeObserver(std::function<void(const QString &key)> observer) { m_changeObserver = std::move(observer); }

    // ---- tracking of the boxes' controls
    void controlDidBeginTracking(KesBindable *control) override;
    void controlDidEndTracking(KesBindable *control) override;
    void beginContinuousEvents();
    void endContinuousEvents();

    void timingFunctionEditorDidChangeFunction(KesTimingFunctionEditorController &editor, const KesTimingFunctionPtr &function) override;

protected:
    QWidget *loadView() override;

private:
    KesTimelineInspectorController() = default;
    void sendAttribute(const QString &name, const KesObjectPtr &value, bool continuous);
    void postChange(const QString &key);

    bool m_producesContinuousEvents = false;
    bool m_needsStoring = false;
    std::vector<KesInterfacePtr> m_gizmos;
    std::weak_ptr<KesTimelineController> m_timelineController;
    KesTimelineInspectorSelection m_selection;
    bool m_hasShownSelection = false; // updateUI has run once
    std::shared_ptr<KesTimingFunctionEditorController> m_editor;
    std::shared_ptr<const KesModel> m_lastModelWhichStoredCustomTimingFunctions;
    QPointer<QWidget> m_timeIntervalBox, m_timeBox, m_timingFunctionBox;
    QPointer<KesAttributeTextField> m_startField, m_durationField, m_timeField;
    std::function<void(const QString &)> m_changeObserver;
};
using KesTimelineInspectorControllerPtr = std::shared_ptr<KesTimelineInspectorController>;
