#pragma once
// The time of the fill's (or stroke's) manual videos: a field and a slider
// bound to "binder.fill_videoTime" (or "binder.stroke_videoTime"), the
// field showing a mixed value in the multiple-value colour and font. Shown
// for a layer, or a scene through its root layer, whose side is visible
// with a manual video.

#include "inspector/KesInspectorBox.h"

#include <QtCore/QPointer>

class KesAttributeTextField;
#include "controls/transport/KesSlider.h"

class KesInspectorBox_VideoManual : public KesInspectorBox {
public:
    explicit KesInspectorBox_VideoManual(bool isFill) : m_isFill(isFill) {}
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_VideoManual)

    bool isFill() const { return m_isFill; }
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    KesAttributeTextField *timeTextField() const { return m_timeTextField; }
    KesSlider *timeSlider() const { return m_timeSlider; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    const bool m_isFill;
    QPointer<KesAttributeTextField> m_timeTextField;
    QPointer<KesSlider> m_timeSlider;
};
