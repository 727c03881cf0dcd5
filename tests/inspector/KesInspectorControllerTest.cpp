// The inspector controller: coalesced updates, the sections a selection
// shows and their stacking, the headers' clicks, routing and grabbing.

#include "KesInspectorTestSupport.h"
#include "KesLogCapture.h"
#include "KesPaintCounter.h"
#include "KesTestCommandHarness.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "commands/settings/KesAction_CloseSection.h"
#include "commands/settings/KesAction_DiscloseSection.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesSectionView.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/WDMNotificationCenter.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "inspector/KesInspectorSurfaceView.h"
#include "inspector/boxes/KesInspectorBox_BehaviorHeader.h"
#include "inspector/boxes/KesInspectorBox_TransformHeader.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesViewAnimation.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/containers/KesScrollView.h"

#include <QtWidgets/QScrollBar>

#include <map>

#include <gtest/gtest.h>

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

// A view that counts the pointer's entries into it.
class KesHoverProbe final : public KesPlatformView {
public:
    // The parent given here decides what carries the probe along: it moves with that widget when
    // the widget scrolls, while its own geometry stays the same.
    explicit KesHoverProbe(QWidget *parent) : KesPlatformView(parent) {}
    // The area takes the bounds as they stand at this call, so the probe must have its geometry
    // first; tracked before setGeometry it would register a rectangle of another size.
    void track() { addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveAlways, 7}); }
    int entered = 0;
    int exited = 0;

protected:
    void mouseEntered(const KesPlatformEvent &, int) override { ++entered; }
    void mouseExited(const KesPlatformEvent &, int) override { ++exited; }
};

// Hosts one real inspector in a shown window, so that sections have real frames and points can be
// converted to the screen. A test hands it a bridge and then either calls update(), which runs the
// pass at once, or advances the time past the wait of the queued pass.
class KesInspectorControllerTest : public KesInspectorTest {
protected:
    void SetUp() override
    {
        KesInspectorTest::SetUp();
        window.resize(KesInspectorWidth(), 600);
        inspector = std::make_shared<KesInspectorController>();
        QWidget *view = inspector->view();
        // The view is parented before the window is shown: Qt shows a child together with its
        // parent, whereas a child added to a window already shown stays hidden until it is shown
        // itself.
        view->setParent(&window);
        view->setGeometry(0, 0, int(KesInspectorWidth()), 600);
        window.show();
    }
    void TearDown() override
    {
        // The inspector goes first, while the window that parents its view still stands and before
        // the base class takes down what it set up.
        inspector.reset();
        KesInspectorTest::TearDown();
    }
    // The section names shown, in order.
    QStringList sections() const
    {
        // Keeps the order of sectionViews(), so comparing the list checks both which sections show
        // and how they follow one another.
        QStringList names;
        for (KesSectionView *section : inspector->sectionViews()) names << section->sectionName();
        return names;
    }
    // The rectangle "Card" at index 0 is selected and the oval "Dot" at index 1 is not; tests
    // select {1} in the same document to get other sections. The builders run at each call, so a
    // test that needs one and the same model in several contexts keeps the result.
    KesModelPtr rectangleSelected() const { return selectingLayers(model({scene("Home", {rect("Card"), layer(KesLayerKind_Oval, "Dot")})}), {0}); }

    QWidget window;
    KesInspectorControllerPtr inspector;
};

} // namespace

