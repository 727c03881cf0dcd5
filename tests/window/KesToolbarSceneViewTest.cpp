// The transition toolbar's scene previews and arrow, offscreen, with a
// renderer that records what it is asked and hands out a plain frame: the
// shortened label, the thumbnail's size and place, the outline, one render
// per visual identity, the highlight, the press tracking and the arrow.
#include "window/KesToolbarItem.h"
#include "window/KesToolbarSceneView.h"
#include "window/KesToolbarTransitionArrowView.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"
#include "editor/KesContext.h"
#include "model/KesModel.h"

#include "../controls/KesControlsEventScript.h"
#include "KesTestDocument.h"
#include "KesWindowTestSupport.h"

#include <QtGui/QPainter>
#include <QtGui/QWindow>

namespace {

// Stands in for the real renderer: it keeps the scale, camera, bounds and a log of requests for
// the tests to read, and shows a picture only when a test calls finishFrame. The view gets it
// through the factory below, which the fixture installs before any view is made.
class KesSceneViewRecordingRenderer final : public KesCanvasRenderer {
public:
    void setDrawSceneBorders(bool) override {}
    void setRenderingScale(double scale) override { renderingScale = scale; }
    void setCameraTransform(const ca::Transform3D &t) override { cameraTransform = t; }
    // Logged under a word of its own, so that a view asking for several scenes instead of one
    // would break the comparisons of the log.
    void scheduleDisplayOfScenes(const KesSceneArray &, const KesContextPtr &) override { log << QStringLiteral("scenes"); }
    void scheduleDisplayOfScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesContextPtr &) override
    {
        // Gives entries such as "scene Phone at 0,0 with background", so a single string
        // comparison covers the scene, its origin and the background flag.
        log << QStringLiteral("scene %1 at %2,%3%4").arg(scene->name()).arg(origin.x).arg(origin.y).arg(drawBackground ? " with background" : "");
    }
    void scheduleDisplayOfReusedScenes() override {}
    void scheduleClearDisplay() override {}
    void setHidden(bool) override {}
    void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &) override {}
    void setBounds(const cg::Rect &b) override { bounds = b; }
    // A null image until finishFrame is called, which is the state in which the view shows its red
    // placeholder.
    QImage newestFrame() const override { return frame; }
    void setFrameObserver(std::function<void()> observer) override { frameObserver = std::move(observer); }

    // A frame of the thumbnail's pixels in one colour, as a finished render hands it.
    void finishFrame(const QColor &colour)
    {
        // The size comes from the last setBounds, so a scene must have been given to the view
        // first; the phone scene gives 14 × 26 pixels.
        frame = QImage(int(bounds.size.width), int(bounds.size.height), QImage::Format_ARGB32_Premultiplied);
        frame.fill(colour);
        // The frame is stored before the observer is called, so an observer that asks for
        // newestFrame gets the new one. With no observer set, the frame just waits to be asked
        // for.
        if (frameObserver) frameObserver();
    }

    QStringList log;
    double renderingScale = 0;
    ca::Transform3D cameraTransform = ca::Transform3D::identity();
    cg::Rect bounds;
    QImage frame;
    std::function<void()> frameObserver;
};

class KesSceneViewRendererFactory final : public KesCanvasRendererFactory {
public:
    std::shared_ptr<KesCanvasRenderer> makeCanvasRenderer() const override
    {
        // Each renderer is shared between the view and this list, so a test can still read it
        // whatever the view does with its own pointer. The list is mutable because the factory
        // method is const.
        made.push_back(std::make_shared<KesSceneViewRecordingRenderer>());
        return made.back();
    }
    mutable std::vector<std::shared_ptr<KesSceneViewRecordingRenderer>> made;
};

