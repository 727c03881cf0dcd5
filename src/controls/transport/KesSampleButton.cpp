/*
 * Shows a set of samples as columns of layers inside a clipped frame, with a container behind it
 * that carries the accent look. awakeFromNib builds the fixed layers; setSamples then reduces its
 * input to distinct samples and has updateLayersForSamples replace the columns, one
 * makeLayerForSample call per column. The accent is a separate path: state, highlight and pointer
 * events meet in showsAccent, which remembers the look on show. Size, visibility and scale changes
 * come in through the event handlers at the end, which refresh the tracking area or the layer
 * scales without rebuilding the columns.
 */
#include "controls/transport/KesSampleButton.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "foundation/KesEquatableForAnimation.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"
#include "platform/core/NSScalars.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/ui/KesInputState.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesSampleButtonSamplable.h"
#include "values/KesShadow.h"

#include <cmath>
#include <numbers>

namespace {

QString kesSampleClassName(const KesObject *object) { return object ? object->className() : QStringLiteral("nil"); }

// A null pointer and the null object both count as no value.
bool kesSampleIsNull(const KesObject *object) { return !object || dynamic_cast<const ns::Null *>(object); }

// Identical pointers, two nulls included, match without a call to isEqual; a null against an
// object does not.
bool kesSampleArraysEqual(const KesSampleArray &a, const KesSampleArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!a[i] || !b[i] || !a[i]->isEqual(b[i].get())) return false;
    }
    return true;
}

// The checkerboard as a tile at the scale (pixels of the picture per point).
cg::ImagePtr kesSampleCheckerTile(double scale)
{
    // A scale of zero or less falls back to 1.
    return KesArtSheet::imageOfCheckboard()->bitmapForScale(scale > 0 ? scale : 1);
}

} // namespace

// The constructor and destructor are defined here because the header merely forward-declares
// KesViewLayerHost, and the unique_ptr needs the complete type to delete it.
KesSampleButton::KesSampleButton(QWidget *parent) : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this)) {}

KesSampleButton::~KesSampleButton() { removeTrackingAreasWithTag(kesSampleButtonTrackingTag); }

const ca::LayerRef &KesSampleButton::layer() const { return m_host->layer(); }

// A button of 40 by 20 gives (2, 2, 36, 16). The sample mask, the stroke and the column widths are
// based on this rectangle.
cg::Rect KesSampleButton::overlayRect() const
{
    const cg::Rect b = bounds();
    return cg::Rect(2, 2, b.size.width - 4, b.size.height - 4);
}

// The order matters: addSublayer stacks later layers higher, so the container ends up at the
// bottom and the stroke on top. The checkerboard comes after the container because it copies its
// bounds, and it stays outside the tree until updateLayersForSamples adds it.
void KesSampleButton::awakeFromNib()
{
    m_host->layOut();
    m_hasValidSample = false;
    addContainerLayer();
    addSampleMaskLayer();
    addOverlayStrokeLayer();
    m_checkerboxLayer = createCheckerboxLayer();
    setNeedsDisplay();
}

void KesSampleButton::addContainerLayer()
{
    if (m_containerLayer) m_containerLayer->removeFromSuperlayer();
    m_containerLayer = ca::Layer::make();
    m_containerLayer->setFrame(bounds());
    m_containerLayer->setCornerRadius(3);
    m_containerLayer->setBackgroundColor(KesLayerColor(*KesInspectorArtSheet::p_two()));
    // A new container shows the resting look, whatever the one before showed.
    m_showsAccent = false;
    layer()->addSublayer(m_containerLayer);
}

void KesSampleButton::addSampleMaskLayer()
{
    if (m_sampleMaskLayer) m_sampleMaskLayer->removeFromSuperlayer();
    m_sampleMaskLayer = ca::Layer::make();
    m_sampleMaskLayer->setFrame(overlayRect());
    m_sampleMaskLayer->setMasksToBounds(true);
    // A mask works by its alpha, so the opaque black just means "show this part". The inset of 1
    // ends the samples at the inner edge of the overlay's border: with a 36 by 16 frame, 34 by 14
    // points stay visible.
    auto mask = ca::Layer::make();
    mask->setFrame(m_sampleMaskLayer->bounds().insetBy(1, 1));
    mask->setCornerRadius(1);
    mask->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    m_sampleMaskLayer->setMask(mask);
    layer()->addSublayer(m_sampleMaskLayer);
}