TEST_F(KesInspectorControllerTest, ABurstOfChangesBecomesOneUpdate)
{
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(model({scene("Home", {rect("Card")})})));
    int passes = 0;
    int token = 0;
    // The address of the token is what names the observer, here and in removeObserver at the end;
    // its value is not used. The notification comes once per pass, so the counter tells passes
    // from mere requests for one.
    WDMNotificationCenter::addGlobalObserver(&token, [&passes](const KesNotification &) { ++passes; }, KesInspectorWillUpdateNotification);
    inspector->setContextBridge(bridge);
    EXPECT_TRUE(inspector->schedule().isUpdateAlreadyScheduled()) << "following a bridge queues the first update";
    // Both changes arrive while the update queued by setContextBridge is still waiting. They must
    // join it and not queue their own: three requests, one pass.
    bridge->setContext(KesTestContext(rectangleSelected()));
    bridge->setContext(KesTestContext(rectangleSelected()));
    EXPECT_EQ(passes, 0) << "nothing runs before the wait";
    advance(0.1);
    EXPECT_EQ(passes, 1) << "two changes in quick succession, one update";
    EXPECT_FALSE(inspector->schedule().isUpdateAlreadyScheduled());
    // The pass that ran has taken the last context, so of the two changes the later one is what
    // the inspector shows.
    EXPECT_EQ(inspector->context(), bridge->context());
    // A document with nothing selected still costs a pass: the counter goes to 2 although no
    // section comes out of it.
    bridge->setContext(KesTestContext(model({scene("Home", {rect("Card")})})));
    EXPECT_TRUE(inspector->schedule().isUpdateAlreadyScheduled()) << "a change after the update queues another";
    advance(0.1);
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(sections().isEmpty()) << "nothing selected shows nothing";
    // The observer is global and its block refers to the local counter, so it has to go before the
    // test returns; a later pass would otherwise write to a variable that no longer exists.
    WDMNotificationCenter::removeObserver(&token);
}

TEST_F(KesInspectorControllerTest, ARectangleShowsItsHeadersStackedInCatalogueOrder)
{
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(rectangleSelected()));
    std::vector<bool> animated;
    int token = 0;
    // Collects one flag per finished pass, in order, so that the three passes of this test can be
    // compared as a list at its end.
    WDMNotificationCenter::addGlobalObserver(&token, [&animated](const KesNotification &n) {
        animated.push_back(kes_cast<ns::Number>(n.userInfo->objectForKey(QStringLiteral("isAnimated")))->boolValue());
    }, KesInspectorDidUpdateNotification);
    inspector->setContextBridge(bridge);
    // Runs the pass directly, without waiting for the queued one; the frames can be read right
    // after it.
    inspector->update();
    EXPECT_EQ(sections(), (QStringList{"name", "opacity", "corner", "resizing_constraints", "position_dimensions", "transform", "fill", "stroke", "shadow",
                                       "blur", "behavior", "layerEvents"}));
    // The sections follow one another, each with a separator but the last;
    // each holds its boxes 5 points in and 5 below, and 10 more close the surface.
    const std::vector<KesSectionView *> views = inspector->sectionViews();
    // The running sum of the heights above: each section must start exactly where the one before
    // it ended, so a gap or an overlap shows up at the first section that is off.
    double y = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(views[i]->sectionName().toStdString());
        EXPECT_EQ(views[i]->frame().origin.y, y);
        // With the twelve sections listed above, indices 0 to 10 have a separator and index 11 has
        // none.
        EXPECT_EQ(views[i]->hasSeparator(), i + 1 < views.size());
        y += views[i]->frame().size.height;
    }
    // Index 2 is "corner" in the list above. Its height is 132: a header of 28, a box of 94 and
    // the two margins of 5.
    EXPECT_EQ(views[2]->frame().size.height, 28 + 94 + 10.0) << "the corner header and the corner box";
    EXPECT_EQ(inspector->surface()->frame().size.height, y + 10);
    // A new document opens position and dimensions and corner, and keeps transform and resizing closed.
    const auto stateOf = [&](const char *className) {
        return std::dynamic_pointer_cast<KesInspectorDisclosureHeader>(inspector->staticBoxWithClassName(QString::fromLatin1(className)))->sectionButton()->state();
    };
    EXPECT_EQ(stateOf("KesInspectorBox_PositionDimensionsHeader"), 1);
    EXPECT_EQ(stateOf("KesInspectorBox_CornerHeader"), 1);
    EXPECT_EQ(stateOf("KesInspectorBox_TransformHeader"), 0);
    EXPECT_EQ(stateOf("KesInspectorBox_ResizingConstraintsHeader"), 0);
    const auto behavior = std::dynamic_pointer_cast<KesInspectorBox_BehaviorHeader>(inspector->staticBoxWithClassName(QStringLiteral("KesInspectorBox_BehaviorHeader")));
    ASSERT_TRUE(behavior);
    EXPECT_EQ(behavior->behavior(), 0);
    EXPECT_FALSE(behavior->isMultiple());

    // The oval instead: other sections, replaced without animation.
    bridge->setContext(KesTestContext(selectingLayers(model({scene("Home", {rect("Card"), layer(KesLayerKind_Oval, "Dot")})}), {1})));
    inspector->update();
    EXPECT_EQ(sections(), (QStringList{"name", "opacity", "oval", "resizing_constraints", "position_dimensions", "transform", "fill", "stroke", "shadow",
                                       "blur", "behavior", "layerEvents"}));
    // Another rectangle: the same sections, animated.
    bridge->setContext(KesTestContext(selectingLayers(model({scene("Home", {rect("Other"), layer(KesLayerKind_Oval, "Dot")})}), {1})));
    inspector->update();
    // In order: the first showing, the change from rectangle to oval, and the pass with equal
    // sections.
    EXPECT_EQ(animated, (std::vector<bool>{false, false, true}));
    WDMNotificationCenter::removeObserver(&token);
}

