// The symbol instance boxes and the video boxes, over the real commands.

#include "KesInspectorSelectionBoxesFixture.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/core/KesValueTransformers.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "controls/text/KesAttributeTextField.h"
#include "inspector/boxes/KesInspectorBox_SymbolLayer.h"
#include "inspector/boxes/KesInspectorBox_SymbolLayerHeader.h"
#include "inspector/boxes/KesInspectorBox_Video.h"
#include "inspector/boxes/KesInspectorBox_VideoAutomatic.h"
#include "inspector/boxes/KesInspectorBox_VideoManual.h"
#include "model/KesCommand.h"
#include "model/KesSymbol.h"
#include "styles/KesPaintVideo.h"
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QAction>

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorSymbolLayerBoxesTest = KesInspectorSelectionBoxesTest;
using KesInspectorVideoBoxesTest = KesInspectorSelectionBoxesTest;

// A symbol layer refers to its scene by name alone, so the name may belong to no scene in the
// document; the "Gone" layer below uses that.
KesLayerPtr instance(const char *name, const char *sceneName, long mode = KesSymbolContentMode_Center)
{
    return layer(KesLayerKind_Symbol, name)
        ->changingAttributes(changes({{"symbolSceneName", ns::str(sceneName)}, {"symbolContentMode", ns::num(mode)}}));
}

// Starts from the default video paint for the prefix and overrides speed and looping in a copy of
// its parts, so the video, the mode and the other parts stay the defaults. The default has to be
// of the automatic kind, as the cast is used unchecked. The same prefix goes into the default and
// the result: "fill_" for fills, "stroke_" for strokes.
KesPaintPtr automaticVideo(double speed = 1, bool looping = false, const char *prefix = "fill_")
{
    const auto base = std::dynamic_pointer_cast<const KesPaintVideoAutomatic>(KesPaintVideo::defaultPaintWithAttributePrefix(QString::fromUtf8(prefix)));
    KesPaintVideoAutomatic::Parts parts = base->parts();
    parts.speed = speed;
    parts.isLooping = looping;
    return KesPaintVideoAutomatic::paintVideoWithVideo(base->video(), base->mode(), parts, QString::fromUtf8(prefix));
}

// Made by switching the kind of an automatic paint, the same change the kind box is tested for
// below.
KesPaintPtr manualVideo(const char *prefix = "fill_")
{
    return std::dynamic_pointer_cast<const KesPaintVideo>(automaticVideo(1, false, prefix))->changingVideoKind(KesVideoKind_Manual);
}

// Each replacing call returns a new object, so the rectangle is rebuilt from the inside out:
// paint, fill, then layer. With visible false the layer keeps its video paint but does not show
// it.
KesLayerPtr filled(const char *name, const KesPaintPtr &paint, bool visible = true)
{
    const KesLayerPtr base = rect(name);
    return base->replacingFill(base->fill()->replacingPaint(paint)->replacingIsVisible(visible));
}

// Searches depth first, a submenu before the item that holds it, and returns the first entry whose
// scene has the name, or null when there is none. Items that stand for no scene are passed over
// before their name is read.
QAction *sceneEntry(const QMenu &menu, const QString &sceneName)
{
    for (QAction *item : menu.actions()) {
        if (item->menu())
            if (QAction *found = sceneEntry(*item->menu(), sceneName)) return found;
        if (const KesScenePtr scene = KesSymbolMenuSceneOfItem(*item); scene && scene->name() == sceneName) return item;
    }
    return nullptr;
}

} // namespace

