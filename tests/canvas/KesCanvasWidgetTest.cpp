/*
 * Drives the canvas widget with Qt events and checks what comes out on the other side: event
 * streams recorded by the bridge, camera movement, cursors, scroller values and painted pixels. A
 * context published through the bridge carries the model, settings and overlay interfaces to the
 * editor view, and input sent to the widget comes back as streams in bridge->events. Time,
 * modifier state and queued platform events are set by the tests, and work put off to a later turn
 * happens when a test runs the main run loop. The GPU tests build a canvas of their own and are
 * skipped without a device. The last test needs no widget, just a renderer that reports a chosen
 * change.
 */
#include "KesContextTestModels.h"
#include "KesEditorTestSupport.h"
#include "KesCanvasTestSupport.h"

#include "KesTestGPU.h"
#include "Orvo/Device/OrvoCALayer.h"
#include "artwork/KesArtCursorArtwork.h"
#include "canvas/KesCanvasWidget.h"
#include "canvas/KesCanvasRendererPainter.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesModifierFlagsMonitor.h"
#include "rendering/KesCALayerComposer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <optional>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace {

// Remembers nothing but the flag, so a test can read from playing whether the view has toggled
// playback.
class KesTestPlayable final : public KesPlayable {
public:
    bool isPlaying() const override { return playing; }
    void setIsPlaying(bool p) override { playing = p; }
    bool playing = false;
};

// Fills the square from (100, 100) to (120, 120) and ignores the area it is asked for, which gives
// the painting test a known place to look for the scenes.
class KesFilledScenes final : public KesCanvasScenePainter {
public:
    void paintScenes(QPainter &painter, const QRectF &) override { painter.fillRect(QRectF(100, 100, 20, 20), Qt::blue); }
};

// Holds one 400 × 300 canvas that is active and already shows the two-scene model. The bridge and
// the model outlive the widget, since TearDown destroys the widget while the other members still
// exist.
class KesCanvasWidgetTest : public KesEventTest {
protected:
    // Qt requires a QApplication before the first widget is constructed. The widget member is
    // empty until SetUp, so creating the application here is early enough.
    KesCanvasWidgetTest() { kesCanvasTestApplication(); }
    void SetUp() override
    {
        KesEventTest::SetUp();
        // The preferences go to a file in a temporary folder, so runs share no settings. They are
        // installed before the widget is built and removed after it is gone.
        installedDefaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        widget = std::make_unique<KesCanvasWidget>(KesEditorView::editorViewWithSize({400, 300}));
        widget->resize(400, 300);
        // The bridge is attached before the first context is published, because publish tells the
        // view of the change through a notification from the bridge.
        view()->setContextBridge(bridge);
        view()->setIsActive(true);
        bridge->publish(contextWith(model));
    }
    void TearDown() override
    {
        // Takes things down in the reverse of SetUp: the widget first, then the preferences, then
        // the base fixture.
        widget.reset();
        installedDefaults.reset();
        KesEventTest::TearDown();
    }
    const KesEditorViewPtr &view() const { return widget->editorView(); }
    // Starts from the empty context each time, so nothing from an earlier publish carries over: a
    // call without interfaces also removes an earlier overlay or cursor. The cast is needed
    // because replacingModel returns a less specific type.
    KesContextPtr contextWith(const KesModelPtr &m, std::vector<KesInterfacePtr> interfaces = {},
                              KesModelSettingsPtr settings = KesModelSettings::modelSettings())
    {
        return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->replacingModel(m, settings, kesInterfaces(std::move(interfaces))));
    }
    // Sends a Qt event to a widget and answers whether it was accepted.
    static bool send(QObject *receiver, QEvent &event)
    {
        // sendEvent delivers at once, so the handlers have run and the accepted flag is final when
        // it returns.
        QApplication::sendEvent(receiver, &event);
        return event.isAccepted();
    }
    bool key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = {}, const QString &text = {}, bool repeat = false)
    {
        QKeyEvent event(type, code, modifiers, text, repeat);
        return send(widget.get(), event);
    }
    // Turns the wheel over the middle of the 400 × 300 widget. Qt gives an angle of 120 for one
    // notch of an ordinary wheel; trackpad tests leave the angle at zero and pass pixels and a
    // phase instead.
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers = {}, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF at(200, 150);
        QWheelEvent event(at, widget->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, phase, false);
        send(widget.get(), event);
    }
    // Needs at least one recorded event, as back() on an empty vector is undefined. Tests that
    // cannot be sure of one assert the count first.
    const KesSystemEventPtr &lastEvent() const { return bridge->events.back(); }

    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> installedDefaults;
    std::shared_ptr<KesRecordingBridge> bridge = std::make_shared<KesRecordingBridge>();
    const KesModelPtr model = kesModel({kesScene("A", {}, {400, 300}), kesScene("B", {}, {100, 100})});
    std::unique_ptr<KesCanvasWidget> widget;
};

