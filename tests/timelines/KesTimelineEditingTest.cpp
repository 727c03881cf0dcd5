// The offscreen timeline with the application's commands behind it, and the
// ends of its camera: a rubber band over the rows selects the keyframes it
// touches; hovering a bar's edge shows the resize cursor; the timing editor
// picked through its own pop-up sends command 106; typing a duration makes
// the "Change Duration" step; a drag beyond the rows scrolls them; the
// scroller of a camera gone NaN shows 0 and a full knob; the transition
// timeline is as high as its last section reaches.
#include "KesTestProcessing.h"
#include "KesTimelineWidgetFixture.h"
#include "KesTransitionFixtures.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "commands/KesCommandClasses.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSystemEventStream.h"
#include "editor/KesSystemEvent.h"
#include "editors/KesTimingFunctionEditorController.h"
#include "editors/KesUniversalValueProviderEditor.h"
#include "editors/KesValueEditorPopover.h"
#include "controls/text/KesTextField.h"
#include "values/KesNumber.h"
#include "model/KesCommand.h"
#include "navigators/KesTransitionModelMixer.h"
#include "platform/core/NSCollections.h"
#include "platform/ui/KesCursor.h"
#include "timelines/controllers/KesTransitionTimelineController.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <optional>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

using namespace kes_timeline_widgets;

namespace {

// The tests act on the timeline as a user would, with clicks, drags, hovering, typed values and
// menu picks, and then read the outcome from the document, the view or the bridge's log. Tests
// that need the model to change call openWithCommands(), whose bridge runs the commands; the
// others use the fixture's open(), whose bridge records what it is sent. In a gesture the pointer
// is placed and the later events are queued before the press goes in. What the view or inspector
// shows is read after the reload interval where it depends on a new context.
class KesTimelineEditingTest : public TimelineWidgetTest {
protected:
    // The timeline over a document that runs the application's commands.
    void openWithCommands(const KesModelPtr &model, int height = 200)
    {
        // This bridge carries out the commands it receives and keeps a log and the versions added,
        // so a test can follow an edit into the document. It is held in its own member, apart from
        // the fixture's recording bridge.
        document = KesTestContextBridge::make(contextOf(model), KesCommandClasses());
        window = new QWidget;
        window->resize(800 + int(KesInspectorWidth()), height);
        controller = KesAnimationTimelineController::timelineControllerWithContextBridge(document, nullptr);
        controller->view()->setParent(window);
        controller->view()->setGeometry(0, 0, window->width(), window->height());
        window->show();
        settle();
        // 100 points per second from here on. The gizmo positions are valid only after the update
        // that follows the camera's move.
        view()->camera()->zoomTo(100, false);
        view()->updateEverythingAfterCameraMove();
    }
    // Read from the bridge's current context on each call, because an edit leads to a new model
    // and an earlier pointer would still show the old state.
    KesModelPtr documentModel() const { return KesTestContextOf(document->context()).model(); }
    // The time may differ by less than 1e-9 s, which absorbs rounding. The result is null when no
    // keyframe is there, so callers assert it before use. It comes from the view's present gizmos,
    // so look it up again after a change.
    std::shared_ptr<const KesGizmo_AnimationKeyframe> keyframeAt(double time) const
    {
        for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
            if (auto k = std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(gizmo))
                if (std::abs(k->time() - time) < 1e-9) return k;
        return nullptr;
    }
    // A view point on the screen.
    cg::Point screen(cg::Point inView) const
    {
        // Scripted events carry screen positions, while the view gives its gizmos in its own
        // coordinates.
        const QPointF p = view()->mapToGlobal(QPointF(inView.x, inView.y));
        return cg::Point(p.x(), p.y());
    }
    // Gives the selected keyframes of layer "L" in ascending order. The list is empty both when
    // the attribute has no keyframes and when it has no selection set, so it can't tell the two
    // apart.
    std::vector<std::size_t> selectedKeyframes(const char *attribute = "left") const
    {
        std::vector<std::size_t> indexes;
        if (const auto keyframed = kes_timeline::keyframedOf(documentModel(), "L", attribute))
            if (keyframed->selectedKeyframeIndexes())
                for (std::size_t i = 0; i < keyframed->times().size(); ++i)
                    if (keyframed->selectedKeyframeIndexes()->containsIndex(i)) indexes.push_back(i);
        return indexes;
    }