TEST_F(KesInspectorSymbolLayerBoxesTest, AClosedSectionShowsTheHeaderOnlyAndOpeningItSendsItsBit)
{
    const KesModelSettingsPtr defaults = KesModelSettings::modelSettings();
    // Clears the symbol section's bit and leaves the other default sections open. The constant is
    // widened to 64 bits before the inversion, so the upper bits of the mask stay set and no other
    // section is closed by accident.
    show(selectingLayers(model({scene("Home", {instance("I", "Badge")}), scene("Badge", {rect("Dot")}, cg::Rect(400, 0, 60, 60))}), {0}),
         defaults->replacingDisclosedSections(defaults->disclosedSections() & ~std::uint64_t(KesDisclosedSection_Symbol)));
    EXPECT_TRUE(inspectorShows("KesInspectorBox_SymbolLayerHeader"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_SymbolLayer"));
    const auto header = box<KesInspectorBox_SymbolLayerHeader>("KesInspectorBox_SymbolLayerHeader");
    // The handler is called directly, so no click puts the button into its on state; the test does
    // that first.
    header->sectionButton()->setState(1);
    header->sectionButtonClicked(header->sectionButton());
    // Fatal on failure, because back() on the next line needs a sent command.
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_DiscloseSection});
    // The command carries a single bit, not the whole mask of open sections.
    EXPECT_EQ(kes_cast<ns::Number>(sent.back().data)->integerValue(), 0x8000);
    EXPECT_TRUE(inspectorShows("KesInspectorBox_SymbolLayer"));
}

TEST_F(KesInspectorSymbolLayerBoxesTest, ThePopUpsShowTheInstancesScenesAndModesAndPickingSendsTheName)
{
    const KesModelSettingsPtr open = KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Symbol);
    // By index: 0 is Badge with aspect fit, 1 is Chip with resize, 2 names a scene the document
    // lacks, 3 is Badge centred. The cases below select by these numbers.
    show(selectingLayers(model({scene("Home", {instance("A", "Badge", KesSymbolContentMode_AspectFit), instance("B", "Chip", KesSymbolContentMode_Resize),
                                                instance("Gone", "Deleted"), instance("C", "Badge")}),
                                scene("Badge", {rect("Dot")}, cg::Rect(400, 0, 60, 60)), scene("Chip", {rect("Dot")}, cg::Rect(500, 0, 60, 60))}),
                         {0}),
         open);
    const auto symbol = box<KesInspectorBox_SymbolLayer>("KesInspectorBox_SymbolLayer");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_SymbolLayer"));
    EXPECT_FALSE(symbol->thumbnailProvider()) << "no thumbnails yet; the box works without";
    struct Case {
        std::vector<int> layers;
        const char *shown;
        bool multiple;
    };
    // Layers 0 and 3 share Badge, so the pop-up is not multiple; 0 and 1 differ, so it shows Badge
    // and is. Layers 2 and 1 show Chip, although 2 is listed first. Layer 2 alone still shows the
    // name it stores, Deleted.
    for (const Case &c : {Case{{0}, "Badge", false}, Case{{0, 3}, "Badge", false}, Case{{0, 1}, "Badge", true}, Case{{2, 1}, "Chip", true},
                          Case{{2}, "Deleted", false}}) {
        SCOPED_TRACE(c.shown);
        select(c.layers);
        EXPECT_EQ(symbol->symbolPopUp()->sceneName(), QString::fromUtf8(c.shown));
        EXPECT_EQ(symbol->symbolPopUp()->isMultiple(), c.multiple);
    }

    // The last case left layer 2 selected. Layers 0 and 1 differ in mode as well as scene, so the
    // mode pop-up is multiple with the first layer's mode as its tag.
    select({0, 1});
    EXPECT_TRUE(symbol->contentModePopUp()->isMultiple());
    EXPECT_EQ(symbol->contentModePopUp()->selectedTag(), KesSymbolContentMode_AspectFit);

    ASSERT_TRUE(symbol->symbolMenu());
    QAction *chip = sceneEntry(*symbol->symbolMenu(), QStringLiteral("Chip"));
    ASSERT_TRUE(chip);
    symbol->pickSymbolFromItem(*chip);
    // One command covers both selected layers.
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_AdjustAttributeValue});
    for (const KesLayerPtr &layer : symbol->selectedLayers()) EXPECT_EQ(layer->symbol()->sceneName().value_or(QString()), QStringLiteral("Chip"));
}

