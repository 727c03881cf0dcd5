/*
 * Checks how an editor canvas turns contexts into drawing and camera state, and input into system
 * events. The fixture puts the view between two recorders: contexts are published through the
 * bridge, the view passes drawing on to the recording renderer, and mouse, key and drag calls come
 * back out as entries in the bridge's event list. Most tests publish a context, call the view
 * directly and then read those logs or the camera. Order matters throughout, since a context has
 * to be published before the view knows a model, and installed overrides such as the handle lists
 * and the layer placement must be in force when the view asks for them. Zoom and position
 * expectations rest on the 1000 by 800 view built in the fixture.
 */
#include "KesContextTestModels.h"
#include "KesEditorTestSupport.h"
#include "KesCanvasTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestDocument.h"
#include "KesTestProcessing.h"

#include "canvas/KesEditorView.h"
#include "document/KesDocument.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesLayerCreationPlacement.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/WDMNotificationCenter.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesCursor.h"
#include "rendering/KesCALayerComposer.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"
#include "values/KesImageResource.h"
#include "values/KesNumber.h"

#include <QtCore/QTemporaryDir>
#include <optional>
#include <set>

namespace {

// Stands in for the GPU renderer and draws nothing. The three scheduling calls append to one log,
// so a test can check their order as well as their presence, while the setters just keep the
// latest value.
class KesRecordingRenderer final : public KesCanvasRenderer {
public:
    void setDrawSceneBorders(bool) override {}
    void setRenderingScale(double scale) override { renderingScale = scale; }
    void setCameraTransform(const ca::Transform3D &t) override { cameraTransform = t; }
    // The log entry holds only the number of scenes. The context is kept beside it, because that
    // is where tests read which model, settings and interfaces were really drawn.
    void scheduleDisplayOfScenes(const KesSceneArray &scenes, const KesContextPtr &context) override
    {
        log << QStringLiteral("scenes:%1").arg(scenes.size());
        drawnContext = context;
    }
    void scheduleDisplayOfReusedScenes() override { log << QStringLiteral("reused"); }
    void scheduleClearDisplay() override { log << QStringLiteral("clear"); }
    void setHidden(bool h) override { hidden = h; }
    // Called once per handover of picture data, and each handover is appended rather than merged.
    // The count of entries therefore tells how often the view called, and the last entry tells
    // what it still uses.
    void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &data) override { keptImages.push_back(data); }
    QStringList log;
    std::vector<std::vector<QByteArray>> keptImages;
    KesContextPtr drawnContext;
    double renderingScale = 0;
    ca::Transform3D cameraTransform;
    bool hidden = false;
};

// Answers a new bare layer for each request, enough for tests about scale and stacking, which the
// view sets itself. Tests about layer contents need the real composer.
class KesPlainComposer final : public KesCanvasLayerComposer {
public:
    ca::LayerRef layerForScene(const KesScenePtr &, const KesContextPtr &) override { return ca::Layer::make(); }
};

class KesTestPlayable final : public KesPlayable {
public:
    bool isPlaying() const override { return playing; }
    void setIsPlaying(bool p) override { playing = p; }
    bool playing = false;
};

// Sets up an active 1000 by 800 canvas wired to a recording bridge and a recording renderer, with
// preferences kept in a temporary folder of its own. No context is published here, so each test
// decides what the canvas sees first.
class KesEditorViewTest : public KesEventTest {
protected:
    void SetUp() override
    {
        KesEventTest::SetUp();
        // Must come after the base set-up and before the view is made, so that whatever the view
        // stores or reads goes to this test's own file. Camera settings saved by one test can then
        // not turn up in another.
        installedDefaults.emplace(std::make_shared<KesDefaults>(folder.filePath(QStringLiteral("preferences.json"))));
        view = KesEditorView::editorViewWithSize({1000, 800}, renderer, std::make_shared<KesPlainComposer>());
        view->setContextBridge(bridge);
        view->setIsActive(true);
    }
    void TearDown() override
    {
        // The view goes first, while the defaults it may still use are installed. The defaults
        // override then ends before the base class takes down its own set-up, the reverse of the
        // order in SetUp.
        view.reset();
        installedDefaults.reset();
        KesEventTest::TearDown();
    }
    // Builds each context from the empty one, so nothing carries over from the context published
    // before. Every call gives a new context object even for equal arguments, which matters to
    // tests that tell a repeated context from a new one.
    KesContextPtr contextWith(const KesModelPtr &model, std::vector<KesInterfacePtr> interfaces = {},
                              KesModelSettingsPtr settings = KesModelSettings::modelSettings())
    {
        return std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->replacingModel(model, settings, kesInterfaces(std::move(interfaces))));
    }
    // The same text serves as the characters with and without modifiers, while the character
    // ignoring all modifiers is given separately. Shift-A is thus "A" in both strings but u'a' in
    // the last field.
    static KesPlatformEvent key(KesPlatformEventType type, const char *characters, char16_t ignoringAll, std::uint64_t flags = 0)
    {
        KesPlatformEvent e = kesPlatformEvent(type);
        e.characters = e.charactersIgnoringModifiers = QString::fromUtf8(characters);
        e.characterIgnoringAllModifiers = ignoringAll;
        e.modifierFlags = flags;
        return e;
    }

    QTemporaryDir folder;
    std::optional<KesInstalled<KesDefaults>::Override> installedDefaults;
    std::shared_ptr<KesRecordingBridge> bridge = std::make_shared<KesRecordingBridge>();
    std::shared_ptr<KesRecordingRenderer> renderer = std::make_shared<KesRecordingRenderer>();
    KesEditorViewPtr view;
    // Two scenes, A of 400 by 300 and B of 100 by 100, shared by most tests. Scene counts such as
    // "scenes:2" and the two handles of the list tests come from here.
    const KesModelPtr model = kesModel({kesScene("A", {}, {400, 300}), kesScene("B", {}, {100, 100})});
};

} // namespace

