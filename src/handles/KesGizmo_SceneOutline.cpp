/*
 * Draws the outline and title of a scene on the canvas and hit-tests the scene's frame. Each gizmo
 * holds its state in Parts, and the highlighted, faint and title-hovered forms are copies that
 * differ in those fields and name the gizmo they came from as substituted. layerInContext fills a
 * root with three sublayers, taken by index when the root is recycled. It also leaves the drawn
 * state on the root under three keys, which the next pass compares with its own to choose between
 * animating the outline and setting it at once.
 */
#include "handles/KesGizmo_SceneOutline.h"

#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "foundation/KesGeometry2D.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSceneTransition.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesCursor.h"

#include <cmath>

namespace {

cg::Color outlineArt(const KesArtColorPtr &color) { return KesEditorPalette::colorOfArtwork(color); }

cg::Color outlineClear() { return ca::ColorMakeSRGB(0, 0, 0, 0); }

// Returns false and leaves the output untouched when the key is absent or holds something other
// than a number, as on a newly made root.
bool storedOutlineFlag(const ca::LayerRef &root, const QString &key, long *value)
{
    const auto number = std::dynamic_pointer_cast<const ns::Number>(root->valueForKey(key));
    if (!number) return false;
    *value = number->integerValue();
    return true;
}

} // namespace

// Any highlight other than None, HomeCandidate included, makes the base class see a highlighted
// gizmo. The navigator is dereferenced in the body, so it must not be null.
KesGizmo_SceneOutline::KesGizmo_SceneOutline(const Parts &parts)
    : KesNavigatorGizmo(parts.sceneNavigator, parts.highlight != None, parts.substitutedGizmo, "sceneNavigator != nil",
                        "SceneNavigator shouldn't be nil in KesGizmo_SceneOutline")
    , m_parts(parts)
{
    const std::size_t r = m_parts.sceneNavigator->reverseIndexInPrioritySceneList();
    // Integer division keeps the depth from 300 to 399 however many scenes there are: index 0
    // gives 300, 1 gives 350, 2 gives 366 and 3 gives 375. The steps shrink as the index grows, so
    // neighbours can share a depth, as 9 and 10 do at 390.
    m_depth = static_cast<double>(300 + (100 * r) / (r + 1));
}

KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, bool selected)
{
    return std::make_shared<const KesGizmo_SceneOutline>(Parts{.sceneNavigator = navigator,
                                                               .isSelected = selected,
                                                               .highlight = None,
                                                               .isFaint = false,
                                                               .isTitleHovered = false,
                                                               .substitutedGizmo = nullptr});
}

// Keeps the navigator and the selection and replaces the rest. The substituted gizmo is this one,
// so a variant made from a variant points to that variant and not to the first gizmo.
KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::variant(long highlight, bool faint, bool titleHovered) const
{
    Parts parts = m_parts;
    parts.highlight = highlight;
    parts.isFaint = faint;
    parts.isTitleHovered = titleHovered;
    parts.substitutedGizmo = selfInterface();
    return std::make_shared<const KesGizmo_SceneOutline>(parts);
}

KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::highlightedGizmo() const { return variant(Hover, false, false); }
KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::highlightedGizmoForHomeCandidate() const { return variant(HomeCandidate, false, false); }
KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::titleHoveredGizmo() const { return variant(Hover, false, true); }
// Takes the Hover highlight even when made from a home candidate, but keeps the title hover, so a
// filled title strip stays filled while it fades.
KesGizmo_SceneOutlinePtr KesGizmo_SceneOutline::faintGizmo() const { return variant(Hover, true, m_parts.isTitleHovered); }

KesInterfacePtr KesGizmo_SceneOutline::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    Parts parts = m_parts;
    parts.sceneNavigator = std::dynamic_pointer_cast<const KesSceneNavigator>(navigator);
    // Going through the constructor works out the depth again from the new navigator's place in
    // the scene list.
    return std::make_shared<const KesGizmo_SceneOutline>(parts);
}

