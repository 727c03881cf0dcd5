// The platform's segmented control: the segments' attributes and their
// bounds, the selection rules of each mode, and the segments side by side by
// their widths under a release.
#include "platform/ui/KesPlatformSegmentedControl.h"

#include "platform/ui/KesScriptedEventSource.h"

#include "KesUiTestSupport.h"

namespace {

class KesPlatformSegmentedControlTest : public KesInputTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the scripted source is installed, and TearDown undoes
        // the two in the opposite order.
        KesInputTest::SetUp();
        installedSource.emplace(source);
        control.setSegmentCount(3);
        // The widths put the segments at 0 to 10, 10 to 30 and 30 to 60, so together they fill the
        // control's width of 60 exactly.
        for (long i = 0; i < 3; ++i) control.setWidth(10.0 * (i + 1), i); // 10, 20 and 30 wide
        control.resize(60, 20);
    }
    void TearDown() override
    {
        installedSource.reset();
        KesInputTest::TearDown();
    }
    // A press at x 1 released at the point, both in the control's coordinates.
    void clickReleasedAt(cg::Point release)
    {
        KesPlatformEvent up;
        up.type = KesPlatformEventType_LeftMouseUp;
        up.locationOnScreen = control.convertPointToScreen(release);
        // The release is queued before the press is delivered: mouseDown is called directly and
        // has to find the end of its tracking already waiting in the source.
        source->addEvent(1000.1, up);
        KesPlatformEvent down = up;
        down.type = KesPlatformEventType_LeftMouseDown;
        down.locationOnScreen = control.convertPointToScreen(cg::Point(1, 10));
        control.mouseDown(down);
    }
    std::shared_ptr<KesScriptedEventSource> source = std::make_shared<KesScriptedEventSource>(input);
    std::optional<KesInstalled<KesEventSource>::Override> installedSource;
    KesPlatformSegmentedControl control;
};

} // namespace

TEST_F(KesPlatformSegmentedControlTest, AttributesAreKeptPerSegmentAndOutsideIndexesReadNothing)
{
    control.setLabel(QStringLiteral("Left"), 0);
    control.setImageScaling(KesImageScaling::None, 2);
    EXPECT_EQ(control.labelForSegment(0), QStringLiteral("Left"));
    EXPECT_TRUE(control.labelForSegment(1).isNull());
    EXPECT_EQ(control.imageScalingForSegment(1), KesImageScaling::ProportionallyDown);
    EXPECT_EQ(control.imageScalingForSegment(2), KesImageScaling::None);
    control.setWidth(99, 7);
    control.setLabel(QStringLiteral("no"), -1);
    EXPECT_EQ(control.widthForSegment(7), 0);
    EXPECT_TRUE(control.labelForSegment(-1).isNull());
    EXPECT_FALSE(control.isSelectedForSegment(5));
    // Fewer segments take their selection with them.
    control.setSelectedSegment(2);
    control.setSegmentCount(2);
    // Segment 2 was selected and no longer exists with a count of 2, so no segment is selected.
    EXPECT_EQ(control.selectedSegment(), -1);
}

TEST_F(KesPlatformSegmentedControlTest, SelectOneKeepsOneAndSelectAnyKeepsEach)
{
    control.setSelected(true, 0);
    control.setSelected(true, 2);
    EXPECT_FALSE(control.isSelectedForSegment(0));
    EXPECT_EQ(control.selectedSegment(), 2);
    control.setTrackingMode(KesSegmentSwitchTracking::SelectAny);
    control.setSelected(true, 0);
    EXPECT_TRUE(control.isSelectedForSegment(2));
    // With several segments selected, the one selected last is reported: 0 here, although 2 is
    // selected too.
    EXPECT_EQ(control.selectedSegment(), 0);
    control.setSelected(false, 0);
    EXPECT_EQ(control.selectedSegment(), 2) << "the one still selected";
    control.setSelectedSegment(-1);
    EXPECT_FALSE(control.isSelectedForSegment(2));
    EXPECT_EQ(control.selectedSegment(), -1);
}

TEST_F(KesPlatformSegmentedControlTest, TheSegmentUnderTheReleaseLiesByTheWidths)
{
    struct Case {
        const char *name;
        cg::Point release;
        long chosen;
    };
    // A boundary belongs to the segment that starts there, so x 10 is in the second. The last two
    // points miss in one direction each: 61 is beyond the width of 60, and 25 is beyond the height
    // of 20.
    const Case cases[] = {
        {"first", {9.5, 10}, 0}, {"second", {10, 10}, 1}, {"third", {59, 10}, 2}, {"past the segments", {61, 10}, -1},
        {"below", {20, 25}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the selection cleared first, a case that expects -1 would see the choice of the
        // case before it.
        control.setSelectedSegment(-1);
        EXPECT_EQ(control.segmentAtPoint(c.release), c.chosen);
        clickReleasedAt(c.release);
        EXPECT_EQ(control.selectedSegment(), c.chosen);
        EXPECT_FALSE(control.isHighlighted());
    }
}