// The visible height is 766 of 800, so the strip takes 34 points, and the centre moves by half of
// that, 17. The width is untouched, hence no sideways displacement.
TEST_F(KesEditorViewTest, FramesContentAboveTheBottomStripAndSitsScenesOnWholePoints)
{
    EXPECT_EQ(view->cameraVisibleViewSize(), cg::Size(1000, 766));
    EXPECT_EQ(view->centerDisplacement().x, 0);
    EXPECT_EQ(view->centerDisplacement().y, -17);
    view->camera()->zoomTo(2, {0, 0}, false);
    // Fractional on purpose. At zoom 2 the model origin falls at 500 - 2 × 10.3 = 479.4 and 400 -
    // 2 × 0.2 = 399.6, which must be rounded down to 479 and 399 to sit on whole points.
    view->camera()->setFocusPoint({10.3, 0.2});
    const KesPoint3D v = view->viewPointForModelPoint({0, 0, 0});
    EXPECT_EQ(v.x, std::floor(500 - 20.6));
    EXPECT_EQ(v.y, std::floor(400 - 0.4));
    // The way back has to include the rounding. Inverting the unrounded position would give (479 -
    // 479.4) / 2 = -0.2 for x instead of 0.
    const KesPoint3D back = view->modelPointForViewPoint(v);
    EXPECT_NEAR(back.x, 0, 1e-12);
    EXPECT_NEAR(view->flatnessScale(), 2, 1e-12);
    // In model points: the 1000 wide view shows 500 of them at zoom 2.
    EXPECT_NEAR(view->interactionRect().size.width, 500, 1e-9);
    // Every camera move reaches the renderer.
    EXPECT_EQ(renderer->cameraTransform, view->viewFromModelTransform());
}

TEST_F(KesEditorViewTest, TheFocusFrameIsTheUnionOfTheScenes)
{
    // Only a lower bound is checked for the width, as scene A alone is 400 wide and where B lands
    // is left to the helper that builds the model.
    bridge->publish(contextWith(model));
    const cg::Rect frame = view->camera()->focusPointFrame();
    EXPECT_EQ(frame.origin.x, 0);
    EXPECT_GE(frame.size.width, 400);
    // A model without scenes has to reset the frame to zero rather than keep the one of the model
    // before.
    bridge->publish(contextWith(kesModel({})));
    EXPECT_EQ(view->camera()->focusPointFrame(), cg::Rect::zero());
}

TEST_F(KesEditorViewTest, OnlyTheFirstCameraRequestActsWithAWarning)
{
    // Made before the publish, since the warning is logged while the context is being taken in.
    KesLogCapture log;
    bridge->publish(contextWith(model, {KesInterface_Camera::interfaceForFocusingRect(cg::Rect(0, 0, 900, 100), false),
                                        KesInterface_Camera::interfaceForZoomOut()}));
    EXPECT_TRUE(log.contains("-[KesEditorView interpretCameraInterfaces] WARNING: Multiple camera interfaces: "));
    // The two requests lead to different zooms, so the value shows which one acted: fitting the
    // 900 wide rectangle gives 1, while a zoom out from the starting zoom of 1 gives 0.5. The
    // animation check below is needed too, because 1 is also the zoom before either request.
    EXPECT_NEAR(view->desiredZoom(), 1, 1e-12); // the fit, not the zoom out
    EXPECT_TRUE(view->camera()->isAnimating());
}

TEST_F(KesEditorViewTest, AFocusRequestOnlyIfNeededLeavesAVisibleRectangleAlone)
{
    bridge->publish(contextWith(model));
    const double zoom = view->desiredZoom();
    // The last argument asks for a move only if the rectangle is out of sight. This one, 10 by 10
    // at the origin, lies inside scene A and is already visible.
    bridge->publish(contextWith(model, {KesInterface_Camera::interfaceForFocusingRect(cg::Rect(0, 0, 10, 10), true)}));
    EXPECT_EQ(view->desiredZoom(), zoom);
    EXPECT_FALSE(view->camera()->isAnimating());
    // The same rectangle without the condition does start a move, which shows that the flag held
    // the camera still above and not the rectangle itself.
    bridge->publish(contextWith(model, {KesInterface_Camera::interfaceForFocusingRect(cg::Rect(0, 0, 10, 10), false)}));
    EXPECT_TRUE(view->camera()->isAnimating());
}

// The very same context object is published twice. The request takes the zoom from 1 to 0.5 the
// first time, and a second step would show as another value.
TEST_F(KesEditorViewTest, AContextAcceptedAgainDoesNotRepeatItsCameraRequest)
{
    const KesContextPtr zoomOut = contextWith(model, {KesInterface_Camera::interfaceForZoomOut()});
    bridge->publish(zoomOut);
    EXPECT_EQ(view->desiredZoom(), 0.5);
    bridge->publish(zoomOut); // posted again at the end of a stream that changed nothing
    EXPECT_EQ(view->desiredZoom(), 0.5);
}

TEST_F(KesEditorViewTest, AFocusOnTheBoundsOfNothingIsSkipped)
{
    // What deleting every scene asks for: the bounds of no scenes.
    bridge->publish(contextWith(kesModel({}), {KesInterface_Camera::interfaceForFocusingRect(cg::Rect::zero(), false)}));
    // No zoom fits a rectangle without size, so the camera has to stay at its starting zoom with
    // no move begun.
    EXPECT_EQ(view->zoom(), 1);
    EXPECT_FALSE(view->camera()->isAnimating());
}