// Compares the selection only; highlight, faintness and title hover are left out. The cast is
// unchecked, so the other gizmo must already be known to be of this class.
bool KesGizmo_SceneOutline::hasEqualFields(const KesNavigatorGizmo &other) const
{
    return m_parts.isSelected == static_cast<const KesGizmo_SceneOutline &>(other).m_parts.isSelected;
}

// Must cover the same field as hasEqualFields, or equal gizmos could get different hashes.
std::optional<KesHashValue> KesGizmo_SceneOutline::fieldsHash() const { return m_parts.isSelected ? 1 : 0; }

bool KesGizmo_SceneOutline::isEqualForLayerRecyclation(const KesInterface *other) const
{
    // The typeid test demands the exact class and comes before the static_cast that relies on it;
    // null compares unequal.
    return other && typeid(*other) == typeid(*this) && static_cast<const KesGizmo_SceneOutline &>(*other).layerEqualityKey() == layerEqualityKey();
}

double KesGizmo_SceneOutline::titleScaleForTransformer(const KesInteractionSpaceTransformer *) { return 1.0; }

double KesGizmo_SceneOutline::titleHeightInViewSpaceForTransformer(const KesInteractionSpaceTransformer *transformer)
{
    // With a title scale of 1 for every transformer, null included, the title stays 25 view points
    // high at any zoom.
    return 25 * titleScaleForTransformer(transformer);
}

double KesGizmo_SceneOutline::scaleFactorForTransformer(const KesInteractionSpaceTransformer *) { return 1.0; }

// The strip sits directly on top of the frame: a frame starting at y = 100 gives a strip from 75
// to 100 with the frame's width. Without a transformer or a frame the result has no width but
// still has the title's height.
cg::Rect KesGizmo_SceneOutline::titleRectInViewSpace(const KesSceneNavigator &navigator, const KesContext &context,
                                                     const KesInteractionSpaceTransformer *transformer)
{
    const cg::PathRef frame = navigator.framePathInRootParentSpaceInContext(context);
    cg::Rect view = transformer && frame ? transformer->viewRectForModelRect(frame->pathBoundingBox()) : cg::Rect::zero();
    const double t = titleHeightInViewSpaceForTransformer(transformer);
    view.origin.y -= t;
    view.size.height = t;
    return view;
}

// True when the selection is about the scene itself: either nothing inside its root layer is
// edited or selected, or several scenes are selected together. A scene without a parent model can
// only meet the first condition.
bool KesGizmo_SceneOutline::isOutlineWithOffset() const
{
    if (!m_parts.isSelected) return false;
    const KesLayerPtr &root = m_parts.sceneNavigator->scene()->rootLayer();
    if (root && !root->editedSublayer() && root->selectedSublayers().empty()) return true;
    const KesModelNavigatorPtr model = m_parts.sceneNavigator->navigatorToParentModel();
    return model && model->model()->selectedScenes().size() > 1;
}

cg::Color KesGizmo_SceneOutline::colorForTitleTextAsSymbolicated(bool) const
{
    // The order of these tests is the priority. Title hover comes first because the strip behind
    // the text is then filled with the outline colour, and the text has to stand out in white.
    if (m_parts.isTitleHovered) return ca::ColorMakeSRGB(1, 1, 1, 1);
    if (m_parts.highlight == HomeCandidate) return outlineArt(KesArtSheetEditor::timeColor());
    if (m_parts.highlight == Hover || m_parts.isSelected) return outlineArt(KesArtSheetEditor::selectionColor());
    return outlineArt(KesArtSheetEditor::sceneTitleColor());
}

QString KesGizmo_SceneOutline::titleText() const
{
    const QString name = m_parts.sceneNavigator->scene()->name();
    // Only the displayed text is swapped, and only on an exact match; the scene keeps its stored
    // name.
    return name == KesSceneTransition::defaultName() ? KesSceneTransition::visibleName() : name;
}

bool KesGizmo_SceneOutline::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *) const
{
    const cg::PathRef frame = m_parts.sceneNavigator->framePathInRootParentSpaceInContext(*context);
    // The frame is tested in model space and does not include the title strip above it. A scene
    // without a frame path is not hit.
    return frame && frame->containsPoint(cg::Point(point.x, point.y), cg::FillRule::EvenOdd);
}

