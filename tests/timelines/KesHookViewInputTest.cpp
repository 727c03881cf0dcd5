// The driver editor's input offscreen, on the manual clock with scripted
// events: a driver made by command 70 and given a slave by command 71 gets
// its view and keeps it; a press with Space held pans the view's camera and
// sends nothing; a drag beyond the visible drivers scrolls them.

#include "KesEditorTestSupport.h"
#include "KesHookTestSupport.h"
#include "KesTestProcessing.h"
#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "canvas/KesEditorView.h"
#include "commands/KesCommandClasses.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "editors/KesEditorLayouts.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "timelines/controllers/KesHooksController.h"
#include "timelines/views/KesHookView.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using namespace kes_hook_test;

namespace {

// Shows a KesHooksController in a real window and feeds it events by hand. The clock, the event
// source and the pointer input come from KesEventTest; a test calls open() once with its bridge
// and then settle() after whatever should reach the views.
class KesHookViewInputTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        // Qt needs an application object before the first widget is made, so this has to run
        // before open().
        KesTestWidgetApplication();
        installKesEditorLayouts();
    }
    void TearDown() override
    {
        // The controller goes before the window that held its view, and the base class is torn
        // down last. Deleting the window is harmless when open() was not reached, as the pointer
        // is then null.
        controller.reset();
        delete window;
        KesEventTest::TearDown();
    }
    // The placeholder is a child of the window and goes with it. The closing settle() lets the
    // driver views appear before the test asks for them.
    void open(const std::shared_ptr<KesContextBridge> &bridge, int height = 600)
    {
        window = new QWidget;
        window->resize(1000, height);
        auto *placeholder = new QWidget(window);
        placeholder->setGeometry(0, 0, 1000, height);
        controller = KesHooksController::timelineControllerWithContextBridge(bridge, placeholder);
        controller->view()->setGeometry(0, 0, 1000, height);
        window->show();
        settle();
    }
    // Lets one frame pass. The clock is manual, so timed work waits for this advance; the run loop
    // is then emptied, and Qt's own events, such as layout, come last.
    void settle()
    {
        // The extra microsecond carries the clock past a deadline of exactly 1/60 s in spite of
        // rounding.
        clock->advance(1.0 / 60 + 1e-6);
        KesRunLoop::main().runUntilIdle();
        QCoreApplication::processEvents();
    }
    std::vector<KesHookView *> views() const { return controller->hookViews(); }
    static QString masterOf(const KesHookView *view)
    {
        const auto master = view->core()->masterHookNavigator();
        return master->layerName() + QLatin1Char('.') + master->attributeName();
    }
    // Climbs from the view's parent to the nearest scroll area; null when there is none, so
    // callers check before using it.
    static QAbstractScrollArea *rowsArea(const QWidget *view)
    {
        for (QWidget *up = view->parentWidget(); up; up = up->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) return area;
        return nullptr;
    }

    std::shared_ptr<KesHooksController> controller;
    // Owned by the fixture and deleted in TearDown, since a top-level widget has no parent to
    // delete it.
    QWidget *window = nullptr;
};

// Runs both commands against a document that carries them out. The view's pointer and zoom are
// kept after the first command, so the second can be shown to update that view instead of
// replacing it.
TEST_F(KesHookViewInputTest, ADriverMadeByCommand70AndGivenASlaveByCommand71KeepsItsView)
{
    const KesModelPtr model = selecting(editedModel({rect("Knob", 0, 40), rect("Lamp")}), {"Knob"});
    const auto document = KesTestContextBridge::make(contextWithEmptyMasters(model), KesCommandClasses());
    open(document);
    EXPECT_TRUE(views().empty());

    // The add-driver menu's choice: "top" of the selected layer drives nothing yet.
    controller->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_AddMasterHook, ns::String::string(QStringLiteral("top")))->stream());
    settle();
    ASSERT_EQ(views().size(), 1u);
    KesHookView *view = views()[0];
    EXPECT_EQ(masterOf(view), QStringLiteral("Knob.top"));
    EXPECT_EQ(view->height(), 76) << "a driver without slaves";
    const double zoom = view->core()->camera()->zoom();

    // The add row's choice: "Lamp"'s opacity follows it.
    const KesModelPtr withMaster = KesTestContextOf(document->context()).model();
    // Both navigators lead into the document's model as it is after the first command, not into
    // the one built at the start. The keys tell the driver from the attribute that is to follow
    // it.
    const auto connect = ns::Dictionary::dictionaryWithPairs(
        {{ns::String::string(QStringLiteral("masterHookNavigator")), attributeNavigator(withMaster, "Knob", "top")},
         {ns::String::string(QStringLiteral("slaveHookNavigator")), attributeNavigator(withMaster, "Lamp", "opacity")}});
    controller->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_AddSlaveHook, connect)->stream());
    settle();
    EXPECT_TRUE(document->log.contains(QStringLiteral("addNewVersion:Add New Attribute To Driver"))) << document->log.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(views().size(), 1u);
    EXPECT_EQ(views()[0], view) << "the same view, its camera kept";
    EXPECT_EQ(view->core()->camera()->zoom(), zoom);
    // 76 points without slaves and 19 for a slave row make 95.
    EXPECT_EQ(view->height(), 95) << "one slave row more";
    // The hook holds its master at the front as well, so one slave makes two entries.
    EXPECT_EQ(view->core()->hook().size(), 2u);
    const auto driven = kes_timeline::keyframedOf(KesTestContextOf(document->context()).model(), "Lamp", "opacity");
    ASSERT_TRUE(driven);
    EXPECT_TRUE(driven->hooksToLayerWithName(QStringLiteral("Knob"), QStringLiteral("top")));
}