TEST_F(KesEditorViewTest, FitSelectionFitsTheSelectedLayersElseTheSelectedScenesElseEveryScene)
{
    using kes_test_document::layer;
    const KesLayerPtr wide = layer(KesLayerKind_Rectangle, "Wide", {{"left", 20}, {"top", 30}, {"width", 60}, {"height", 40}});
    // A hairline still has a place to fit: its height counts as 1.
    const KesLayerPtr line = layer(KesLayerKind_Rectangle, "Line", {{"left", 10}, {"top", 200}, {"width", 30}, {"height", 0.5}});
    // Scene A starts at the origin, so its layers have the same coordinates in the scene and in
    // the model. B and C leave gaps to the right and below, which makes each union of scenes
    // distinct.
    const KesScenePtr a = kes_test_document::scene("A", {wide, line}, cg::Rect(0, 0, 400, 300));
    const KesScenePtr b = kes_test_document::scene("B", {}, cg::Rect(500, 0, 100, 100));
    const KesScenePtr c = kes_test_document::scene("C", {}, cg::Rect(0, 900, 100, 100));
    const KesModelPtr plain = kesModel({a, b, c});
    // Selecting layers yields a new scene and leaves the old one as it was, so the model has to be
    // rebuilt around it. The case below then selects the scene taken from that rebuilt model, not
    // the earlier scene A.
    const KesScenePtr aSelecting = a->replacingRootLayer(a->rootLayer()->replacingSelectedSublayers({wide, line}, nullptr));
    const KesModelPtr withLayers = kesReplacing(plain, a, aSelecting);
    struct Case {
        const char *name;
        KesModelPtr model;
        std::optional<cg::Rect> fitted;
    };
    // The layer case works out as follows: Wide spans 20 to 80 across and 30 to 70 down, Line
    // spans 10 to 40 across and 200 to 201 down with its height counted as 1. Together that is x
    // 10 to 80 and y 30 to 201, so 70 by 171. For the scenes, A and B reach 600 by 300, and C at
    // 900 stretches the whole to 1000 high.
    const Case cases[] = {
        {"no scene selected: every scene", plain, cg::Rect(0, 0, 600, 1000)},
        {"scenes selected, no layer: the selected scenes", plain->replacingSelectedScenes({a, b}, a, {}, nullptr), cg::Rect(0, 0, 600, 300)},
        {"layers selected in the edited scene", withLayers->replacingSelectedScenes({withLayers->scenes()[0]}, withLayers->scenes()[0], {}, nullptr),
         cg::Rect(10, 30, 70, 171)},
        {"nothing to fit", kesModel({}), std::nullopt},
    };
    // Each case against a second canvas of the same context told to fit the rectangle.
    const auto canvasOf = [&](const KesModelPtr &shown) {
        // Each canvas gets its own bridge and renderer, so the pair being compared share no state
        // with each other or with the fixture's view.
        const auto canvas = KesEditorView::editorViewWithSize({1000, 800}, std::make_shared<KesRecordingRenderer>(), std::make_shared<KesPlainComposer>());
        const auto source = std::make_shared<KesRecordingBridge>();
        canvas->setContextBridge(source);
        source->publish(contextWith(shown));
        // Both canvases start from the same zoom of 3, set without animation. With nothing to fit,
        // neither is moved and the comparison below confirms that the tested one stayed there.
        canvas->camera()->zoomTo(3, {0, 0}, false);
        return canvas;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesEditorViewPtr canvas = canvasOf(c.model);
        canvas->zoomToFitSelection();
        const KesEditorViewPtr oracle = canvasOf(c.model);
        if (c.fitted) {
            // The expected camera comes from the camera's own fitting call on the rectangle worked
            // out by hand, so the test checks which rectangle was chosen and does not repeat the
            // fitting arithmetic.
            oracle->camera()->focusOnRect(*c.fitted, 50, 50, true);
            EXPECT_TRUE(canvas->camera()->isAnimating());
        } else {
            EXPECT_FALSE(canvas->camera()->isAnimating());
        }
        // The desired values are compared because the fit is animated and the current zoom and
        // focus have not arrived yet.
        EXPECT_NEAR(canvas->desiredZoom(), oracle->desiredZoom(), 1e-9);
        EXPECT_NEAR(canvas->camera()->desiredFocusPoint().x, oracle->camera()->desiredFocusPoint().x, 1e-9);
        EXPECT_NEAR(canvas->camera()->desiredFocusPoint().y, oracle->camera()->desiredFocusPoint().y, 1e-9);
    }
}

TEST_F(KesEditorViewTest, LayerRendererScaleFollowsTheZoomAndScenesStackByPriority)
{
    // Renderer 0 shows scenes as sublayers of the model layer instead of passing them to the
    // recording renderer, so scale and stacking can be read straight from those layers.
    view->setRenderer(0);
    view->windowDidChangeBackingProperties(2);
    // With a backing scale of 2 the results agree with zoom times 2, rounded up and kept between 1
    // and 2: 0.25 gives 0.5 and so 1, 0.75 gives 1.5 and so 2, and 3 stays at 2. The final 0.5
    // gives exactly 1 and comes after 3 to show that the scale also goes down again.
    const struct {
        double zoom, scale;
    } cases[] = {{0.25, 1}, {0.75, 2}, {3, 2}, {0.5, 1}};
    bridge->publish(contextWith(kesModel({kesScene("A"), kesScene("B"), kesScene("C")})));
    for (const auto &c : cases) {
        view->camera()->zoomTo(c.zoom, false);
        for (const ca::LayerRef &scene : view->modelCALayer()->sublayers()) EXPECT_EQ(scene->contentsScale(), c.scale) << c.zoom;
    }
    std::vector<double> z;
    for (const ca::LayerRef &scene : view->modelCALayer()->sublayers()) z.push_back(scene->zPosition());
    // Earlier scenes lie higher. The last scene is at 350, and so is the lone scene published
    // next, so a position depends on a scene's place counted from the end.
    EXPECT_EQ(z, (std::vector<double>{375, 366, 350}));
    bridge->publish(contextWith(kesModel({kesScene("A")})));
    EXPECT_EQ(view->modelCALayer()->sublayerAtIndex(0)->zPosition(), 350);
    // Back on the GPU renderer the scenes are drawn at once, not with the next edit.
    view->setRenderer(2);
    EXPECT_TRUE(view->modelCALayer()->sublayers().empty());
    // Guards the index two from the end. The clear has to come before the scenes, or the fresh
    // drawing would be wiped, and no context is published in between, so the switch itself must
    // cause both.
    ASSERT_GE(renderer->log.size(), 2);
    EXPECT_EQ(renderer->log[renderer->log.size() - 2], QStringLiteral("clear"));
    EXPECT_EQ(renderer->log.back(), QStringLiteral("scenes:1"));
}