TEST_F(KesCanvasWidgetTest, PointerInputBecomesStreamsAtTheModelPointUnderThePointer)
{
    // Without mouse tracking Qt sends no move events while no button is down, and hovering would
    // go unseen.
    EXPECT_TRUE(widget->hasMouseTracking());
    // The rows run in order on one canvas, so each release follows its own press.
    const struct {
        const char *name;
        std::function<void()> input;
        std::uint64_t type; // 0: no stream
    } cases[] = {
        {"left press", [&] { QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(100, 50)); }, KesSystemEventType_PointerDown},
        {"left release", [&] { QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, QPoint(100, 50)); }, KesSystemEventType_PointerUp},
        {"right press", [&] { QTest::mousePress(widget.get(), Qt::RightButton, {}, QPoint(100, 50)); }, KesSystemEventType_SecondaryPointerDown},
        {"right release", [&] { QTest::mouseRelease(widget.get(), Qt::RightButton, {}, QPoint(100, 50)); },
         KesSystemEventType_SecondaryPointerUp},
        {"hover",
         [&] {
             // Sent with no button held, which is what makes it a hover and not a drag.
             QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), widget->mapToGlobal(QPointF(100, 50)), Qt::NoButton, Qt::NoButton, {});
             send(widget.get(), move);
         },
         KesSystemEventType_PointerMoved},
        {"middle press", [&] { QTest::mousePress(widget.get(), Qt::MiddleButton, {}, QPoint(100, 50)); }, 0},
    };
    for (const auto &c : cases) {
        const std::size_t before = bridge->events.size();
        c.input();
        // Each listed input makes exactly one stream, and the middle button none.
        ASSERT_EQ(bridge->events.size(), before + (c.type ? 1 : 0)) << c.name;
        if (!c.type) continue;
        EXPECT_EQ(lastEvent()->type(), c.type) << c.name;
        // Zoom 1, focus (0, 0) at the centre of 400 × 300.
        EXPECT_NEAR(lastEvent()->pointerPosition().x, -100, 1e-9) << c.name;
        // The widget point (100, 50) is 100 left of the centre (200, 150) and 100 above it. Model
        // y therefore grows downwards, as in Qt.
        EXPECT_NEAR(lastEvent()->pointerPosition().y, -100, 1e-9) << c.name;
    }
    EXPECT_TRUE(view()->isFirstResponder());
}

TEST_F(KesCanvasWidgetTest, KeysFollowTheCanvasRulesAndPlainLettersGoOnToTheParent)
{
    // An unaccepted key is one Qt may offer to the parent, so accepted and streamType are checked
    // separately. Ctrl stands for Command. The letter a shows the difference between press and
    // release: its press is passed on without a stream, while its release is accepted and makes a
    // KeyUp. The z rows depend on their order, since the release returns from the Zoom tool that
    // the press chose.
    const struct {
        const char *name;
        QEvent::Type type;
        int code;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        bool accepted;
        std::uint64_t streamType; // 0: no stream
        long tool;                // the tool a ChangeTool command selects, −1 for none
    } cases[] = {
        {"Shift down", QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, "", true, KesSystemEventType_FlagsChanged, -1},
        {"left arrow", QEvent::KeyPress, Qt::Key_Left, {}, "", true, KesSystemEventType_KeyDown, -1},
        {"Tab", QEvent::KeyPress, Qt::Key_Tab, {}, "\t", true, KesSystemEventType_KeyDown, -1},
        {"plain a", QEvent::KeyPress, Qt::Key_A, {}, "a", false, 0, -1},
        {"Command-Z", QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "\x1a", false, 0, -1},
        {"z down", QEvent::KeyPress, Qt::Key_Z, {}, "z", true, KesSystemEventType_Command, KesTool_Zoom},
        {"z up", QEvent::KeyRelease, Qt::Key_Z, {}, "z", true, KesSystemEventType_Command, KesTool_Select},
        {"a up", QEvent::KeyRelease, Qt::Key_A, {}, "a", true, KesSystemEventType_KeyUp, -1},
    };
    for (const auto &c : cases) {
        const std::size_t before = bridge->events.size();
        EXPECT_EQ(key(c.type, c.code, c.modifiers, QString::fromLatin1(c.text)), c.accepted) << c.name;
        ASSERT_EQ(bridge->events.size(), before + (c.streamType ? 1 : 0)) << c.name;
        if (!c.streamType) continue;
        EXPECT_EQ(lastEvent()->type(), c.streamType) << c.name;
        if (c.tool >= 0) {
            // A tool command carries the tool's number as its data, so the type alone would not
            // tell Zoom from Select.
            EXPECT_EQ(std::dynamic_pointer_cast<const ns::Number>(lastEvent()->commandData())->integerValue(), c.tool) << c.name;
        }
    }
}