TEST_F(KesInspectorControllerTest, AHeaderClickOpensAndClosesItsSectionWithoutAnUndoStep)
{
    KesTestCommandHarness harness;
    // The two commands a header can send are given to the harness with their action classes, so a
    // click here really changes the bridge's context and the test can follow the result, not only
    // the command sent.
    harness.commandClass(KesActionClassOf<KesAction_DiscloseSection>());
    harness.commandClass(KesActionClassOf<KesAction_CloseSection>());
    harness.startWith(KesTestContext(rectangleSelected()));
    inspector->setContextBridge(harness.bridge);
    inspector->update();
    const auto transform = std::dynamic_pointer_cast<KesInspectorDisclosureHeader>(inspector->staticBoxWithClassName(QStringLiteral("KesInspectorBox_TransformHeader")));
    KesSectionButton *button = transform->sectionButton();
    // The transform section starts closed, so the first click has to open it and the second to
    // close it; started open, the two expected commands would come in the other order.
    ASSERT_EQ(button->state(), 0);
    releaseAt(*button, cg::Point(50, 10));
    pressAt(*button, cg::Point(50, 10));
    EXPECT_EQ(harness.ran, QStringList{"KesAction_DiscloseSection"});
    // Reads the settings from the bridge at each call, so it sees what the last command left there
    // and not a copy from before the click.
    const auto sectionsOf = [&] { return KesTestContextOf(harness.bridge->context()).settings()->disclosedSections(); };
    EXPECT_TRUE(sectionsOf() & KesDisclosedSection_Transform);
    // Neither update() nor advance() stands between the click and this check: the button must show
    // the new state without waiting for a pass.
    EXPECT_EQ(button->state(), 1) << "the header shows the opened section at once";
    EXPECT_TRUE(sections().contains(QStringLiteral("transform"))) << "the header stays";
    releaseAt(*button, cg::Point(50, 10));
    pressAt(*button, cg::Point(50, 10));
    EXPECT_EQ(harness.ran, (QStringList{"KesAction_DiscloseSection", "KesAction_CloseSection"}));
    EXPECT_FALSE(sectionsOf() & KesDisclosedSection_Transform);
    // Which sections are open is kept in the context's settings, beside the model; opening and
    // closing them leaves no step to undo.
    EXPECT_TRUE(harness.undoTitles().isEmpty());
}