TEST_F(KesEditorViewTest, TheLayerRendererShowsEachScenesTreeRasterisedUnderItsName)
{
    // Uses the real composer, since the fixture's plain one gives bare layers with no name,
    // filters or children to look at.
    const auto real = KesEditorView::editorViewWithSize({1000, 800}, renderer, KesCALayerComposer::composer());
    real->setContextBridge(bridge);
    real->setRenderer(0);
    bridge->publish(contextWith(kesModel({kesScene("A", {kes_test_document::rect("Box")})})));
    ASSERT_EQ(real->modelCALayer()->sublayerCount(), 1u);
    const ca::LayerRef scene = real->modelCALayer()->sublayerAtIndex(0);
    EXPECT_EQ(scene->className(), QStringLiteral("KesRectCALayer"));
    EXPECT_EQ(scene->name(), QStringLiteral("A"));
    EXPECT_TRUE(scene->shouldRasterize());
    EXPECT_EQ(scene->magnificationFilter(), ca::FilterNearest);
    EXPECT_EQ(scene->minificationFilter(), ca::FilterLinear);
    // The root's container holds the box's layer, its content drawing a rectangle.
    ASSERT_EQ(scene->sublayerCount(), 1u);
    ASSERT_EQ(scene->sublayerAtIndex(0)->sublayerCount(), 1u);
    // One level further down than the box's layer: scene, root container, box, then the content
    // that does the drawing.
    EXPECT_EQ(scene->sublayerAtIndex(0)->sublayerAtIndex(0)->sublayerAtIndex(0)->className(), QStringLiteral("KesRectCALayer"));
}

TEST_F(KesEditorViewTest, OnlyAnInterfaceChangeReusesTheComposedScenes)
{
    bridge->publish(contextWith(model));
    EXPECT_EQ(renderer->log.back(), QStringLiteral("scenes:2"));
    // Derived from the current context so that model and settings remain the very same objects and
    // only the interface list differs. Using contextWith would ask for default settings afresh.
    const KesContextPtr hover = std::dynamic_pointer_cast<const KesContext>(
        bridge->current->replacingModel(model, bridge->current->settings(), kesInterfaces({KesInterface_Cursor::interfaceWithCursorOpenHand()})));
    bridge->publish(hover);
    EXPECT_EQ(renderer->log.back(), QStringLiteral("reused"));
    // Reusing the scenes must not skip the interfaces, as the cursor comes from the new list.
    EXPECT_EQ(view->cursor(), KesCursor::openHandCursor()); // the overlay was rebuilt
}

TEST_F(KesEditorViewTest, AModelChangeTellsTheRendererWhichPicturesItStillUses)
{
    auto red = cg::Context::createBitmap(2, 2);
    red->setRGBFillColor(1, 0, 0, 1);
    red->fillRect(cg::Rect(0, 0, 2, 2));
    const KesImageResourcePtr resource = KesImageResource::imageResourceFromCGImage(red->createImage(), 1);
    ASSERT_TRUE(resource);
    const KesFillPtr fill = KesFill::fillWithPaint(
        KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_AspectFill, KesAttributeFillPrefix), true,
        KesAttributeFillPrefix);
    // The picture is the fill of a layer inside the scene, so the view has to look through the
    // model's layers to find it.
    const KesModelPtr pictured = kesModel({kesScene("A", {kes_test_document::rect("Photo")->replacingFill(fill)})});
    bridge->publish(contextWith(pictured));
    ASSERT_EQ(renderer->keptImages.size(), 1u);
    ASSERT_EQ(renderer->keptImages.back().size(), 1u);
    // The very buffer of the resource, which the renderer's keys compare by address.
    EXPECT_EQ(renderer->keptImages.back().front().constData(), resource->data().constData());

    // Only the interfaces changed: the model's pictures are the same.
    bridge->publish(std::dynamic_pointer_cast<const KesContext>(
        bridge->current->replacingModel(pictured, bridge->current->settings(), kesInterfaces({KesInterface_Cursor::interfaceWithCursorOpenHand()}))));
    // Still one handover: a context with the same model needs no new list.
    EXPECT_EQ(renderer->keptImages.size(), 1u);

    bridge->publish(contextWith(kesModel({kesScene("A")})));
    ASSERT_EQ(renderer->keptImages.size(), 2u);
    // Losing the last picture still produces a handover, with an empty list. Skipping the call
    // would leave the renderer holding on to a picture that is no longer used.
    EXPECT_TRUE(renderer->keptImages.back().empty());
}

// The pictures are read again only where the model changed, and every edit
// still hands on exactly what the model holds: a picture moved with its
// layer, one added deep in a group, one shared by two layers (listed once),
// one gone with its layer, and the scene's own fill.
TEST_F(KesEditorViewTest, EachEditHandsTheRendererThePicturesTheModelHoldsThen)
{
    // Each call makes a separate resource with a buffer of its own, so the address of its data
    // identifies the picture. The test holds all three resources to the end, which keeps those
    // addresses valid and distinct.
    const auto picture = [](double red) {
        auto bitmap = cg::Context::createBitmap(2, 2);
        bitmap->setRGBFillColor(red, 0, 0, 1);
        bitmap->fillRect(cg::Rect(0, 0, 2, 2));
        const KesImageResourcePtr resource = KesImageResource::imageResourceFromCGImage(bitmap->createImage(), 1);
        // The fatal checks of the test library return without a value and so cannot be used in a
        // lambda that returns one.
        KES_ASSERT(resource);
        return resource;
    };
    const KesImageResourcePtr a = picture(1), b = picture(0.5), c = picture(0.25);
    const auto fillOf = [](const KesImageResourcePtr &resource) {
        return KesFill::fillWithPaint(
            KesPaintImage::paintImageWithImage(KesImage::imageWithResource(resource), KesPaintFitMode_AspectFill, KesAttributeFillPrefix), true,
            KesAttributeFillPrefix);
    };
    // Reduces the latest handover to a set of buffer addresses. A set hides duplicates, so its
    // size is compared with the raw list first to catch a picture listed twice.
    const auto kept = [&] {
        std::set<const char *> data;
        for (const QByteArray &bytes : renderer->keptImages.back()) data.insert(bytes.constData());
        EXPECT_EQ(data.size(), renderer->keptImages.back().size()) << "a picture listed twice";
        return data;
    };
    const KesLayerPtr photo = kes_test_document::rect("Photo")->replacingFill(fillOf(a));
    const KesLayerPtr plain = kes_test_document::rect("Plain"), other = kes_test_document::rect("Other");
    const KesLayerPtr group = kes_test_document::group("Group", {plain});
    bridge->publish(contextWith(kesModel({kesScene("A", {photo, group}), kesScene("B", {other})})));
    EXPECT_EQ(kept(), (std::set<const char *>{a->data().constData()}));

    // The edits are published one after another, so each is a change from the one before and not
    // from the start. Expected pictures run a, then a and b, then a, then none, then c. The third
    // step also drops b, because the group is back to its plain form there.
    const struct {
        const char *name;
        KesModelPtr model;
        std::set<const char *> pictures;
    } edits[] = {
        {"the photo moved", kesModel({kesScene("A", {photo->changingAttributes(kes_test_document::changes({{"left", KesNumber::numberWithValue(40)}})), group}), kesScene("B", {other})}),
         {a->data().constData()}},
        {"a picture inside the group",
         kesModel({kesScene("A", {photo, group->replacingSublayers(KesLayerArray{plain->replacingFill(fillOf(b))})}), kesScene("B", {other})}),
         {a->data().constData(), b->data().constData()}},
        {"one picture on two layers",
         kesModel({kesScene("A", {photo, group}), kesScene("B", {other->replacingFill(fillOf(a))})}), {a->data().constData()}},
        {"the photo deleted", kesModel({kesScene("A", {group}), kesScene("B", {other})}), {}},
        {"the scene's own fill",
         kesModel({kesScene("A", {group})->replacingRootLayer(kesScene("A", {group})->rootLayer()->replacingFill(fillOf(c))), kesScene("B", {other})}),
         {c->data().constData()}},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        bridge->publish(contextWith(edit.model));
        EXPECT_EQ(kept(), edit.pictures);
    }
}