TEST_F(KesCanvasWidgetTest, HeldKeysRepeatOnlyTheirPresses)
{
    const auto playable = std::make_shared<KesTestPlayable>();
    view()->setPlayableController(playable);
    // The tap is tested in Animation mode with a playable attached, so that a toggle shows in
    // playing.
    bridge->publish(contextWith(model, {}, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Animation)));
    // Qt repeats a held key as release and press pairs.
    key(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
    for (int i = 0; i < 3; ++i) {
        // The release is marked as a repeat. Taken for a real one, it would end the hold and count
        // as a tap.
        key(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "), true);
        key(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "), true);
    }
    EXPECT_TRUE(view()->window()->isSpacePressed());
    // Three counted releases would have toggled an odd number of times and left this true.
    EXPECT_FALSE(playable->playing);
    EXPECT_EQ(widget->cursor().shape(), Qt::OpenHandCursor);
    key(QEvent::KeyRelease, Qt::Key_Space, {}, QStringLiteral(" "));
    EXPECT_TRUE(playable->playing); // one tap, one toggle
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

    // Holding Z keeps the Zoom tool: one command down, one up.
    bridge->events.clear();
    // The list was just cleared, so index 0 is the command from this press and index 1 the one
    // from the last release. The repeated pair between them must add nothing.
    key(QEvent::KeyPress, Qt::Key_Z, {}, QStringLiteral("z"));
    key(QEvent::KeyRelease, Qt::Key_Z, {}, QStringLiteral("z"), true);
    key(QEvent::KeyPress, Qt::Key_Z, {}, QStringLiteral("z"), true);
    key(QEvent::KeyRelease, Qt::Key_Z, {}, QStringLiteral("z"));
    ASSERT_EQ(bridge->events.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<const ns::Number>(bridge->events[0]->commandData())->integerValue(), KesTool_Zoom);
    EXPECT_EQ(std::dynamic_pointer_cast<const ns::Number>(bridge->events[1]->commandData())->integerValue(), KesTool_Select);
}

TEST_F(KesCanvasWidgetTest, ASpacePanAnswersByWhatEndedIt)
{
    key(QEvent::KeyPress, Qt::Key_Space, {}, QStringLiteral(" "));
    // Ended by the button (answer 0): Space is still held.
    source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp));
    // The pan runs inside the press and takes its events from the source, so the event that ends
    // it is queued beforehand. When mousePress returns, the pan is over and its result can be
    // read.
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_TRUE(view()->window()->isSpacePressed());
    EXPECT_EQ(widget->cursor().shape(), Qt::OpenHandCursor);
    // Ended by the Space key (answer 1): Space is released, the arrow is back.
    KesPlatformEvent spaceUp = kesPlatformEvent(KesPlatformEventType_KeyUp);
    // A key event names its key by its characters, so both strings are set for it to count as
    // Space.
    spaceUp.characters = spaceUp.charactersIgnoringModifiers = QStringLiteral(" ");
    source->addEvent(at(0.2), spaceUp);
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(view()->window()->isSpacePressed());
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(bridge->events.empty()); // panning makes no stream
}

TEST_F(KesCanvasWidgetTest, TheWheelScrollsTenPointsPerDeltaAndCommandWheelZooms)
{
    const KesPoint2D start = view()->camera()->focusPoint();
    // 120 is one delta, worth 10 view points. At zoom 1 that is also 10 model points.
    wheel(QPoint(0, -120)); // one notch down
    EXPECT_NEAR(view()->camera()->focusPoint().y, start.y + 10, 1e-9);
    view()->camera()->zoomTo(2, false);
    // Read again after the zoom, so that the next check measures the sideways scroll alone.
    const KesPoint2D zoomed = view()->camera()->focusPoint();
    wheel(QPoint(-240, 0)); // two notches sideways
    EXPECT_NEAR(view()->camera()->focusPoint().x, zoomed.x + 10, 1e-9); // 2 × 10 view points at zoom 2
    // Ctrl is Command here: a wheel with it zooms by 1.04 per delta.
    wheel(QPoint(0, 360), Qt::ControlModifier);
    // An angle of 360 is three deltas, so the zoom goes from 2 to 2 × 1.04³ ≈ 2.2497.
    EXPECT_NEAR(view()->zoom(), 2 * std::pow(1.04, 3), 1e-9);
    EXPECT_TRUE(view()->camera()->isZoomingUsingCommandKey());
    EXPECT_TRUE(bridge->events.empty()); // scrolling is never a stream
}

