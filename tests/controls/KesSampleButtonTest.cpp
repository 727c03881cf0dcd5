// The sample button: distinct samples and their columns, the layer of each
// kind, the accent look under the pointer and while on, and the swatch as
// painted (the checkerboard under translucent paint, the dark frame).
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesSampleButton.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"
#include "values/KesShadow.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {

// Tests a button that shows its samples as columns of layers, following them from the given array
// to the painted pixels. The fixture builds buttons either inside a shown window or loose, and its
// column helper strips the checkerboard so that layers line up with samples by index. The tests
// cover how samples are reduced to distinct ones, when layers are rebuilt, how the width is shared
// out, and how pointer and state choose the container's colour. The colour helpers read a missing
// colour as transparent black, which lets layers without a colour be compared too.
cg::RGBA kesSampleRGBA(const std::optional<cg::Color> &color)
{
    if (!color) return {0, 0, 0, 0};
    double c[4];
    ca::ColorGetSRGB(*color, c);
    return {c[0], c[1], c[2], c[3]};
}

// Compares each component to within 1e-6, as a colour may pass through conversions. A missing
// colour matches an expected transparent black.
bool kesSampleColorIs(const std::optional<cg::Color> &actual, const KesArtColor &expected)
{
    const cg::RGBA a = kesSampleRGBA(actual);
    return std::abs(a.r - expected.red()) < 1e-6 && std::abs(a.g - expected.green()) < 1e-6 && std::abs(a.b - expected.blue()) < 1e-6
        && std::abs(a.a - expected.alpha()) < 1e-6;
}

// Each call makes a new image object, so two results are never the same pointer.
KesImagePtr kesSampleImage()
{
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    return KesImage::imageWithResource(KesImageResource::imageResourceFromCGImage(std::make_shared<cg::Image>(picture), 1));
}

class KesSampleButtonTest : public KesControlsEventTest {
protected:
    // A button of the size, awoken from the nib; in the shown window when asked.
    KesSampleButton &make(double width = 44, double height = 24, bool inWindow = true)
    {
        auto *button = inWindow ? new KesSampleButton(&window) : new KesSampleButton();
        // A loose button has no parent to delete it, so the fixture owns it; making a second one
        // deletes the first. A button in the window belongs to the window, unless the test deletes
        // it sooner.
        if (!inWindow) m_loose.reset(button);
        button->setFrame(cg::Rect(4, 4, width, height));
        button->awakeFromNib();
        if (inWindow) {
            window.resize(80, 40);
            window.show();
        }
        return *button;
    }
    // The sample layers of the mask, without the checkerboard first.
    static std::vector<ca::LayerRef> columns(const KesSampleButton &button)
    {
        // A copy of the list, so that erasing from it leaves the button's own layers alone.
        std::vector<ca::LayerRef> layers = button.sampleMaskLayer()->sublayers();
        EXPECT_FALSE(layers.empty());
        // EXPECT_FALSE does not stop the test, so front() still needs this guard.
        if (!layers.empty()) {
            EXPECT_EQ(layers.front(), button.checkerboxLayer());
            layers.erase(layers.begin());
        }
        return layers;
    }
    QWidget window;

private:
    std::unique_ptr<KesSampleButton> m_loose;
};

} // namespace