void KesSampleButton::addOverlayStrokeLayer()
{
    if (m_overlayStrokeLayer) m_overlayStrokeLayer->removeFromSuperlayer();
    m_overlayStrokeLayer = ca::Layer::make();
    m_overlayStrokeLayer->setFrame(overlayRect());
    m_overlayStrokeLayer->setMasksToBounds(true);
    m_overlayStrokeLayer->setCornerRadius(2);
    // The clear background leaves the samples visible beneath the border.
    m_overlayStrokeLayer->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, 0));
    m_overlayStrokeLayer->setBorderColor(ca::ColorMakeSRGB(0, 0, 0, 0.8));
    m_overlayStrokeLayer->setBorderWidth(1);
    layer()->addSublayer(m_overlayStrokeLayer);
}

// Detaches the old checkerboard but leaves m_checkerboxLayer as it is; the caller stores the
// result. Without a container the button's own bounds serve as the frame.
ca::LayerRef KesSampleButton::createCheckerboxLayer()
{
    if (m_checkerboxLayer) m_checkerboxLayer->removeFromSuperlayer();
    auto checker = ca::Layer::make();
    checker->setFrame(m_containerLayer ? m_containerLayer->bounds() : bounds());
    checker->setContentsScale(backingScaleFactor());
    checker->setBackgroundPatternImage(kesSampleCheckerTile(backingScaleFactor()));
    checker->setOpacity(1);
    return checker;
}

bool KesSampleButton::samplesContain(const KesSampleArray &samples, const KesObject *sample)
{
    for (const KesObjectPtr &held : samples) {
        // The null tests come first because typeid on a dereferenced null pointer throws. A null
        // on either side therefore counts as no match.
        if (!held || !sample || KesDynamicType(held) != typeid(*sample)) continue;
        if (kes::isEqualForAnimationTo(sample, held.get())) return true;
    }
    return false;
}

KesSampleArray KesSampleButton::processSamples(const KesSampleArray &samples)
{
    // An empty selection becomes one null object, so there is still a column to draw: the black
    // swatch with the slash.
    if (samples.empty()) return {ns::Null::null()};
    KesSampleArray distinct;
    for (const KesObjectPtr &sample : samples) {
        KES_ASSERT(KesConformsToSampleButtonSamplable(sample.get()), "Object must conform to %@ (is class %@). %@",
                   KesSampleButtonSamplableName, kesSampleClassName(sample.get()), QString());
        KES_ASSERT(KesConformsToEquatableForAnimation(sample.get()), "Object must conform to %@ (is class %@). %@",
                   QStringLiteral("KesEquatableForAnimation"), kesSampleClassName(sample.get()), QString());
        // Compared with the samples kept so far, so A, B, A gives A, B.
        if (!samplesContain(distinct, sample.get())) distinct.push_back(sample);
    }
    return distinct;
}

void KesSampleButton::setSamples(const KesSampleArray &samples)
{
    // Before the first samples nothing is stored, not even an empty array.
    if (m_hasSamples && kesSampleArraysEqual(samples, m_samples)) return;
    // The flag is needed because m_samples starts out empty: a first call with an empty array
    // would look unchanged, and the null swatch would not appear. Later calls are compared with
    // the stored distinct samples, not the earlier input, so passing A, A twice rebuilds both
    // times.
    m_hasSamples = true;
    m_samples = processSamples(samples);
    m_hasValidSample = std::any_of(m_samples.begin(), m_samples.end(), [](const KesObjectPtr &s) { return !kesSampleIsNull(s.get()); });
    updateLayersForSamples();
}

void KesSampleButton::updateLayersSize()
{
    // Before awakeFromNib there is no mask layer to resize.
    if (!m_sampleMaskLayer) return;
    m_sampleMaskLayer->setFrame(overlayRect());
    if (const ca::LayerRef &mask = m_sampleMaskLayer->mask()) mask->setFrame(m_sampleMaskLayer->bounds().insetBy(1, 1));
}