// Here the bridge only has to record, as the point is what it does not receive. "Knob.top" is
// listed as an empty master, so its view is there from the start without any command.
TEST_F(KesHookViewInputTest, APressWithSpaceHeldPansTheDriverViewAndSendsNothing)
{
    const auto bridge = std::make_shared<KesTestRecordingBridge>(contextWithEmptyMasters(editedModel({rect("Knob", 0, 40)}), {{"Knob", "top"}}));
    open(bridge);
    ASSERT_EQ(views().size(), 1u);
    KesHookView *view = views()[0];
    const auto space = std::make_shared<KesCanvasWindow>();
    view->setWindow(space);
    space->setIsSpacePressed(true);
    const KesCameraPtr camera = view->core()->camera();
    const double focus = camera->focusPoint().x, zoom = camera->zoom();
    // Platform events carry screen positions, so points of the view are mapped first; y 40 lies
    // inside a view 76 points high.
    const auto onScreen = [&](double x) {
        const QPointF p = view->mapToGlobal(QPointF(x, 40));
        return cg::Point(p.x(), p.y());
    };
    // Drops whatever opening the controller sent, so that the list shows the pan alone.
    bridge->sent.clear();
    input->setPointerLocation(onScreen(300));
    // The drags and the release are queued before the press, so the whole gesture is waiting when
    // mouseDown runs. The settle() after it advances the clock by only about 0.017 s, too little
    // to reach events at 0.1 to 0.3.
    source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, onScreen(350)));
    source->addEvent(at(0.2), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, onScreen(400)));
    source->addEvent(at(0.3), kesPlatformEvent(KesPlatformEventType_LeftMouseUp, onScreen(400)));
    view->core()->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, onScreen(300), 1));
    settle();
    // The content follows the hand: 100 points to the right is 100 / zoom less at the left edge.
    EXPECT_NEAR(camera->focusPoint().x, focus - 100 / zoom, 1e-6);
    // A pan moves the focus only; the zoom has to come out exactly as it was.
    EXPECT_EQ(camera->zoom(), zoom);
    EXPECT_TRUE(bridge->sent.empty()) << "a pan is no stream";
    EXPECT_TRUE(space->isSpacePressed()) << "the button ended the pan, Space is still held";
}

TEST_F(KesHookViewInputTest, ADragBeyondTheVisibleDriversScrollsThemAStepPerEvent)
{
    // Three drivers, 76 + 114 + 95 points and the bar, in 150 points.
    const KesLayerArray layers{rect("Knob", 0, 40),
                               with(rect("Lamp"), "opacity", keys({0, 40}, {0, 1}, {}, {}, "Knob", "top")),
                               rect("Boss", 100),
                               with(rect("Dial"), "opacity", keys({20, 50}, {0, 1}, {}, {}, "Boss", "left")),
                               with(rect("Gauge"), "top", keys({30, 80}, {0, 1}, {}, {}, "Boss", "left")),
                               rect("Free")};
    // The drivers of "Lamp", "Dial" and "Gauge" exist through their keys, while "Free.top" drives
    // nothing and has to be listed to get a view.
    const auto bridge = std::make_shared<KesTestRecordingBridge>(contextWithEmptyMasters(editedModel(layers), {{"Free", "top"}}));
    open(bridge, 150);
    ASSERT_EQ(views().size(), 3u);
    KesHookView *view = views()[0];
    QAbstractScrollArea *area = rowsArea(view);
    ASSERT_TRUE(area);
    QScrollBar *rows = area->verticalScrollBar();
    // The steps below mean something only if the rows overflow: 76 + 114 + 95 = 285 points in a
    // window of 150 leave well over the 20 that the drag scrolls down.
    ASSERT_GT(rows->maximum(), 0);
    const QWidget *viewport = area->viewport();
    // Measured in the viewport and not in the view, because the viewport's edges decide whether
    // the pointer has left the visible drivers.
    const auto onScreen = [&](int y) {
        const QPointF p = viewport->mapToGlobal(QPointF(200, y));
        return cg::Point(p.x(), p.y());
    };
    const KesSystemEventStreamPtr stream = view->core()->eventStreamWithNSEvent(kesPlatformEvent(KesPlatformEventType_LeftMouseDown, onScreen(30), 1));
    constexpr std::uint64_t dragOrUp = KesSystemEventType_PointerDragged | KesSystemEventType_PointerUp;
    // Pointer height and expected scroll: 60 is inside and moves nothing, 30 below the bottom edge
    // gives 10 for each event, even with the pointer at rest, and 20 above the top gives −10. The
    // two steps down come first, so the step up is not cut off at the top of the range.
    for (const auto &[y, change] : std::vector<std::pair<int, int>>{{60, 0}, {viewport->height() + 30, 10}, {viewport->height() + 30, 10}, {-20, -10}}) {
        SCOPED_TRACE(y);
        const int before = rows->value();
        source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseDragged, onScreen(y)));
        // The stream is asked for one event at a time, so the scroll measured next belongs to this
        // drag alone.
        ASSERT_TRUE(stream->nextEventMatchingMask(dragOrUp));
        EXPECT_EQ(rows->value() - before, change);
    }
}

} // namespace