    std::shared_ptr<KesTestContextBridge> document;
};

TEST_F(KesTimelineEditingTest, ARubberBandOverTheRowSelectsTheKeyframesItTouches)
{
    openWithCommands(leftKeyframedAt({0, 1, 3}));
    const auto one = keyframeAt(1);
    ASSERT_TRUE(one);
    // Only the height of this row is needed; the band's two ends in time come from xFromTime.
    const KesPoint3D row = view()->viewPointForModelPoint(one->keyframeCenter());
    // From below the rows at 0.5 s up across the keyframes' row to 3.5 s.
    const cg::Point from(view()->xFromTime(0.5), view()->timelinesHeight() - 4);
    // The band ends 2 points above the row's centre, so it crosses the keyframes. Between 0.5 s
    // and 3.5 s lie the keyframes at 1 and 3, indexes 1 and 2; the one at 0 stays outside.
    const cg::Point to(view()->xFromTime(3.5), row.y - 2);
    // The press must not begin on a keyframe, as that would drag the keyframe and start no band.
    ASSERT_FALSE(view()->gizmoAtPoint(from) && std::dynamic_pointer_cast<const KesGizmo_AnimationKeyframe>(view()->gizmoAtPoint(from)));
    input->setPointerLocation(screen(from));
    for (int step = 1; step <= 4; ++step) {
        // The fractions 0.25, 0.5, 0.75 and 1 put the drags on a straight line from the start to
        // the far corner, and the release repeats that last point.
        const double f = step / 4.0;
        source->addEvent(at(0.1 * step), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged,
                                                          screen(cg::Point(from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)))));
    }
    source->addEvent(at(0.6), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(to)));
    view()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, screen(from), 1));
    settle();
    EXPECT_EQ(selectedKeyframes(), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(kes_timeline::timesOf(documentModel(), "L", "left"), (std::vector<double>{0, 1, 3})) << "a band moves nothing";
}

TEST_F(KesTimelineEditingTest, HoveringABarsEdgeShowsTheResizeCursor)
{
    openWithCommands(leftKeyframedAt({1, 3}));
    std::shared_ptr<const KesGizmo_TimelineAnimationGroupEdge> edge;
    // Only the first edge found is kept; either end of a bar would do for the cursor.
    for (const KesInterfacePtr &gizmo : view()->timelineGizmos())
        if (auto found = std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroupEdge>(gizmo); found && !edge) edge = found;
    ASSERT_TRUE(edge) << "the layer's bar has its edges";
    // A point of the edge's hit area where no keyframe lies over it.
    const cg::Rect hit = edge->viewHitRectangleWithTransformer(view()->timelineTransformer().get());
    std::optional<cg::Point> over;
    for (double y = hit.minY() + 1; y < hit.maxY() && !over; y += 1)
        if (std::dynamic_pointer_cast<const KesGizmo_TimelineAnimationGroupEdge>(view()->gizmoAtPoint(cg::Point(hit.midX(), y)))) over = cg::Point(hit.midX(), y);
    ASSERT_TRUE(over) << "the edge is hit somewhere";
    const cg::Point middle = *over;
    input->setPointerLocation(screen(middle));
    view()->mouseMoved(kesPlatformEvent(KesPlatformEventType_MouseMoved, screen(middle)));
    // Time is moved on before the cursor is read, so that work scheduled by the hover can run.
    advance(KesAnimationTimelineController::kReloadInterval);
    ASSERT_TRUE(view()->cursor());
    EXPECT_TRUE(view()->cursor()->isEqual(KesCursor::resizeLeftRightCursor().get()));
    // The view has a cursor() of its own that hides Qt's, so the QWidget one is called by its
    // qualified name. Both are checked: the view's own cursor object and the shape Qt will show.
    EXPECT_EQ(view()->QWidget::cursor().shape(), KesCursor::resizeLeftRightCursor()->qtCursor().shape());
}

