// The inspector's segmented control: the boxes and the background, the ends'
// rounding and the separators, the images of selected and pressed segments,
// the momentary selection and the images handed over as an array.
#include "controls/buttons/KesSegmentedControl.h"

#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"

#include "KesControlsEventScript.h"
#include "KesControlsTestSupport.h"

namespace {

// A square picture of one opaque colour (red, say), as a template or not.
ns::ImagePtr kesSegmentImage(QColor colour, bool isTemplate, double side = 20)
{
    // The colour is captured by value because the handler may run when the image is drawn, after
    // this function has returned. Its alpha is ignored; the fill is opaque.
    auto image = ns::Image::imageWithSize(cg::Size(side, side), false, [colour](cg::Context &context, const cg::Rect &rect) {
        context.setRGBFillColor(colour.redF(), colour.greenF(), colour.blueF(), 1);
        context.fillRect(rect);
        return true;
    });
    return image->imageWithTemplate(isTemplate);
}

bool kesNear(QColor actual, QColor expected, int tolerance = 6)
{
    // Alpha is compared too, so a transparent pixel does not pass for opaque black; the checks of
    // rounded corners depend on that.
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

QColor kesArt(const KesArtColorPtr &colour)
{
    const cg::RGBA c = colour->rgba();
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// The primary colour at 0.5 alpha over opaque black: the separators, and the pressed fill at 0.7.
QColor kesOverBlack(const KesArtColorPtr &colour, double alpha)
{
    const cg::RGBA c = colour->rgba();
    // Black adds nothing to the blend, so each channel is just scaled: 0.8 at alpha 0.5 gives 0.4.
    // The result is opaque, and the colour's own alpha is left out.
    return QColor::fromRgbF(c.r * alpha, c.g * alpha, c.b * alpha, 1);
}

class KesSegmentedControlTest : public KesControlsEventTest {
protected:
    // The count comes first because setWidth addresses a segment by its index. A width of 40 gives
    // boxes 42 wide, so three fill 126 of the frame's 130. Later calls add further controls to the
    // same window and leave the earlier ones alone.
    KesSegmentedControl &make(int segments, double width = 40)
    {
        auto *control = new KesSegmentedControl(&window);
        control->setSegmentCount(segments);
        for (int i = 0; i < segments; ++i) control->setWidth(width, i);
        control->setFrame(cg::Rect(0, 0, 130, 20));
        control->setAction(QStringLiteral("choose:"));
        control->setTarget(target);
        window.resize(130, 20);
        window.show();
        return *control;
    }
    QWidget window;
};

} // namespace

TEST_F(KesSegmentedControlTest, BoxesBackgroundSeparatorsAndRoundedEnds)
{
    KesSegmentedControl &three = make(3);
    EXPECT_EQ(three.bounds(), cg::Rect(0, 0, 130, 20));
    three.setFrame(cg::Rect(0, 0, 130, 26));
    EXPECT_EQ(three.bounds().height(), 20) << "the strip is 20 high whatever the frame";
    // The boxes start at 0, 42 and 84, the positions that the sample points and clicks in these
    // tests rely on.
    for (long i = 0; i < 3; ++i) EXPECT_EQ(three.frameForSegment(i, three.bounds()), cg::Rect(42.0 * i, 0, 42, 20)) << i;
    const QColor black(0, 0, 0), separator = kesOverBlack(KesInspectorArtSheet::primaryColor(), 0.5);
    QImage picture = kesPainted(three);
    // Separators at the second and third boxes' left edges; black segments between.
    EXPECT_TRUE(kesNear(picture.pixelColor(42, 10), separator));
    EXPECT_TRUE(kesNear(picture.pixelColor(84, 10), separator));
    // Column 60 lies well inside the second box, which runs from 42 to 84, and no image has been
    // set there.
    EXPECT_TRUE(kesNear(picture.pixelColor(60, 10), black));
    // The background (126 wide, radius 4) shows in the strip's top row, nothing past it.
    const QColor background = kesArt(KesInspectorArtSheet::primaryColor()->withAlpha(0.5));
    EXPECT_TRUE(kesNear(picture.pixelColor(60, 0), background, 8));
    // Three boxes end at 126, so column 127 is inside the control but beyond the background and
    // must stay fully transparent.
    EXPECT_EQ(picture.pixelColor(127, 10).alpha(), 0);
    // The background is half transparent even where it is whole, so the corner is measured against
    // that alpha and not against 255.
    EXPECT_LT(picture.pixelColor(0, 0).alpha(), background.alpha()) << "the background's corner is rounded";

    KesSegmentedControl &two = make(2);
    picture = kesPainted(two);
    EXPECT_TRUE(kesNear(picture.pixelColor(42, 10), black)) << "no separator between two segments";
    // The first is rounded on the left only, the second on the right only.
    EXPECT_FALSE(kesNear(picture.pixelColor(1, 1), black));
    // Columns 41 and 42 are the two sides of the inner boundary. Black this close to the top shows
    // that both inner corners are square, while columns 1 and 82 near the outer ends are cut away.
    EXPECT_TRUE(kesNear(picture.pixelColor(41, 1), black));
    EXPECT_TRUE(kesNear(picture.pixelColor(42, 1), black));
    EXPECT_FALSE(kesNear(picture.pixelColor(82, 1), black));

    // One segment is drawn as a first: rounded on the left, cut square at its box's right edge.
    KesSegmentedControl &one = make(1);
    picture = kesPainted(one);
    EXPECT_FALSE(kesNear(picture.pixelColor(1, 1), black));
    EXPECT_TRUE(kesNear(picture.pixelColor(41, 1), black));
}

TEST_F(KesSegmentedControlTest, SelectedTemplatesTakeTheAccentAndPressedSegmentsLighten)
{
    KesSegmentedControl &control = make(3);
    // The pictures are made as plain images, but handing them over as an array turns them into
    // templates, which is why the accent can colour them below.
    control.setImageForSegmentsWithImages({kesSegmentImage(Qt::white, false), kesSegmentImage(Qt::white, false),
                                           kesSegmentImage(Qt::white, false)});
    control.setImage(kesSegmentImage(Qt::red, false), 2); // not a template
    // setImage, unlike the array call, leaves the scaling alone, so None is set here by hand.
    control.setImageScaling(KesImageScaling::None, 2);
    control.setSelectedSegment(1);
    QImage picture = kesPainted(control);
    const QColor accent = kesArt(KesInspectorArtSheet::accentColor());
    // Columns 21, 63 and 107 each fall inside a picture: 20 wide and centred in a box of 42, the
    // pictures start at 11, 53 and 95.
    EXPECT_TRUE(kesNear(picture.pixelColor(21, 10), Qt::white)) << "an unselected template keeps its colour";
    EXPECT_TRUE(kesNear(picture.pixelColor(63, 10), accent)) << "the selected template";
    control.setSelectedSegment(2);
    picture = kesPainted(control);
    EXPECT_TRUE(kesNear(picture.pixelColor(107, 10), Qt::red)) << "a selected picture that is no template";
    // The second segment has to lose the accent again once the selection moves on.
    EXPECT_TRUE(kesNear(picture.pixelColor(63, 10), Qt::white));

    // Momentary: the segment clicked last draws as selected.
    control.setTrackingMode(KesSegmentSwitchTracking::Momentary);
    // x = 50 lies in the second box, 42 to 84, so this click picks segment 1.
    releaseAt(control, cg::Point(50, 10));
    pressAt(control, cg::Point(50, 10));
    EXPECT_EQ(control.selectedSegment(), 1);
    // In momentary mode the two queries differ: selectedSegment remembers the last click while no
    // segment stays selected, and the accent follows the former.
    EXPECT_FALSE(control.isSelectedForSegment(1));
    EXPECT_TRUE(kesNear(kesPainted(control).pixelColor(63, 10), accent));

    // Pressed (highlighted, the pointer over it): the shape filled again at 0.7 alpha.
    KesSegmentedControl &plain = make(3);
    // No press is sent here. The pressed look needs both the highlight, which belongs to the whole
    // control, and the pointer, which picks the segment.
    input->setPointerLocation(plain.convertPointToScreen(cg::Point(60, 5)));
    plain.setHighlighted(true);
    picture = kesPainted(plain);
    // Both alphas apply, 0.5 * 0.7 = 0.35, over the black of the segment.
    const QColor pressed = kesOverBlack(KesInspectorArtSheet::primaryColor(), 0.5 * 0.7);
    EXPECT_TRUE(kesNear(picture.pixelColor(60, 5), pressed));
    EXPECT_TRUE(kesNear(picture.pixelColor(20, 5), QColor(0, 0, 0))) << "only the segment under the pointer";
}

TEST_F(KesSegmentedControlTest, AnImageShorterThanTheStripIsDrawnInTheMiddleOfItsSegment)
{
    KesSegmentedControl &control = make(3);
    // At a side of 8 the picture starts at 42 + (42 - 8) / 2 = 59 across and (20 - 8) / 2 = 6
    // down, so rows 3 and 16 miss it while row 9 hits it.
    control.setImage(kesSegmentImage(Qt::red, false, 8), 1);
    control.setImageScaling(KesImageScaling::None, 1);
    const QImage picture = kesPainted(control);
    // The picture's rectangle is (59, 6, 8, 8): red inside it, the black segment above and below.
    EXPECT_TRUE(kesNear(picture.pixelColor(62, 9), Qt::red));
    EXPECT_TRUE(kesNear(picture.pixelColor(62, 3), QColor(0, 0, 0)));
    EXPECT_TRUE(kesNear(picture.pixelColor(62, 16), QColor(0, 0, 0)));
}

TEST_F(KesSegmentedControlTest, AnImageArraySetsOnlyTheEntriesThatAreImagesOfSegments)
{
    KesSegmentedControl &control = make(2);
    const ns::ImagePtr image = kesSegmentImage(Qt::white, false);
    // Set to something other than None beforehand, so that the check below can tell that the array
    // call resets the scaling.
    control.setImageScaling(KesImageScaling::ProportionallyDown, 1);
    // The null entry leaves segment 0 without an image and with its scaling untouched. The last
    // two entries have no segment to go to and are dropped, so the count stays 2.
    control.setImageForSegmentsWithImages({nullptr, image, image, image});
    EXPECT_EQ(control.imageForSegment(0), nullptr);
    ASSERT_NE(control.imageForSegment(1), nullptr);
    EXPECT_TRUE(control.imageForSegment(1)->isTemplate());
    EXPECT_EQ(control.imageScalingForSegment(1), KesImageScaling::None);
    EXPECT_EQ(control.imageScalingForSegment(0), KesImageScaling::ProportionallyDown);
    EXPECT_EQ(control.segmentCount(), 2);
}

TEST_F(KesSegmentedControlTest, TheSegmentUnderTheReleaseIsChosenInEachMode)
{
    // Here selected is the value of selectedSegment, -1 when nothing is left, while selection
    // lists the state of each segment. The two can disagree: after a momentary click they are 1
    // and all false.
    struct Case {
        const char *name;
        KesSegmentSwitchTracking mode;
        cg::Point release;
        long selected;
        std::vector<bool> selection;
        bool sent;
    };
    // The press is always at (10, 10) in the first box, so the release point alone tells the cases
    // apart: x = 100 lies in the third box, 84 to 126, and y = 40 is below the strip of 20.
    const Case cases[] = {
        {"select one, released on the third box", KesSegmentSwitchTracking::SelectOne, {100, 10}, 2, {false, false, true}, true},
        {"select any adds the segment", KesSegmentSwitchTracking::SelectAny, {100, 10}, 2, {true, false, true}, true},
        {"select any on a selected segment drops it", KesSegmentSwitchTracking::SelectAny, {10, 10}, -1, {false, false, false}, true},
        {"momentary selects nothing for good", KesSegmentSwitchTracking::Momentary, {50, 10}, 1, {false, false, false}, true},
        {"released outside", KesSegmentSwitchTracking::SelectOne, {100, 40}, 0, {true, false, false}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesSegmentedControl &control = make(3);
        control.setTrackingMode(c.mode);
        // Starting with segment 0 selected shows whether a mode replaces it, adds to it or drops
        // it. A momentary control is left without a selection.
        if (c.mode != KesSegmentSwitchTracking::Momentary) control.setSelectedSegment(0);
        // The target is shared by all cases, so actions from the one before would spoil the count.
        target->actions.clear();
        // The drag and the release are scripted before the press, so the whole gesture is over
        // when pressAt returns and the results can be read at once.
        dragTo(control, c.release);
        releaseAt(control, c.release);
        pressAt(control, cg::Point(10, 10));
        // Checked in every case, because the highlight must also end when the release falls
        // outside and nothing is chosen.
        EXPECT_FALSE(control.isHighlighted());
        EXPECT_EQ(control.selectedSegment(), c.selected);
        for (long i = 0; i < 3; ++i) EXPECT_EQ(control.isSelectedForSegment(i), c.selection[std::size_t(i)]) << i;
        EXPECT_EQ(target->actions.size(), c.sent ? 1u : 0u);
    }
}
