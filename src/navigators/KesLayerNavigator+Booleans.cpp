// The selected shapes merged into one bezier layer by intersection, union or
// difference, and the bold and italic faces of the selected text layers.
// The back-most shape is the base: its name, place and styles survive and
// every other shape is folded into it in stacking order. An operation whose
// result is empty, or that the path package cannot compute, leaves every
// shape as it was.

#include "navigators/KesLayerNavigator.h"

#include "foundation/KesTriState.h"
#include "model/KesScene.h"
#include "navigators/KesPathOperations.h"
#include "paths/KesPath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"
#include "styles/KesText.h"
#include "values/KesFontFace.h"
#include "values/KesString.h"

#include <algorithm>

namespace {

// Both operands are read by the winding rule, which is why performBooleanOperation passes each
// path through asFilled before it gets here. The first argument is the result so far, the second
// the next shape up.
cg::PathRef intersectionOf(const cg::PathRef &a, const cg::PathRef &b)
{
    return KesPathOperations::intersection(a, cg::FillRule::Winding, b, cg::FillRule::Winding);
}
// The order of the operands matters here: a is what is left of the base and b is cut out of it, so
// swapping them would change the result.
cg::PathRef differenceOf(const cg::PathRef &a, const cg::PathRef &b)
{
    return KesPathOperations::difference(a, cg::FillRule::Winding, b, cg::FillRule::Winding);
}
cg::PathRef unionOf(const cg::PathRef &a, const cg::PathRef &b) { return KesPathOperations::unionOf(a, cg::FillRule::Winding, b, cg::FillRule::Winding); }

// The operations read their operands by the non-zero rule; a shape filled
// by the even-odd rule is handed over as the area it shows.
cg::PathRef asFilled(const cg::PathRef &path, const KesLayer &layer)
{
    // A null path is handed back as it is, so the caller has to check for it. The geometry is read
    // without a check, so the layer must have one.
    if (!path || layer.geometry()->windingRule() != KesWindingRule_EvenOdd) return path;
    int subpaths = 0;
    // Each contour starts with a move, so this counts contours. A ring drawn as two contours
    // counts 2 and is converted; a single outline counts 1 and passes through unchanged.
    for (const cg::PathElement &element : path->elements()) subpaths += element.type == cg::PathElementType::MoveToPoint;
    return subpaths > 1 ? KesPathOperations::ruleFree(path, cg::FillRule::EvenOdd) : path;
}

// The font identifier the layer's text shows in the context; a null string without one.
QString fontIdentifier(const KesLayer &layer, const KesNavigatorContext &context)
{
    // The null string means "no font to work on": transformFontsOfSelectedLayersInContext leaves
    // such a layer alone.
    if (!layer.text()) return QString();
    const auto name = kes_cast<KesString>(layer.valueForAttribute(QStringLiteral("fontName"), context));
    return name ? name->value() : QString();
}

} // namespace

// ---- boolean operations

KesObjectPtr KesLayerNavigator::intersectionOnSelectionInContext(const KesNavigatorContext &context) const
{
    return performBooleanOperation(intersectionOf, context);
}

KesObjectPtr KesLayerNavigator::differenceOnSelectionInContext(const KesNavigatorContext &context) const
{
    return performBooleanOperation(differenceOf, context);
}

KesObjectPtr KesLayerNavigator::unionOnSelectionInContext(const KesNavigatorContext &context) const
{
    const KesLayerArray &selection = m_layer->selectedSublayers();
    // One visibly filled shape is enough to choose the real union for the whole selection;
    // selected layers of kinds that take no part in booleans have no say.
    const bool filled = std::any_of(selection.begin(), selection.end(), [](const KesLayerPtr &layer) {
        return KesLayerKindSupportsBooleanOperations(layer->kind()) && layer->fill() && layer->fill()->isVisible();
    });
    // Outlines without a fill keep their own contours.
    return filled ? performBooleanOperation(unionOf, context) : performBooleanOperation(KesPathOperations::append, context);
}