TEST_F(KesTimelineEditingTest, ThePresetPickedInTheTimingEditorsPopUpSendsCommand106)
{
    // Segment 0 of "left" selected: the easing shows in the inspector.
    open(contextOf(leftKeyframedAt({1, 3}, {}, {0})));
    const auto editor = controller->timelineInspectorController()->timingFunctionEditorController();
    ASSERT_TRUE(editor);
    // The pop-up's menu is used directly and never opened on screen. Triggering an action has the
    // same effect as choosing it.
    QMenu *menu = editor->timingFunctionPopup()->menu();
    ASSERT_TRUE(menu);
    QAction *easeIn = nullptr;
    for (QAction *item : menu->actions())
        if (item->text() == QStringLiteral("Ease In")) easeIn = item;
    ASSERT_TRUE(easeIn);
    // Cleared just before the pick, so the one command counted below can only come from it.
    bridge->sent.clear();
    easeIn->trigger();
    ASSERT_EQ(bridge->sent.size(), 1u);
    EXPECT_EQ(bridge->sent[0].command, KesCommand_AdjustTimelineAttributeValue);
    // The command's data is a dictionary that names the attribute and carries its new value. A
    // cast to a class the object doesn't have gives null, so the last check also proves that the
    // value is an ease-in curve.
    const auto data = kes_cast<ns::Dictionary>(bridge->sent[0].data);
    ASSERT_TRUE(data);
    EXPECT_EQ(kes_cast<ns::String>(data->objectForKey(QStringLiteral("attributeName")))->text(), QStringLiteral("timingFunction"));
    EXPECT_TRUE(kes_cast<KesTimingFunction_EaseIn>(data->objectForKey(QStringLiteral("attributeValue"))));
}

TEST_F(KesTimelineEditingTest, ATypedDurationRetimesTheSegmentAsOneChangeDurationStep)
{
    // Segment 0 of keyframes at 1 s and 3 s: start 1, duration 2.
    openWithCommands(leftKeyframedAt({1, 3}, {}, {0}));
    KesAttributeTextField *duration = controller->timelineInspectorController()->durationField();
    // A visible field shows that the selected segment has brought up the interval box.
    ASSERT_TRUE(duration && duration->isVisibleTo(window));
    EXPECT_EQ(duration->stringValue(), QStringLiteral("2"));
    document->log.clear();
    // Sets the value as an edit of the field would, without key events. The start stays at 1 s and
    // the end goes to 1 + 4 = 5 s.
    duration->updateDoubleValue(4);
    settle();
    EXPECT_TRUE(document->log.contains(QStringLiteral("addNewVersion:Change Duration"))) << document->log.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(kes_timeline::timesOf(documentModel(), "L", "left"), (std::vector<double>{1, 5}));
    // The field gets its new text from the next context the inspector is shown, so the reload has
    // to run before it is read.
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_EQ(duration->stringValue(), QStringLiteral("4"));
}