TEST_F(KesCanvasWidgetTest, TrackpadPhasesHoldTheCameraAndPinchesMagnify)
{
    // A trackpad sends pixel deltas with a phase. Begin starts the hold, Update keeps it and End
    // lets go, even with a delta of zero.
    wheel({}, {}, QPoint(0, -4), Qt::ScrollBegin);
    EXPECT_TRUE(view()->camera()->isHoldingTrackpad());
    wheel({}, {}, QPoint(0, -4), Qt::ScrollUpdate);
    EXPECT_TRUE(view()->camera()->isHoldingTrackpad());
    wheel({}, {}, QPoint(0, 0), Qt::ScrollEnd);
    EXPECT_FALSE(view()->camera()->isHoldingTrackpad());
    const double beforeMomentum = view()->camera()->focusPoint().y;
    // Momentum arrives after the fingers have left, so it must move the camera without starting a
    // new hold.
    wheel({}, {}, QPoint(0, -4), Qt::ScrollMomentum);
    EXPECT_GT(view()->camera()->focusPoint().y, beforeMomentum); // momentum keeps scrolling
    EXPECT_FALSE(view()->camera()->isHoldingTrackpad());

    const QPointF at(200, 150);
    // Answers whether the canvas accepted the gesture, so the same helper shows both the ones it
    // handles and the one it leaves alone.
    auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, widget->mapToGlobal(at), value, QPointF());
        return send(widget.get(), event);
    };
    const double zoom = view()->zoom();
    EXPECT_TRUE(gesture(Qt::BeginNativeGesture, 0));
    EXPECT_TRUE(view()->camera()->isHoldingTrackpad());
    EXPECT_TRUE(gesture(Qt::ZoomNativeGesture, 0.5));
    // The gesture's value is added to 1 to make the factor: 0.5 means 1.5 times the zoom.
    EXPECT_NEAR(view()->zoom(), zoom * 1.5, 1e-9);
    EXPECT_NEAR(view()->camera()->lastMagnification(), 0.5, 1e-12);
    EXPECT_TRUE(gesture(Qt::EndNativeGesture, 0));
    EXPECT_FALSE(view()->camera()->isHoldingTrackpad());
    const double afterPinch = view()->zoom();
    EXPECT_FALSE(gesture(Qt::RotateNativeGesture, 30)); // not the canvas's
    EXPECT_EQ(view()->zoom(), afterPinch);
}

TEST_F(KesCanvasWidgetTest, ACommandReleaseAnywhereSettlesACommandWheelZoom)
{
    QWidget elsewhere;
    // With this set, a Command-wheel zoom is rounded when it ends, so the settled zoom shows below
    // that the end was noticed.
    view()->camera()->setRoundConstrainedZooms(true);
    // The modifier state and the key event are given separately: the state says what is held, and
    // the event to the other widget brings the change. Both are needed again for the release.
    input->setModifierFlags(KesPlatformModifierFlag_Command);
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    send(&elsewhere, ctrlDown);
    wheel(QPoint(0, 120), Qt::ControlModifier);
    // Without a zoom in progress, the release below would prove nothing.
    ASSERT_TRUE(view()->camera()->isZoomingUsingCommandKey());
    // The release reaches another widget, never the canvas.
    input->setModifierFlags(0);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    send(&elsewhere, ctrlUp);
    EXPECT_FALSE(view()->camera()->isZoomingUsingCommandKey());
    EXPECT_DOUBLE_EQ(view()->desiredZoom(), 1); // 1.04 settles back to a round zoom
}

// Ctrl pressed on the canvas and let go in a dialog (Ctrl+O's Open): when
// the window is active again, the canvas hears that nothing is held.
TEST_F(KesCanvasWidgetTest, AKeyLetGoWhileADialogHadTheKeyboardIsToldWhenTheWindowComesBack)
{
    input->setModifierFlags(KesPlatformModifierFlag_Command);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(lastEvent()->type(), KesSystemEventType_FlagsChanged);
    EXPECT_EQ(lastEvent()->modifierKeysPressed() & KesPlatformModifierFlag_Command, KesPlatformModifierFlag_Command);
    // Changes the state without sending the canvas a key release, as when the key is let go over
    // another window. The canvas can learn of it no earlier than the activation that follows.
    input->setModifierFlags(0);
    QEvent activate(QEvent::WindowActivate);
    send(widget.get(), activate);
    ASSERT_EQ(lastEvent()->type(), KesSystemEventType_FlagsChanged);
    // Masked with the watched flags, because other bits of the modifier word are not this test's
    // concern.
    EXPECT_EQ(lastEvent()->modifierKeysPressed() & KesModifierFlagsMonitor::watchedFlags, 0u);
    // Coming back with nothing changed tells nothing.
    const std::size_t told = bridge->events.size();
    QEvent again(QEvent::WindowActivate);
    send(widget.get(), again);
    EXPECT_EQ(bridge->events.size(), told);
}