TEST_F(KesSampleButtonTest, SamplesAreKeptOnceEachInTheOrderTheyFirstCome)
{
    const KesColorPtr red = KesColor::colorWithRed(1, 0, 0, 1);
    // Equal in value to red but a separate object, which shows whether samples are matched by
    // value or by identity.
    const KesColorPtr sameRed = KesColor::colorWithRed(1, 0, 0, 1);
    const KesColorPtr blue = KesColor::colorWithRed(0, 0, 1, 1);
    // A gradient of one colour looks like the colour but is another kind.
    const KesGradientPtr redGradient = KesGradient::gradientWithColors({red, KesColor::colorWithRed(0.99, 0, 0, 1)});
    const KesObjectPtr null = ns::Null::null();
    struct Case {
        const char *name;
        KesSampleArray given;
        // The samples expected after processing. Left empty, it skips the comparison, as for the
        // shadow and image, where only validity and the number of columns are checked.
        KesSampleArray shown;
        bool valid;
    };
    const Case cases[] = {
        {"empty", {}, {null}, false},
        {"colour and nothing", {red, null}, {red, null}, true},
        {"only nothing", {null, null}, {null}, false},
        {"equal colours", {red, sameRed}, {red}, true},
        {"colour and gradient", {red, redGradient}, {red, redGradient}, true},
        {"first occurrence wins", {blue, sameRed, red, blue}, {blue, sameRed}, true},
        {"shadow and image", {KesShadow::zero(), kesSampleImage()}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesSampleButton &button = make();
        button.setSamples(c.given);
        if (!c.shown.empty()) {
            ASSERT_EQ(button.samples().size(), c.shown.size());
            // Compares the objects themselves, not their values: for blue, sameRed, red, blue the
            // second sample has to be sameRed, the red that came first.
            for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(button.samples()[i], c.shown[i]) << i;
        }
        EXPECT_EQ(button.hasValidSample(), c.valid);
        EXPECT_EQ(columns(button).size(), button.samples().size());
        EXPECT_TRUE(KesSampleButton::samplesContain(button.samples(), button.samples().front().get()));
        // Removes this case's button from the window before the next one is made; the reference
        // must not be used after this.
        delete &button;
    }
    // The class counts as well as the look: a gradient of reds does not match red, while an equal
    // colour in another object does.
    EXPECT_FALSE(KesSampleButton::samplesContain({red}, redGradient.get()));
    EXPECT_TRUE(KesSampleButton::samplesContain({red}, sameRed.get()));
}

TEST_F(KesSampleButtonTest, AnEqualArrayRebuildsNothingAndAnyOtherIsProcessedAgain)
{
    KesSampleButton &button = make();
    // Before the first samples there is no sample layer, and no valid sample.
    EXPECT_EQ(button.sampleMaskLayer()->sublayerCount(), 0u);
    EXPECT_FALSE(button.hasValidSample());

    const KesColorPtr red = KesColor::colorWithRed(1, 0, 0, 1);
    const KesColorPtr blue = KesColor::colorWithRed(0, 0, 1, 1);
    button.setSamples({red, blue});
    // Holding these layers keeps them alive, so a rebuilt layer cannot get an old one's address
    // and pass for it in the comparisons below.
    const std::vector<ca::LayerRef> first = columns(button);

    // The stored samples, or another array of the same objects, keep the layers.
    button.setSamples(button.samples());
    button.setSamples({red, blue});
    EXPECT_EQ(columns(button), first);

    // Repeats differ from what is stored: processed again to the same samples, on new layers.
    button.setSamples({red, red, blue});
    // The given array has three entries and the stored one two, so they differ before processing
    // although the outcome is the same.
    ASSERT_EQ(button.samples().size(), 2u);
    EXPECT_NE(columns(button)[0], first[0]);

    // Nothing after the null object alone is processed again too.
    button.setSamples({});
    const ca::LayerRef none = columns(button).at(0);
    button.setSamples({});
    const ca::LayerRef again = columns(button).at(0);
    EXPECT_NE(again, none);
    button.setSamples(button.samples());
    EXPECT_EQ(columns(button).at(0), again);
}

TEST_F(KesSampleButtonTest, ColumnsShareTheWidthAndTheLeftoverGoesToTheEnds)
{
    struct Case {
        double buttonWidth;
        std::size_t count;
        std::vector<double> widths;
    };
    // Each column gets the whole part of W divided by the count. Of the remainder, the first
    // column gets half, rounded down, and the last the rest. For W 43 and four samples that is 10
    // each with 3 over: 1 to the first and 2 to the last, so 11, 10, 10, 12, which add up to 43.
    const Case cases[] = {
        {44, 3, {13, 13, 14}},      // W 40: one left over, all of it to the last
        {46, 4, {11, 10, 10, 11}},  // W 42: two left over, one to each end
        {45, 4, {10, 10, 10, 11}},  // W 41
        {47, 4, {11, 10, 10, 12}},  // W 43: three left over, the larger half last
        {44, 1, {40}},
        {44, 2, {20, 20}},
    };
    const KesSampleArray palette = {KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 1, 0, 1), KesColor::colorWithRed(0, 0, 1, 1),
                                    KesColor::colorWithRed(1, 1, 0, 1)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttonWidth);
        KesSampleButton &button = make(c.buttonWidth, 24);
        // Takes the first colours of the palette, so a case may ask for four at most. They are
        // distinct, so none is dropped and the count holds.
        button.setSamples(KesSampleArray(palette.begin(), palette.begin() + long(c.count)));
        // The swatch is inset by two points on each side: a button of 44 by 24 leaves 40 by 20.
        EXPECT_EQ(button.sampleMaskLayer()->frame(), cg::Rect(2, 2, c.buttonWidth - 4, 20));
        const std::vector<ca::LayerRef> layers = columns(button);
        ASSERT_EQ(layers.size(), c.count);
        // Running left edge: each column must start exactly where the one before ended, with no
        // gap or overlap.
        double x = 0;
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(layers[i]->frame(), cg::Rect(x, 0, c.widths[i], 20)) << i;
            x += c.widths[i];
        }
        delete &button;
    }
}