TEST_F(KesInspectorControllerTest, AFinishedEditWaitsForThePendingUpdateUnlessTheSelectionChanged)
{
    // One pending update, two kinds of cause. undoTitles and logged are what the final edit must
    // leave behind: one undo step and no message, or a message and no step.
    struct Case {
        const char *name;
        bool selectionChanges;
        QStringList undoTitles;
        bool logged;
    };
    const Case cases[] = {
        {"a settings-only change queued", false, {QStringLiteral("Change Width")}, false},
        {"a selection change queued", true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Harness and inspector are made for each case, so neither undo steps nor a pending update
        // carry over from the case before.
        KesTestCommandHarness harness;
        harness.commandClass(KesActionClassOf<KesAction_AdjustAttributeValue>());
        // "A" starts at a width of 10, so setting 40 is a real change. "B" at index 1 is there for
        // the selection to move to.
        const KesModelPtr start = selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "A", {{"width", 10}}), rect("B")})}), {0});
        harness.startWith(KesTestContext(start));
        auto shown = std::make_shared<KesInspectorController>();
        shown->setContextBridge(harness.bridge);
        shown->update();
        const KesBinderPtr binder = shown->binder();
        // The drag's steps, then a change from elsewhere before the release.
        binder->beginContinuousEvents();
        binder->setValueForKey(ns::num(40.0), QStringLiteral("width"));
        binder->endContinuousEvents();
        // The document is taken as the drag left it, so the change from elsewhere keeps the new
        // width and differs only in the selection or only in the settings.
        const KesContext &now = KesTestContextOf(harness.bridge->context());
        if (c.selectionChanges)
            harness.bridge->setContext(KesTestContext(selectingLayers(now.model(), {1}), now.settings()));
        else
            harness.bridge->setContext(KesTestContext(now.model(), now.settings()->replacingUIMode(KesUIMode_Animation)));
        // The case rests on this: no time has passed since the context was replaced, so the update
        // is still due when the last value arrives. With the update already run, both cases would
        // take the ordinary path.
        ASSERT_TRUE(shown->schedule().needsUpdate());
        // Started only now, so that messages from setting up the case are not counted.
        KesLogCapture log;
        // The same value once more, outside the continuous events, stands for the release that
        // finishes the drag. With only the settings changed it is carried out and becomes the one
        // undo step; with another selection it is refused, since the values shown belong to a
        // layer no longer selected.
        binder->setValueForKey(ns::num(40.0), QStringLiteral("width"));
        EXPECT_EQ(harness.undoTitles(), c.undoTitles);
        EXPECT_EQ(log.contains("KesInspectorController: Cannot process event stream while needs update."), c.logged) << log.text().toStdString();
    }
}

TEST_F(KesInspectorControllerTest, TheInspectorGrabsPressesInsideItsSectionsOnly)
{
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(rectangleSelected()));
    inspector->setContextBridge(bridge);
    inspector->update();
    // Makes a press from a point in the surface's own coordinates. grabsEvent gets an event that
    // carries a screen location, so the point is converted there first.
    const auto eventAtSurface = [&](cg::Point point) {
        KesPlatformEvent event;
        event.type = KesPlatformEventType_LeftMouseDown;
        event.locationOnScreen = inspector->surface()->convertPointToScreen(point);
        return event;
    };
    EXPECT_TRUE(inspector->grabsEvent(eventAtSurface(cg::Point(50, 10))));
    // The surface ends 10 points below the last section, so 5 points from its end falls into that
    // strip: inside the surface, but in no section.
    EXPECT_FALSE(inspector->grabsEvent(eventAtSurface(cg::Point(50, inspector->surface()->frame().size.height - 5)))) << "below the last section";
    // A box view that is not layer-backed is refused by the stacking.
    inspector->staticBoxWithClassName(QStringLiteral("KesInspectorBox_CornerHeader"))->view()->setWantsLayer(false);
    // A rectangle again, so the corner header altered above is among the boxes the next pass has
    // to stack. The box is kept by the controller between passes, which is why the change to its
    // view is still there.
    bridge->setContext(KesTestContext(selectingLayers(model({scene("Home", {rect("Other")})}), {0})));
    EXPECT_KES_ASSERTION(inspector->update(), "boxView.wantsLayer");
}