// A double click on a keyframe opens its value popover; a value typed there
// and Return is one "Change Keyframe Value" step, which the window shows and
// the document holds; a press on the empty rows then closes the popover and
// leaves the typed value (and the step) as they were.
TEST_F(KesTimelineEditingTest, AValueTypedInTheKeyframesPopoverIsAStepTheDocumentKeeps)
{
    openWithCommands(leftKeyframedAt({1, 3}));
    // The keyframe at 3 s is index 1 of the two, the same index that valueAtThree reads later.
    const auto three = keyframeAt(3);
    ASSERT_TRUE(three);
    const KesPoint3D centre = view()->viewPointForModelPoint(three->keyframeCenter());
    const cg::Point on(centre.x, centre.y);
    input->setPointerLocation(screen(on));
    // A double click arrives as two full clicks with the counts 1 and 2. Each release is queued
    // ahead of its press, because mouseDown waits for it.
    for (const long clicks : {1L, 2L}) {
        source->addEvent(at(0.05), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(on), clicks));
        view()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, screen(on), clicks));
        settle();
    }
    advance(KesAnimationTimelineController::kReloadInterval);
    // Held weakly, as the window holds it: only the view owns the popover.
    const std::weak_ptr<KesValueEditorPopover> opened = view()->valueEditorPopover();
    ASSERT_TRUE(opened.lock() && opened.lock()->isShown()) << "the double click opens the value popover";
    auto *field = dynamic_cast<KesTextField *>(opened.lock()->universalEditor()->firstResponderView());
    ASSERT_TRUE(field);
    // The field has to be the first responder before its field editor is asked for; the text is
    // typed into that editor and not into the field.
    ASSERT_TRUE(field->becomeFirstResponder());
    KesTextFieldEditor *editor = field->fieldEditor();
    ASSERT_TRUE(editor);
    // Log and versions are emptied after the popover has opened, so what follows comes from the
    // typed value alone.
    document->log.clear();
    document->versions.clear();
    editor->setString(QStringLiteral("150"));
    // Return goes in as a real key event, so the editor's own key handling is what commits the
    // text.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(editor, &enter);
    settle();
    advance(KesAnimationTimelineController::kReloadInterval);
    const auto valueAtThree = [](const KesModelPtr &model) {
        const auto keyframed = kes_timeline::keyframedOf(model, "L", "left");
        // A missing attribute or a value of another kind gives NaN, which equals nothing, so the
        // comparisons with 150 fail instead of crashing.
        const auto number = keyframed ? kes_cast<KesNumber>(keyframed->values().at(1)) : nullptr;
        return number ? number->doubleValue() : std::nan("");
    };
    EXPECT_EQ(valueAtThree(documentModel()), 150) << "the window shows the typed value";
    EXPECT_EQ(view()->valueEditorPopover(), opened.lock()) << "Return keeps the popover open";
    // Filtering leaves only the added versions. Comparing the whole list shows that there was one
    // step and not several, for instance one for the text and another for its commit.
    EXPECT_EQ(document->log.filter(QStringLiteral("addNewVersion:")), QStringList{QStringLiteral("addNewVersion:Change Keyframe Value")});
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(document->versions.empty());
    EXPECT_EQ(valueAtThree(document->versions.back()), 150) << "the step the document keeps";

    // A press on the empty rows closes the popover; the value stays.
    const cg::Point empty(view()->xFromTime(4.5), view()->timelinesHeight() - 4);
    input->setPointerLocation(screen(empty));
    source->addEvent(at(0.05), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, screen(empty), 1));
    // Sent as a Qt event and not through mouseDown, so it takes the path of a real click,
    // including whatever moves the focus away from the popover. The point at 4.5 s lies past the
    // last keyframe at 3 s.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(empty.x, empty.y), view()->mapToGlobal(QPointF(empty.x, empty.y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &press);
    settle();
    advance(KesAnimationTimelineController::kReloadInterval);
    EXPECT_FALSE(view()->valueEditorPopover());
    EXPECT_EQ(valueAtThree(documentModel()), 150);
    // The document's latest version is checked again, as closing the popover could commit an old
    // value over the typed one.
    ASSERT_FALSE(document->versions.empty());
    EXPECT_EQ(valueAtThree(document->versions.back()), 150) << document->log.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KesTimelineEditingTest, ADragBeyondTheVisibleRowsScrollsThemAStepPerEvent)
{
    // Eight keyframed layers in a window 160 points high make more rows than fit. The assertion on
    // the scroll bar's maximum guards this: with nothing to scroll, the later steps could not show
    // a change.
    std::vector<double> times{0, 1, 2};
    KesLayerArray layers;
    for (int i = 0; i < 8; ++i)
        layers.push_back(kes_timeline::with(rect(QStringLiteral("L%1").arg(i).toUtf8().constData()), "left", kes_timeline::keys(times, {0, 1, 2})));
    open(contextOf(edited(kes_test_document::model({scene("S", layers)}))), 800, 160);
    QScrollBar *rows = controller->timelineScrollView()->verticalScrollBar();
    ASSERT_GT(rows->maximum(), 0);
    const QWidget *viewport = controller->timelineScrollView()->viewport();
    // Heights are given in the viewport's coordinates, so 0 is the top of the visible rows however
    // far they are scrolled.
    const auto onScreen = [&](int y) {
        const QPointF p = viewport->mapToGlobal(QPointF(100, y));
        return cg::Point(p.x(), p.y());
    };
    // The test holds the stream and pulls the events itself, one at a time, so the scroll bar can
    // be read after each of them.
    const KesSystemEventStreamPtr stream = view()->eventStreamWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, onScreen(50), 1));
    constexpr std::uint64_t dragOrUp = KesSystemEventType_PointerDragged | KesSystemEventType_PointerUp;
    // Inside the visible rows nothing scrolls; below them each pulled event scrolls down; above them up.
    for (const auto &[y, change] : std::vector<std::pair<int, int>>{{80, 0}, {viewport->height() + 30, 10}, {viewport->height() + 30, 10}, {-20, -10}}) {
        SCOPED_TRACE(y);
        // Taken anew for each event, so the change is that of one step. Over the four cases the
        // rows move by 0, +10, +10 and -10 and end 10 below where they began.
        const int before = rows->value();
        source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, onScreen(y)));
        // Pulling the event is what makes the rows scroll; a queued drag that nobody asks for
        // changes nothing.
        ASSERT_TRUE(stream->nextEventMatchingMask(dragOrUp));
        EXPECT_EQ(rows->value() - before, change);
    }
}