TEST_F(KesSampleButtonTest, TheLayerTreeAndTheLayerOfEachKind)
{
    KesSampleButton &button = make(44, 24);
    const auto &tree = button.layer()->sublayers();
    ASSERT_EQ(tree.size(), 3u);
    // Sublayers draw in order, so the container lies at the back, the samples over it and the
    // stroke on top.
    EXPECT_EQ(tree[0], button.containerLayer());
    EXPECT_EQ(tree[1], button.sampleMaskLayer());
    EXPECT_EQ(tree[2], button.overlayStrokeLayer());

    EXPECT_EQ(button.containerLayer()->frame(), cg::Rect(0, 0, 44, 24));
    EXPECT_EQ(button.containerLayer()->cornerRadius(), 3);
    EXPECT_TRUE(kesSampleColorIs(button.containerLayer()->backgroundColor(), *KesInspectorArtSheet::p_two()));

    const ca::LayerRef &mask = button.sampleMaskLayer()->mask();
    ASSERT_TRUE(mask);
    EXPECT_TRUE(button.sampleMaskLayer()->masksToBounds());
    // In the coordinates of the sample layer, which is 40 by 20; one more point off each side
    // leaves 38 by 18.
    EXPECT_EQ(mask->frame(), cg::Rect(1, 1, 38, 18));
    EXPECT_EQ(mask->cornerRadius(), 1);
    // A mask works by its alpha, so it has to be opaque for the samples to show at full strength.
    EXPECT_EQ(kesSampleRGBA(mask->backgroundColor()).a, 1);

    const ca::LayerRef &stroke = button.overlayStrokeLayer();
    EXPECT_EQ(stroke->frame(), cg::Rect(2, 2, 40, 20));
    EXPECT_TRUE(stroke->masksToBounds());
    EXPECT_EQ(stroke->cornerRadius(), 2);
    EXPECT_EQ(stroke->borderWidth(), 1);
    const cg::RGBA border = kesSampleRGBA(stroke->borderColor());
    // A sum of zero means that red, green and blue are each zero, so the border is black.
    EXPECT_EQ(border.r + border.g + border.b, 0);
    EXPECT_NEAR(border.a, 0.8, 1e-6);
    // The stroke lies above the samples, so its background must be clear or it would hide them.
    EXPECT_EQ(kesSampleRGBA(stroke->backgroundColor()).a, 0);

    // The checkerboard has the button's full size, larger than the sample layer that holds it;
    // that layer's clipping cuts it down.
    EXPECT_EQ(button.checkerboxLayer()->frame(), cg::Rect(0, 0, 44, 24));
    EXPECT_TRUE(button.checkerboxLayer()->backgroundPatternImage());
    EXPECT_EQ(button.checkerboxLayer()->opacity(), 1);

    // One of each kind: nothing, colour, gradient, image, shadow.
    const KesColorPtr green = KesColor::colorWithRed(0, 1, 0, 0.5);
    const KesGradientPtr gradient = KesGradient::gradientWithColors({KesColor::colorWithRed(1, 0, 0, 1), KesColor::colorWithRed(0, 0, 1, 1)},
                                                                    std::vector<double>{0.2, 0.7});
    const KesColorPtr shadowColor = KesColor::colorWithRed(0, 0, 0, 0.25);
    // Five distinct samples over 40 points give columns 8 wide, in the order given. The null
    // object keeps its place among real samples.
    button.setSamples({ns::Null::null(), green, gradient, kesSampleImage(), KesShadow::shadowWithColor(shadowColor, KesVector2D{1, 2}, 3)});
    const std::vector<ca::LayerRef> layers = columns(button);
    ASSERT_EQ(layers.size(), 5u);

    // Nothing: black, with a one-point slash of the inset diagonal's length, red in the middle.
    const ca::LayerRef &none = layers[0];
    EXPECT_EQ(kesSampleRGBA(none->backgroundColor()).a, 1);
    EXPECT_EQ(kesSampleRGBA(none->backgroundColor()).r, 0);
    ASSERT_EQ(none->sublayerCount(), 1u);
    const auto slash = std::dynamic_pointer_cast<ca::GradientLayer>(none->sublayers()[0]);
    ASSERT_TRUE(slash);
    // For a column of 8 by 20 the inset is 6 by 18, so the slash is about 18.97 long.
    const cg::Rect inset = none->bounds().insetBy(1, 1);
    EXPECT_EQ(slash->bounds().size.width, 1);
    EXPECT_NEAR(slash->bounds().size.height, std::hypot(inset.size.width, inset.size.height), 1e-5);
    EXPECT_EQ(slash->position(), cg::Point(none->bounds().midX(), none->bounds().midY()));
    ASSERT_EQ(slash->colors().size(), 3u);
    EXPECT_EQ(kesSampleRGBA(slash->colors()[1]).r, 1);
    EXPECT_EQ(kesSampleRGBA(slash->colors()[0]).r, 0);
    // The slash starts as an upright bar, so it turns by the diagonal's angle less a quarter turn:
    // for 6 by 18 about 71.6 less 90, or -18.4 degrees.
    const double angle = std::atan2(inset.size.height, inset.size.width) - std::numbers::pi / 2;
    EXPECT_TRUE(slash->transform() == ca::Transform3D::makeRotation(angle, 0, 0, 1));

    EXPECT_TRUE(std::dynamic_pointer_cast<ca::ShapeLayer>(layers[1]));
    EXPECT_NEAR(kesSampleRGBA(layers[1]->backgroundColor()).g, 1, 1e-6);
    // The colour's own alpha reaches the layer, which is what lets the checkerboard show through.
    EXPECT_NEAR(kesSampleRGBA(layers[1]->backgroundColor()).a, 0.5, 1e-6);

    const auto ramp = std::dynamic_pointer_cast<ca::GradientLayer>(layers[2]);
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->colors().size(), 2u);
    // The stops keep the gradient's own positions instead of being spread evenly, and the ramp
    // runs from left to right.
    EXPECT_EQ(ramp->locations(), (std::vector<double>{0.2, 0.7}));
    EXPECT_EQ(ramp->startPoint(), cg::Point(0, 0));
    EXPECT_EQ(ramp->endPoint(), cg::Point(1, 0));

    EXPECT_TRUE(layers[3]->contents());
    EXPECT_EQ(layers[3]->contentsGravity(), ca::GravityResizeAspectFill);
    EXPECT_TRUE(layers[3]->isGeometryFlipped());

    // A shadow is shown as a swatch of its colour, here with alpha 0.25.
    EXPECT_NEAR(kesSampleRGBA(layers[4]->backgroundColor()).a, 0.25, 1e-6);
    for (const ca::LayerRef &layer : layers) EXPECT_EQ(layer->contentsScale(), button.sampleMaskLayer()->contentsScale());
}

