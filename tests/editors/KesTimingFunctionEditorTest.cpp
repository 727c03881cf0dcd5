// The timing-function curve view in a view 106 points wide (graph width
// 100) and the editor around it against a recording host: periods and
// handles from clicks and drags, the twice-reported release, what other
// functions ignore, the shortened duration, the mixed colour; the presets
// on a 2 s segment, the period field's clamp, saving and deleting a named
// curve with its sheet, the menu's saved items, the spring tooltip, the
// host's order, a segment shorter than a spring's shortest period, and the
// assertions.
#include "KesEditorsTestSupport.h"

#include "editors/KesTimingFunctionEditorController.h"

#include "animation/KesCustomTimingFunctionStorage.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Jump.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesTimingFunction_Spring.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesTextField.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesSheet.h"

#include "../controls/KesControlsEventScript.h"
#include "KesTestSupport.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kesShiftHeld = 0x20000;

// Both vectors are filled in the same call, so they run in step: tracking[i] is what the view
// answered while functions[i] was being reported.
struct KesRecordingCurveDelegate final : KesTimingFunctionCurveViewDelegate {
    void timingFunctionCurveViewDidUpdate(KesTimingFunctionCurveView &view) override
    {
        functions.push_back(view.timingFunction());
        tracking.push_back(view.isTracking());
    }
    std::vector<KesTimingFunctionPtr> functions;
    std::vector<bool> tracking;
};

// The timeline inspector as the editor's host: it gives the multivalue and
// then the duration (1 when the segments' is not positive) on every update,
// records every function reported, and stores the labelled curves that
// reach the document.
struct KesRecordingTimingHost final : KesTimingFunctionEditorDelegate {
    void timingFunctionEditorDidChangeFunction(KesTimingFunctionEditorController &editor, const KesTimingFunctionPtr &function) override
    {
        // Nothing goes back to the editor from here, so what a test reads off the editor after a
        // click or a menu pick is state the editor set itself. A test that needs the round trip
        // through the document calls update().
        reported.push_back(function);
        tracking.push_back(editor.isTracking());
    }
    void update(KesTimingFunctionEditorController &editor, const KesMultivaluePtr &selection, double segmentsDuration)
    {
        editor.setMultiTimingFunction(selection);
        editor.setDuration(segmentsDuration > 0 ? segmentsDuration : 1);
        // Storing comes after both setters, so on the first update with a newly labelled curve the
        // editor is set before this line stores it; a second update finds it stored already. A
        // missing label, an empty label or a function that is no custom curve stores nothing.
        if (const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(selection->value()))
            if (custom->label() && !custom->label()->isEmpty()) KesCustomTimingFunctionStorage::shared().storeFunctions({custom});
    }
    std::vector<KesTimingFunctionPtr> reported;
    std::vector<bool> tracking;
};

KesMultivaluePtr kesSingle(const KesTimingFunctionPtr &function)
{
    return KesTimingFunctionCurveView::multivalueOfFunction(function, KesMultivalueKind_Single);
}

// A null function or one that is no spring gives -1. The periods expected here are 0.05 or more,
// so a wrong type fails the comparison instead of passing for a period.
double kesPeriodOf(const KesTimingFunctionPtr &function)
{
    const auto spring = std::dynamic_pointer_cast<const KesTimingFunction_Spring>(function);
    return spring ? spring->period() : -1;
}

// Without a label the curve counts as unsaved: the label is what makes the recording host store it
// and what the editor shows as its title.
KesTimingFunction_CustomPtr kesCurve(KesPoint2D p1, KesPoint2D p2, std::optional<QString> label = std::nullopt)
{
    return KesTimingFunction_Custom::timingFunctionWithControlPoint1(p1, p2, std::move(label));
}