// Adds drags to the canvas fixture. Its helpers send enter, move and drop at the same point (100,
// 50), which is (−100, −100) in the model, and answer as the drag's source would see it.
class KesCanvasWidgetDropTest : public KesCanvasWidgetTest {
protected:
    void SetUp() override
    {
        KesCanvasWidgetTest::SetUp();
        tiff = std::make_unique<QMimeData>();
        tiff->setData(QStringLiteral("image/tiff"), bytes);
    }
    bool enter(const QMimeData *data)
    {
        // Both copy and move are offered in each helper, so whichever action comes back is the
        // canvas's choice and not a limit of the source.
        QDragEnterEvent event(QPoint(100, 50), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        return send(widget.get(), event);
    }
    // A refused move counts as IgnoreAction, whatever action the event still carries, so callers
    // compare a single value.
    Qt::DropAction move(const QMimeData *data)
    {
        QDragMoveEvent event(QPoint(100, 50), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        return send(widget.get(), event) ? event.dropAction() : Qt::IgnoreAction;
    }
    bool drop(const QMimeData *data)
    {
        QDropEvent event(QPointF(100, 50), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        return send(widget.get(), event);
    }
    // The literal keeps its length despite the embedded zero byte. A plain C string would end
    // there, and the comparison after the drop would miss the bytes behind it.
    const QByteArray bytes = QByteArrayLiteral("II*\0tiff bytes");
    std::unique_ptr<QMimeData> tiff;
};

TEST_F(KesCanvasWidgetDropTest, DragUpdatesAnswerTheOverlaysOperation)
{
    EXPECT_TRUE(enter(tiff.get()));
    const struct {
        KesInterfacePtr feedback;
        Qt::DropAction action;
    } cases[] = {
        {KesInterface_DraggingFeedback::draggingToCreate(), Qt::CopyAction},
        {KesInterface_DraggingFeedback::draggingToReplace(), Qt::MoveAction},
        {KesInterface_DraggingFeedback::draggingNotSupported(), Qt::IgnoreAction},
    };
    for (const auto &c : cases) {
        // The overlay's feedback decides the answer, so it has to be in the context before the
        // drag moves.
        bridge->publish(contextWith(model, {c.feedback}));
        // Counted after the publish, so a stream caused by the new context would not be taken for
        // the drag's.
        const std::size_t before = bridge->events.size();
        EXPECT_EQ(move(tiff.get()), c.action);
        // The stream is sent even when the answer is a refusal, so the editor still hears of the
        // drag.
        ASSERT_EQ(bridge->events.size(), before + 1);
        EXPECT_EQ(lastEvent()->type(), KesSystemEventType_PointerContentDragged);
        EXPECT_NEAR(lastEvent()->pointerPosition().x, -100, 1e-9);
        ASSERT_EQ(lastEvent()->contentObjects().size(), 1u);
        EXPECT_EQ(lastEvent()->contentObjects()[0]->UTI(), QStringLiteral("public.tiff"));
    }
    // Content that only an importer could take is refused while there is none.
    bridge->importable = false;
    // The overlay asks for a copy here, so the refusals below come from the importer's absence
    // alone.
    bridge->publish(contextWith(model, {KesInterface_DraggingFeedback::draggingToCreate()}));
    EXPECT_EQ(move(tiff.get()), Qt::IgnoreAction);
    EXPECT_FALSE(drop(tiff.get()));
    bridge->importable = true;
    // Other kinds of data are not taken at all.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_FALSE(enter(&text));
    QMimeData web;
    // An address that is not a local file offers no content the canvas can read.
    web.setUrls({QUrl(QStringLiteral("https://example.com/a.png"))});
    EXPECT_FALSE(enter(&web));
}

TEST_F(KesCanvasWidgetDropTest, ADropIsHandledOneTurnLaterWithItsDataKept)
{
    bridge->publish(contextWith(model, {KesInterface_DraggingFeedback::draggingToCreate()}));
    EXPECT_TRUE(enter(tiff.get()));
    // Goes through the whole sequence of enter, move and drop, as a real drag does.
    ASSERT_EQ(move(tiff.get()), Qt::CopyAction);
    bridge->events.clear();
    EXPECT_TRUE(drop(tiff.get()));
    // The drop is accepted straight away but its stream is held back, so the drag can finish
    // before the editor acts on the content.
    EXPECT_TRUE(bridge->events.empty());
    tiff.reset(); // the drag's data goes when the drag ends
    // One turn of the run loop delivers the held stream. The content must have been kept by now,
    // since the mime data is already destroyed.
    KesRunLoop::main().runOnce();
    ASSERT_EQ(bridge->events.size(), 1u);
    EXPECT_EQ(lastEvent()->type(), KesSystemEventType_PointerContentDropped);
    ASSERT_EQ(lastEvent()->contentObjects().size(), 1u);
    EXPECT_EQ(lastEvent()->contentObjects()[0]->readData(), bytes);
}

TEST_F(KesCanvasWidgetDropTest, FilesComeBeforeTheImageAndOnlyLocalRegularFilesCount)
{
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    // The file has to exist on disk, because a path that leads to no regular file would not count.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    QMimeData both;
    // Three kinds of URL in one drag: a regular file, a folder and a web address, with image data
    // added next.
    both.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(folder.path()), QUrl(QStringLiteral("https://example.com/b.png"))});
    both.setData(QStringLiteral("image/tiff"), bytes);
    EXPECT_TRUE(KesCanvasWidget::acceptsMimeData(&both));
    const std::vector<KesContentObjectPtr> objects = KesCanvasWidget::contentObjectsFromMimeData(&both, true);
    ASSERT_EQ(objects.size(), 1u); // the folder and the web address make nothing; the file wins over the TIFF
    EXPECT_EQ(objects[0]->URL(), QUrl::fromLocalFile(path));
    EXPECT_EQ(KesCanvasWidget::dropActionForOperation(0), Qt::IgnoreAction);
}

TEST_F(KesCanvasWidgetTest, TheCanvasShowsTheCursorOfTheRequestsWithTheArtworksHotSpot)
{
    // The cursor artwork, as the application installs it.
    const KesInstalled<KesCursorArtwork>::Override artwork(std::make_shared<KesArtCursorArtwork>());
    // Tools with their own artwork show as bitmap cursors with a hot spot; the others use one of
    // Qt's standard shapes.
    const struct {
        KesTool tool;
        Qt::CursorShape shape;
        QPoint hotSpot;
    } cases[] = {
        {KesTool_Rectangle, Qt::BitmapCursor, QPoint(6, 6)},
        {KesTool_Bezier, Qt::BitmapCursor, QPoint(7, 4)},
        {KesTool_Select, Qt::ArrowCursor, QPoint()},
        {KesTool_EventTarget, Qt::PointingHandCursor, QPoint()},
    };
    for (const auto &c : cases) {
        bridge->publish(contextWith(model, {KesInterface_Cursor::interfaceWithCursorForTool(c.tool)}));
        EXPECT_EQ(widget->cursor().shape(), c.shape) << c.tool;
        // A standard shape has no pixmap or hot spot of its own to compare.
        if (c.shape != Qt::BitmapCursor) continue;
        EXPECT_EQ(widget->cursor().hotSpot(), c.hotSpot) << c.tool;
        EXPECT_FALSE(widget->cursor().pixmap().isNull()) << c.tool;
    }
}

TEST_F(KesCanvasWidgetTest, PaintsTheWorkspaceTheScenesAndTheLayersOverThem)
{
    widget->setScenePainter(std::make_shared<KesFilledScenes>());
    const ca::LayerRef marker = ca::Layer::make();
    // Covers 110 to 130 and so overlaps the scenes' square, which ends at 120. The samples avoid
    // the overlap: 105 lies in the square alone and 125 in the marker alone.
    marker->setFrame(cg::Rect(110, 110, 20, 20));
    marker->setBackgroundColor(ca::ColorMakeSRGB(1, 0, 0));
    widget->show(); // the pending size reaches the view
    view()->layer()->addSublayer(marker);
    QImage image(400, 300, QImage::Format_ARGB32);
    widget->render(&image);
    EXPECT_EQ(image.pixelColor(105, 105), QColor(Qt::blue));             // the scenes
    EXPECT_EQ(image.pixelColor(125, 125), QColor(Qt::red));              // the overlay above them
    // The point (300, 20) is clear of both squares, so the background shows there.
    EXPECT_NEAR(image.pixelColor(300, 20).redF(), 0.196, 0.01);          // the workspace
    view()->setRenderer(0);                                              // the layer renderer: no GPU scenes
    widget->render(&image);
    EXPECT_NE(image.pixelColor(105, 105), QColor(Qt::blue));
}

// The red pixels' bounding box.
QRect kesCanvasRedPixels(const QImage &image)
{
    // Starts as a null rectangle, which united() ignores, so the first red pixel becomes the whole
    // box. An image without pure red returns it unchanged, and callers can test isValid(). Blended
    // pixels at an edge do not match and stay outside the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST_F(KesCanvasWidgetTest, TheGPURenderersNewestFrameShowsWhereTheLayerRendererDrawsTheScene)
{
    if (!kesTestGPUDevice()) GTEST_SKIP() << "No GPU device on this machine";
    const KesFillPtr red = KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesAttributeFillPrefix),
                                                  true, KesAttributeFillPrefix);
    const KesModelPtr boxed = kesModel({kesScene(
        "A", {kes_test_document::layer(KesLayerKind_Rectangle, "Box", {{"left", 20}, {"top", 30}, {"width", 50}, {"height", 40}})->replacingFill(red)},
        {200, 150})});
    // The factory is installed just while the view is being built, since that is when the view
    // gets its renderer. Resetting it afterwards keeps the GPU renderer from later views.
    std::optional<KesInstalled<KesCanvasRendererFactory>::Override> factory(std::in_place, OrvoCanvasRendererFactory());
    KesCanvasWidget gpu(KesEditorView::editorViewWithSize({400, 300}, nullptr, KesCALayerComposer::composer()));
    factory.reset();
    const auto orvoLayer = std::dynamic_pointer_cast<OrvoCALayer>(gpu.editorView()->canvasRenderer());
    // Checks that the factory really supplied the GPU renderer; the calls below go through this
    // pointer.
    ASSERT_TRUE(orvoLayer);
    gpu.resize(400, 300);
    gpu.show();
    gpu.editorView()->setContextBridge(bridge);
    bridge->publish(contextWith(boxed));
    // The overlay's marker over the box's left part.
    const ca::LayerRef marker = ca::Layer::make();
    // Added without a frame, because the box's place on screen is known only once the first frame
    // has been read.
    gpu.editorView()->layer()->addSublayer(marker);