TEST_F(KesEditorViewTest, PeriodicEventsRunOnlyAroundPressesAndNonLetterKeys)
{
    bridge->publish(contextWith(model));
    // The flag "streamed" says whether an event reaches the bridge, and "periodic" whether that
    // stream asked for repeated events while held. The plain letter press is the one input that
    // reaches nothing, whereas the same letter with Shift does. The arrow key's text is the UTF-8
    // form of the code 0xF700 passed beside it.
    const struct {
        const char *name;
        std::function<void()> input;
        bool streamed, periodic;
    } cases[] = {
        {"mouse down", [&] { view->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown)); }, true, true},
        {"mouse up", [&] { view->mouseUp(kesPlatformEvent(KesPlatformEventType_LeftMouseUp)); }, true, false},
        {"right mouse down", [&] { view->rightMouseDown(kesPlatformEvent(KesPlatformEventType_RightMouseDown)); }, true, true},
        {"arrow key down", [&] { view->keyDown(key(KesPlatformEventType_KeyDown, "\xEF\x9C\x80", 0xF700)); }, true, true},
        {"Shift-A key down", [&] { view->keyDown(key(KesPlatformEventType_KeyDown, "A", u'a', KesPlatformModifierFlag_Shift)); }, true, true},
        {"letter key down", [&] { view->keyDown(key(KesPlatformEventType_KeyDown, "a", u'a')); }, false, false},
        {"key up", [&] { view->keyUp(key(KesPlatformEventType_KeyUp, "a", u'a')); }, true, false},
        {"mouse moved", [&] { view->mouseMoved(kesPlatformEvent(KesPlatformEventType_MouseMoved)); }, true, false},
    };
    for (const auto &c : cases) {
        const std::size_t before = bridge->events.size();
        c.input();
        ASSERT_EQ(bridge->events.size(), before + (c.streamed ? 1 : 0)) << c.name;
        // Read only after a streamed input, since otherwise the last entry would still belong to
        // the case before.
        if (c.streamed) {
            EXPECT_EQ(bridge->periodic.back(), c.periodic) << c.name;
        }
        // Whatever a press started must have stopped again by the time the call returns, so that
        // no timer runs on into the next case.
        EXPECT_FALSE(KesInstalled<KesEventSource>::current()->periodicEventsStarted()) << c.name;
    }
    // An inactive canvas still takes focus but makes no stream.
    view->setIsActive(false);
    // The same press and release as in the table, where both were streamed, now leave the count
    // unchanged.
    const std::size_t before = bridge->events.size();
    view->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown));
    view->mouseUp(kesPlatformEvent(KesPlatformEventType_LeftMouseUp));
    EXPECT_EQ(bridge->events.size(), before);
    EXPECT_TRUE(view->isFirstResponder());
}

TEST_F(KesEditorViewTest, TheZoomKeyHoldsTheZoomTool)
{
    view->keyDown(key(KesPlatformEventType_KeyDown, "z", u'z'));
    KesPlatformEvent repeat = key(KesPlatformEventType_KeyDown, "z", u'z');
    // A key held down sends further presses marked as repeats, and these must not ask for the tool
    // again.
    repeat.isARepeat = true;
    view->keyDown(repeat);
    view->keyDown(key(KesPlatformEventType_KeyDown, "z", u'z', KesPlatformModifierFlag_Command)); // to the responder chain
    // Makes the release as unfavourable as possible: the canvas has become inactive and Command is
    // held. It must still end the held tool, or the canvas would be stuck in it.
    view->setIsActive(false);
    view->keyUp(key(KesPlatformEventType_KeyUp, "z", u'z', KesPlatformModifierFlag_Command));
    // Of the four key calls only the first press and the release make an event. The first asks for
    // tool 9, the second for tool 0.
    ASSERT_EQ(bridge->events.size(), 2u);
    EXPECT_EQ(bridge->events[0]->command(), KesCommand_ChangeTool);
    EXPECT_EQ(std::dynamic_pointer_cast<const ns::Number>(bridge->events[0]->commandData())->integerValue(), 9);
    EXPECT_EQ(std::dynamic_pointer_cast<const ns::Number>(bridge->events[1]->commandData())->integerValue(), 0);
}

