/*
 * Keeps the playhead tag's size and redraw marks in step with its inputs. Each setter returns
 * early on an equal value; a title or expected length goes through updateBoundsForTitleLength,
 * which resizes and marks the layer, while colours and the contents scale only mark it. Drawing
 * later reads the stored members and the current bounds.
 */
#include "timelines/core/gizmos/KesPlayheadCALayer.h"

#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>

namespace {

// Two missing colours are equal; rgba() is read only when both exist. A new object with the same
// rgba counts as equal, so the setters keep the earlier object.
bool sameColor(const KesArtColorPtr &a, const KesArtColorPtr &b)
{
    if (!a || !b) return a == b;
    return a->rgba() == b->rgba();
}

} // namespace

cg::Rect KesPlayheadCALayer::boundsForStringLength(std::size_t length)
{
    // Six characters give 5 × 6 + 17 = 47, which ties between 46 and 48 and goes up to 48, so the
    // width is 47.
    const double width = KesRoundToMultiple(5.0 * static_cast<double>(length) + 17, 2) - 1;
    return cg::Rect(0, 0, width, 23);
}

void KesPlayheadCALayer::setColor(const KesArtColorPtr &color)
{
    if (sameColor(color, m_color)) return;
    m_color = color;
    setNeedsDisplay();
}

void KesPlayheadCALayer::setTextColor(const KesArtColorPtr &color)
{
    if (sameColor(color, m_textColor)) return;
    m_textColor = color;
    setNeedsDisplay();
}

void KesPlayheadCALayer::setTitle(const QString &title)
{
    // QString compares null and empty strings as equal, so the null state is checked too.
    if (title == m_title && title.isNull() == m_title.isNull()) return;
    m_title = title;
    updateBoundsForTitleLength();
}

void KesPlayheadCALayer::setExpectedTitleLength(long length)
{
    if (length == m_expectedTitleLength) return;
    m_expectedTitleLength = length;
    updateBoundsForTitleLength();
}

void KesPlayheadCALayer::setContentsScale(double scale)
{
    if (KesEqual(scale, contentsScale())) return;
    ca::Layer::setContentsScale(scale);
    setNeedsDisplay();
}

void KesPlayheadCALayer::updateBoundsForTitleLength()
{
    // The title's size is at least 0, so a negative expected length loses here.
    const auto length = std::max<long>(m_title.size(), m_expectedTitleLength);
    setBounds(boundsForStringLength(static_cast<std::size_t>(std::max<long>(length, 0))));
    setNeedsDisplay();
}

std::optional<ca::Animation> KesPlayheadCALayer::actionForKey(const QString &key) const
{
    if (key == QLatin1String("frame") || key == QLatin1String("bounds") || key == QLatin1String("position") || key == QLatin1String("contents"))
        return std::nullopt;
    return ca::Layer::actionForKey(key);
}

bool KesPlayheadCALayer::needsDisplayForKey(const QString &key) const
{
    if (key == QLatin1String("color") || key == QLatin1String("textColor") || key == QLatin1String("title") ||
        key == QLatin1String("expectedTitleLength"))
        return true;
    return ca::Layer::needsDisplayForKey(key);
}

void KesPlayheadCALayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    // The engine's context already runs y down from the top edge.
    KesArtContext art(context, true);
    art.setRecorder(m_recorder);
    KesArtSheetEditor::drawPlayhead(art, bounds(), m_color, m_textColor, m_title);
    context.restoreGState();
}