void KesSampleButton::updateLayersForSamples()
{
    const auto rebuild = [this] {
        updateLayersSize();
        if (!m_sampleMaskLayer) return;
        // At least 1, so the division below is sound when no samples have been set yet.
        const std::size_t n = std::max<std::size_t>(1, m_samples.size());
        const cg::Rect overlay = overlayRect();
        const double width = overlay.size.width;
        const double height = overlay.size.height;
        // With an overlay 38 wide and 5 samples, each column gets 7 and 3 points are left over: 1
        // goes to the first and 2 to the last, giving 8, 7, 7, 7, 9. Rounding down and truncating
        // keep the column edges on whole points.
        const double column = std::floor(width / double(n));
        // What the equal columns leave over goes half to the first, the rest to the last.
        const double leftover = std::trunc(width - double(n) * column);
        const double firstExtra = std::floor(leftover / 2);
        const double lastExtra = leftover - firstExtra;

        // The checkerboard is removed too and goes back in first, so it lies under the samples;
        // the member keeps it alive in between.
        m_sampleMaskLayer->removeAllSublayers();
        std::vector<ca::LayerRef> list;
        if (m_checkerboxLayer) list.push_back(m_checkerboxLayer);
        double x = 0;
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            double w = column;
            // A single sample is both first and last and takes both extras.
            if (i == 0) w += firstExtra;
            if (i + 1 == m_samples.size()) w += lastExtra;
            ca::LayerRef sampleLayer = makeLayerForSample(m_samples[i], cg::Rect(x, 0, w, height));
            // New layers start at the default scale, so they take over the mask layer's, which
            // viewDidChangeBackingProperties sets.
            sampleLayer->setContentsScale(m_sampleMaskLayer->contentsScale());
            list.push_back(sampleLayer);
            x += w;
        }
        for (const ca::LayerRef &sublayer : list) m_sampleMaskLayer->addSublayer(sublayer);
    };
    if (m_samples.size() == 1) ca::TransactionRun(false, rebuild);
    else rebuild();
    setNeedsDisplay();
}

ca::LayerRef KesSampleButton::makeLayerForSample(const KesObjectPtr &sample, const cg::Rect &frame)
{
    const KesObject *object = sample.get();
    // Nulls are sorted out first, so the failure message at the end can use the object freely.
    if (kesSampleIsNull(object)) return makeSampleLayerForNullWithFrame(frame);
    if (const auto *color = dynamic_cast<const KesColor *>(object)) return makeSampleLayerForColor(*color, frame);
    if (const auto *gradient = dynamic_cast<const KesGradient *>(object)) return makeSampleLayerForGradient(*gradient, frame);
    if (const auto *image = dynamic_cast<const KesImage *>(object)) return makeSampleLayerForImage(*image, frame);
    if (const auto *shadow = dynamic_cast<const KesShadow *>(object)) return makeSampleLayerForShadow(*shadow, frame);
    KES_FAIL("Unsupported object of class %@: %@", object->className(), object->description());
}

ca::LayerRef KesSampleButton::makeSampleLayerForNullWithFrame(const cg::Rect &frame)
{
    auto swatch = ca::Layer::make();
    swatch->setFrame(frame);
    swatch->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));

    // A one-point slash along the diagonal of the inset bounds, fading to black at both ends.
    const cg::Rect inset = swatch->bounds().insetBy(1, 1);
    // For a 36 by 16 frame the inset is 34 by 14, which makes the slash about 36.8 long.
    const float w = float(inset.size.width);
    const float h = float(inset.size.height);
    const float length = std::sqrt(w * w + h * h);
    auto slash = ca::GradientLayer::make();
    slash->setBounds(cg::Rect(0, 0, 1, double(length)));
    slash->setPosition(cg::Point(swatch->bounds().midX(), swatch->bounds().midY()));
    slash->setColors({ca::ColorMakeSRGB(0, 0, 0, 1), ca::ColorMakeSRGB(1, 0, 0, 1), ca::ColorMakeSRGB(0, 0, 0, 1)});
    // The bar is made upright because a gradient layer runs along its height by default. atan2(14,
    // 34) is about 22.4 degrees; less 90 that is a turn of -67.6, which lays the upright bar on
    // the diagonal.
    const double angle = std::atan2(double(h), double(w)) - std::numbers::pi / 2;
    slash->setTransform(ca::Transform3D::makeRotation(angle, 0, 0, 1));
    swatch->addSublayer(slash);
    return swatch;
}

ca::LayerRef KesSampleButton::makeSampleLayerForColor(const KesColor &color, const cg::Rect &frame)
{
    // A shape layer with no path draws only its background.
    auto swatch = ca::ShapeLayer::make();
    swatch->setFrame(frame);
    swatch->setBackgroundColor(color.CGColor());
    return swatch;
}

ca::LayerRef KesSampleButton::makeSampleLayerForShadow(const KesShadow &shadow, const cg::Rect &frame)
{
    // A shadow is shown by its colour alone, without offset or blur. One without a colour looks
    // like no value, yet hasValidSample still counts it, since setSamples tests the object itself.
    if (!shadow.color()) return makeSampleLayerForNullWithFrame(frame);
    return makeSampleLayerForColor(*shadow.color(), frame);
}

