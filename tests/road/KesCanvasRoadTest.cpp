#include "KesTestDocument.h"
#include "KesTestSupport.h"
#include "KesTestWidgetApplication.h"
#include "KesUsageEventRecorder.h"

#include "canvas/KesCanvasWidget.h"
#include "commands/KesCommandClasses.h"
#include "commands/structure/KesAction_CreateLayer.h"
#include "commands/structure/KesCreateLayerPlacement.h"
#include "document/KesDocument.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesLayerCreationPlacement.h"
#include "editor/KesSystemEvent.h"
#include "geometry/KesMagnetTypes.h"
#include "handles/KesGizmo_AddEvent.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesNavigator+Gizmos.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/runloop/KesTimeSource.h"
#include "platform/ui/KesApplicationEventSource.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>

#include <memory>
#include <optional>

// Drives an untitled document through the canvas widget with Qt's own input,
// the whole registry taking the streams, with every role the application's
// start-up installs for the canvas: the handle lists, the gradient and path
// handle factories and the layer placement of the Symbol tool's preview.
// Nothing of the event path is a double: the press runs the application's
// event source, whose nested loop takes the drag and release posted before
// the press, so the press returns only once the gesture is over.

namespace {

using kes_test_document::numberOf;

struct RoadFrame {
    double left, top, width, height;
};

class KesCanvasRoadTest : public ::testing::Test {
protected:
    KesCanvasRoadTest() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        // A manual clock: no periodic event or timer fires on its own, and
        // the gestures are told apart by the time between them.
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        installedDefaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        KesAction_CreateLayer::resetDefaultColorIndex();
        KesDocumentEnvironment environment;
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        document = KesDocument::untitledDocument(std::move(environment));
        widget = std::make_unique<KesCanvasWidget>(KesEditorView::editorViewWithSize({800, 800}));
        widget->resize(800, 800);
        view()->setContextBridge(document);
        view()->setIsActive(true);
        widget->show();
    }
    void TearDown() override
    {
        widget.reset();
        document.reset();
        installedDefaults.reset();
        KesRunLoop::main().reset();
    }
    const KesEditorViewPtr &view() const { return widget->editorView(); }
    KesModelPtr model() const { return document->documentContext()->model(); }
    KesModelSettingsPtr settings() const { return document->documentContext()->settings(); }

    // A menu command as the window sends it: from the canvas, to the document.
    void command(long number, std::int64_t data)
    {
        document->processEventStream(
            view()->eventStreamWithCommandEvent(KesSystemEvent::eventWithCommand(number, ns::Number::numberWithInteger(data))));
    }
    // The widget point where a model point shows.
    QPoint widgetPoint(double x, double y) const
    {
        const KesPoint3D p = view()->viewPointForModelPoint({x, y, 0});
        return QPoint(qRound(p.x), qRound(p.y));
    }
    // A left-button drag from one model point to another: the drag and the
    // release wait in Qt's queue for the tracking loop the press starts.
    void drag(KesPoint2D from, KesPoint2D to)
    {
        clock->advance(1); // never a second click of the gesture before
        const QPoint press = widgetPoint(from.x, from.y);
        const QPoint release = widgetPoint(to.x, to.y);
        const QPoint middle = (press + release) / 2;
        for (const QPoint &p : {middle, release}) {
            QCoreApplication::postEvent(widget.get(), new QMouseEvent(QEvent::MouseMove, p, widget->mapToGlobal(QPointF(p)), Qt::NoButton,
                                                                      Qt::LeftButton, Qt::NoModifier));
        }
        QCoreApplication::postEvent(widget.get(), new QMouseEvent(QEvent::MouseButtonRelease, release, widget->mapToGlobal(QPointF(release)),
                                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, press);
        // Whatever the tracking loop left would reach the widget now, and
        // show in what the test reads next.
        QCoreApplication::sendPostedEvents();
    }
    KesLayerNavigatorPtr sceneRoot() const
    {
        return KesModelNavigator::navigatorWithModel(model())->navigatorToSceneWithName(QStringLiteral("Scene 1"))->navigatorToRootLayer();
    }
    KesLayerPtr onlyLayer() const
    {
        const KesLayerArray &sublayers = sceneRoot()->layer()->sublayers();
        return sublayers.size() == 1 ? sublayers.front() : nullptr;
    }
    static RoadFrame frameOf(const KesLayerPtr &layer)
    {
        return {numberOf(layer, "left"), numberOf(layer, "top"), numberOf(layer, "width"), numberOf(layer, "height")};
    }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const KesLayerPtr &layer : sceneRoot()->layer()->orderedSelectedSublayers()) names << layer->name();
        return names;
    }
    std::size_t versionCount() const { return document->repository()->allVersions().size(); }
    QString focusedInfo() const { return document->repository()->focusedVersion()->info(); }

    QTemporaryDir folder;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(1000.0);
    std::optional<KesInstalled<KesDefaults>::Override> installedDefaults;
    // The roles the application installs for the canvas and the handles.
    KesInstalled<KesGizmoListSource>::Override gizmoLists{std::make_shared<KesNavigatorGizmoLists>()};
    KesInstalled<KesGradientGizmoFactory>::Override gradientHandles{std::make_shared<KesGizmoFactory_Gradient>()};
    KesInstalled<KesBezierGizmoFactory>::Override pathHandles{std::make_shared<KesGizmoFactory_Bezier>()};
    KesInstalled<KesLayerCreationPlacement>::Override symbolPreviewPlacement{std::make_shared<KesCreateLayerPlacement>()};
    KesUsageEventRecorder usageEvents;
    KesDocumentPtr document;
    std::unique_ptr<KesCanvasWidget> widget;
};

