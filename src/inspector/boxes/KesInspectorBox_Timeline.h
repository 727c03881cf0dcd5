#pragma once
// The playhead and the animation's length of the edited scene (section
// "scene_timeline"), for one selected scene whose edited scene has an
// animation: a slider and a field for the playhead time, which send the
// time of the named scene (no undo step), and a field for the duration,
// which changes the length of the scene's animation. The slider spans 0 to
// the animation's end (0 to 5 seconds for an instant animation).

#include "inspector/KesInspectorBox.h"

#include <QtCore/QPointer>

class KesAttributeTextField;
#include "controls/transport/KesSliderTimeline.h"

class KesInspectorBox_Timeline : public KesInspectorBox {
public:
    KesInspectorBox_Timeline();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Timeline)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isCompatibleWithMultiselection() const override { return false; }
    void setContext(const KesContextPtr &context) override;
    void timeDidChange(double time);
    void durationChanged(double duration);

    KesSliderTimeline *timeSlider() const { return m_timeSlider; }
    KesAttributeTextField *timeField() const { return m_timeField; }
    KesAttributeTextField *durationField() const { return m_durationField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSliderTimeline> m_timeSlider;
    QPointer<KesAttributeTextField> m_timeField;
    QPointer<KesAttributeTextField> m_durationField;
};
