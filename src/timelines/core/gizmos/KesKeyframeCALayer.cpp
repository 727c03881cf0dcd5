/*
 * Draws a keyframe's mark in a form chosen by the type of its value: a text tag for numbers, a
 * swatch for colours, gradients and shadows, and a plain mark otherwise. Setting the value fixes
 * the layer's size and requests a redraw, and drawing then switches on the same types. The two
 * switches must stay in step, or a mark is painted into bounds meant for another form.
 */
#include "timelines/core/gizmos/KesKeyframeCALayer.h"

#include "artwork/KesArtGradient.h"
#include "artwork/KesArtSheetEditor.h"
#include "platform/graphics/CGContext.h"
#include "timelines/core/gizmos/KesPlayheadCALayer.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

namespace {

KesArtColorPtr artColorOf(const KesColorPtr &color)
{
    if (!color) return nullptr;
    const WDMRGB rgb = color->rgb();
    return KesArtColor::colorWithRGBA(rgb.red, rgb.green, rgb.blue, color->alpha());
}

KesArtGradientPtr artGradientOf(const KesGradient &gradient)
{
    std::vector<KesArtGradient::Stop> stops;
    for (std::size_t i = 0; i < gradient.colors().size(); ++i) {
        // A colour without a matching location lands at 0: with three colours and two locations,
        // the third stop sits at 0.
        const double location = i < gradient.locations().size() ? gradient.locations()[i]->doubleValue() : 0;
        stops.push_back({artColorOf(gradient.colors()[i]), location});
    }
    return KesArtGradient::gradientWithStops(std::move(stops));
}

} // namespace

// Used for both measuring and drawing, so the tag's width always fits the text painted in it.
// Anything but a number gives an empty string.
QString KesKeyframeCALayer::numberText(const KesValuePtr &value, KesAttributeKind kind)
{
    const auto *number = dynamic_cast<const KesNumber *>(value.get());
    return number ? KesAttributeStringFromValue(kind, number->doubleValue()) : QString();
}

cg::Rect KesKeyframeCALayer::boundsForValue(const KesValuePtr &value, KesAttributeKind kind)
{
    // A null value is switched on as type 0 instead of being dereferenced.
    switch (value ? value->type() : static_cast<KesType>(0)) {
    case KesTypeNumber: {
        const cg::Rect tag = KesPlayheadCALayer::boundsForStringLength(static_cast<std::size_t>(numberText(value, kind).size()));
        return cg::Rect(0, 0, tag.size.width + 4, tag.size.height);
    }
    case KesTypeColor:
    case KesTypeGradient:
    case KesTypeShadow: return cg::Rect(0, 0, 19, 23);
    default: return cg::Rect(0, 0, 11, 11);
    }
}

void KesKeyframeCALayer::setValue(const KesValuePtr &value, KesAttributeKind kind)
{
    // Values are compared by pointer, so an equal value in a new object still redraws. The flag
    // lets a first call with null through, which would otherwise match the initial state and leave
    // the bounds unset.
    if (m_hasValue && value == m_value && kind == m_attributeKind) return;
    m_hasValue = true;
    m_value = value;
    m_attributeKind = kind;
    setBounds(boundsForValue(value, kind));
    setNeedsDisplay();
}

void KesKeyframeCALayer::setFillColor(const KesArtColorPtr &color)
{
    // Colours are compared by components, so a new object of the same colour costs no redraw. A
    // change to or from null does redraw.
    if (color && m_fillColor && color->rgba() == m_fillColor->rgba()) return;
    if (!color && !m_fillColor) return;
    m_fillColor = color;
    setNeedsDisplay();
}

void KesKeyframeCALayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    // The engine's context already runs y down from the top edge.
    KesArtContext art(context, true);
    art.setRecorder(m_recorder);
    const cg::Rect frame = bounds();
    switch (m_value ? m_value->type() : static_cast<KesType>(0)) {
    case KesTypeNumber:
        KesArtSheetEditor::drawKeyframeNumeric(art, frame, KesArtSheetEditor::darkNeutralColor(), m_fillColor, numberText(m_value, m_attributeKind));
        break;
    case KesTypeColor: KesArtSheetEditor::drawKeyframeColor(art, m_fillColor, artColorOf(std::dynamic_pointer_cast<const KesColor>(m_value))); break;
    case KesTypeGradient:
        KesArtSheetEditor::drawKeyframeGradient(art, m_fillColor, artGradientOf(static_cast<const KesGradient &>(*m_value)));
        break;
    case KesTypeShadow:
        // A shadow is represented by its colour alone.
        KesArtSheetEditor::drawKeyframeColor(art, m_fillColor, artColorOf(static_cast<const KesShadow &>(*m_value).color()));
        break;
    // The negative inset enlarges the 11 by 11 bounds to 19 by 19 with its origin at (−4, −4), so
    // the rectangle handed over extends beyond the layer's bounds.
    default: KesArtSheetEditor::drawKeyframe(art, frame.insetBy(-4, -4), m_fillColor); break;
    }
    context.restoreGState();
}