TEST_F(KesEditorViewTest, ASpaceTapTogglesPlaybackOnlyInAnimationAndTransitionModes)
{
    const auto playable = std::make_shared<KesTestPlayable>();
    view->setPlayableController(playable);
    // Runs the same tap in three modes, and of these only the animation mode may toggle playback.
    for (long mode : {KesUIMode_Normal, KesUIMode_Animation, KesUIMode_Hooks}) {
        bridge->publish(contextWith(model, {}, KesModelSettings::modelSettings()->replacingUIMode(static_cast<KesUIMode>(mode))));
        // Put back before each tap, as the pass in animation mode leaves it playing.
        playable->playing = false;
        view->keyDown(key(KesPlatformEventType_KeyDown, " ", u' '));
        EXPECT_TRUE(view->window()->isSpacePressed());
        view->keyUp(key(KesPlatformEventType_KeyUp, " ", u' '));
        EXPECT_FALSE(view->window()->isSpacePressed());
        EXPECT_EQ(playable->playing, mode == KesUIMode_Animation) << mode;
    }
    // In none of the modes does the tap reach the bridge, so a space never counts as an edit.
    EXPECT_TRUE(bridge->events.empty());
}

TEST_F(KesEditorViewTest, ASpacePressPansInsteadOfEditingAndSpaceReleaseThenDoesNotToggle)
{
    const auto playable = std::make_shared<KesTestPlayable>();
    view->setPlayableController(playable);
    // Animation mode is chosen because a bare tap would toggle playback there, which gives the
    // final check its meaning.
    bridge->publish(contextWith(model, {}, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Animation)));
    view->keyDown(key(KesPlatformEventType_KeyDown, " ", u' '));
    // Queued before the press because the pan runs inside the mouseDown call and ends with the
    // button's release, so the release must already be waiting when it starts.
    source->addEvent(at(0.1), kesPlatformEvent(KesPlatformEventType_LeftMouseUp));
    view->mouseDown(kesPlatformEvent(KesPlatformEventType_LeftMouseDown));
    EXPECT_TRUE(view->window()->isSpacePressed()); // the button ended the pan: Space still held
    EXPECT_TRUE(bridge->events.empty());
    view->keyUp(key(KesPlatformEventType_KeyUp, " ", u' '));
    // The same press and release of Space toggled playback in the test above. The pan in between
    // is what uses it up.
    EXPECT_FALSE(playable->playing);
}

TEST_F(KesEditorViewTest, ScrollingMovesTheCameraEvenWhenInactive)
{
    view->setIsActive(false);
    bridge->publish(contextWith(model));
    const KesPoint2D before = view->camera()->focusPoint();
    KesPlatformEvent wheel = kesPlatformEvent(KesPlatformEventType_ScrollWheel);
    // Only a vertical delta is set, and the check asks just that the focus moved, leaving speed
    // and direction open.
    wheel.scrollingDeltaY = -2;
    view->scrollWheel(wheel);
    EXPECT_NE(view->camera()->focusPoint().y, before.y);
    EXPECT_TRUE(bridge->events.empty());
}

TEST_F(KesEditorViewTest, ADropIsProcessedOneMainLoopTurnLater)
{
    bridge->publish(contextWith(model));
    // The drop is accepted at once, but its event appears only after the main loop has turned,
    // hence the empty list checked in between.
    EXPECT_TRUE(view->prepareForDragOperation());
    EXPECT_TRUE(view->performDragOperation({}, cg::Point(10, 10)));
    EXPECT_TRUE(bridge->events.empty());
    KesRunLoop::main().runOnce();
    ASSERT_EQ(bridge->events.size(), 1u);
    EXPECT_EQ(bridge->events[0]->type(), KesSystemEventType_PointerContentDropped);
    // A drag update is processed at once and answers the overlay's drag operation.
    EXPECT_EQ(view->draggingUpdated({}, cg::Point(10, 10)), 0u);
    EXPECT_EQ(bridge->events.back()->type(), KesSystemEventType_PointerContentDragged);
}

// Feedback that would import is refused, and cleared, while the bridge
// cannot import; replacing a layer's image is not an import.
TEST_F(KesEditorViewTest, ADragThatWouldImportIsRefusedWhileNothingCanImport)
{
    // The bytes are not a real image. They only need to be present, so that an update with content
    // can be told from the clearing one without.
    const std::vector<KesContentObjectPtr> dragged{KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), QByteArray("png"))};
    struct Case {
        const char *name;
        KesInterfacePtr feedback;
        bool importable;
        unsigned operation;
        bool cleared;
    };
    // Creating answers operation 1 if an import is possible and 0 if not, and replacing answers 16
    // even without an importer. Only the refused case sends the extra, empty update.
    const Case cases[] = {
        {"create, importer installed", KesInterface_DraggingFeedback::draggingToCreate(), true, 1, false},
        {"create, no importer", KesInterface_DraggingFeedback::draggingToCreate(), false, 0, true},
        {"replace, no importer", KesInterface_DraggingFeedback::draggingToReplace(), false, 16, false},
    };
    for (const Case &c : cases) {
        bridge->importable = c.importable;
        bridge->publish(contextWith(model, {c.feedback}));
        // Emptied after the publish, so that the count below covers the drag update alone: one
        // event normally, two when the outline is cleared as well.
        bridge->events.clear();
        EXPECT_EQ(view->draggingUpdated(dragged, cg::Point(10, 10)), c.operation) << c.name;
        ASSERT_EQ(bridge->events.size(), c.cleared ? 2u : 1u) << c.name;
        EXPECT_EQ(bridge->events.back()->contentObjects().empty(), c.cleared) << c.name << ": an update without content clears the outline";
    }
}

TEST_F(KesEditorViewTest, TheCameraIsStoredForTheModelAfterASave)
{
    bridge->publish(contextWith(model));
    view->viewDidMoveToWindow();
    view->camera()->zoomTo(2, false);
    // The notification's object is the address of the model's identifier, which tells the canvas
    // whose save this was. The fixture holds the model, so the address remains valid.
    WDMNotificationCenter::postNotificationName(KesDocumentHasBeenSaved, static_cast<const void *>(model->redovovID().get()));
    const auto stored = std::dynamic_pointer_cast<const ns::Array>(
        KesUserDefaults::userDefaultForModel(model->redovovID()->stringRepresentation(), QStringLiteral("CameraSettings")));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->count(), 3u);
    // The stored array has three entries, and the zoom is the last.
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const ns::Number>(stored->objectAtIndex(2))->doubleValue(), 2);

    // A new canvas for the same model starts where the camera was saved.
    const KesEditorViewPtr reopened = KesEditorView::editorViewWithSize({1000, 800});
    // Nothing is published to the new canvas. It has to learn the model from the context the
    // bridge already holds, and then look up the stored camera under that model's identifier.
    reopened->setContextBridge(bridge);
    reopened->viewDidMoveToWindow();
    // The current zoom is compared, not the desired one, so the canvas must open at 2 without
    // animating towards it.
    EXPECT_EQ(reopened->zoom(), 2);
}

