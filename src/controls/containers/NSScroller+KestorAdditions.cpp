/*
 * Swaps a scroll bar's style for a proxy that strips every sub-control but the slider from the
 * paint option. A dynamic property on the scroll bar records the swap, so hiding the track twice
 * installs one style.
 */
#include "controls/containers/NSScroller+KestorAdditions.h"

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>

namespace {

// Draws a scroll bar's knob only.
class KesKnobOnlyStyle final : public QProxyStyle {
public:
    KesKnobOnlyStyle() : QProxyStyle(nullptr) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const override
    {
        if (control == CC_ScrollBar) {
            if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
                // The option arrives const and shared with the caller, so the sub-controls are
                // narrowed on a copy.
                QStyleOptionSlider knobOnly = *slider;
                knobOnly.subControls = SC_ScrollBarSlider;
                QProxyStyle::drawComplexControl(control, &knobOnly, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

const char *const kesHidesKnobSlot = "kesHidesKnobSlot";

} // namespace

void KesScrollerHideKnobSlot(QScrollBar *scroller)
{
    if (!scroller || KesScrollerHidesKnobSlot(scroller)) return;
    auto *style = new KesKnobOnlyStyle();
    // QWidget::setStyle() takes no ownership; as a child, the style is deleted with its scroll
    // bar.
    style->setParent(scroller);
    scroller->setStyle(style);
    scroller->setProperty(kesHidesKnobSlot, true);
    scroller->update();
}

bool KesScrollerHidesKnobSlot(const QScrollBar *scroller) { return scroller && scroller->property(kesHidesKnobSlot).toBool(); }