class KesToolbarSceneViewTest : public KesControlsEventTest {
protected:
    void SetUp() override
    {
        KesControlsEventTest::SetUp();
        // The override is installed after the base class is set up and removed before it is torn
        // down, so the replaced factory is in force only within the base's own span.
        installed.emplace(factory);
    }
    void TearDown() override
    {
        installed.reset();
        KesControlsEventTest::TearDown();
    }
    // A 160 × 32 view (the toolbar's column) in a shown group view, with its item.
    KesToolbarSceneView &makeView()
    {
        // A second call replaces the group and deletes the previous view with it, so a reference
        // from an earlier call must not be used again. The item is not replaced and keeps its last
        // label.
        group = std::make_unique<KesToolbarTransitionArrowView>();
        group->setGeometry(100, 100, 480, 32);
        view = new KesToolbarSceneView(group.get());
        view->setGeometry(0, 0, 160, 32);
        view->setToolbarItem(&item);
        view->setArrowView(group.get());
        view->setTarget(target);
        view->setAction(QStringLiteral("moveToTimelineStart:"));
        group->show();
        return *view;
    }
    // The renderer made last, so a view must exist before this is called, and with two views it
    // would be the newer one's.
    KesSceneViewRecordingRenderer &renderer() { return *factory->made.back(); }
    static KesContextPtr contextOf(const KesModelPtr &model)
    {
        return KesContext::emptyContext()->replacingModel(model, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
    }
    static QColor colourOf(const KesArtColorPtr &color)
    {
        const cg::RGBA rgba = color->rgba();
        return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a));
    }
    // The outline's colour over black, where the layer colour is opaque.
    static bool coloursClose(const QColor &a, const QColor &b)
    {
        // Compares the channels one by one with a margin of 3 of 255 for rounding: 100 against 103
        // passes, 100 against 104 does not. Alpha is left out.
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    }
    static QImage painted(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        // Black marks what was not painted, and the tests read it that way. Only DrawChildren is
        // passed, so the window's background does not cover it.
        image.fill(Qt::black);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    std::shared_ptr<KesSceneViewRendererFactory> factory = std::make_shared<KesSceneViewRendererFactory>();
    std::optional<KesInstalled<KesCanvasRendererFactory>::Override> installed;
    // Declared before the group and so destroyed after it: the view inside the group holds this
    // item's address.
    KesToolbarItem item{QStringLiteral("StartScene")};
    std::unique_ptr<KesToolbarTransitionArrowView> group;
    KesToolbarSceneView *view = nullptr;
};

} // namespace

// A name of up to 12 characters is kept whole; a longer one keeps its last 12 behind an ellipsis.
// "Onboarding step 3" has 17, so the first five go and "…rding step 3" remains.
TEST_F(KesToolbarSceneViewTest, TheItemsLabelIsTheNameShortenedFromTheFront)
{
    const struct {
        const char *name, *label;
    } cases[] = {{"Home", "Home"}, {"ABCDEFGHIJKL", "ABCDEFGHIJKL"}, {"ABCDEFGHIJKLM", "…BCDEFGHIJKLM"}, {"Onboarding step 3", "…rding step 3"},
                    // Characters, not UTF-16 units: 12 with three emoji is whole; 13 keeps whole emoji.
                    {"Cards 🂡🂢🂣 ok", "Cards 🂡🂢🂣 ok"}, {"Cards 🂡🂢🂣 now", "…ards 🂡🂢🂣 now"},
                    // Twelve units from the end fall inside the card's surrogate pair: the whole card stays.
                    {"A🂡BCDEFGHIJKL", "…🂡BCDEFGHIJKL"}};
    // Each case gets a new view, so none of them depends on what an earlier name has already
    // rendered.
    for (const auto &c : cases) {
        KesToolbarSceneView &scenes = makeView();
        const KesModelPtr model = kes_test_document::model({kes_test_document::scene(c.name)});
        scenes.updateForScene(model->scenes().front(), contextOf(model));
        EXPECT_EQ(item.label(), QString::fromUtf8(c.label)) << c.name;
        // Looks at the first character kept, at index 1 behind an ellipsis and at 0 otherwise. A
        // low surrogate there would mean that the cut had split a pair.
        EXPECT_FALSE(item.label().isEmpty() || item.label().at(item.label().startsWith(QStringLiteral("…")) ? 1 : 0).isLowSurrogate())
            << c.name << ": never half a character";
    }
}