TEST_F(KesSampleButtonTest, OneSampleRebuildsWithoutAnimationSeveralMayAnimate)
{
    // Records whether implicit animations were off while each sample's layer was made.
    class Recording : public KesSampleButton {
    public:
        using KesSampleButton::KesSampleButton;
        ca::LayerRef makeLayerForSample(const KesObjectPtr &sample, const cg::Rect &frame) override
        {
            // Recorded before the base class makes the layer, so it is the setting that setSamples
            // has in force at that moment.
            disabled.push_back(ca::TransactionDisablesActions());
            return KesSampleButton::makeLayerForSample(sample, frame);
        }
        std::vector<bool> disabled;
    };
    // Lives on the stack although the window is its parent: it is destroyed before the fixture's
    // window and takes itself off the window's list of children, so it is not deleted twice.
    Recording button(&window);
    button.setFrame(cg::Rect(4, 4, 44, 24));
    button.awakeFromNib();
    const KesColorPtr red = KesColor::colorWithRed(1, 0, 0, 1);
    ca::TransactionRun(true, [&] { button.setSamples({red}); });
    ca::TransactionRun(true, [&] { button.setSamples({}); });
    ca::TransactionRun(true, [&] { button.setSamples({red, KesColor::black()}); });
    // One entry for each layer made: red alone, then the null object that stands for the empty
    // array, both with animations off, then two entries for the pair with them on.
    EXPECT_EQ(button.disabled, (std::vector<bool>{true, true, false, false}));
}