// Scrolling the inspector moves its boxes under a resting pointer: the views
// with hover areas hear it, though none of them moved within its box.
TEST_F(KesInspectorControllerTest, ScrollingTheInspectorRefreshesTheHoverUnderARestingPointer)
{
    // A height of 200 in place of the fixture's 600 gives the scroll bar a range; the test needs
    // 50 points of it and asks for 60.
    inspector->view()->setGeometry(0, 0, int(KesInspectorWidth()), 200);
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(rectangleSelected()));
    inspector->setContextBridge(bridge);
    inspector->update();
    QScrollBar *bar = inspector->scrollView()->verticalScrollBar();
    ASSERT_GE(bar->maximum(), 60) << "the rectangle's boxes are taller than the inspector";
    // A view with a hover area among the boxes, halfway down what shows.
    auto *probe = new KesHoverProbe(inspector->surface());
    // Geometry, then show, then track: the tracking area is made from the bounds the probe has by
    // then.
    probe->setGeometry(10, 120, 40, 20);
    probe->show();
    probe->track();
    // The pointer rests 50 points above the probe's middle.
    const double above = probe->isFlipped() ? -50 : 50;
    input->setPointerLocation(probe->convertPointToScreen(cg::Point(20, 10 + above)));
    // Lets the probe take note of the pointer outside it, so the entry counted later comes from
    // the scroll alone.
    probe->resyncTrackingAreas();
    ASSERT_EQ(probe->entered, 0);
    // The exits so far are kept and compared by difference, since the start checks only that
    // nothing was entered.
    const int exited = probe->exited;

    // Scrolled 50 down: the probe came up under the pointer.
    bar->setValue(bar->value() + 50);
    EXPECT_EQ(probe->entered, 1) << "the scroll refreshes the hover";
    bar->setValue(bar->value() - 50);
    EXPECT_EQ(probe->exited, exited + 1) << "and scrolling back leaves it";
}

TEST_F(KesInspectorControllerTest, TheTransformSummaryFieldShowsOnlyWhileItsSectionIsClosed)
{
    const KesModelPtr document = rectangleSelected();
    const KesModelSettingsPtr closed = KesModelSettings::modelSettings();
    // The two settings differ in the transform bit alone and the document stays the same object,
    // so what the field does below follows from the section opening and closing and from nothing
    // in the model.
    const KesModelSettingsPtr open = closed->replacingDisclosedSections(closed->disclosedSections() | KesDisclosedSection_Transform);
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(document, closed));
    inspector->setContextBridge(bridge);
    inspector->update();
    const auto header = std::dynamic_pointer_cast<KesInspectorBox_TransformHeader>(inspector->staticBoxWithClassName(QStringLiteral("KesInspectorBox_TransformHeader")));
    QWidget *field = header->attributeButton();
    ASSERT_TRUE(field);
    const auto alpha = [&] { return KesViewAnimator::alphaValue(field); };
    // The field counts as shown from the first pass on, while its alpha still rises; visibility
    // and alpha are therefore checked apart.
    EXPECT_FALSE(field->isHidden());
    advance(0.25);
    EXPECT_GT(alpha(), 0.0);
    EXPECT_LT(alpha(), 1.0) << "halfway through the fade";
    // 0.25 and 0.3 make 0.55 s, just past the fade's half second, so the end value is reached
    // exactly.
    advance(0.3);
    EXPECT_DOUBLE_EQ(alpha(), 1.0);

    // Opening fades it out over 0.5 s, then it goes.
    bridge->setContext(KesTestContext(document, open));
    inspector->update();
    advance(0.25);
    EXPECT_FALSE(field->isHidden());
    EXPECT_LT(alpha(), 1.0);
    advance(0.3);
    EXPECT_DOUBLE_EQ(alpha(), 0.0);
    EXPECT_TRUE(field->isHidden());

    // Opened and closed again within the fade: the field stays.
    bridge->setContext(KesTestContext(document, closed));
    inspector->update();
    advance(0.6);
    bridge->setContext(KesTestContext(document, open));
    inspector->update();
    advance(0.1);
    // The fade out has run for 0.1 s of its 0.5 s when the section closes again. The 0.6 s that
    // follow reach beyond the point where that fade would have ended, so a hiding left over from
    // it would show in the checks.
    bridge->setContext(KesTestContext(document, closed));
    inspector->update();
    advance(0.6);
    EXPECT_FALSE(field->isHidden());
    EXPECT_DOUBLE_EQ(alpha(), 1.0);
}