// Folds the shapes from the back forwards, with the first one as the starting value. For a
// difference over A, B and C this gives (A - B) - C. A single shape skips the loop and is simply
// converted to a bezier layer with its own path.
KesObjectPtr KesLayerNavigator::performBooleanOperation(const KesPathOperation &operation, const KesNavigatorContext &context) const
{
    assertContext(context);
    KesLayerArray shapes;
    // Selected layers of other kinds are not operands. They stay among the sublayers but lose
    // their selection at the end.
    for (const KesLayerPtr &layer : m_layer->orderedSelectedSublayers())
        if (KesLayerKindSupportsBooleanOperations(layer->kind())) shapes.push_back(layer);
    if (shapes.empty()) return replaceWith(m_layer);

    const KesLayerPtr &base = shapes.front();
    // The base supplies the coordinates for the whole fold: its own path comes first, and each
    // later shape is projected onto the base before it is combined.
    cg::PathRef accumulated = asFilled(base->pathForConversionApplyingAnchor(true, context), *base);
    for (auto operand = shapes.begin() + 1; operand != shapes.end(); ++operand) {
        accumulated = operation(accumulated, asFilled((*operand)->projectionOnSiblingLayer(*base, context), **operand));
        // One failed step gives up the whole operation. Nothing has been replaced yet, so the
        // partial result is just dropped.
        if (!accumulated) return replaceWith(m_layer);
    }
    // With a single shape the check inside the loop never ran, so a base without a path is caught
    // here.
    const KesPathPtr path = accumulated ? KesPath::pathFromCGPath(accumulated) : nullptr;
    // An intersection of shapes that do not touch, for example, leaves no contours. Going on would
    // put an empty layer in place of the shapes.
    if (!path || path->contours().empty()) return replaceWith(m_layer);

    const KesLayerPtr merged = base->convertingToBezierWithPath(path, context);
    KesLayerArray sublayers;
    for (const KesLayerPtr &sublayer : m_layer->sublayers()) {
        // Layers are matched by pointer, so the shapes must be the very objects held in the
        // sublayers. With sublayers A, B, T, C and shapes A, B, C, the result is the merged layer
        // followed by T.
        if (sublayer == base) sublayers.push_back(merged);
        else if (std::find(shapes.begin(), shapes.end(), sublayer) == shapes.end()) sublayers.push_back(sublayer);
    }
    // The sublayers are replaced before the selection, so that the merged layer is already in the
    // list when it becomes the only selected one.
    return replaceWith(m_layer->replacingSublayers(sublayers)->replacingSelectedSublayers({merged}, nullptr));
}

// ---- fonts

long KesLayerNavigator::hasSelectionBoldFontInContext(const KesNavigatorContext &context) const
{
    // Stays None when no selected layer has text, which the toggle treats like Off.
    KesTriState state = KesTriState_None;
    for (const KesLayerPtr &layer : m_layer->selectedSublayers()) {
        if (!layer->text()) continue;
        state = KesTriStateMerge(state, KesFontFace::faceWithIdentifier(fontIdentifier(*layer, context))->isBold() ? KesTriState_On : KesTriState_Off);
    }
    return state;
}

long KesLayerNavigator::hasSelectionItalicFontInContext(const KesNavigatorContext &context) const
{
    KesTriState state = KesTriState_None;
    for (const KesLayerPtr &layer : m_layer->selectedSublayers()) {
        if (!layer->text()) continue;
        state = KesTriStateMerge(state, KesFontFace::faceWithIdentifier(fontIdentifier(*layer, context))->isItalic() ? KesTriState_On : KesTriState_Off);
    }
    return state;
}

KesObjectPtr KesLayerNavigator::setBoldFont(bool bold, const KesNavigatorContext &context) const
{
    return transformFontsOfSelectedLayersInContext(
        context, [bold](const QString &identifier) { return KesFontFace::faceWithIdentifier(identifier)->convertingToBold(bold)->identifier(); });
}

KesObjectPtr KesLayerNavigator::setItalicFont(bool italic, const KesNavigatorContext &context) const
{
    return transformFontsOfSelectedLayersInContext(
        context, [italic](const QString &identifier) { return KesFontFace::faceWithIdentifier(identifier)->convertingToItalic(italic)->identifier(); });
}

KesObjectPtr KesLayerNavigator::transformFontsOfSelectedLayersInContext(const KesNavigatorContext &context,
                                                                         const std::function<QString(const QString &identifier)> &map) const
{
    return replaceSelectedSublayersByMapping([&](const KesLayerPtr &layer, const KesLayerPtr &) {
        const QString current = fontIdentifier(*layer, context);
        // Layers without text, or without a font name in this context, go back unchanged, so a
        // mixed selection can be handed over whole.
        if (current.isNull()) return layer;
        QString next = map(current);
        // When the conversion gives no identifier, the present font is kept rather than writing a
        // null name.
        if (next.isNull()) next = current;
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(KesString::stringWithValue(next), QStringLiteral("fontName"));
        return layer->adjustingAttributes(changes, context);
    });
}

KesObjectPtr KesLayerNavigator::toggleBoldFontOnSelectionInContext(const KesNavigatorContext &context) const
{
    // Only a merged state of On turns bold off; every other state turns it on for all the selected
    // text layers.
    return setBoldFont(hasSelectionBoldFontInContext(context) != KesTriState_On, context);
}

KesObjectPtr KesLayerNavigator::toggleItalicFontOnSelectionInContext(const KesNavigatorContext &context) const
{
    // Follows the same rule as the bold toggle: anything but On sets italic.
    return setItalicFont(hasSelectionItalicFontInContext(context) != KesTriState_On, context);
}
