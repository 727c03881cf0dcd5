/*
 * Paints the ruler in two passes: first the background in the layer's own y-down coordinates, then
 * lines, ticks and labels in flipped coordinates. The visible interval sets the scale, and
 * together with the allowed interval it limits which ticks appear. Setters other than the one for
 * the visible interval only store, so they should be called before it.
 */
#include "timelines/core/gizmos/KesHookRulerCALayer.h"

#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"
#include "platform/text/CTAttributedString.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"

#include <algorithm>
#include <cmath>

KesHookRulerCALayer::KesHookRulerCALayer()
    : m_visibleInterval(KesTimeIntervalNull()), m_unitColor(KesArtSheetEditor::neutralColor()), m_markColor(KesArtSheetEditor::rulerLineColor())
{
    setAnchorPoint(cg::Point(0, 0));
    setZPosition(588);
}

// There is no comparison with the old interval, so setting the same one again still redraws and
// picks up colours or limits stored meanwhile.
void KesHookRulerCALayer::setVisibleInterval(KesTimeInterval interval)
{
    m_visibleInterval = interval;
    setNeedsDisplay();
}

std::optional<ca::Animation> KesHookRulerCALayer::actionForKey(const QString &key) const
{
    (void)key;
    return std::nullopt;
}

void KesHookRulerCALayer::drawInContext(cg::Context &context)
{
    const KesTimeInterval visible = m_visibleInterval;
    if (std::isnan(visible.min) || std::isnan(visible.max)) return;
    const double width = bounds().size.width, height = bounds().size.height;

    context.saveGState();
    {
        KesArtContext art(context, true);
        art.setRecorder(m_recorder);
        if (m_rulerBackgroundColor) {
            art.setFill(m_rulerBackgroundColor);
            art.fillRect(cg::Rect(0, 0, width, height));
        }
    }
    // Measured upwards from the bottom edge from here on.
    context.translateCTM(0, height);
    // With the translation above, y becomes height − y. At a height of 23, major ticks cover 16 to
    // 22, right under the top line at 22 to 23, and labels cover 6 to 19.
    context.scaleCTM(1, -1);
    KesArtContext art(context, false);
    art.setRecorder(m_recorder);
    if (m_rulerColor) {
        art.setFill(m_rulerColor);
        art.fillRect(cg::Rect(0, height - 1, width, 1));
        art.setFill(m_rulerColor->withAlpha(0.05));
        art.fillRect(cg::Rect(0, 0, width, 1));
    }

    const double zoom = frame().size.width / (visible.max - visible.min);
    const double major = KesGizmo_HookRuler::majorTickmarkModelDistanceForZoom(zoom);
    const double minor = KesGizmo_HookRuler::minorTickmarkModelDistanceForZoom(zoom);
    const KesTimeInterval allowed = m_allowedInterval;
    const double lower = std::isnan(allowed.min) ? visible.min : std::max(allowed.min, visible.min);
    // Rounding outwards to whole major steps covers the visible edges. With major 0.5, a lower
    // bound of 1.3 gives start 1.0 and an upper bound of 3.2 gives end 3.5, so majors run from 1.0
    // to 3.0.
    const double start = std::floor(lower / major) * major;
    const double end = std::isnan(allowed.max) ? NAN : std::ceil(std::min(visible.max, allowed.max) / major) * major;
    // A NaN end fails this comparison, as does the default allowed interval of 0 to 0.
    if (end > start) {
        // A hair above the logarithm keeps a power of ten from counting one digit too many.
        const auto digits = static_cast<unsigned long>(std::max(0.0, -std::floor(std::log10(major) + 1e-9)));
        const ct::FontRef font = ct::SemiboldSystemFontOfSize(10);
        ct::ParagraphStyle centred;
        centred.alignment = ct::TextAlignment::Center;
        const double minorLimitByAllowed = std::isnan(allowed.max) ? INFINITY : allowed.max;
        for (double value = start; end > value; value += major) {
            // x is negative for a major tick left of the visible minimum. At x = −18 the label box
            // still reaches to 7, so part of the label can show.
            const double x = std::round((value - visible.min) * zoom);
            art.setFill(tickmarkColor());
            art.fillRect(cg::Rect(x, height - 7, 1, 6));
            // Stops one minor step short of the next major tick: with major 1 and minor 0.1, the
            // ticks after 1 run from 1.1 to 1.9. The allowed maximum can cut that short.
            const double minorLimit = std::min(value + major - minor, minorLimitByAllowed);
            for (double m = value + minor; KesLessOrEqual(m, minorLimit); m += minor) {
                art.fillRect(cg::Rect(std::round((m - visible.min) * zoom), height - 4, 1, 3));
            }
            ct::AttributedString label(KesRulerStringFromAttributeValue(m_attributeKind, digits, value), font,
                                       valuesColor() ? std::optional<cg::RGBA>(valuesColor()->rgba()) : std::nullopt);
            label.addParagraphStyle(centred);
            const cg::Rect box(x - 25, 6, 50, 13);
            art.drawText(label, box, box);
        }
    }
    context.restoreGState();
}