namespace {

// A list source that counts its calls and answers one handle per scene.
class CountingGizmoLists final : public KesGizmoListSource {
public:
    // One handle per scene makes the size of the list show which model was asked about.
    std::vector<KesPointerTargetPtr> gizmosWithSettings(const KesModelPtr &m, const KesModelSettingsPtr &) const override
    {
        ++calls;
        std::vector<KesPointerTargetPtr> out;
        for (std::size_t i = 0; i < m->scenes().size(); ++i) out.push_back(KesTestGizmo::make(cg::Rect(0, 0, 10, 10)));
        return out;
    }
    // Mutable because the interface method is const. The count is how the test tells a cached list
    // from one asked for again.
    mutable int calls = 0;
};

} // namespace

TEST_F(KesEditorViewTest, WithoutASourceOfItsOwnTheCanvasAsksTheInstalledHandleLists)
{
    const KesContextPtr context = contextWith(model);
    EXPECT_TRUE(view->gizmosForContext(context.get()).empty()); // none installed
    const auto lists = std::make_shared<CountingGizmoLists>();
    const KesInstalled<KesGizmoListSource>::Override installed(lists);
    // The settings differ from the first context's, since the empty list found before the source
    // was installed could otherwise be answered again for the same model and settings.
    const KesContextPtr next = contextWith(model, {}, KesModelSettings::modelSettings()->replacingIsPlaying(true));
    EXPECT_EQ(view->gizmosForContext(next.get()).size(), 2u);
    EXPECT_EQ(view->gizmosForContext(next.get()).size(), 2u); // cached for the same model and settings
    EXPECT_EQ(lists->calls, 1);
    // A source of its own wins.
    view->setGizmoSource([](const KesModelPtr &, const KesModelSettingsPtr &) { return std::vector<KesPointerTargetPtr>{}; });
    // The installed lists would give two handles here, so an empty answer shows that they were
    // passed over.
    EXPECT_TRUE(view->gizmosForContext(contextWith(model).get()).empty());
}

namespace {

// Places a new layer in the root of scene A, the first point snapped 3 to
// the right and 4 down; records what it was asked.
class KesRecordingPlacement final : public KesLayerCreationPlacement {
public:
    // Puts the new layer in A whatever the pointer is over, so the test knows where to look for
    // the preview.
    KesLayerNavigatorPtr navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context, KesPoint3D pointerPosition) const override
    {
        askedAt = pointerPosition;
        return KesModelNavigator::navigatorWithModel(context.model())->navigatorToSceneWithName(QStringLiteral("A"))->navigatorToRootLayer();
    }
    // The shift differs between x and y, so swapped or ignored coordinates would show. The list of
    // interfaces passed first is left untouched, which means that no extra ones join the preview.
    KesPoint3D magnetizedPointerPosition(std::vector<KesInterfacePtr> *, KesPoint3D, const KesLayerNavigatorPtr &, KesTool tool, const KesContext &,
                                         KesPoint3D pointerPosition, const KesTransformerPtr &transformer) const override
    {
        askedTool = tool;
        hadTransformer = transformer != nullptr;
        return {pointerPosition.x + 3, pointerPosition.y + 4, pointerPosition.z};
    }
    // The starting values cannot pass for an answer: a comparison with NaN fails, and -1 differs
    // from the tool the test expects.
    mutable KesPoint3D askedAt{NAN, NAN, NAN};
    mutable long askedTool = -1;
    mutable bool hadTransformer = false;
};

} // namespace

TEST_F(KesEditorViewTest, TheSymbolToolDrawsAPreviewInstanceUnderThePointer)
{
    // Scene B is the symbol to be placed, so the preview is an instance of B that should take on
    // its 100 by 100 size.
    const KesModelSettingsPtr symbolTool =
        KesModelSettings::modelSettings()->replacingTool(KesTool_Symbol)->replacingSymbolToolSceneID(model->sceneWithName("B")->redovovID());
    input->setPointerLocation({500, 400});
    // None installed: the view's own model is drawn.
    bridge->publish(contextWith(model, {}, symbolTool));
    ASSERT_NE(renderer->drawnContext, nullptr);
    EXPECT_EQ(renderer->drawnContext->model(), model);

    const auto placement = std::make_shared<KesRecordingPlacement>();
    const KesInstalled<KesLayerCreationPlacement>::Override installed(placement);
    // Each hover (a context change) draws the preview again at the pointer.
    for (const cg::Point pointer : {cg::Point(500, 400), cg::Point(560, 430)}) {
        SCOPED_TRACE(pointer.x);
        // Set before the publish, because the preview is made while the new context is taken in
        // and uses the pointer's place at that moment.
        input->setPointerLocation(pointer);
        const KesPoint3D v = view->viewPointForScreenPoint({pointer.x, pointer.y, 0});
        // Converted with the view's own mapping from screen to view to model, which keeps the
        // expected point right whatever the camera shows.
        const KesPoint3D at = view->modelPointForViewPoint({v.x, v.y, 0});
        bridge->publish(contextWith(model, {}, symbolTool));
        EXPECT_NEAR(placement->askedAt.x, at.x, 1e-9);
        EXPECT_NEAR(placement->askedAt.y, at.y, 1e-9);
        EXPECT_EQ(placement->askedTool, KesTool_Symbol);
        EXPECT_TRUE(placement->hadTransformer);
        const KesModelPtr drawn = renderer->drawnContext->model();
        ASSERT_NE(drawn, model);
        // The instance of B (100 × 100), centred on the snapped point, in A's root.
        const KesLayerArray &sublayers = drawn->sceneWithName("A")->rootLayer()->sublayers();
        // One instance on the second pass too: each preview starts from the document's model and
        // does not pile up on the one before.
        ASSERT_EQ(sublayers.size(), 1u);
        const KesLayerPtr instance = sublayers.front();
        EXPECT_EQ(kes_test_document::numberOf(instance, "width"), 100);
        EXPECT_EQ(kes_test_document::numberOf(instance, "height"), 100);
        // The stored position is the left edge. Adding half of the 100 wide instance gives its
        // centre, which must be the pointer moved by the 3 that the placement adds, and likewise 4
        // for the top.
        EXPECT_NEAR(kes_test_document::numberOf(instance, "left") + 50, at.x + 3, 1e-9);
        EXPECT_NEAR(kes_test_document::numberOf(instance, "top") + 50, at.y + 4, 1e-9);
        EXPECT_EQ(renderer->drawnContext->settings()->tool(), KesTool_Symbol);
        // The document's model is unchanged.
        EXPECT_EQ(bridge->current->model(), model);
        // The preview lives only in the drawn model, so scene A in the document still has no
        // layers.
        EXPECT_TRUE(model->sceneWithName("A")->rootLayer()->sublayers().empty());
    }

    // Another tool: no preview.
    bridge->publish(contextWith(model, {}, KesModelSettings::modelSettings()));
    // The placement is still installed, so it is the change of tool alone that ends the preview.
    EXPECT_EQ(renderer->drawnContext->model(), model);
}