// The numbers in these tests follow from one conversion: the 100 point graph lies 3 points inside
// the view on each side and y grows upwards, so a fraction is (coordinate - 3) / 100. A spring's
// period is the x fraction times the duration: x 53 on 2 s gives 0.5 * 2 = 1.
class KesTimingFunctionCurveViewTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        window.resize(200, 200);
        // The window is the parent and deletes the view when it is destroyed itself, so the
        // fixture keeps a plain pointer.
        curve = new KesTimingFunctionCurveView(&window);
        curve->setGeometry(0, 0, 106, 106);
        curve->setDelegate(delegate);
        window.show();
    }
    void show(const KesTimingFunctionPtr &function, double duration)
    {
        curve->setTimingFunction(function);
        curve->setDuration(duration);
        // Reports caused by the set-up are dropped here, so the vectors hold just what the next
        // gesture causes, and an empty vector means that it edited nothing.
        delegate->functions.clear();
        delegate->tracking.clear();
    }
    // A press at the point and a release where the drags end (or at the press).
    void click(cg::Point point, std::uint64_t flags = 0, std::vector<cg::Point> drags = {})
    {
        // dragTo() and releaseAt() take no flags, so a held key is put into the input state for
        // them; the press carries it in its own event as well.
        input->setModifierFlags(flags);
        // The press is sent last on purpose. mouseDown() tracks in a loop of its own until the
        // release, so the drags and the release must already be waiting when it starts.
        for (cg::Point drag : drags) dragTo(*curve, drag);
        releaseAt(*curve, drags.empty() ? point : drags.back());
        curve->mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, *curve, point, flags));
        // Cleared again, or a Shift case would leak into the next click of the same test.
        input->setModifierFlags(0);
    }
    // The view must be showing a custom curve: the cast is not checked, and a spring here would
    // mean a null dereference.
    KesPoint2D handle(bool first) const
    {
        const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(curve->timingFunction());
        return first ? custom->controlPoint1() : custom->controlPoint2();
    }
    QWidget window;
    KesTimingFunctionCurveView *curve = nullptr;
    std::shared_ptr<KesRecordingCurveDelegate> delegate = std::make_shared<KesRecordingCurveDelegate>();
};

class KesTimingFunctionEditorTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        editor = KesTimingFunctionEditorController::make();
        editor->setDelegate(host);
        // Done before the window is shown. Qt hides a widget that gets a new parent and shows it
        // along with the parent afterwards; without a shown window each isVisible() below would be
        // false.
        editor->view()->setParent(&window);
        window.resize(300, 200);
        window.show();
    }
    void TearDown() override
    {
        // The editor goes first, while the window its view was put into and the set-up of the base
        // class still exist.
        editor.reset();
        KesControlsEventTest::TearDown();
    }
    // Finds one of the built-in entries. Saved curves carry a represented object and are skipped,
    // so they can't be taken for a built-in entry with the same tag. The result is null when no
    // entry matches, and the callers trigger it unchecked, so the tag must be one the menu has.
    QAction *item(long tag) const
    {
        for (QAction *entry : editor->timingFunctionPopup()->menu()->actions())
            if (!entry->isSeparator() && KesMenuItemTag(*entry) == tag && !KesMenuItemRepresentedObject(*entry)) return entry;
        return nullptr;
    }
    // Collects every match instead of stopping at the first, so that a curve listed twice shows up
    // as a size of 2.
    std::vector<QAction *> savedItems(const QString &title) const
    {
        std::vector<QAction *> found;
        for (QAction *entry : editor->timingFunctionPopup()->menu()->actions())
            if (KesMenuItemRepresentedObject(*entry) && entry->text() == title) found.push_back(entry);
        return found;
    }
    KesStandInLayouts layouts; // preferences of the test's own, where the saved curves live
    QWidget window;
    std::shared_ptr<KesRecordingTimingHost> host = std::make_shared<KesRecordingTimingHost>();
    std::shared_ptr<KesTimingFunctionEditorController> editor;
};

} // namespace

