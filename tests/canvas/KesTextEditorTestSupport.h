/*
 * Builds one small document around a text layer and puts a live editor on it. Options become a
 * model, the model becomes a context whose settings may name the layer as edited text, and the
 * fixture publishes that context through the recording bridge. Canvas and controller are both
 * given this same bridge, so one publish is the way a test drives them, and what they send back
 * collects in its events. SetUp wires canvas, container and controller in that order, and TearDown
 * lets them go starting with the controller.
 */
#pragma once
// The on-canvas text editor's tests: the offscreen application, a document
// whose scene A holds the text layer Title (100, 50, 200 × 100, selected by
// the edited root layer), contexts that edit it, a bridge that records what
// reaches it and whether it came while the bridge was posting its change, and
// a fixture wiring canvas, container, editor and controller.

#include "KesContextTestModels.h"
#include "KesEditorTestSupport.h"
#include "KesCanvasTestSupport.h"

#include "canvas/KesEditorView.h"
#include "canvas/KesTextEditorController.h"
#include "canvas/KesTextEditorView.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "styles/KesFill.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

// An aggregate with defaults, so a test names just the fields it varies, as in edit({.scale =
// 0.5}), in the order declared here.
struct KesTextEditingOptions {
    QString string = QStringLiteral("Hello world");
    double scale = 1;
    long verticalAlignment = KesTextVerticalAlignmentMode_Middle;
    // The layer's fill; the text layer's own without one.
    KesPaintPtr paint = nullptr;
};

struct KesTextEditingDocument {
    using Options = KesTextEditingOptions;

    // Builds the document by replacement: each step returns a new object, so the result of every
    // replacing call must be kept.
    static KesModelPtr model(const Options &o)
    {
        auto attributes = ns::MutableDictionary::dictionary();
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, double>>{
                 {"left", 100}, {"top", 50}, {"width", 200}, {"height", 100}, {"scale", o.scale}})
            attributes->setObject(KesNumber::numberWithValue(value), QString::fromUtf8(name));
        const KesText::Parts text{.string = KesString::stringWithValue(o.string),
                                  .fontName = KesString::stringWithValue(KesText::defaultFontName()),
                                  .fontSize = KesNumber::numberWithValue(20),
                                  .characterSpacing = KesNumber::numberWithValue(0),
                                  .lineSpacing = KesNumber::numberWithValue(0),
                                  .verticalAlignmentMode = o.verticalAlignment};
        KesLayerPtr title =
            KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("Title"), {}, attributes)->replacingText(KesText::textWithString(text));
        // The fill is replaced only when a paint is given, so the default document shows the text
        // layer's own fill.
        if (o.paint) title = title->replacingFill(KesFill::fillWithPaint(o.paint, true, QStringLiteral("fill_")));
        KesScenePtr scene = kesScene("A", {title}, {400, 300});
        // The selection is given the layer read back from the scene, so it refers to the instance
        // the root layer holds and not to the local one.
        scene = scene->replacingRootLayer(scene->rootLayer()->replacingSelectedSublayers({scene->rootLayer()->sublayers().front()}, nullptr));
        const KesModelPtr plain = kesModel({scene});
        return plain->replacingSelectedScenes({plain->scenes()[0]}, plain->scenes()[0], {}, nullptr);
    }

    // Takes the first layer of the first scene, whatever its name, without a check; the model must
    // have both. This lets it also serve models in which Title was replaced.
    static KesLayerNavigatorPtr navigatorToTitle(const KesModelPtr &model)
    {
        const KesScenePtr &scene = model->scenes().front();
        const KesLayerPtr &title = scene->rootLayer()->sublayers().front();
        return KesModelNavigator::navigatorWithModel(model)->navigatorToScene(scene.get())->navigatorToLayer(title.get());
    }

    // A context of the model editing Title's text (or nothing).
    static KesContextPtr context(const KesModelPtr &model, bool editing = true, std::vector<KesInterfacePtr> interfaces = {})
    {
        KesModelSettingsPtr settings = KesModelSettings::modelSettings();
        // With editing false the settings keep no edited text while the model stays the same,
        // which is how a test ends editing.
        if (editing) settings = settings->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(navigatorToTitle(model)));
        return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->replacingModel(model, settings, kesInterfaces(std::move(interfaces))));
    }
};

class KesTextEditorTest : public KesEventTest {
protected:
    // Qt needs its application object before any widget is made, and SetUp makes the container.
    KesTextEditorTest() { kesCanvasTestApplication(); }
    void SetUp() override
    {
        KesEventTest::SetUp();
        canvas = KesEditorView::editorViewWithSize({1000, 800});
        // The bridge is connected before the controller exists, so canvas and controller share it
        // from the controller's first moment.
        canvas->setContextBridge(bridge);
        canvas->setIsActive(true);
        container = new KesTextEditorContainer();
        container->resize(1000, 800);
        controller = KesTextEditorController::controllerWithCanvas(canvas, container, bridge);
        // A borrowed pointer obtained through the controller; tests must not delete it or use it
        // after TearDown.
        editor = controller->textEditor();
    }
    void TearDown() override
    {
        // The controller goes first, while the canvas and container it was made with still exist.
        controller.reset();
        // The container has no Qt parent and is deleted by hand. A test that gives it a parent
        // must take it back before that parent is destroyed.
        delete container;
        canvas.reset();
        KesEventTest::TearDown();
    }
    // Publishes a context of a document made with the options.
    KesContextPtr edit(const KesTextEditingOptions &options = {}, std::vector<KesInterfacePtr> interfaces = {})
    {
        // Each call makes a fresh document, so options of an earlier call do not carry over. The
        // context is returned for tests that must hand it to the editor themselves.
        KesContextPtr c = KesTextEditingDocument::context(KesTextEditingDocument::model(options), true, std::move(interfaces));
        bridge->publish(c);
        return c;
    }
    // Picks the recorded command events with this number, in the order they arrived; other event
    // types are passed over.
    std::vector<KesSystemEventPtr> commands(long command) const
    {
        std::vector<KesSystemEventPtr> found;
        for (const KesSystemEventPtr &e : bridge->events)
            if (e->type() == KesSystemEventType_Command && e->command() == command) found.push_back(e);
        return found;
    }

    std::shared_ptr<KesRecordingBridge> bridge = std::make_shared<KesRecordingBridge>();
    KesEditorViewPtr canvas;
    KesTextEditorContainer *container = nullptr;
    std::shared_ptr<KesTextEditorController> controller;
    KesTextEditorView *editor = nullptr;
};