TEST_F(KesEditorViewTest, TheSymbolPreviewCarriesTheInterfacesOverToItsModel)
{
    const KesModelSettingsPtr symbolTool =
        KesModelSettings::modelSettings()->replacingTool(KesTool_Symbol)->replacingSymbolToolSceneID(model->sceneWithName("B")->redovovID());
    const KesInstalled<KesLayerCreationPlacement>::Override installed(std::make_shared<KesRecordingPlacement>());
    input->setPointerLocation({500, 400});
    // Each is replaced by its equivalent for the preview model.
    const KesInterfacePtr renewed = KesTestModelInterface::make(QStringLiteral("A"), KesTestModelInterface::Renews);
    const KesInterfacePtr kept = KesTestModelInterface::make(QStringLiteral("B"), KesTestModelInterface::Stays);
    bridge->publish(contextWith(model, {renewed, kept}, symbolTool));
    // Makes sure that a preview was really drawn. Without one the interfaces would pass through
    // unchanged and the checks below would say nothing about carrying them over.
    ASSERT_NE(renderer->drawnContext->model(), model);
    const KesInterfaceArrayPtr carried = renderer->drawnContext->interfaces();
    ASSERT_EQ(carried->size(), 2u);
    // The first interface gives a new object for the preview model that still names A, while the
    // second answers with itself and must arrive as the same pointer. Their order is kept.
    EXPECT_NE(carried->front(), renewed);
    EXPECT_EQ(kes_cast<KesTestModelInterface>(carried->front())->object(), QStringLiteral("A"));
    EXPECT_EQ(carried->back(), kept);
}

namespace {

// A handle that draws or draws nothing, as the list made it.
class KesDrawingOrQuietGizmo final : public KesPointerTarget {
public:
    explicit KesDrawingOrQuietGizmo(bool quiet) : m_quiet(quiet) {}
    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return false; }
    // Gives no layer even for a handle that counts as drawing. The test is about which handles are
    // handed on, not about what they look like.
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override { return nullptr; }
    bool drawsNothing() const override { return m_quiet; }
    bool isValidForModel(const KesModel *) const override { return true; }
    // Answers itself for whatever model is given. This needs the object to be owned by a shared
    // pointer, which is why the list source creates the handles with make_shared.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(shared_from_this()); }

private:
    bool m_quiet;
};

} // namespace

// The handles the canvas hands its overlay are those of the present list
// that draw, in its order, whatever changed since the last list: each list
// is made of new handles, so one kept from an earlier list shows.
TEST_F(KesEditorViewTest, TheOverlayGetsTheHandlesThatDrawOfThePresentList)
{
    // Per scene a quiet handle, one that draws and another quiet one; a third of the run loop's.
    view->setGizmoSource([](const KesModelPtr &m, const KesModelSettingsPtr &settings) {
        std::vector<KesPointerTargetPtr> out;
        for (std::size_t i = 0; i < m->scenes().size(); ++i)
            for (const bool quiet : {true, false, true}) out.push_back(std::make_shared<KesDrawingOrQuietGizmo>(quiet));
        // Added at the end and only while the run loop type is not 0, so a change of settings
        // alone alters the list for the same model.
        if (settings && settings->runloopType() != 0) out.push_back(std::make_shared<KesDrawingOrQuietGizmo>(false));
        return out;
    });
    const KesModelPtr three = kesModel({kesScene("A"), kesScene("B"), kesScene("C")});
    struct Step {
        const char *name;
        KesContextPtr context;
    };
    const KesContextPtr first = contextWith(model);
    // Of the handles listed at each step, those that draw are 2 of 6, again 2 of 6, then 3 of 9, 4
    // of 10 with the run loop's own, 2 of 6 and finally none. The steps change interfaces, model
    // and settings in turn, so a list kept too long shows at one of them.
    const std::vector<Step> steps = {
        {"the first model", first},
        {"only the interfaces changed", std::dynamic_pointer_cast<const KesContext>(first->replacingModel(
                                            model, first->settings(), kesInterfaces({KesInterface_Cursor::interfaceWithCursorOpenHand()})))},
        {"a scene added", contextWith(three)},
        {"the run loop running", contextWith(three, {}, KesModelSettings::modelSettings()->replacingRunloopType(1))},
        {"undone to the first model", contextWith(model)},
        {"an empty model", contextWith(kesModel({}))},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        bridge->publish(step.context);
        // Filters the view's own list in order and compares by pointer. As the source makes new
        // handles at each call, equal counts are not enough: the overlay must hold the very
        // handles of the list the view now answers.
        std::vector<KesInterfacePtr> drawing;
        for (const KesPointerTargetPtr &gizmo : view->gizmosForContext(step.context.get()))
            if (!gizmo->drawsNothing()) drawing.push_back(gizmo);
        EXPECT_EQ(view->gizmos(), drawing);
    }
}
