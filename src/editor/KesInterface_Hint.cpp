/*
 * Produces the bubble that tells the user which clicks and modifier keys apply, with the keys now
 * held shown in another colour. A factory for each situation composes a text in which ** marks
 * emphasis and passes it to hintWithMessage. The constructor turns that text into coloured runs
 * and measures it once; layerInContext later lays out a layer from the stored text and size. A
 * change of modifier keys or snap settings therefore calls for a new hint, which can take over the
 * previous hint's layer.
 */
#include "editor/KesInterface_Hint.h"

#include "editor/KesContext.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesMath.h"
#include "platform/core/KesFormat.h"
#include "platform/layers/CAAnimation.h"
#include "platform/layers/CALayer.h"

#include <QtCore/QStringList>

#include <limits>
#include <typeinfo>

namespace {

// One bit for each key, so they combine in a mask: Shift with Option is 0x20000 | 0x80000 =
// 0xA0000.
constexpr std::uint64_t shiftKey = 0x20000, controlKey = 0x40000, optionKey = 0x80000, commandKey = 0x100000;
// Bits of the snap settings mask: 3 has both on, 0 neither.
constexpr std::uint64_t snapToGuides = 1, snapToPixelGrid = 2;

const ct::FontRef &hintFont()
{
    // Resolved on first use and then shared by all hints. The system font steps in when the named
    // one cannot be created.
    static const ct::FontRef font = [] {
        ct::FontRef f = ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12);
        return f ? f : ct::Font::createSystemFont(12);
    }();
    return font;
}

cg::RGBA rgba(const cg::Color &color)
{
    double c[4];
    ca::ColorGetSRGB(color, c);
    return {c[0], c[1], c[2], c[3]};
}

// The keys are named as this machine's keyboard prints them: the command
// key is Ctrl, the option key Alt and the control key Meta.
bool isPressedKeyName(const QString &piece, std::uint64_t keys)
{
    // The comparison is exact and case-sensitive, so a key is recognised only when its name stands
    // alone between the ** markers.
    return (piece == QLatin1String("Shift") && (keys & shiftKey)) || (piece == QLatin1String("Alt") && (keys & optionKey)) ||
           (piece == QLatin1String("Ctrl") && (keys & commandKey)) || (piece == QLatin1String("Meta") && (keys & controlKey));
}

// Words the opposite of the current setting: with snapSettings 1, the guides bit gives "ignore"
// and the pixel grid bit gives "snap to".
QString ignoreOrSnap(std::uint64_t snapSettings, std::uint64_t bit)
{
    return (snapSettings & bit) ? QStringLiteral("ignore") : QStringLiteral("snap to");
}

// Each known symmetry value leaves out one of the three lines: 1 drops the break line, 2 the
// smooth line and 3 the symmetric line. Any other value keeps all three.
QStringList symmetryLines(long symmetry)
{
    const QString breakLine = QStringLiteral("Press **Ctrl** to break handle symmetry.");
    const QString symmetric = QStringLiteral("Press **Alt** to make handles symmetric.");
    const QString smooth = QStringLiteral("Press **Meta** to make handles connect smoothly.");
    switch (symmetry) {
    case 1: return {symmetric, smooth};
    case 2: return {breakLine, symmetric};
    case 3: return {breakLine, smooth};
    default: return {breakLine, symmetric, smooth};
    }
}

} // namespace

// Splitting at ** puts the emphasised text at the odd indexes. "Hold **Alt** to duplicate." gives
// "Hold ", "Alt" and " to duplicate."; piece 1 takes the bright colour, or the selection colour if
// modifierKeys contains the option bit.
KesInterface_Hint::KesInterface_Hint(Key, const QString &message, std::uint64_t modifierKeys) : m_modifierKeys(modifierKeys)
{
    const cg::RGBA plain = rgba(KesEditorPalette::neutralColor());
    const cg::RGBA emphasis = rgba(KesEditorPalette::brightNeutralColor());
    const cg::RGBA pressed = rgba(KesEditorPalette::selectionColor());
    const QStringList pieces = message.split(QStringLiteral("**"));
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces[i];
        const bool emphasised = i % 2 == 1;
        const cg::RGBA colour = !emphasised ? plain : isPressedKeyName(piece, modifierKeys) ? pressed : emphasis;
        // Empty pieces arise from a leading ** or from ****. They add no run but still count in i,
        // which keeps the odd and even pieces in step.
        if (!piece.isEmpty()) m_attributedMessage.appendString(piece, hintFont(), colour);
    }
    // Has to follow the loop, as it measures the finished text.
    const cg::Size size = frameSizeForAttributedString(m_attributedMessage);
    m_attributedMessageSize = cg::Size(KesCeil(size.width), KesCeil(size.height));
}