TEST_F(KesTimelineEditingTest, ACameraGoneNaNLeavesTheScrollerAtZeroWithAFullKnob)
{
    open(contextOf(leftKeyframedAt({0, 30})), 800);
    QScrollBar *scroller = view()->scroller();
    ASSERT_TRUE(scroller);
    view()->zoomIn();
    // 120 frames of 1/60 s give the zoom 2 s to run its course.
    for (int i = 0; i < 120; ++i) advance(1.0 / 60);
    // The knob must be smaller than the full length beforehand, or the full knob at the end would
    // prove nothing.
    ASSERT_LT(view()->scrollerKnobProportion(), 1);
    // NaN passes through arithmetic, and converting it to the scroll bar's int is undefined in
    // C++. The view therefore has to replace it by 0 before it reaches the scroller.
    view()->camera()->setFocusPoint({NAN, 0});
    EXPECT_EQ(view()->scrollerValue(), 0);
    EXPECT_EQ(scroller->value(), 0);
    EXPECT_DOUBLE_EQ(view()->scrollerKnobProportion(), 1);
}

TEST_F(KesTimelineEditingTest, TheTransitionTimelineReachesTheEndOfItsLastSection)
{
    // The factory must be in place before the transition controller opens and builds its gizmos.
    const KesInstalled<KesTransitionTimelineGizmoFactory>::Override factory(std::make_shared<KesTimelineTransitionGizmoFactory>());
    using namespace kes_navigators;
    // "Kept" moves from "A" to "B".
    const KesModelPtr document = transitionModel({rect("Gone"), rect("Kept")}, {rect("Kept", 40), rect("New")}, magicMoveWithBuilds(buildsTable({})));
    const KesModelPtr model = KesTransitionModelMixer::transitionModelWithModel(document, *contextOf(document));
    auto transition = open<KesTransitionTimelineController>(contextOf(model, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition)));
    KesTimelineView *timeline = transition->timelineView();
    // A plain pointer into the view's gizmos, good only while the view keeps the same list; no
    // time passes before its last use.
    const KesGizmo_TimelineAnimationGroup *first = nullptr;
    double lowest = 0;
    int bars = 0;
    for (const KesInterfacePtr &gizmo : timeline->timelineGizmos())
        if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(gizmo.get())) {
            if (!first) first = bar;
            ++bars;
            // The greatest bottom edge over all bars, in view points, where y grows downwards.
            lowest = std::max(lowest, bar->influenceViewRectangleWithTransformer(timeline->timelineTransformer().get()).maxY());
        }
    ASSERT_TRUE(first);
    ASSERT_GE(bars, 3) << "the transition's bar, a section's and a layer's";
    EXPECT_TRUE(first->isTransitionGroup()) << "the first bar is the whole transition's";
    // The transition's bar encloses the sections, so its bottom must lie level with that of the
    // lowest bar.
    EXPECT_EQ(first->influenceViewRectangleWithTransformer(timeline->timelineTransformer().get()).maxY(), lowest);
    // The height leaves 19 points under the lowest bar. Without the last section counted in, the
    // rows could not be scrolled down to their end.
    EXPECT_EQ(timeline->timelinesHeight(), lowest + 19);
}

} // namespace
