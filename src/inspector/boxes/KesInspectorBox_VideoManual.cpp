/*
 * Lets the user set the time of manual videos through a number field and a slider that share one
 * attribute. Both are bound when the view is built, so the box needs no setContext or action of
 * its own.
 */
#include "inspector/boxes/KesInspectorBox_VideoManual.h"

#include "controls/core/KesValueTransformers.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/transport/KesSlider.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorVideos.h"
#include "styles/KesPaintVideo.h"

bool KesInspectorBox_VideoManual::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return KesInspectorVideos::showsVideoOfKind(object, m_isFill, KesVideoKind_Manual);
}

KesInspectorBoxView *KesInspectorBox_VideoManual::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    const QString attribute = KesInspectorVideos::attributeName(m_isFill, QStringLiteral("videoTime"));
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    // Only a lower bound is set on the formatter here, whereas the slider below runs from 0 to 10.
    formatter->setMinimum(0.0);
    m_timeTextField = field(view, cg::Rect(5, 5, 60, 40), QStringLiteral("Time"), *this, attribute, formatter);
    m_timeSlider = new KesSlider(view);
    // Starting at 70 with a width of boxWidth - 75, the slider ends 5 short of the right edge.
    m_timeSlider->setFrame(cg::Rect(70, 12, boxWidth - 75, 25));
    m_timeSlider->setMinValue(0);
    m_timeSlider->setMaxValue(10);
    m_timeSlider->bind(NSValueBinding, this, QStringLiteral("binder.") + attribute, kes::kestor_defaultBindingOptions()->mutableCopy());
    return view;
}