TEST_F(KesInspectorVideoBoxesTest, EachVideoShowsTheBoxesOfItsKindAndSideOnly)
{
    // Needs the stroke prefix and a visible stroke: a video that is not visible brings up no
    // boxes, as the "Hidden" layer shows for fills.
    const KesLayerPtr strokedManual = [] {
        const KesLayerPtr base = rect("StrokeManual");
        return visibleStroke(base->replacingStroke(base->stroke()->replacingPaint(manualVideo("stroke_"))));
    }();
    const KesModelPtr document = model({scene("Home", {filled("Auto", automaticVideo()), filled("Manual", manualVideo()), filled("Hidden", automaticVideo(), false),
                                                       strokedManual})});
    show(selectingLayers(document, {0}));
    struct Case {
        std::vector<int> layers;
        bool kind, manual, automatic;
    };
    // Fill and stroke use the same box classes, so the class name alone does not tell the sides
    // apart; the section name has to match too. The shown boxes are read anew at each call, after
    // the selection has changed.
    const auto showsIn = [&](const char *className, bool isFill) {
        for (const KesInspectorBoxDescriptionPtr &shown : inspector->boxes())
            if (shown->nibName() == QLatin1String(className) && shown->sectionName() == (isFill ? QLatin1String("fill") : QLatin1String("stroke")))
                return true;
        return false;
    };
    // Layers 0 and 1 together are both videos, so the kind box shows, but their kinds differ, so
    // neither the manual nor the automatic box does. Layer 2 is hidden and shows none.
    for (const Case &c : {Case{{0}, true, false, true}, Case{{1}, true, true, false}, Case{{2}, false, false, false}, Case{{0, 1}, true, false, false}}) {
        SCOPED_TRACE(c.layers.front());
        select(c.layers);
        EXPECT_EQ(showsIn("KesInspectorBox_Video", true), c.kind);
        EXPECT_EQ(showsIn("KesInspectorBox_VideoManual", true), c.manual);
        EXPECT_EQ(showsIn("KesInspectorBox_VideoAutomatic", true), c.automatic);
        EXPECT_FALSE(showsIn("KesInspectorBox_Video", false)) << "a colour stroke shows no stroke video box";
    }
    select({3});
    EXPECT_TRUE(showsIn("KesInspectorBox_VideoManual", false));
    EXPECT_FALSE(showsIn("KesInspectorBox_VideoManual", true));

    // A scene whose background plays a manual video: through its root layer, without the kind box.
    const KesScenePtr home = document->scenes().front();
    // The background is the root layer's fill, which has to be visible for its video to count.
    const KesLayerPtr root = home->rootLayer()->replacingFill(home->rootLayer()->fill()->replacingPaint(manualVideo())->replacingIsVisible(true));
    show(selectingScenes(document->replacingScenes({home->replacingRootLayer(root)}), {0}));
    EXPECT_TRUE(showsIn("KesInspectorBox_VideoManual", true));
    EXPECT_FALSE(showsIn("KesInspectorBox_Video", true));
}