ca::LayerRef KesSampleButton::makeSampleLayerForGradient(const KesGradient &gradient, const cg::Rect &frame)
{
    auto swatch = ca::GradientLayer::make();
    swatch->setFrame(frame);
    swatch->setColors(gradient.CGColors());
    swatch->setLocations(gradient.NSNumbers());
    // The start and end points are in unit coordinates, so the colours run from left to right
    // across the column whatever its width.
    swatch->setStartPoint(cg::Point(0, 0));
    swatch->setEndPoint(cg::Point(1, 0));
    return swatch;
}

ca::LayerRef KesSampleButton::makeSampleLayerForImage(const KesImage &image, const cg::Rect &frame)
{
    // A plain layer keeps its contents: nothing here redraws them away.
    auto swatch = ca::Layer::make();
    swatch->setFrame(frame);
    const ns::ImagePtr platformImage = image.nsImage();
    // Without a platform image the contents stay empty and the checkerboard shows through.
    swatch->setContents(platformImage ? platformImage->CGImageForScale(backingScaleFactor()) : nullptr);
    swatch->setContentsGravity(ca::GravityResizeAspectFill);
    swatch->setGeometryFlipped(true);
    return swatch;
}

void KesSampleButton::showsAccent(bool accent)
{
    // The inspector sets the state at every update: the same look stays
    // (no fade to itself, no paint).
    if (!m_containerLayer || m_showsAccent == accent) return;
    m_showsAccent = accent;
    m_containerLayer->setBackgroundColor(KesLayerColor(accent ? *KesInspectorArtSheet::accentColor() : *KesInspectorArtSheet::p_two()));
    setNeedsDisplay();
}

void KesSampleButton::setState(int state)
{
    KesPlatformButton::setState(state);
    // Any state but 0 shows the accent. The first argument turns animation on, so outside a window
    // the change is immediate.
    ca::TransactionRun(hasWindow(), [this, state] { showsAccent(state != 0); });
}

void KesSampleButton::setHighlighted(bool highlighted)
{
    KesPlatformButton::setHighlighted(highlighted);
    if (highlighted) ca::TransactionRun(false, [this] { showsAccent(true); });
    else ca::TransactionRun(hasWindow(), [this] { showsAccent(false); });
}

void KesSampleButton::mouseEntered(const KesPlatformEvent &, int) { setHighlighted(true); }

void KesSampleButton::mouseExited(const KesPlatformEvent &, int)
{
    // setHighlighted(false) drops the accent whatever the state, so the state is checked here to
    // keep the look while it is on. A held pointer button keeps it as well.
    if (state() == 0 && KesInputState::pressedMouseButtons() == 0) setHighlighted(false);
}

void KesSampleButton::updateTrackingAreas()
{
    // Removing by tag first leaves a single area however often this runs.
    removeTrackingAreasWithTag(kesSampleButtonTrackingTag);
    addTrackingArea({bounds(), kesSampleButtonTrackingOptions, kesSampleButtonTrackingTag});
    KesPlatformEvent current;
    const cg::Point pointer = mouseLocation();
    current.locationOnScreen = convertPointToScreen(pointer);
    // The area may have moved or appeared under a resting pointer, so the matching handler is
    // called directly instead of waiting for the pointer to move.
    if (bounds().contains(pointer)) {
        current.type = KesPlatformEventType_MouseEntered;
        mouseEntered(current, kesSampleButtonTrackingTag);
    } else {
        current.type = KesPlatformEventType_MouseExited;
        mouseExited(current, kesSampleButtonTrackingTag);
    }
}

void KesSampleButton::viewDidChangeBackingProperties()
{
    const double scale = backingScaleFactor();
    layer()->setContentsScale(scale);
    ca::TraverseAllSublayers(*layer(), [scale](ca::Layer &sublayer, bool *) {
        if (!sublayer.isTransformLayer()) sublayer.setContentsScale(scale);
    });
    // The checkerboard's tile is a picture of the old scale's pixels: a new one keeps its squares.
    if (m_checkerboxLayer) m_checkerboxLayer->setBackgroundPatternImage(kesSampleCheckerTile(scale));
    setNeedsDisplay();
}

void KesSampleButton::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesSampleButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    updateTrackingAreas();
}

void KesSampleButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    // The pointer may already be over the button when it appears, so the hover look is settled
    // here.
    updateTrackingAreas();
}