TEST_F(KesToolbarSceneViewTest, APhoneSceneFitsTheColumnWithItsOutline)
{
    KesToolbarSceneView &scenes = makeView();
    // Two layers, render layer first and above, both anchored at their lower-left corner.
    const ca::Layer *root = scenes.renderLayer()->superlayer();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->sublayers().size(), 2u);
    EXPECT_EQ(root->sublayers()[0], scenes.renderLayer());
    EXPECT_EQ(root->sublayers()[1], scenes.selectionLayer());
    // The render layer comes first in the list of sublayers, so it is the zPosition of 1 against 0
    // that puts it above the outline.
    EXPECT_EQ(scenes.renderLayer()->zPosition(), 1);
    EXPECT_EQ(scenes.selectionLayer()->zPosition(), 0);
    EXPECT_EQ(scenes.renderLayer()->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(scenes.selectionLayer()->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(scenes.selectionLayer()->borderWidth(), 2);
    EXPECT_EQ(scenes.selectionLayer()->cornerRadius(), 2);
    EXPECT_FALSE(scenes.selectionLayer()->backgroundColor());

    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("Phone", {}, cg::Rect(0, 0, 375, 667))});
    scenes.updateForScene(model->scenes().front(), contextOf(model));
    // scale = min(154 / 375, 26 / 667): 14.6… × 26 points, floored.
    const double scale = 26.0 / 667.0;
    // 375 × 26 / 667 is 14.6, floored to 14. Centred in 160 × 32 that gives x = (160 − 14) / 2 =
    // 73 and y = (32 − 26) / 2 = 3, and sceneWidth() adds 2 on each side: 18.
    EXPECT_EQ(scenes.renderLayer()->bounds(), cg::Rect(0, 0, 14, 26));
    EXPECT_EQ(scenes.renderLayer()->position(), cg::Point(73, 3));
    EXPECT_EQ(scenes.sceneWidth(), 18);
    EXPECT_EQ(renderer().bounds, cg::Rect(0, 0, 14, 26));
    // The camera takes the exact scale, not one worked back from the floored width of 14, and the
    // same on all three axes.
    EXPECT_DOUBLE_EQ(renderer().cameraTransform.m11, scale);
    EXPECT_DOUBLE_EQ(renderer().cameraTransform.m22, scale);
    EXPECT_DOUBLE_EQ(renderer().cameraTransform.m33, scale);
    EXPECT_EQ(renderer().log, QStringList{QStringLiteral("scene Phone at 0,0 with background")});

    // The outline: 1 point out in the faint colour, 3 points out in the time colour when selected.
    const struct {
        bool selected;
        cg::Rect bounds;
        cg::Point position;
        const KesArtColorPtr &color;
    } outlines[] = {{false, cg::Rect(0, 0, 16, 28), cg::Point(72, 2), KesArtSheetEditor::faintNeutralColor()},
                    {true, cg::Rect(0, 0, 20, 32), cg::Point(70, 0), KesArtSheetEditor::timeColor()},
                    {false, cg::Rect(0, 0, 16, 28), cg::Point(72, 2), KesArtSheetEditor::faintNeutralColor()}};
    // One point out makes 14 × 26 into 16 × 28 at (72, 2); three points out make it 20 × 32 at
    // (70, 0), the full height of the view. The third row repeats the first to show that
    // deselecting restores everything.
    for (const auto &outline : outlines) {
        scenes.setIsSelected(outline.selected);
        EXPECT_EQ(scenes.isSelected(), outline.selected);
        EXPECT_EQ(scenes.selectionLayer()->bounds(), outline.bounds) << outline.selected;
        EXPECT_EQ(scenes.selectionLayer()->position(), outline.position) << outline.selected;
        const cg::Color expected = KesLayerColor(*outline.color);
        ASSERT_TRUE(scenes.selectionLayer()->borderColor());
        EXPECT_EQ(scenes.selectionLayer()->borderColor()->components, expected.components) << outline.selected;
        EXPECT_EQ(scenes.selectionLayer()->borderColor()->alpha, expected.alpha) << outline.selected;
    }
    // The renderer draws at the window's pixel ratio, 1 offscreen, and
    // takes it again when the window moves to another screen.
    EXPECT_EQ(renderer().renderingScale, 1);
    QWindow *handle = group->windowHandle();
    ASSERT_TRUE(handle);
    // Set to zero so that the value checked below can only have come from the signal. The signal
    // is emitted by hand with the window's present screen, since nothing really moves offscreen.
    renderer().renderingScale = 0;
    emit handle->screenChanged(handle->screen());
    EXPECT_EQ(renderer().renderingScale, handle->devicePixelRatio());
    EXPECT_EQ(scenes.renderLayer()->contentsScale(), handle->devicePixelRatio());
}