void expectFrame(const RoadFrame &actual, const RoadFrame &expected)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

} // namespace

TEST_F(KesCanvasRoadTest, ARectangleDrawnMovedUndoneAndRedoneThroughTheCanvas)
{
    // The application's event source, not a script, reads the drags.
    ASSERT_NE(dynamic_cast<KesApplicationEventSource *>(KesInstalled<KesEventSource>::current().get()), nullptr);
    ASSERT_EQ(sceneRoot()->layer()->sublayers().size(), 0u);
    const std::size_t untitledVersions = versionCount();

    // Guides and the pixel grid off, so the drags land where they point.
    command(KesCommand_ToggleSnapSetting, KesSnapSettings_Guides);
    command(KesCommand_ToggleSnapSetting, KesSnapSettings_PixelGrid);
    EXPECT_EQ(settings()->snapSettings(), 0u);
    command(KesCommand_ChangeTool, KesTool_Rectangle);
    ASSERT_EQ(settings()->tool(), KesTool_Rectangle);
    EXPECT_EQ(versionCount(), untitledVersions); // settings only

    usageEvents.names.clear();
    drag({40, 60}, {140, 110});
    KesLayerPtr rectangle = onlyLayer();
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->kind(), KesLayerKind_Rectangle);
    EXPECT_EQ(rectangle->name(), "Rectangle 1");
    expectFrame(frameOf(rectangle), {40, 60, 100, 50});
    EXPECT_EQ(selectedNames(), QStringList{"Rectangle 1"});
    EXPECT_EQ(settings()->tool(), KesTool_Select);
    EXPECT_EQ(versionCount(), untitledVersions + 1);
    EXPECT_EQ(focusedInfo(), "Create Rectangle 1");
    // The press selects the scene under it first, then draws.
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "create_layer"}));

    // A drag on it by (30, 20).
    usageEvents.names.clear();
    drag({60, 80}, {90, 100});
    rectangle = onlyLayer();
    ASSERT_NE(rectangle, nullptr);
    expectFrame(frameOf(rectangle), {70, 80, 100, 50});
    EXPECT_EQ(selectedNames(), QStringList{"Rectangle 1"});
    EXPECT_EQ(versionCount(), untitledVersions + 2);
    EXPECT_EQ(focusedInfo(), "Move Rectangle 1");
    // The scene and the layer stay selected as the press finds them; the drag moves.
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "select_layer_by_clicking", "move_layer_selection"}));

    document->undo();
    rectangle = onlyLayer();
    ASSERT_NE(rectangle, nullptr);
    expectFrame(frameOf(rectangle), {40, 60, 100, 50});
    EXPECT_EQ(document->redoActionName(), "Move Rectangle 1");

    document->redo();
    rectangle = onlyLayer();
    ASSERT_NE(rectangle, nullptr);
    expectFrame(frameOf(rectangle), {70, 80, 100, 50});
    EXPECT_EQ(document->undoActionName(), "Move Rectangle 1");
}

// The selected layer's add-event button takes the presses within its circle
// of 12.5 points about its centre, through the canvas's own hit test: up to
// 11.5 points below the centre a click opens its menu, 13 and 17 points
// below it does not. (The presses land on whole widget points, at most half
// a point further right and down than asked.)
TEST_F(KesCanvasRoadTest, TheAddEventButtonTakesOnlyPressesWithinItsCircle)
{
    command(KesCommand_ToggleSnapSetting, KesSnapSettings_Guides);
    command(KesCommand_ToggleSnapSetting, KesSnapSettings_PixelGrid);
    command(KesCommand_ChangeTool, KesTool_Rectangle);
    drag({40, 60}, {140, 110});
    ASSERT_EQ(selectedNames(), QStringList{"Rectangle 1"});
    const KesLayerNavigatorPtr layer = sceneRoot()->navigatorToSublayerAtIndex(0);
    const KesPoint3D centre = KesGizmo_AddEvent::gizmoWithLayerNavigator(layer)->positionInViewSpaceInContext(*document->documentContext(), view().get());
    const struct {
        double below;
        bool opens;
    } cases[] = {{0, true}, {11.5, true}, {13, false}, {17, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.below);
        usageEvents.names.clear();
        const KesPoint3D at = view()->modelPointForViewPoint({centre.x, centre.y + c.below, 0});
        drag({at.x, at.y}, {at.x, at.y});
        EXPECT_EQ(usageEvents.names.contains(QStringLiteral("show_add_event_menu")), c.opens) << usageEvents.names.join(QStringLiteral(", ")).toStdString();
    }
}