// A pass that replaces the sections while the previous pass's moves still
// run (a section opened, then at once an undo selects another kind of layer)
// leaves every section where the new stacking puts it: a move of the old
// pass, running on, must not carry a section over its neighbour.
TEST_F(KesInspectorControllerTest, ReplacedSectionsEndWhereTheirStackingPutsThemThoughMovesWereRunning)
{
    const KesModelSettingsPtr closed = KesModelSettings::modelSettings();
    const KesModelSettingsPtr open = closed->replacingDisclosedSections(closed->disclosedSections() | KesDisclosedSection_Transform);
    const KesModelPtr rectangle = rectangleSelected();
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(rectangle, closed));
    inspector->setContextBridge(bridge);
    inspector->update();
    // The transform section opens: the same sections, moved over 0.2 s.
    bridge->setContext(KesTestContext(rectangle, open));
    inspector->update();
    // A quarter of the 0.2 s: the moves are under way and not finished, which is the state the
    // next pass has to cope with.
    advance(0.05);
    // At once the oval (no corner section): the sections replaced without animation.
    bridge->setContext(KesTestContext(selectingLayers(model({scene("Home", {rect("Card"), layer(KesLayerKind_Oval, "Dot")})}), {1}), open));
    inspector->update();
    // Longer than the moves needed to finish, so a move that wrongly went on has had the time to
    // displace its section.
    advance(0.5);
    // The same context shown by a fresh inspector: where every section and box belongs.
    QWidget other;
    other.resize(KesInspectorWidth(), 600);
    const auto fresh = std::make_shared<KesInspectorController>();
    fresh->view()->setParent(&other);
    fresh->view()->setGeometry(0, 0, int(KesInspectorWidth()), 600);
    other.show();
    // The fresh inspector gets the very context the first one shows, in a window of the same size.
    // It has no earlier pass behind it, so its frames can serve as the expected ones without
    // writing numbers here.
    auto freshBridge = std::make_shared<KesTestRecordingBridge>(bridge->currentContext());
    fresh->setContextBridge(freshBridge);
    fresh->update();
    const std::vector<KesSectionView *> shown = inspector->sectionViews();
    const std::vector<KesSectionView *> expected = fresh->sectionViews();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(shown.size(), expected.size());
    // The frames of the box views directly inside a section, without those hidden. They are sorted
    // by their top edge, because findChildren gives the children in the order they were added and
    // this may differ between the two inspectors.
    const auto boxFrames = [](KesSectionView *section) {
        std::vector<QRect> frames;
        for (QWidget *child : section->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (dynamic_cast<KesInspectorBoxView *>(child) && !child->isHidden()) frames.push_back(child->geometry());
        std::sort(frames.begin(), frames.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        return frames;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]->sectionName().toStdString());
        EXPECT_EQ(shown[i]->sectionName(), expected[i]->sectionName());
        EXPECT_EQ(shown[i]->geometry(), expected[i]->geometry()) << "the section is not where the stacking puts it";
        EXPECT_EQ(boxFrames(shown[i]), boxFrames(expected[i])) << "its boxes are not where they belong";
    }
}