TEST_F(KesToolbarSceneViewTest, TheThumbnailIsRedUntilTheFirstFrameAndDimmedWhileHighlighted)
{
    KesToolbarSceneView &scenes = makeView();
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("Phone", {}, cg::Rect(0, 0, 375, 667))});
    scenes.updateForScene(model->scenes().front(), contextOf(model));
    scenes.setIsSelected(true);
    // Qt's y runs down: the thumbnail spans x 73…86 and y 3…28, the outline 2 points around it, 1 away.
    const QPoint inside(79, 15), outline(71, 15), gap(72, 15), outside(60, 15);
    QImage before = painted(scenes);
    before.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/scene-view-before-frame.png"));
    EXPECT_EQ(before.pixelColor(inside), QColor(255, 0, 0));
    EXPECT_EQ(before.pixelColor(gap), QColor(0, 0, 0));
    EXPECT_EQ(before.pixelColor(outside), QColor(0, 0, 0));
    // The selected outline begins at x 70 and is 2 wide, so it covers columns 70 and 71; column 72
    // is the gap, and the thumbnail begins at 73.
    EXPECT_TRUE(coloursClose(before.pixelColor(outline), colourOf(KesArtSheetEditor::timeColor())))
        << before.pixelColor(outline).name().toStdString();

    renderer().finishFrame(QColor(0, 200, 0));
    QImage after = painted(scenes);
    after.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/scene-view-frame.png"));
    EXPECT_EQ(after.pixelColor(inside), QColor(0, 200, 0));
    // The two opposite corners, 73 + 14 − 1 = 86 and 3 + 26 − 1 = 28, show that the frame fills
    // the thumbnail to its edges.
    EXPECT_EQ(after.pixelColor(QPoint(73, 3)), QColor(0, 200, 0));
    EXPECT_EQ(after.pixelColor(QPoint(86, 28)), QColor(0, 200, 0));

    scenes.setIsHighlighted(true);
    EXPECT_FLOAT_EQ(scenes.renderLayer()->opacity(), 0.8f);
    const QColor dimmed = painted(scenes).pixelColor(inside);
    // The opacity of 0.8 over black takes the green of 200 down to 160; the margin of 2 is for
    // rounding.
    EXPECT_NEAR(dimmed.green(), 160, 2);
    EXPECT_EQ(dimmed.red(), 0);
    scenes.setIsHighlighted(false);
    EXPECT_FLOAT_EQ(scenes.renderLayer()->opacity(), 1.0f);
}

TEST_F(KesToolbarSceneViewTest, OnlyANewVisualIdentityRendersAgain)
{
    KesToolbarSceneView &scenes = makeView();
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("Home"), kes_test_document::scene("Card")});
    const KesContextPtr context = contextOf(model);
    // No scene means no request to the renderer and an empty label, and the real scene that
    // follows is still rendered as the first.
    scenes.updateForScene(nullptr, context);
    EXPECT_TRUE(renderer().log.isEmpty());
    EXPECT_EQ(item.label(), QString());

    scenes.updateForScene(model->scenes()[0], context);
    scenes.updateForScene(model->scenes()[0], context);
    EXPECT_EQ(renderer().log.size(), 1);
    // The label only changes with a render.
    item.setLabel(QStringLiteral("kept"));
    // The label set by hand survives because the scene has not changed, so the update stops before
    // it touches the label. Without that marker, an update that rewrote the same name would go
    // unseen.
    scenes.updateForScene(model->scenes()[0], context);
    EXPECT_EQ(item.label(), QStringLiteral("kept"));

    scenes.updateForScene(model->scenes()[1], context);
    EXPECT_EQ(renderer().log.size(), 2);
    EXPECT_EQ(renderer().log.back(), QStringLiteral("scene Card at 0,0 with background"));
    EXPECT_EQ(item.label(), QStringLiteral("Card"));
}

