// The name, text and scene size boxes in the real window: a layer joined to
// another scene by a magic move renamed in both after the question, a
// taken name given the next free one with a help tag, a text's size typed
// and an iPad preset chosen for the scene; the saved file holds each. Then
// the same with a symbol instance's tint chosen from the palette, and the
// four edits undone one at a time.

#include "KesTirraWindowFixture.h"

#include "KesTestInteractionEvents.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "styles/KesText.h"
#include "values/KesColor.h"

namespace {

// Home: Box, Card and Label; Detail, right of it: Box, joined to Home by a
// magic move.
KesModelPtr kesNamesDocument()
{
    using namespace kes_test_document;
    const auto at = [](const char *name, double left, double top) {
        return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", 100}, {"height", 60}});
    };
    const KesLayerPtr label = layer(KesLayerKind_Text, "Label", {{"left", 40}, {"top", 300}, {"width", 200}, {"height", 40}, {"fontSize", 18}});
    return model({scene("Home", {at("Box", 40, 60), at("Card", 40, 180), label}, cg::Rect(0, 0, 320, 480)),
                  scene("Detail", {at("Box", 40, 60)}, cg::Rect(400, 0, 320, 480))},
                 {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Detail"))});
}

// The Badge scene's rectangle, whose fill its parameter Tint publishes.
const QColor kesBadgeGreen(40, 200, 40);
// The Badge instance in Home, below Card.
constexpr QPoint kesBadgeInHome(240, 400);

// Home: Box and Card, and an instance of Badge; Detail: Box, joined to Home
// by a magic move; Badge, a 40-point symbol scene in the gap between them
// (the canvas keeps Home and Detail where the first document has them),
// filled by its rectangle Dot.
KesModelPtr kesBadgeDocument()
{
    using namespace kes_test_document;
    const auto at = [](const char *name, double left, double top) {
        return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", 100}, {"height", 60}});
    };
    const KesColorPtr green = KesColor::colorWithRed(kesBadgeGreen.redF(), kesBadgeGreen.greenF(), kesBadgeGreen.blueF(), 1);
    const KesLayerPtr dot =
        layer(KesLayerKind_Rectangle, "Dot", {{"left", 0}, {"top", 0}, {"width", 40}, {"height", 40}})->changingAttributes(changes({{"fill_color", green}}));
    const KesScenePtr badge = scene("Badge", {dot}, cg::Rect(340, 200, 40, 40))
                                  ->replacingParameters({KesParameter::parameterWithLayerName(QStringLiteral("Dot"), QStringLiteral("fill_color"),
                                                                                              QStringLiteral("Tint"))});
    const KesLayerPtr instance =
        symbolInstance(badge, "Badge 1", {}, {{"left", kesBadgeInHome.x() - 20}, {"top", kesBadgeInHome.y() - 20}, {"width", 40}, {"height", 40}});
    return model({scene("Home", {at("Box", 40, 60), at("Card", 40, 180), instance}, cg::Rect(0, 0, 320, 480)),
                  scene("Detail", {at("Box", 40, 60)}, cg::Rect(400, 0, 320, 480)), badge},
                 {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Detail"))});
}


} // namespace

class KesTirraWindowNamesTest : public KesTirraWindowTest {
protected:
    QStringList moveTo(QPoint p) const { return kesMoveTo(window, p); }
    QStringList clickAt(QPoint p) const { return kesClickAt(window, p); }
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &test) { return KesTirraWindowTest::grabUntil(window, name, test); }
    // Selects what is at the point of the scene and waits until the inspector changed.
    QImage selectAt(QPoint inScene, const QString &name)
    {
        const QImage before = grab(window, name + QStringLiteral("-before"));
        const QRect column(before.width() - kesInspectorColumn, 72, kesInspectorColumn, 200);
        EXPECT_TRUE(desktop.focusWindow(window));
        EXPECT_TRUE(desktop.xdotool(clickAt(scene.topLeft() + inScene)));
        return grabUntil(name, [&](const QImage &shown) { return shown.copy(column) != before.copy(column); });
    }
    // The name field at the inspector's top: all of it replaced by the text, then Return.
    void typeName(const QString &text)
    {
        const QPoint field(left + 60, 92);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(clickAt(field)));
        QThread::msleep(300);
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(desktop.typeText(text));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    }

    // Opens the document written to the name and finds Home on the canvas.
    void openDocument(const KesModelPtr &written, const QString &fileName, const QString &pictures)
    {
        const QString opened = QDir(home.root()).filePath(fileName);
        kesWriteDocument(opened, written);
        ASSERT_FALSE(HasFatalFailure());
        tirra = launch({opened});
        window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        // Home is the white left of the canvas's middle (the view centres both scenes).
        const auto homeOnScreen = [](const QImage &shown) {
            const QRect canvas = kesCanvasArea(shown);
            const QRect ground = kesAreaOfColour(shown, kesSceneGround, QRect(canvas.left(), canvas.top(), canvas.width() / 2, canvas.height()));
            return ground.isEmpty() ? QRect() : ground.adjusted(-1, -1, 1, 1);
        };
        const QImage start = grabUntil(pictures + QStringLiteral("-0-opened"), [&](const QImage &shown) { return homeOnScreen(shown).width() > 300; });
        scene = homeOnScreen(start);
        ASSERT_GT(scene.width(), 300);
        left = start.width() - kesInspectorColumn;
    }
    // Box takes part in the magic move: the question comes, and its first
    // button renames Box in both scenes. Answers the window with Box selected.
    QImage renameBoxThroughTheQuestion(const QString &pictures)
    {
        const QImage selected = selectAt(QPoint(90, 90), pictures + QStringLiteral("-1-box"));
        const QStringList known = kesVisibleWindowsOf(desktop, tirra->pid());
        typeName(QStringLiteral("Button"));
        const QString question = kesNextWindowOf(desktop, tirra->pid(), known);
        if (question.isEmpty()) grab(window, pictures + QStringLiteral("-1-no-question"));
        EXPECT_FALSE(question.isEmpty()) << "no rename question " << tirra->output().toStdString();
        if (question.isEmpty()) return selected;
        QThread::msleep(300);
        grab(question, pictures + QStringLiteral("-1-question"));
        EXPECT_TRUE(desktop.focusWindow(question));
        EXPECT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        QElapsedTimer guard;
        guard.start();
        while (kesVisibleWindowsOf(desktop, tirra->pid()).contains(question) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
        EXPECT_FALSE(kesVisibleWindowsOf(desktop, tirra->pid()).contains(question));
        return selected;
    }
    // Card to the name Box now has: no question, the next free name and a
    // help tag. Answers the window with Card selected.
    QImage renameCardToATakenName(const QString &pictures)
    {
        const QImage selected = selectAt(QPoint(90, 210), pictures + QStringLiteral("-2-card"));
        const QStringList before = kesVisibleWindowsOf(desktop, tirra->pid());
        typeName(QStringLiteral("Button"));
        const QString tag = kesNextWindowOf(desktop, tirra->pid(), before);
        grab(window, pictures + QStringLiteral("-2-help-tag"));
        if (!tag.isEmpty()) grab(tag, pictures + QStringLiteral("-2-help-tag-window"));
        EXPECT_FALSE(tag.isEmpty()) << "the help tag shows as a window of its own";
        return selected;
    }
    // Home's selection outline along the row below its title: how wide it shows.
    int outlineWidth(const QImage &shown) const
    {
        const int row = scene.top() + 20;
        int last = -1;
        for (int x = scene.left(); x < shown.width() - kesInspectorColumn; ++x) {
            const QColor c = shown.pixelColor(x, row);
            if (c.blue() > c.red() + 60 && c.blue() > 150) last = x;
        }
        return last - scene.left() + 1;
    }
    // Home covers the gap between it and Detail only while it is wider than 320 points.
    bool homeCoversTheGap(const QImage &shown) const
    {
        return kesNearColour(shown.pixelColor(scene.left() + 360, scene.top() + 20), kesSceneGround, 4);
    }
    // The scene's title selects it; the preset pop-up's iPad portrait makes it 3 : 4.
    void chooseIPadPortrait(const QString &pictures)
    {
        const QImage sceneSelected = selectAt(QPoint(10, -12), pictures + QStringLiteral("-scene"));
        const std::vector<int> sceneRows = kesInspectorSeparatorRows(sceneSelected);
        ASSERT_GE(sceneRows.size(), 1u);
        const QPoint preset(left + 140, sceneRows[0] + 1 + 5 + 30);
        const QStringList withoutMenu = kesVisibleWindowsOf(desktop, tirra->pid());
        ASSERT_TRUE(desktop.xdotool(clickAt(preset)));
        const QString menu = kesNextWindowOf(desktop, tirra->pid(), withoutMenu);
        ASSERT_FALSE(menu.isEmpty()) << "the preset menu did not open";
        QThread::msleep(300);
        grab(menu, pictures + QStringLiteral("-menu"));
        const std::optional<QRect> menuFrame = desktop.windowGeometry(menu);
        ASSERT_TRUE(menuFrame);
        // The menu's rows: the default, a separator, then iPhone, iPad, Surface
        // and Web; iPad opens its submenu, whose second row is the portrait.
        const auto screenMove = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
        const QStringList withMenu = kesVisibleWindowsOf(desktop, tirra->pid());
        ASSERT_TRUE(desktop.xdotool(screenMove(menuFrame->topLeft() + QPoint(40, 60))));
        const QString submenu = kesNextWindowOf(desktop, tirra->pid(), withMenu);
        ASSERT_FALSE(submenu.isEmpty()) << "the iPad submenu did not open";
        QThread::msleep(300);
        grab(submenu, pictures + QStringLiteral("-submenu"));
        const std::optional<QRect> submenuFrame = desktop.windowGeometry(submenu);
        ASSERT_TRUE(submenuFrame);
        ASSERT_TRUE(desktop.xdotool(screenMove(submenuFrame->topLeft() + QPoint(60, 37)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
        // Home grows to 768 points wide at 100 %, over Detail's place: its
        // selection outline's right edge moves along the row below its title.
        // Measured once two grabs in a row agree: a grab taken while the
        // canvas still paints the change can show the outline short of it.
        int previous = -1;
        const QImage tall = grabUntil(pictures + QStringLiteral("-ipad"), [&](const QImage &shown) {
            const int width = outlineWidth(shown);
            const bool settled = width > scene.width() + 300 && width == previous;
            previous = width;
            return settled;
        });
        // The outline's right edge, give or take its handles' half width.
        EXPECT_NEAR(outlineWidth(tall), 768, 8) << "the scene is 768 points wide at 100 %";
    }

    std::unique_ptr<KesTestDesktopProgram> tirra;
    QString window;
    QRect scene;
    int left = 0;
};

// Grabs: the question; the help tag; the text's size; the iPad scene.
TEST_F(KesTirraWindowNamesTest, RenamesATextSizeAndAPresetAreKeptInTheSavedFile)
{
    openDocument(kesNamesDocument(), QStringLiteral("Names.tirra"), QStringLiteral("names"));
    ASSERT_FALSE(HasFatalFailure());

    // 1. Box renamed in both scenes after the question.
    renameBoxThroughTheQuestion(QStringLiteral("names"));
    ASSERT_FALSE(HasFailure());

    // 2. Card to the name Box now has: the next free name and a help tag.
    renameCardToATakenName(QStringLiteral("names"));

    // 3. The text's size, in the open text section under the name and opacity sections.
    const QImage text = selectAt(QPoint(140, 320), QStringLiteral("names-3-label"));
    const std::vector<int> rows = kesInspectorSeparatorRows(text);
    ASSERT_GE(rows.size(), 3u);
    // The text box: 5 in, the header's 28, then the size field 120 below the box's top.
    const QPoint size(left + 30, rows[1] + 1 + 5 + 28 + 120 + 30);
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(size)));
    QThread::msleep(300);
    ASSERT_TRUE(desktop.typeText(QStringLiteral("36")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    grabUntil(QStringLiteral("names-3-text-size"), [](const QImage &) { return true; });

    // 4. The iPad portrait preset.
    chooseIPadPortrait(QStringLiteral("names-4"));
    ASSERT_FALSE(HasFatalFailure());

    const QString saved = QDir(home.root()).filePath(QStringLiteral("Renamed.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, saved, QStringLiteral("names-5"));

    KesRegisterInteractionClasses();
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(saved), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesModelPtr model = document->documentContext()->model();
    const KesScenePtr homeScene = model->sceneWithName(QStringLiteral("Home"));
    const KesScenePtr detail = model->sceneWithName(QStringLiteral("Detail"));
    ASSERT_TRUE(homeScene && detail);
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Button"))) << "Box renamed in Home";
    EXPECT_TRUE(detail->layerWithName(QStringLiteral("Button"))) << "and in Detail";
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Button 2"))) << "Card took the next free name";
    const KesLayerPtr label = homeScene->layerWithName(QStringLiteral("Label"));
    ASSERT_TRUE(label);
    EXPECT_NEAR(kes_test_document::numberOf(label, "fontSize"), 36, 1e-6);
    EXPECT_EQ(homeScene->sizeWithoutContext().width, 768);
    EXPECT_EQ(homeScene->sizeWithoutContext().height, 1024);
}

// Box renamed in both scenes, Card to a taken name, Home to the iPad
// portrait, the Badge instance's Tint from the palette's sixth swatch; then
// Ctrl+Z four times undoes the tint, the size, Card's name and Box's name in
// both scenes, one step each, and the file saved after them (and quit
// without a question) holds the document as it was opened. Grabs: the
// question; the help tag; the iPad scene; the tint's popover and the red
// instance; each undo.
TEST_F(KesTirraWindowNamesTest, AnArgumentsTintAPresetAndTwoRenamesAreUndoneOneByOne)
{
    openDocument(kesBadgeDocument(), QStringLiteral("Badge.tirra"), QStringLiteral("undo"));
    ASSERT_FALSE(HasFatalFailure());
    renameBoxThroughTheQuestion(QStringLiteral("undo"));
    ASSERT_FALSE(HasFailure());
    renameCardToATakenName(QStringLiteral("undo"));
    chooseIPadPortrait(QStringLiteral("undo-3"));
    ASSERT_FALSE(HasFatalFailure());

    // 4. The instance selected, TINT's sample (the Badge's green at the
    //    inspector's right; the symbol pop-up's picture of the Badge is at
    //    its left) opens the colour popover; swatch 6 tints it.
    const QPoint instance = scene.topLeft() + kesBadgeInHome;
    const QRect column(left + 100, 72, kesInspectorColumn - 100, scene.bottom() - 72);
    selectAt(kesBadgeInHome, QStringLiteral("undo-4-instance"));
    const QImage withSample = grabUntil(QStringLiteral("undo-4-instance-sample"),
                                        [&](const QImage &shown) { return kesAreaOfColour(shown, kesBadgeGreen, column).isValid(); });
    const QRect sample = kesAreaOfColour(withSample, kesBadgeGreen, column);
    ASSERT_TRUE(sample.isValid()) << "no TINT sample in the inspector";
    EXPECT_TRUE(kesNearColour(withSample.pixelColor(instance), kesBadgeGreen, 4)) << "the instance shows the Badge's green";
    ASSERT_TRUE(desktop.xdotool(clickAt(sample.center())));
    const QRect popoverArea = QRect(left - 100, sample.top(), kesInspectorColumn + 100, withSample.height()).intersected(withSample.rect());
    const QImage opened = grabUntil(QStringLiteral("undo-4-popover"), [&](const QImage &shown) { return kesAreaOfColour(shown, kesSwatchSix, popoverArea).isValid(); });
    const QRect swatch = kesAreaOfColour(opened, kesSwatchSix, popoverArea);
    ASSERT_TRUE(swatch.isValid()) << "no palette swatch of the sixth colour in the TINT popover";
    ASSERT_TRUE(desktop.xdotool(clickAt(swatch.center())));
    const QImage red = grabUntil(QStringLiteral("undo-4-red"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(instance), kesSwatchSix, 4); });
    EXPECT_TRUE(kesNearColour(red.pixelColor(instance), kesSwatchSix, 4)) << "the instance shows " << red.pixelColor(instance).name().toStdString();
    // The sample, red now above the popover, closes it again.
    int sampleBottom = sample.top();
    while (sampleBottom + 1 < red.height() && kesNearColour(red.pixelColor(sample.center().x(), sampleBottom + 1), kesSwatchSix, 2)) ++sampleBottom;
    ASSERT_TRUE(desktop.xdotool(clickAt(QPoint(sample.center().x(), std::min(sampleBottom, sample.bottom()) - 1))));
    const QRect belowSample(left - 100, sample.bottom() + 10, kesInspectorColumn + 100, red.height() - sample.bottom() - 10);
    const QImage closed = grabUntil(QStringLiteral("undo-4-closed"), [&](const QImage &shown) { return !kesAreaOfColour(shown, kesSwatchSix, belowSample).isValid(); });
    EXPECT_FALSE(kesAreaOfColour(closed, kesSwatchSix, belowSample).isValid()) << "the popover closed";

    // 5. Ctrl+Z, one edit each: the tint, the size, Card's name, Box's name.
    const auto undo = [&] {
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    };
    undo();
    const QImage untinted = grabUntil(QStringLiteral("undo-5-1-tint"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(instance), kesBadgeGreen, 4); });
    EXPECT_TRUE(kesNearColour(untinted.pixelColor(instance), kesBadgeGreen, 4)) << "the tint came back: " << untinted.pixelColor(instance).name().toStdString();
    EXPECT_TRUE(homeCoversTheGap(untinted)) << "the size is undone by the next step, not this one";
    undo();
    const QImage narrow = grabUntil(QStringLiteral("undo-5-2-size"), [&](const QImage &shown) { return !homeCoversTheGap(shown); });
    EXPECT_FALSE(homeCoversTheGap(narrow)) << "Home is 320 points wide again";
    EXPECT_TRUE(kesNearColour(narrow.pixelColor(instance), kesBadgeGreen, 4));
    // The names show in the layer list at the window's left: each of the
    // next two steps changes a row there.
    const QRect layerList(0, 72, scene.left() - 20, scene.height());
    undo();
    const QImage cardBack = grabUntil(QStringLiteral("undo-5-3-card"), [&](const QImage &shown) { return shown.copy(layerList) != narrow.copy(layerList); });
    EXPECT_NE(cardBack.copy(layerList), narrow.copy(layerList)) << "the third step gives Card its name back";
    EXPECT_FALSE(homeCoversTheGap(cardBack));
    undo();
    const QImage boxBack = grabUntil(QStringLiteral("undo-5-4-box"), [&](const QImage &shown) { return shown.copy(layerList) != cardBack.copy(layerList); });
    EXPECT_NE(boxBack.copy(layerList), cardBack.copy(layerList)) << "the fourth step gives Box its name back";

    const QString saved = QDir(home.root()).filePath(QStringLiteral("Undone.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, saved, QStringLiteral("undo-6"));
    KesRegisterInteractionClasses();
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(saved, &reason);
    ASSERT_NE(document, nullptr) << reason;
    const KesModelPtr model = document->documentContext()->model();
    const KesScenePtr homeScene = model->sceneWithName(QStringLiteral("Home"));
    const KesScenePtr detail = model->sceneWithName(QStringLiteral("Detail"));
    ASSERT_TRUE(homeScene && detail);
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Box")) && detail->layerWithName(QStringLiteral("Box"))) << "Box is Box in both scenes again";
    EXPECT_TRUE(homeScene->layerWithName(QStringLiteral("Card"))) << "Card is Card again";
    EXPECT_FALSE(homeScene->layerWithName(QStringLiteral("Button")) || homeScene->layerWithName(QStringLiteral("Button 2")));
    EXPECT_EQ(homeScene->sizeWithoutContext().width, 320);
    EXPECT_EQ(homeScene->sizeWithoutContext().height, 480);
    const KesLayerPtr badge = homeScene->layerWithName(QStringLiteral("Badge 1"));
    ASSERT_TRUE(badge && badge->symbol());
    const KesAttributePtr tint = badge->symbol()->argumentWithName(QStringLiteral("argument_color_Tint"));
    ASSERT_TRUE(tint);
    EXPECT_TRUE(badge->symbol()->isDefaultArgument(tint.get())) << "the tint is the Badge's own again";
}