KesInterface_HintPtr KesInterface_Hint::hintWithMessage(const QString &message) { return hintWithMessage(message, 0); }

KesInterface_HintPtr KesInterface_Hint::hintWithMessage(const QString &message, std::uint64_t modifierKeys)
{
    return std::make_shared<const KesInterface_Hint>(Key{}, message, modifierKeys);
}

cg::Size KesInterface_Hint::frameSizeForAttributedString(const ct::AttributedString &string)
{
    const double width = ct::AttributedStringBoundingSize(string, std::numeric_limits<double>::infinity()).width;
    double height = 0;
    for (const ct::AttributedLine &line : ct::AttributedStringLayout(string, width)) height += line.height;
    return cg::Size(KesCeil(width), KesCeil(height));
}

// ---- the situations

KesInterface_HintPtr KesInterface_Hint::hintForMoveSceneWithSelectedSceneCount(long count, std::uint64_t keys)
{
    // A count of 0 or 1 gives "scene", 2 or more "scenes".
    return hintWithMessage(KesFormat("Hold **Alt** to duplicate the scene%@.", count >= 2 ? QStringLiteral("s") : QString()), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForResizeSceneWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Shift** to maintain scene aspect ratio.\nHold **Alt** to resize from center."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForRotateLayerWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Shift** to limit rotation to multiples of **45°**."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForResizeLayerWithSnapSettings(std::uint64_t snap, std::uint64_t keys)
{
    return hintWithMessage(KesFormat("Hold **Shift** to maintain aspect ratio.\nHold **Alt** to resize from center.\nHold **Ctrl** to %@ "
                                     "guides.\nHold **Meta** to %@ to pixel grid.",
                                     ignoreOrSnap(snap, snapToGuides), ignoreOrSnap(snap, snapToPixelGrid)),
                           keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForMoveLayerWithSnapSettings(std::uint64_t snap, std::uint64_t keys)
{
    // With snap 1 the last two lines read "to ignore guides" and "to snap to pixel grid".
    return hintWithMessage(KesFormat("Hold **Alt** to duplicate.\nHold **Shift** to move along axes.\nHold **Ctrl** to %@ guides.\nHold "
                                     "**Meta** to %@ pixel grid.",
                                     ignoreOrSnap(snap, snapToGuides), ignoreOrSnap(snap, snapToPixelGrid)),
                           keys);
}

// The emphasised words here are gestures rather than key names, so no modifier state is needed.
KesInterface_HintPtr KesInterface_Hint::hintForTimingFunction() { return hintWithMessage(QStringLiteral("**Double-click** to insert a new keyframe.")); }
KesInterface_HintPtr KesInterface_Hint::hintForKeyframe() { return hintWithMessage(QStringLiteral("**Double-click** to edit keyframe value.")); }
KesInterface_HintPtr KesInterface_Hint::hintForTimeline() { return hintWithMessage(QStringLiteral("**Double-click** to insert a new keyframe.")); }

KesInterface_HintPtr KesInterface_Hint::hintForAddEvent()
{
    return hintWithMessage(
        QStringLiteral("**Click** or **Drag** to add a new event, such as transition to another scene or command to another symbol."));
}

KesInterface_HintPtr KesInterface_Hint::hintForAddEventDuringDragging()
{
    // The line breaks inside the last sentence keep the bubble narrow, since its width follows the
    // longest line.
    return hintWithMessage(QStringLiteral("**Drag** over scene to add transition to that scene.\n**Drag** over symbol to send command to that "
                                          "symbol.\n**Drag** over enclosing symbol placeholder on top\nof the workspace to send notification "
                                          "to enclosing symbol."));
}

KesInterface_HintPtr KesInterface_Hint::hintForAddEventDuringWaitingForClick()
{
    return hintWithMessage(QStringLiteral("**Click** on scene to add transition to that scene.\n**Click** on symbol to send command to that "
                                          "symbol.\n**Click** on enclosing symbol placeholder on top\nof the workspace to send notification "
                                          "to enclosing symbol."));
}

KesInterface_HintPtr KesInterface_Hint::hintForHome() { return hintWithMessage(QStringLiteral("**Click** or **Drag** to change home scene.")); }
KesInterface_HintPtr KesInterface_Hint::hintForCable() { return hintWithMessage(QStringLiteral("**Double-click** to edit transition.")); }

KesInterface_HintPtr KesInterface_Hint::hintForEditingBezierWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Alt** to draw a new contour."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForAppendingBezierControlPointrWithModifierKeys(std::uint64_t keys)
{
    // No snap settings are passed in, so the guides line has fixed wording.
    return hintWithMessage(QStringLiteral("Hold **Shift** to limit position to 8 directions.\nHold **Ctrl** to ignore guides."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForBezierHandleWhenAddingPointWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Shift** to limit direction of handle."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForEditingBezierSegmentWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Shift** to limit direction of handle."), keys);
}

// The Shift and Meta lines are always present; the guides line needs controlPoint and the symmetry
// lines need singleHandle. With snap 2, symmetry 1, singleHandle true and controlPoint false there
// are four lines: Shift, Meta with "ignore", symmetric and smooth.
KesInterface_HintPtr KesInterface_Hint::hintForMovingControlPoints(std::uint64_t snap, long symmetry, bool singleHandle, bool controlPoint,
                                                                    std::uint64_t keys)
{
    QStringList lines;
    if (controlPoint) lines << KesFormat("Hold **Ctrl** to %@ guides.", ignoreOrSnap(snap, snapToGuides));
    lines << QStringLiteral("Hold **Shift** to limit offset direction.");
    lines << KesFormat("Hold **Meta** to %@ pixel grid.", ignoreOrSnap(snap, snapToPixelGrid));
    if (singleHandle) lines << symmetryLines(symmetry);
    return hintWithMessage(lines.join(QLatin1Char('\n')), keys);
}

// The parameters are ordered differently from hintForMovingControlPoints: keys come first and
// symmetry last. Their types convert to one another implicitly, so swapped arguments would still
// compile.
KesInterface_HintPtr KesInterface_Hint::hintForMovingControlPointsWithKeyboard(std::uint64_t keys, bool singleHandle, long symmetry)
{
    QStringList lines{QStringLiteral("Hold **Shift** to increase speed.")};
    if (singleHandle) lines << symmetryLines(symmetry);
    return hintWithMessage(lines.join(QLatin1Char('\n')), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForMovingSelectionInTimelineWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Ctrl** to ignore guides."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForMovePlayheadWithModifierKeys(std::uint64_t keys)
{
    return hintWithMessage(QStringLiteral("Hold **Ctrl** to ignore guides."), keys);
}

KesInterface_HintPtr KesInterface_Hint::hintForZoomToolWithModifierKeys(std::uint64_t keys)
{
    // The **** closes one emphasis and opens the next, which makes "Alt" a piece of its own that
    // can light up when pressed. "**Alt-click**" would be a single piece and match no key name.
    return hintWithMessage(QStringLiteral("**Click** to zoom in.\n**Right-click** or **Alt****-click** to zoom out.\n**Shift****-click** to "
                                          "zoom to clicked object.\n**Drag** a rectangle to zoom to that region."),
                           keys);
}

// ---- interface

ca::LayerRef KesInterface_Hint::layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                               const ca::LayerRef &recycledLayer) const
{
    const auto *editorContext = dynamic_cast<const KesContext *>(context);
    // Only an editor context whose settings turn hints off suppresses the bubble; another kind of
    // context, or one without settings, still gets it.
    if (editorContext && editorContext->settings() && !editorContext->settings()->isShowingHints()) return nullptr;
    const cg::Rect visible = transformer->viewRectForModelRect(transformer->interactionRect());
    const double w = KesCeil(m_attributedMessageSize.width), h = KesCeil(m_attributedMessageSize.height);

    // The properties set below are set on new and recycled layers alike, so nothing remains of the
    // previous hint's size, place or text.
    const ca::LayerRef bubble = recycledLayer ? recycledLayer : ca::Layer::make();
    // The margins are 7 at each side and 3 above and below, matching the text position (7, 3): a
    // text of 100 by 34 gets a bubble of 114 by 40.
    bubble->setBounds(cg::Rect(0, 0, w + 14, h + 6));
    bubble->setAnchorPoint(cg::Point(0, 0));
    const double bubbleWidth = w + 14, bubbleHeight = h + 6;
    // A wide bubble goes to y 10, a narrower one to 10 points short of the full height. In a view
    // of 1000 by 700 the limit is (1000 - 300) / 2 = 350, so a bubble of 114 by 40 is placed at y
    // 700 - 40 - 10 = 650.
    if (bubbleWidth > (visible.size.width - 300) / 2) bubble->setPosition(cg::Point(10, 10));
    else bubble->setPosition(cg::Point(10, visible.size.height - bubbleHeight - 10));
    bubble->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, 0.8));
    bubble->setCornerRadius(5);
    bubble->setZPosition(2000);

    ca::TextLayerRef text;
    // Relies on the text layer being the bubble's first sublayer, as it is when added below. If
    // something else is found there, a new text layer is made.
    if (recycledLayer) text = std::dynamic_pointer_cast<ca::TextLayer>(recycledLayer->sublayerAtIndex(0));
    if (!text) {
        text = ca::TextLayer::make();
        bubble->addSublayer(text);
    }
    text->setPosition(cg::Point(7, 3));
    text->setAnchorPoint(cg::Point(0, 0));
    text->setBounds(cg::Rect(0, 0, w, h));
    text->setFontName(QStringLiteral("AvenirNext-DemiBold"));
    text->setFontSize(12);
    text->setAlignmentMode(ca::TextAlignment::Left);
    text->setAttributedString(m_attributedMessage);
    // Matches the view's scale so that the glyphs are drawn sharply on dense displays.
    text->setContentsScale(transformer->contentsScale());
    text->setZPosition(2000);
    return bubble;
}

// The text refers to no model object, so the same hint serves for each model.
KesInterfacePtr KesInterface_Hint::equivalentInterfaceForModel(const KesModel *) const { return std::static_pointer_cast<const KesInterface>(self()); }

// The text is deliberately not compared: layerInContext rewrites the whole bubble, so one hint can
// take the layer of another with different words.
bool KesInterface_Hint::isEqualForLayerRecyclation(const KesInterface *other) const
{
    return other && typeid(*other) == typeid(KesInterface_Hint);
}

// The same for all hints, to agree with the equality above. Mixing in the text would stop
// differing hints from sharing a layer.
KesHashValue KesInterface_Hint::hashForLayerRecyclation() const { return static_cast<KesHashValue>(typeid(KesInterface_Hint).hash_code()); }

void KesInterface_Hint::addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), 0, 1, 0.5, 0.3, ca::MediaTimingFunction::easeOut());
}

void KesInterface_Hint::addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    // Starts from the opacity now on screen instead of 1, so a hint dismissed during its fade-in
    // does not flash: caught at 0.4, it goes from 0.4 to 0.
    ca::AddAnimationForKeyPath(*layer, QStringLiteral("opacity"), layer->presentationOpacity(), 0, 0, 0.1, ca::MediaTimingFunction::easeOut());
}

// Prints the text without its ** markers, which the constructor has already removed.
QString KesInterface_Hint::description() const { return KesFormat("<KesInterface_Hint \"%@\">", m_attributedMessage.string()); }