TEST_F(KesSampleButtonTest, TheAccentShowsUnderThePointerAndWhileOn)
{
    KesSampleButton &button = make();
    // Both lambdas ask for the container anew at each call, because awakeFromNib puts another
    // layer in its place further down.
    const auto accent = [&] { return kesSampleColorIs(button.containerLayer()->backgroundColor(), *KesInspectorArtSheet::accentColor()); };
    const auto resting = [&] { return kesSampleColorIs(button.containerLayer()->backgroundColor(), *KesInspectorArtSheet::p_two()); };
    const KesPlatformEvent event;

    button.mouseEntered(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(accent());
    EXPECT_TRUE(button.isHighlighted());
    // Lighting up never animates.
    EXPECT_EQ(button.containerLayer()->animationForKey(QStringLiteral("backgroundColor")), nullptr);
    button.mouseExited(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(resting());
    // In a window, the return to rest animates.
    EXPECT_NE(button.containerLayer()->animationForKey(QStringLiteral("backgroundColor")), nullptr);

    // Leaving while on, or while a pointer button is held, keeps the accent.
    button.setState(1);
    EXPECT_TRUE(accent());
    button.mouseEntered(event, kesSampleButtonTrackingTag);
    button.mouseExited(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(accent());
    // The pointer has already left, so switching off is what brings back the resting colour.
    button.setState(0);
    EXPECT_TRUE(resting());
    button.mouseEntered(event, kesSampleButtonTrackingTag);
    input->setPressedMouseButtons(1);
    // With a pointer button down the exit does not end the highlight, so a second exit after the
    // release is needed to reach rest.
    button.mouseExited(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(accent());
    input->setPressedMouseButtons(0);
    button.mouseExited(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(resting());
    // A state of -1 counts as on: the accent depends on the state not being zero, not on its being
    // 1.
    button.setState(-1);
    EXPECT_TRUE(accent());

    // Awoken again while on, the new container rests and lights up under the pointer.
    button.setState(1);
    button.awakeFromNib();
    // Awaking does not apply the state to the new container, so it rests although the state is 1,
    // until the pointer enters.
    EXPECT_TRUE(resting());
    button.mouseEntered(event, kesSampleButtonTrackingTag);
    EXPECT_TRUE(accent());
    button.mouseExited(event, kesSampleButtonTrackingTag);
    button.setState(0);
    EXPECT_TRUE(resting());

    // Out of a window nothing animates.
    KesSampleButton &loose = make(44, 24, false);
    // Both ways back to rest are tried, by state and by highlight, since either could start an
    // animation.
    loose.setState(1);
    loose.setState(0);
    loose.setHighlighted(true);
    loose.setHighlighted(false);
    EXPECT_EQ(loose.containerLayer()->animationForKey(QStringLiteral("backgroundColor")), nullptr);
    EXPECT_TRUE(kesSampleColorIs(loose.containerLayer()->backgroundColor(), *KesInspectorArtSheet::p_two()));
}

TEST_F(KesSampleButtonTest, TrackingCoversTheBoundsAndFollowsThePointer)
{
    KesSampleButton &button = make();
    button.updateTrackingAreas();
    // A copy, so the iterator found below stays valid when the areas are updated again.
    const auto areas = button.trackingAreas();
    const auto found = std::find_if(areas.begin(), areas.end(), [](const auto &area) { return area.tag == kesSampleButtonTrackingTag; });
    ASSERT_NE(found, areas.end());
    EXPECT_EQ(found->options, 0x83u);
    EXPECT_EQ(found->rect, button.bounds());
    EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](const auto &area) { return area.tag == kesSampleButtonTrackingTag; }), 1);
    // No enter or exit event is sent here: updateTrackingAreas itself compares the pointer with
    // the bounds. The button is 44 wide, so x 10 is inside and x 100 outside.
    input->setPointerLocation(button.convertPointToScreen(cg::Point(10, 10)));
    button.updateTrackingAreas();
    EXPECT_TRUE(button.isHighlighted());
    input->setPointerLocation(button.convertPointToScreen(cg::Point(100, 10)));
    button.updateTrackingAreas();
    EXPECT_FALSE(button.isHighlighted());
}

TEST_F(KesSampleButtonTest, WrongObjectsFailWithTheirClass)
{
    // The valid colour in front shows that each entry is checked, not just the first.
    EXPECT_KES_ASSERTION(KesSampleButton::processSamples({KesColor::black(), KesNumber::zero()}),
                         "Object must conform to KesSampleButtonSamplable (is class KesNumber)");
    EXPECT_KES_ASSERTION(KesSampleButton::processSamples({ns::Number::numberWithDouble(1)}), "Object must conform to KesSampleButtonSamplable");
    KesSampleButton &button = make();
    // Called directly, without processSamples before it, so makeLayerForSample has to reject an
    // unknown class by itself.
    EXPECT_KES_ASSERTION(button.makeLayerForSample(KesNumber::zero(), cg::Rect(0, 0, 10, 10)), "Unsupported object of class KesNumber: ");
}

TEST_F(KesSampleButtonTest, TranslucentPaintShowsTheCheckerboardInsideTheDarkFrame)
{
    // The painted swatch's inner pixels, counted by distinct colour.
    const auto innerColours = [](const QImage &image) {
        std::set<QRgb> colours;
        // The samples show from 3 to 41 across and 3 to 21 down, so this range stays three pixels
        // clear of the frame and its rounded corners.
        for (int y = 6; y < 18; ++y)
            for (int x = 6; x < 38; ++x) colours.insert(image.pixel(x, y));
        return colours.size();
    };
    KesSampleButton &button = make(44, 24, false);
    button.resize(44, 24);
    button.setSamples({KesColor::colorWithRed(1, 1, 1, 1)});
    QImage opaque = kesPainted(button);
    // An opaque sample hides the checkerboard fully, so a single colour is left.
    EXPECT_EQ(innerColours(opaque), 1u);
    EXPECT_EQ(opaque.pixel(20, 12), qRgb(255, 255, 255));
    // The frame: the border at the overlay's edge is dark, and the mask's
    // inset keeps the white sample off it.
    EXPECT_LT(qRed(opaque.pixel(2, 12)), 80);
    EXPECT_LT(qRed(opaque.pixel(20, 2)), 80);

    // At alpha 0.3 the red mixes with the checker's tones beneath, so at least two colours must
    // turn up where the opaque sample gave one.
    button.setSamples({KesColor::colorWithRed(1, 0, 0, 0.3)});
    const QImage translucent = kesPainted(button);
    EXPECT_GE(innerColours(translucent), 2u) << "the checker's squares show through";
    EXPECT_GT(qRed(translucent.pixel(20, 12)), qGreen(translucent.pixel(20, 12)));
}