    KesRunLoop::main().runUntilIdle();           // the frame goes to the GPU
    orvoLayer->renderTarget().waitForReadbacks(); // and comes back
    ASSERT_FALSE(orvoLayer->newestFrame().isNull());
    QImage shown(400, 300, QImage::Format_RGB32);
    gpu.render(&shown);
    const QRect onGPU = kesCanvasRedPixels(shown);
    ASSERT_TRUE(onGPU.isValid()) << "the scene's box is not on screen";
    // Covers the box's first 10 × 10 pixels. The sample at offset 2 is then under the marker,
    // while the one at offset 20 is clear of it but still inside the 50 × 40 box.
    marker->setFrame(cg::Rect(onGPU.x(), onGPU.y(), 10, 10));
    marker->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 1));
    gpu.render(&shown);
    EXPECT_EQ(shown.pixel(onGPU.x() + 2, onGPU.y() + 2), qRgb(0, 0, 255)); // the overlay lies above the frame
    EXPECT_EQ(shown.pixel(onGPU.x() + 20, onGPU.y() + 20), qRgb(255, 0, 0));
    marker->removeFromSuperlayer();

    // Renderer 0 draws with layers. The GPU frame has to disappear, or the second picture could
    // still show the old one and the comparison would pass for nothing.
    gpu.editorView()->setRenderer(0);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(orvoLayer->newestFrame().isNull()); // hidden
    gpu.render(&shown);
    const QRect onLayers = kesCanvasRedPixels(shown);
    // Equal rectangles mean the same place as well as the same size, so switching renderers does
    // not shift the scene.
    EXPECT_EQ(onGPU, onLayers);
    EXPECT_EQ(onGPU.size(), QSize(50, 40));
}