std::vector<KesInterfacePtr> KesGizmo_SceneOutline::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                          const KesContext *,
                                                                                          const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo()};
}

KesCursorPtr KesGizmo_SceneOutline::cursorInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const
{
    // The hand appears over the title only, and not for a transition, whose title offers no such
    // cursor.
    if (!m_parts.isTitleHovered || kes_isKind<KesSceneTransition>(m_parts.sceneNavigator->scene().get())) return nullptr;
    return KesCursor::openHandCursor();
}

ca::LayerRef KesGizmo_SceneOutline::layerInContext(const KesEvaluationContext *evaluation, const KesInteractionSpaceTransformer *transformer,
                                                   const ca::LayerRef &recycledLayer) const
{
    const KesContext &context = contextOf(evaluation);
    const KesScenePtr &scene = m_parts.sceneNavigator->scene();
    const bool symbolicated = context.isSceneUsedAsSymbol(scene.get());
    const double scale = transformer ? transformer->contentsScale() : 1;
    cg::Rect rect = transformer && scene ? transformer->viewRectForModelRect(scene->frameInContext(context)) : cg::Rect::zero();
    // Snapped before the width and height are read, so the sublayers below are laid out from the
    // aligned frame. The scale is cut to a whole number first: 1.5 aligns as 1.
    rect = KesCGRectIntegralAtScale(rect, std::trunc(scale));
    const double w = rect.size.width, h = rect.size.height;
    const double t = titleHeightInViewSpaceForTransformer(transformer);

    ca::LayerRef root = recycledLayer;
    ca::LayerRef outline, background;
    ca::TextLayerRef title;
    if (root) {
        // These indices depend on the order in which the sublayers are added at the end of this
        // method.
        outline = root->sublayerAtIndex(0);
        background = root->sublayerAtIndex(1);
        title = std::dynamic_pointer_cast<ca::TextLayer>(root->sublayerAtIndex(2));
        KES_ASSERT(outline && background && title, "A recycled scene outline holds its outline, title background and title.");
    } else {
        root = ca::TransformLayer::make();
        outline = ca::Layer::make();
        background = ca::Layer::make();
        title = ca::TextLayer::make();
    }
    const bool withOffset = isOutlineWithOffset();
    cg::Color colour = outlineArt(m_parts.highlight == HomeCandidate ? KesArtSheetEditor::timeColor() : KesArtSheetEditor::faintSelectionColor());
    // Halves whatever opacity the colour already has, so 0.8 becomes 0.4.
    if (m_parts.isFaint) colour = KesEditorPalette::withAlpha(colour, colour.alpha * 0.5);
    const double factor = scaleFactorForTransformer(transformer);
    const double border = (withOffset || m_parts.highlight != None ? 2 : 0) * factor;
    // The offset is the total growth, half of it on each side, and the border is drawn inside the
    // grown bounds. An offset of 10 puts the outline 5 out with a border of 2, leaving a gap of 3
    // around the frame; an offset of 4 puts it 2 out, so the border touches the frame. The
    // selection's offset wins over a highlight's.
    const double offset = (withOffset ? 10 : m_parts.highlight != None ? 4 : 0) * factor;

    // What the state changes below animate to.
    const cg::Rect outlineBounds(0, 0, w + offset, h + offset);
    const cg::Rect backgroundBounds(0, 0, w + offset, t);
    // Outside a title hover the strip is still there, only clear, so the tree keeps its three
    // sublayers.
    const cg::Color backgroundColour = m_parts.isTitleHovered ? colour : outlineClear();

    long storedOffset = 0, storedHighlight = 0, storedFaint = 0;
    // All three values must be present, so a new root never counts as changed and appears in its
    // final state.
    const bool hasStored = storedOutlineFlag(root, QStringLiteral("wasOutlineWithOffset"), &storedOffset) &&
                           storedOutlineFlag(root, QStringLiteral("oldHighlight"), &storedHighlight) &&
                           storedOutlineFlag(root, QStringLiteral("wasFaint"), &storedFaint);
    // Title hover is not compared: moving from a plain hover to the title changes none of these
    // values, and the strip's colour is then set at once.
    const bool changed = hasStored && (static_cast<bool>(storedOffset) != withOffset || storedHighlight != m_parts.highlight ||
                                       static_cast<bool>(storedFaint) != m_parts.isFaint);
    const bool animate = recycledLayer && changed;

    ca::TransactionRun(false, [&] {
        // With the anchor in the corner, the position is the frame's origin, and the sublayers can
        // use coordinates that start at that corner.
        root->setAnchorPoint(cg::Point(0, 0));
        root->setPosition(rect.origin);
        root->setBounds(cg::Rect(0, 0, w, h));
        root->setZPosition(m_depth);

        outline->setContentsScale(scale);
        // Anchored in the middle, the outline grows evenly on all sides when only its bounds
        // change, so its position needs no animation.
        outline->setAnchorPoint(cg::Point(0.5, 0.5));
        outline->setPosition(cg::Point(w / 2, h / 2));

        title->setString(titleText());
        title->setBounds(cg::Rect(-5, -2, w - 5, t));
        // Anchored by its lower left corner at the frame's upper left one, the title takes up the
        // space from -25 to 0.
        title->setAnchorPoint(cg::Point(0, 1));
        title->setPosition(cg::Point(0, 0));
        title->setAlignmentMode(ca::TextAlignment::Left);
        title->setFontName(QStringLiteral("AvenirNext-DemiBold"));
        title->setFontSize(12 * titleScaleForTransformer(transformer));
        title->setForegroundColor(colorForTitleTextAsSymbolicated(symbolicated));
        title->setTruncationMode(ca::TextTruncation::End);
        title->setContentsScale(scale);
        // The title is 5 narrower than the frame, so it disappears once the frame is less than 25
        // wide.
        title->setHidden(title->bounds().size.width < 20);

        background->setContentsScale(scale);
        background->setBorderWidth(0);
        background->setAnchorPoint(cg::Point(0.5, 0));
        // The strip's lower edge follows the outline's upper edge: with an offset of 10 it spans
        // -30 to -5, and the outline starts at -5.
        background->setPosition(cg::Point(w / 2, -t - offset / 2));
    });
    // Both branches give the same five properties their values; one handled in a single branch
    // would go stale whenever the other runs.
    if (animate) {
        ca::Animation change = ca::Animation::animationWithTiming(ca::MediaTimingFunction::defaultFunction());
        change.duration = 0.1;
        ca::AddAnimationForKeyPathToValue(*outline, &change, QStringLiteral("bounds"), outlineBounds);
        ca::AddAnimationForKeyPathToValue(*outline, &change, QStringLiteral("borderWidth"), border);
        ca::AddAnimationForKeyPathToValue(*outline, &change, QStringLiteral("borderColor"), colour);
        ca::AddAnimationForKeyPathToValue(*background, &change, QStringLiteral("bounds"), backgroundBounds);
        ca::AddAnimationForKeyPathToValue(*background, &change, QStringLiteral("backgroundColor"), backgroundColour);
    } else {
        ca::TransactionRun(false, [&] {
            outline->setBounds(outlineBounds);
            outline->setBorderWidth(border);
            outline->setBorderColor(colour);
            background->setBounds(backgroundBounds);
            background->setBackgroundColor(backgroundColour);
        });
    }
    ca::TransactionRun(false, [&] { outline->setBackgroundColor(outlineClear()); });
    // Stored after the comparison above; written any earlier, these would match the current state
    // and nothing would animate.
    root->setValueForKey(QStringLiteral("wasOutlineWithOffset"), ns::Number::numberWithBool(withOffset));
    root->setValueForKey(QStringLiteral("oldHighlight"), ns::Number::numberWithInteger(m_parts.highlight));
    root->setValueForKey(QStringLiteral("wasFaint"), ns::Number::numberWithBool(m_parts.isFaint));
    // A recycled root already holds its sublayers. The order here fixes indices 0, 1 and 2 for the
    // next pass and puts the text in front of its background.
    if (!recycledLayer) {
        root->addSublayer(outline);
        root->addSublayer(background);
        root->addSublayer(title);
    }
    return root;
}