TEST_F(KesTimingFunctionCurveViewTest, ASpringsPeriodFollowsThePointerWithinItsRange)
{
    struct Case {
        const char *name;
        cg::Point press;
        std::uint64_t flags;
        std::vector<cg::Point> drags;
        double period;
    };
    // On 2 s: x 53 is (53 - 3) / 100 * 2 = 1. With Shift, x 40 is 0.74 and snaps to 0.75. At x 0
    // the result is -0.06, which is raised to the shortest period, 0.05. At x 400 it is 7.94,
    // which is cut to the duration, 2.
    const std::vector<Case> cases = {
        {"a click at x 53", {53, 50}, 0, {}, 1},
        {"Shift at x 40", {40, 50}, kesShiftHeld, {}, 0.75},
        {"a click at x 0", {0, 50}, 0, {}, 0.05},
        {"dragged past the right edge", {53, 50}, 0, {{80, 50}, {400, 50}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The start of 0.4 differs from every expected period, so a gesture that did nothing would
        // fail.
        show(KesTimingFunction_Spring::timingFunctionWithPeriod(0.4), 2);
        click(c.press, c.flags, c.drags);
        EXPECT_DOUBLE_EQ(kesPeriodOf(curve->timingFunction()), c.period);
        ASSERT_FALSE(delegate->functions.empty());
        EXPECT_DOUBLE_EQ(kesPeriodOf(delegate->functions.back()), c.period);
        EXPECT_FALSE(curve->isTracking());
    }
    show(KesTimingFunction_Spring::timingFunctionWithPeriod(1), 2);
    // Period 1 of 2 s is the fraction 0.5, so the line is centred on 3 + 50 = 53 and, being 2
    // wide, starts at 52. The hit area is centred there too but 6 wide, from 50 to 56: x 51 hits
    // beside the drawn line and x 57 misses.
    EXPECT_EQ(curve->periodLineRect(), cg::Rect(52, 0, 2, 106));
    EXPECT_EQ(curve->hitPeriodLineRect(), cg::Rect(50, 0, 6, 106));
    EXPECT_TRUE(curve->hitLineAtLocation({51, 10}));
    EXPECT_FALSE(curve->hitLineAtLocation({57, 10}));
}

TEST_F(KesTimingFunctionCurveViewTest, TheReleaseIsReportedOnceWhileTrackingAndOnceMoreAfter)
{
    show(KesTimingFunction_Spring::timingFunctionWithPeriod(0.4), 2);
    click({53, 50}, 0, {{63, 50}});
    // The press, the drag, the release in the loop, and the release again outside it.
    EXPECT_EQ(delegate->tracking, (std::vector<bool>{true, true, true, false}));
    // The drag ended at x 63: (63 - 3) / 100 * 2 = 1.2. The extra report after tracking must still
    // carry this value.
    EXPECT_DOUBLE_EQ(kesPeriodOf(delegate->functions.back()), 1.2);
}

TEST_F(KesTimingFunctionCurveViewTest, ACustomCurvesHandlesAreDraggedPinnedAndSnapped)
{
    const auto curveAt = kesCurve({0.25, 0.25}, {0.75, 0.75});
    // Handle centres at (28, 28) and (78, 78): (53, 53) lies as far from both.
    struct Case {
        const char *name;
        cg::Point press;
        std::uint64_t flags;
        std::vector<cg::Point> drags;
        bool first;
        KesPoint2D moved;
    };
    // The nearer handle is picked at the press and jumps to the pointer. From (52, 53) the squared
    // distances are 24² + 25² = 1201 to the first and 26² + 25² = 1301 to the second; at (53, 53)
    // both are 1250 and the tie goes to the second. Beyond the graph each coordinate is pinned to
    // 0 or 1: y 300 gives 1 and y -60 gives 0.
    const std::vector<Case> cases = {
        {"as far from both: the second", {53, 53}, 0, {}, false, {0.5, 0.5}},
        {"nearer the first", {52, 53}, 0, {}, true, {0.49, 0.5}},
        {"the second dragged above the view", {78, 78}, 0, {{78, 300}}, false, {0.75, 1}},
        {"the first dragged below the view", {28, 28}, 0, {{28, -60}}, true, {0.25, 0}},
        {"Shift-dragged to (0.30, 0.70)", {78, 78}, kesShiftHeld, {{33, 73}}, false, {0.25, 0.75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same curve again, because the case before it has moved a
        // handle.
        show(curveAt, 2);
        click(c.press, c.flags, c.drags);
        // The choice made at the press can still be read after the release.
        EXPECT_EQ(curve->isDraggingHandle1(), c.first);
        EXPECT_NEAR(handle(c.first).x, c.moved.x, 1e-12);
        EXPECT_NEAR(handle(c.first).y, c.moved.y, 1e-12);
        // The other handle stays.
        EXPECT_NEAR(handle(!c.first).x, c.first ? 0.75 : 0.25, 1e-12);
    }
    // The handle's square is 6 wide around its centre: 3 + 0.25 * 100 = 28, less 3, gives 25.
    EXPECT_EQ(curve->rectForControlHandle({0.25, 0.25}), cg::Rect(25, 25, 6, 6));
}

TEST_F(KesTimingFunctionCurveViewTest, ADraggedSavedCurveKeepsItsLabelOnlyWhereItWas)
{
    const auto saved = kesCurve({0.25, 0.25}, {0.75, 0.75}, QStringLiteral("Mine"));
    show(saved, 2);
    // A press exactly on the handle's centre converts back to (0.25, 0.25). The points are
    // unchanged, so this is still the saved curve and its label stays.
    click({28, 28});
    auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(curve->timingFunction());
    ASSERT_TRUE(custom && custom->label());
    EXPECT_EQ(*custom->label(), QStringLiteral("Mine"));
    // At (40, 40) the first point becomes (0.37, 0.37). The curve is no longer the one saved under
    // the name, so the label has to go, and name() falls back to the general one.
    click({28, 28}, 0, {{40, 40}});
    custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(curve->timingFunction());
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->label().has_value());
    EXPECT_EQ(custom->name(), QStringLiteral("Custom"));
}

TEST_F(KesTimingFunctionCurveViewTest, OtherFunctionsAreOnlyDrawn)
{
    const std::vector<KesTimingFunctionPtr> drawnOnly = {KesTimingFunction_Linear::timingFunction(), KesTimingFunction_EaseIn::timingFunction(),
                                                         KesTimingFunction_EaseInEaseOut::timingFunction(), KesTimingFunction_Natural::timingFunction(),
                                                         KesTimingFunction_Jump::timingFunction()};
    for (const KesTimingFunctionPtr &function : drawnOnly) {
        SCOPED_TRACE(function->name().toStdString());
        show(function, 2);
        click({53, 53}, 0, {{80, 80}});
        EXPECT_TRUE(delegate->functions.empty());
        // These are pointers, so this asks for the very same object and not for an equal copy.
        EXPECT_EQ(curve->timingFunction(), function);
        EXPECT_FALSE(curve->isTracking());
        EXPECT_EQ(curve->periodLineRect(), cg::Rect::zero());
    }
}

TEST_F(KesTimingFunctionCurveViewTest, AShorterDurationMovesTheLineWithoutAnEditAndBadDurationsFail)
{
    show(KesTimingFunction_Spring::timingFunctionWithPeriod(1), 2);
    // The period of 1 no longer fits into 0.5 s and is cut to 0.5. That is the whole duration, so
    // the line is centred on the graph's right edge, 3 + 100 = 103. The owner of the view hears
    // nothing, since the user changed nothing.
    curve->setDuration(0.5);
    EXPECT_DOUBLE_EQ(kesPeriodOf(curve->timingFunction()), 0.5);
    EXPECT_EQ(curve->periodLineRect(), cg::Rect(102, 0, 2, 106));
    EXPECT_TRUE(delegate->functions.empty());

    // A segment shorter than the shortest period keeps the period 0.05, the line at the right edge.
    curve->setDuration(0.02);
    // Here the limits cross: the duration allows at most 0.02 while the shortest period is 0.05,
    // and the shortest period wins. Its fraction, 0.05 / 0.02 = 2.5, is pinned to 1 for drawing.
    EXPECT_DOUBLE_EQ(kesPeriodOf(curve->timingFunction()), 0.05);
    EXPECT_EQ(curve->periodLineRect(), cg::Rect(102, 0, 2, 106));
    // The click stands for 0.17 * 0.02 = 0.0034 s and is raised to 0.05 again.
    click({20, 50});
    EXPECT_DOUBLE_EQ(kesPeriodOf(curve->timingFunction()), 0.05);

    EXPECT_KES_ASSERTION(curve->setDuration(0), "duration > 0");
    // NaN > 0 is false as well, so a message naming KesIsReal means that this check comes before
    // the one for a positive duration.
    EXPECT_KES_ASSERTION(curve->setDuration(std::nan("")), "KesIsReal(duration)");
}

TEST_F(KesTimingFunctionCurveViewTest, AMixedSelectionDrawsTheFirstFunctionInTheMultipleColour)
{
    // Counts the pixels of the drawn view within 0.04 of the colour in each channel, about 10 of
    // 255 levels, which leaves room for rounding but not for a different hue.
    const auto countNear = [&](const KesArtColorPtr &colour) {
        const QImage picture = curve->grab().toImage();
        const cg::RGBA want = colour->rgba();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                count += std::abs(c.redF() - want.r) < 0.04 && std::abs(c.greenF() - want.g) < 0.04 && std::abs(c.blueF() - want.b) < 0.04;
            }
        return count;
    };
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.5);
    curve->setMultiTimingFunction(KesTimingFunctionCurveView::multivalueOfFunction(spring, KesMultivalueKind_Mixed));
    curve->setDuration(2);
    EXPECT_TRUE(curve->isMultiFunction());
    // The same spring is drawn both times, so the colour is what should differ. The counts are
    // compared as proportions, a tenth at most for the wrong colour, because blended edge pixels
    // may come near it by chance.
    const int mixedMultiple = countNear(KesInspectorArtSheet::multipleColor()), mixedAccent = countNear(KesInspectorArtSheet::accentColor());
    curve->setTimingFunction(spring);
    curve->setDuration(2);
    const int singleMultiple = countNear(KesInspectorArtSheet::multipleColor()), singleAccent = countNear(KesInspectorArtSheet::accentColor());
    EXPECT_GT(mixedMultiple, 100);
    EXPECT_LT(mixedAccent, mixedMultiple / 10);
    EXPECT_GT(singleAccent, 100);
    EXPECT_LT(singleMultiple, singleAccent / 10);
}

TEST_F(KesTimingFunctionEditorTest, PresetsOnATwoSecondSegmentAndThePeriodFieldsClamp)
{
    host->update(*editor, kesSingle(KesTimingFunction_EaseIn::timingFunction()), 2);
    EXPECT_EQ(editor->timingFunctionPopup()->title(), QStringLiteral("Ease In"));
    EXPECT_FALSE(editor->periodTextField()->isVisible());

    item(8)->trigger();
    // The host has not updated the editor since the pick, so the points come from the Ease In
    // curve the editor was showing, (0.42, 0) and (1, 1), and are now editable.
    auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(host->reported.back());
    ASSERT_TRUE(custom);
    EXPECT_FALSE(custom->label().has_value());
    EXPECT_NEAR(custom->controlPoint1().x, 0.42, 1e-9);
    EXPECT_NEAR(custom->controlPoint2().y, 1, 1e-9);
    EXPECT_TRUE(editor->customCurveFieldsView()->isVisible());
    EXPECT_DOUBLE_EQ(editor->startXField()->doubleValue(), 0.42);

    item(7)->trigger();
    // A newly picked spring gets a quarter of the duration: 2 * 0.25 = 0.5.
    EXPECT_DOUBLE_EQ(kesPeriodOf(host->reported.back()), 0.5);
    EXPECT_TRUE(editor->periodTextField()->isVisible());
    EXPECT_FALSE(editor->customCurveFieldsView()->isVisible());
    EXPECT_DOUBLE_EQ(editor->periodTextField()->doubleValue(), 0.5);
    struct Typed {
        double typed, period;
    };
    // Typed values are brought into the range from 0.05 to the duration: 5 becomes 2; 0.01, 0 and
    // -3 become 0.05; 1.25 passes unchanged.
    for (const Typed &t : std::vector<Typed>{{5, 2}, {0.01, 0.05}, {0, 0.05}, {-3, 0.05}, {1.25, 1.25}}) {
        SCOPED_TRACE(t.typed);
        editor->periodTextField()->updateDoubleValue(t.typed);
        EXPECT_DOUBLE_EQ(kesPeriodOf(host->reported.back()), t.period);
    }
    // From a spring, the custom item starts from its own points.
    item(8)->trigger();
    custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(host->reported.back());
    ASSERT_TRUE(custom);
    // These differ from the 0.42 and 1 seen above, so the earlier custom curve is not brought
    // back.
    EXPECT_NEAR(custom->controlPoint1().x, 0.375, 1e-9);
    EXPECT_NEAR(custom->controlPoint2().y, 0.75, 1e-9);
    // The curve fields change the points and keep the label.
    editor->startYField()->updateDoubleValue(0.6);
    custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(host->reported.back());
    EXPECT_NEAR(custom->controlPoint1().y, 0.6, 1e-9);
    // Typing into one field must leave the other coordinate of the point alone.
    EXPECT_NEAR(custom->controlPoint1().x, 0.375, 1e-9);
}

TEST_F(KesTimingFunctionEditorTest, ACurveIsSavedUnderANameListedOnceAndDeletedAgain)
{
    // An unlabelled custom curve offers Save; Delete makes sense for a stored one only.
    host->update(*editor, kesSingle(kesCurve({0.2, 0.1}, {0.6, 0.9})), 2);
    EXPECT_TRUE(editor->customSaveButton()->isVisible());
    EXPECT_FALSE(editor->customDeleteButton()->isVisible());

    editor->customSaveButtonClicked();
    EXPECT_TRUE(KesSheet::isSheetOpen(*editor->customSaveSheet()));
    // The name is empty when the sheet opens, and an empty name can't be confirmed. The check
    // follows each change of the text, in both directions.
    EXPECT_FALSE(editor->customConfirmButton()->isEnabled());
    editor->customSaveTextField()->setText(QStringLiteral("Bounce"));
    EXPECT_TRUE(editor->customConfirmButton()->isEnabled());
    editor->customSaveTextField()->setText(QString());
    EXPECT_FALSE(editor->customConfirmButton()->isEnabled());
    editor->customSaveTextField()->setText(QStringLiteral("Bounce"));
    editor->customConfirmButton()->click();
    EXPECT_FALSE(KesSheet::isSheetOpen(*editor->customSaveSheet()));
    const auto saved = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(host->reported.back());
    ASSERT_TRUE(saved && saved->label());
    EXPECT_EQ(*saved->label(), QStringLiteral("Bounce"));

    // The host stores it when the change reaches the document; refreshed
    // twice, the menu lists it once, checked, and Delete replaces Save.
    host->update(*editor, kesSingle(saved), 2);
    host->update(*editor, kesSingle(saved), 2);
    std::vector<QAction *> listed = savedItems(QStringLiteral("Bounce"));
    ASSERT_EQ(listed.size(), 1u);
    // A state of 1 is the check mark.
    EXPECT_EQ(KesMenuItemState(*listed[0]), 1);
    EXPECT_EQ(editor->timingFunctionPopup()->title(), QStringLiteral("Bounce"));
    EXPECT_FALSE(editor->customSaveButton()->isVisible());
    EXPECT_TRUE(editor->customDeleteButton()->isVisible());

    // Cancelling the sheet reports nothing.
    const std::size_t before = host->reported.size();
    // Called directly, because the Save button itself is hidden while a saved curve is shown.
    editor->customSaveButtonClicked();
    editor->customSaveCancelClicked();
    EXPECT_FALSE(KesSheet::isSheetOpen(*editor->customSaveSheet()));
    EXPECT_EQ(host->reported.size(), before);

    editor->customDeleteButtonClicked();
    // Deleting takes effect in the storage at once, without waiting for the host.
    EXPECT_TRUE(KesCustomTimingFunctionStorage::shared().functions().empty());
    // The segment keeps its shape: the editor reports a curve with the same points and no label,
    // so the document no longer refers to the deleted name.
    const auto unlabelled = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(host->reported.back());
    ASSERT_TRUE(unlabelled);
    EXPECT_FALSE(unlabelled->label().has_value());
    EXPECT_EQ(unlabelled->name(), QStringLiteral("Custom"));
    EXPECT_NEAR(unlabelled->controlPoint1().x, 0.2, 1e-9);
    EXPECT_NEAR(unlabelled->controlPoint2().y, 0.9, 1e-9);
    EXPECT_TRUE(savedItems(QStringLiteral("Bounce")).empty());
    EXPECT_TRUE(editor->customSaveButton()->isVisible());
}

TEST_F(KesTimingFunctionEditorTest, TheMixedLookTheSpringToolTipAndTheHostsFallbackDuration)
{
    const auto spring = KesTimingFunction_Spring::timingFunctionWithPeriod(0.5);
    host->update(*editor, KesTimingFunctionCurveView::multivalueOfFunction(spring, KesMultivalueKind_Mixed), 2);
    EXPECT_TRUE(editor->isMultiFunction());
    EXPECT_TRUE(editor->timingFunctionPopup()->isMultiple());
    EXPECT_TRUE(editor->periodTextField()->isMultiple());
    // A mixed selection still shows the name of its first function; the multiple look is what
    // tells the two cases apart.
    EXPECT_EQ(editor->timingFunctionPopup()->title(), QStringLiteral("Spring"));
    EXPECT_TRUE(editor->curveView()->isMultiFunction());

    const QStringList lines = editor->springToolTip().split(QLatin1Char('\n'));
    // The count is asserted first because lines[0] on an empty list would be out of range.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Properties for duration of 2") + QChar(0x00A0) + QStringLiteral("seconds")));
    EXPECT_EQ(editor->curveView()->toolTip(), editor->springToolTip());
    EXPECT_EQ(editor->periodTextField()->toolTip(), editor->springToolTip());

    // Picking a preset replaces them all with one function.
    item(2)->trigger();
    EXPECT_FALSE(editor->isMultiFunction());
    // Just a spring has the tooltip. A null QString compares equal to an empty one, so either
    // passes.
    EXPECT_EQ(editor->springToolTip(), QString());

    // The host falls back to 1 s when the segments' duration is not positive.
    host->update(*editor, kesSingle(KesTimingFunction_Linear::timingFunction()), 0);
    EXPECT_DOUBLE_EQ(editor->duration(), 1);
    item(7)->trigger();
    // A quarter of the 1 s fallback, which shows that the duration reached the preset as well as
    // the getter.
    EXPECT_DOUBLE_EQ(kesPeriodOf(host->reported.back()), 0.25);
}

TEST_F(KesTimingFunctionEditorTest, ASegmentShorterThanTheShortestPeriodKeepsPeriod005)
{
    // Two keyframes 1/60 s apart would give 0.0167 s; the test's segment is 0.02 s.
    host->update(*editor, kesSingle(KesTimingFunction_Spring::timingFunctionWithPeriod(0.3)), 0.02);
    EXPECT_DOUBLE_EQ(kesPeriodOf(editor->curveView()->timingFunction()), 0.05);
    KesTimingFunctionCurveView &curve = *editor->curveView();
    // The release is queued before the press here too, for the tracking loop inside mouseDown().
    releaseAt(curve, {50, 50});
    curve.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, curve, {50, 50}));
    EXPECT_DOUBLE_EQ(kesPeriodOf(host->reported.back()), 0.05);
    // 1 is above the duration of 0.02, but cutting it to that would go below the shortest period,
    // so the lower limit must have the last word.
    editor->periodTextField()->updateDoubleValue(1);
    EXPECT_DOUBLE_EQ(kesPeriodOf(host->reported.back()), 0.05);
}

TEST_F(KesTimingFunctionEditorTest, ProgrammingErrorsAreAsserted)
{
    EXPECT_KES_ASSERTION(editor->tagForTimingFunction(KesTimingFunction_AdaptiveVelocity::timingFunction()), "This timing function doesn’t have a button: ");
    EXPECT_KES_ASSERTION(editor->timingFunctionForTag(9), "This button doesn’t represent a timing function: 9");
    EXPECT_KES_ASSERTION(editor->setDuration(0), "duration > 0");
    // Infinity is greater than 0 and would pass the other check, so it needs this one.
    EXPECT_KES_ASSERTION(editor->setDuration(std::numeric_limits<double>::infinity()), "KesIsReal(duration)");
    // No update() ran in this test, so 3 is the duration the editor starts with; both refused
    // values must have failed before anything was stored.
    EXPECT_DOUBLE_EQ(editor->duration(), 3);
}