// The moves and the release are given before the press, and the outcome is read as soon as pressAt
// returns, so the tracking has to run to its end within that call. Turning the order round would
// leave the press without its release.
TEST_F(KesToolbarSceneViewTest, AReleaseSendsTheActionOnlyOverTheView)
{
    KesToolbarSceneView &scenes = makeView();
    // The view is 160 wide, so x 240 lies outside it; the coordinates are the view's own.
    const cg::Point middle(80, 16), away(240, 16);
    // Out and released there: nothing, and no highlight left.
    dragTo(scenes, away);
    releaseAt(scenes, away);
    pressAt(scenes, middle);
    EXPECT_TRUE(target->actions.empty());
    EXPECT_FALSE(scenes.isHighlighted());

    // Out and back in before the release: the action.
    dragTo(scenes, away);
    dragTo(scenes, cg::Point(150, 20));
    // Released near the right edge and not where the press began: what counts is being over the
    // view at the end, not staying on one spot or never having left.
    releaseAt(scenes, cg::Point(150, 20));
    pressAt(scenes, middle);
    ASSERT_EQ(target->actions, std::vector<QString>{QStringLiteral("moveToTimelineStart:")});
    EXPECT_EQ(target->senders.front(), &scenes);
    EXPECT_FALSE(scenes.isHighlighted());
}

TEST_F(KesToolbarSceneViewTest, TheArrowSpansBetweenTheThumbnailsOutlines)
{
    KesToolbarSceneView &start = makeView();
    auto *end = new KesToolbarSceneView(group.get());
    end->setGeometry(320, 0, 160, 32);
    // A child added to a parent that is already shown stays hidden until it is shown itself.
    end->show();
    // Without scene views the arrow takes the whole width.
    EXPECT_EQ(group->arrowFrame(), cg::Rect(0, 0, 480, 32));
    group->setLeftSceneView(&start);
    group->setRightSceneView(end);
    const KesModelPtr model = kes_test_document::model(
        {kes_test_document::scene("Phone", {}, cg::Rect(0, 0, 375, 667)), kes_test_document::scene("Tablet", {}, cg::Rect(0, 0, 1024, 768))});
    start.updateForScene(model->scenes()[0], contextOf(model));
    end->updateForScene(model->scenes()[1], contextOf(model));
    // 18 wide on the left: ceil(80 + 9) = 89; the tablet is 34 wide (+4): ceil(80 + 19) = 99.
    EXPECT_EQ(end->sceneWidth(), 38);
    // Starts at 89 and is 480 − 89 − 99 = 292 wide, so it ends at 381, the bound used in the pixel
    // loop below.
    EXPECT_EQ(group->arrowFrame(), cg::Rect(89, 0, 480 - 89 - 99, 32));

    QImage picture = painted(*group);
    picture.save(QStringLiteral(KES_WINDOW_SCREENSHOTS) + QStringLiteral("/transition-arrow.png"));
    // The arrow draws only between the outlines, in the middle column.
    int drawn = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixelColor(x, y) == QColor(0, 0, 0)) continue;
            // Both ranges are somewhat wider than the outlines, which run from 72 to 87 on the
            // left and lie around the middle, x 400, on the right. Pixels there may belong to a
            // thumbnail and prove nothing about the arrow.
            const bool inThumbnails = (x >= 70 && x <= 90) || (x >= 380 && x <= 420);
            if (inThumbnails) continue;
            EXPECT_TRUE(x >= 89 && x < 381) << x << "," << y;
            ++drawn;
        }
    // Without this count the loop would also pass on a picture with no arrow in it.
    EXPECT_GT(drawn, 50);
}