// A drag moves the selected layer at every step: the inspector paints again
// only the fields whose text changed, not the boxes, sections, headers,
// buttons and background around and under them, which show the same.
TEST_F(KesInspectorControllerTest, AMoveOfTheSelectionPaintsOnlyTheFieldsWhoseTextChanged)
{
    const KesModelPtr start = selectingLayers(
        model({scene("Home", {layer(KesLayerKind_Rectangle, "Card", {{"left", 10}, {"top", 20}, {"width", 50}, {"height", 40}}), rect("Other")})}), {0});
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(start));
    inspector->setContextBridge(bridge);
    inspector->update();
    // Lets the fades and moves of the first showing finish; still running, they would cause paints
    // in the first step that have nothing to do with the drag.
    advance(1);
    const auto flush = [] {
        // Handling one round of events can post further ones, such as a repaint after a layout, so
        // several rounds are run.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    };
    struct Watched {
        // Becomes null when Qt deletes the widget, so a pass that drops a view leaves an entry the
        // loop can skip and not a dangling pointer.
        QPointer<QWidget> widget;
        std::unique_ptr<KesPaintCounter> counter;
    };
    std::vector<Watched> watched;
    for (QWidget *widget : window.findChildren<QWidget *>()) watched.push_back({widget, std::make_unique<KesPaintCounter>(*widget)});
    // Paints already due are done before the first step; each step then starts its counters from
    // zero.
    flush();
    std::vector<QPointer<KesAttributeTextField>> fields;
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (auto *field = dynamic_cast<KesAttributeTextField *>(widget)) fields.emplace_back(field);
    KesModelPtr moved = start;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        std::map<KesAttributeTextField *, QString> shown;
        for (const QPointer<KesAttributeTextField> &field : fields)
            if (field) shown[field] = field->stringValue();
        for (Watched &w : watched) w.counter->paints = 0;
        // Each step moves the result of the one before by one point to the right: the left edge
        // goes from 10 to 11, 12 and 13, while top, width and height stay.
        moved = kes_cast<KesModel>(
            KesModelNavigator::navigatorWithModel(moved)->navigatorToDeepestEditedLayer()->moveSelectedSublayersByOffset({1, 0, 0}, *KesTestContext(moved)));
        ASSERT_TRUE(moved);
        bridge->setContext(KesTestContext(moved));
        // The update is left to come by its own queue, as in a real drag, and not forced with
        // update().
        advance(0.2);
        flush();
        int changed = 0;
        for (const Watched &w : watched) {
            if (!w.widget) continue;
            auto *field = dynamic_cast<KesAttributeTextField *>(w.widget.data());
            // A hidden field does not paint, so a new text in it does not count as a change here.
            const bool textChanged = field && field->isVisible() && field->stringValue() != shown[field];
            changed += textChanged;
            // Compares both ways: a field with a new text has to paint, and every other widget
            // watched must not.
            EXPECT_EQ(w.counter->paints > 0, textChanged)
                << typeid(*w.widget).name() << " at " << w.widget->mapTo(&window, QPoint()).y() << (field ? " showing " + field->stringValue().toStdString() : "");
        }
        EXPECT_EQ(changed, 1) << "the left edge's field, one point further each step";
    }
    // The fields paint the inspector's background under themselves: the
    // window looks as it does with the background painted under them.
    const QImage opaque = window.grab().toImage();
    for (const QPointer<KesAttributeTextField> &field : fields)
        if (field) field->setBackdropColor(std::nullopt);
    flush();
    EXPECT_TRUE(opaque == window.grab().toImage());
}