// While the GPU renderer draws the scenes in steps (a large document), the
// canvas shows the busy cursor; a tool's cursor chosen meanwhile shows once
// the last step is drawn.
TEST_F(KesCanvasWidgetTest, TheBusyCursorShowsWhileTheScenesAreDrawnInSteps)
{
    if (!kesTestGPUDevice()) GTEST_SKIP() << "No GPU device on this machine";
    // Four boxes 8 wide at left 0, 10, 20 and 30, so the two scenes together hold eight separate
    // layers to draw.
    const auto scene = [](const char *name) {
        KesLayerArray layers;
        for (int i = 0; i < 4; ++i)
            layers.push_back(kes_test_document::layer(KesLayerKind_Rectangle, "Box", {{"left", 10 * i}, {"top", 10}, {"width", 8}, {"height", 8}}));
        return kesScene(name, layers, {120, 100});
    };
    std::optional<KesInstalled<KesCanvasRendererFactory>::Override> factory(std::in_place, OrvoCanvasRendererFactory());
    KesCanvasWidget gpu(KesEditorView::editorViewWithSize({400, 300}, nullptr, KesCALayerComposer::composer()));
    factory.reset();
    const auto orvoLayer = std::dynamic_pointer_cast<OrvoCALayer>(gpu.editorView()->canvasRenderer());
    ASSERT_TRUE(orvoLayer);
    // A step is kept this small so that even this little document needs more than one.
    orvoLayer->setSurfacesPerStep(2);
    gpu.resize(400, 300);
    gpu.show();
    gpu.editorView()->setContextBridge(bridge);
    bridge->publish(contextWith(kesModel({scene("A"), scene("B")})));

    KesRunLoop::main().runUntilIdle(); // the first step goes to the GPU
    // If the document were finished in one step, the busy cursor could not be observed.
    ASSERT_TRUE(orvoLayer->isDrawingInSteps());
    EXPECT_EQ(gpu.cursor().shape(), Qt::BusyCursor);
    // Publishes equal scenes again with a tool's cursor added. That cursor has to wait, as the
    // next check shows.
    bridge->publish(contextWith(kesModel({scene("A"), scene("B")}), {KesInterface_Cursor::interfaceWithCursorForTool(KesTool_EventTarget)}));
    EXPECT_EQ(gpu.cursor().shape(), Qt::BusyCursor);
    // Each pass waits for the GPU and then lets the run loop start the next step. The limit of 8
    // keeps a renderer that never finishes from hanging the test; the check after the loop then
    // fails instead.
    for (int step = 0; step < 8 && orvoLayer->isDrawingInSteps(); ++step) {
        orvoLayer->renderTarget().waitForReadbacks();
        KesRunLoop::main().runUntilIdle();
    }
    orvoLayer->renderTarget().waitForReadbacks();
    EXPECT_FALSE(orvoLayer->isDrawingInSteps());
    // The cursor chosen during the drawing was kept and appears now, without another publish.
    EXPECT_EQ(gpu.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(KesCanvasWidgetTest, SizeAndScrollersFollowTheCamera)
{
    // Qt holds back the resize event of a hidden widget, so it is shown first and the new size
    // reaches the view at once.
    widget->show();
    widget->resize(500, 400);
    EXPECT_EQ(view()->frameSize().width, 500);
    EXPECT_EQ(view()->frameSize().height, 400);
    view()->camera()->setNormalizedFocusPoint({0.25, 0.75});
    // isVisibleTo asks whether the scroller would show within the widget, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(widget->horizontalScroller()->isVisibleTo(widget.get()));
    // The scrollers count in ten-thousandths of the normalized focus: 0.25 gives 2500 and 0.75
    // gives 7500.
    EXPECT_EQ(widget->horizontalScroller()->value(), 2500);
    EXPECT_EQ(widget->verticalScroller()->value(), 7500);
    // Moving a scroller moves the camera.
    widget->horizontalScroller()->setValue(5000);
    EXPECT_NEAR(view()->camera()->normalizedFocusPoint().x, 0.5, 1e-9);
    // Moving one scroller must leave the other axis where it was.
    EXPECT_NEAR(view()->camera()->normalizedFocusPoint().y, 0.75, 1e-9);
    // The scrollers hide half a second after the last move.
    clock->advance(0.6);
    // The clock has been moved 0.6 seconds by hand, past the half second, but the timer fires only
    // when the run loop turns.
    KesRunLoop::main().runOnce();
    EXPECT_FALSE(widget->horizontalScroller()->isVisibleTo(widget.get()));
}

} // namespace

// A new GPU frame paints the canvas again only where it changed (its pixels
// at the frame's pixel ratio, rounded out by a point), all of it when the
// renderer cannot tell, and nothing when nothing changed.
TEST(KesCanvasRendererPainter, ANewFramePaintsOnlyTheAreaItChanged)
{
    // Reports a frame and a change chosen by the test. The other overrides are empty because the
    // painter's question is answered from these two.
    class Renderer final : public KesCanvasRenderer {
    public:
        void setDrawSceneBorders(bool) override {}
        void setRenderingScale(double) override {}
        void setCameraTransform(const ca::Transform3D &) override {}
        void scheduleDisplayOfScenes(const KesSceneArray &, const KesContextPtr &) override {}
        void scheduleDisplayOfReusedScenes() override {}
        void scheduleClearDisplay() override {}
        void setHidden(bool) override {}
        void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &) override {}
        QImage newestFrame() const override { return frame; }
        std::optional<QRect> newestFrameChange() const override { return change; }
        QImage frame;
        // No value means the change is unknown, while an empty rectangle means that nothing
        // changed. The two lead to opposite answers.
        std::optional<QRect> change;
    };
    struct Case {
        const char *name;
        double ratio;
        std::optional<QRect> change;
        QRect area;
    };
    const QRect bounds(0, 0, 400, 300);
    // At ratio 2 the pixels 11 to 42 across are the points 5.5 to 21, rounded out to 5 and 21 and
    // widened by one to 4 and 22, so the width is 18. Down, 20 to 61 become 10 to 30.5, then 10 to
    // 31, then 9 to 32. At the edge, 379 to 401 and −1 to 11 are cut to the bounds, which leaves
    // (379, 0, 21, 11).
    for (const Case &c : {Case{"unknown", 1, std::nullopt, bounds}, Case{"nothing", 1, QRect(), QRect()},
                          Case{"at one pixel a point", 1, QRect(10, 20, 30, 40), QRect(9, 19, 32, 42)},
                          Case{"at two", 2, QRect(11, 20, 31, 41), QRect(4, 9, 18, 23)},
                          Case{"at the edge", 1, QRect(380, 0, 20, 10), QRect(379, 0, 21, 11)}}) {
        SCOPED_TRACE(c.name);
        Renderer renderer;
        // The image is sized in pixels, so at ratio 2 it is 800 × 600 and still covers the same
        // 400 × 300 points.
        renderer.frame = QImage(int(400 * c.ratio), int(300 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        renderer.frame.setDevicePixelRatio(c.ratio);
        renderer.change = c.change;
        EXPECT_EQ(KesCanvasRendererPainter::areaToPaintForNewestFrame(renderer, bounds), c.area);
    }
}