TEST_F(KesInspectorVideoBoxesTest, TheKindSwitchKeepsTheVideosAndTheFieldsBindTheirSide)
{
    // The kind switch below sends ApplyFill, so the action is added before the inspector is shown.
    moreCommands = {&KesActionClassOf<KesAction_ApplyFill>()};
    // The first two differ in speed (1 and 2) and in looping, so both automatic fields meet mixed
    // values. The manual one waits for the second half of the test.
    show(selectingLayers(model({scene("Home", {filled("A", automaticVideo(1)), filled("B", automaticVideo(2, true)), filled("M", manualVideo())})}), {0, 1}));
    const auto kind = box<KesInspectorBox_Video>("KesInspectorBox_Video");
    const auto automatic = box<KesInspectorBox_VideoAutomatic>("KesInspectorBox_VideoAutomatic");
    ASSERT_TRUE(kind->isFill());
    EXPECT_EQ(kind->kindButton()->title(), QStringLiteral("Automatic"));
    EXPECT_EQ(automatic->isLoopingButton()->title(), QStringLiteral("Multiple"));
    EXPECT_TRUE(automatic->isLoopingButton()->isMultiple());
    EXPECT_TRUE(KesInspectorBoxLayout::isFieldBoundTo(automatic->speedTextField(), QStringLiteral("fill_videoSpeed")));
    EXPECT_EQ(automatic->speedTextField()->doubleValue(), 1) << "the first speed";
    // With speeds 1 and 2 the field shows 1, and its text colour is what tells that the value is
    // not shared.
    EXPECT_EQ(automatic->speedTextField()->attributeCell()->textColor(), KesMultipleToColorValueTransformer::colorForMultiple(ns::num(true))->rgba());

    const std::vector<KesObjectPtr> videos = {kes_cast<KesPaintVideo>(kind->selectedLayers()[0]->fill()->paint())->video(),
                                              kes_cast<KesPaintVideo>(kind->selectedLayers()[1]->fill()->paint())->video()};
    kind->kindChanged(KesVideoKind_Manual);
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ApplyFill});
    // One command with one fill for each selected layer, so that each can keep its own video.
    EXPECT_EQ(kes_cast<ns::Array>(sent.back().data)->count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The layers are asked for again after the command, as the edit replaced them; the cast is
        // null if the paint is not of the manual kind.
        const auto paint = kes_cast<KesPaintVideoManual>(kind->selectedLayers()[i]->fill()->paint());
        ASSERT_TRUE(paint);
        EXPECT_TRUE(paint->video()) << "the video stays";
    }
    EXPECT_NE(videos[0], nullptr);

    select({2});
    const auto manual = box<KesInspectorBox_VideoManual>("KesInspectorBox_VideoManual");
    EXPECT_TRUE(KesInspectorBoxLayout::isFieldBoundTo(manual->timeTextField(), QStringLiteral("fill_videoTime")));
    std::shared_ptr<KesInspectorBox_VideoManual> strokeManual;
    // The selected layer has a manual video in its fill only, so the stroke's box is not showing
    // and has to be found among the static boxes, by class and section, with empty entries
    // skipped.
    for (const KesInspectorBoxPtr &made : inspector->staticBoxes())
        if (made && made->className() == QLatin1String("KesInspectorBox_VideoManual") && made->sectionName() == QLatin1String("stroke"))
            strokeManual = std::dynamic_pointer_cast<KesInspectorBox_VideoManual>(made);
    ASSERT_TRUE(strokeManual);
    EXPECT_FALSE(strokeManual->isFill());
    // Called for its effect: this box has not been shown, so its view is asked for before its text
    // field is used.
    strokeManual->view();
    EXPECT_TRUE(KesInspectorBoxLayout::isFieldBoundTo(strokeManual->timeTextField(), QStringLiteral("stroke_videoTime")));
}

TEST_F(KesInspectorVideoBoxesTest, TheLoopingItemSendsTheFlag)
{
    show(selectingLayers(model({scene("Home", {filled("A", automaticVideo())})}), {0}));
    const auto automatic = box<KesInspectorBox_VideoAutomatic>("KesInspectorBox_VideoAutomatic");
    EXPECT_EQ(automatic->isLoopingButton()->selectedTag(), 0);
    // The item's tag doubles as the flag: 0 is play once, 1 is looping.
    automatic->isLoopingChanged(1);
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_AdjustAttributeValue});
    // Read from the box's layers after the command, so the flag checked is the one the model now
    // holds.
    const auto looping = kes_cast<KesPaintVideoAutomatic>(automatic->selectedLayers().front()->fill()->paint());
    ASSERT_TRUE(looping);
    EXPECT_TRUE(looping->isLooping());
    EXPECT_EQ(automatic->isLoopingButton()->selectedTag(), 1);
}
