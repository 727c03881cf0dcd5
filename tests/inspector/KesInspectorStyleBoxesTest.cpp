// The popover boxes (fill, stroke, shadow) and the stroke box: opening and
// closing the popovers through the document's setting, the check boxes, the
// samples, the editors' reports and the image drops.

#include "KesInspectorBoxesFixture.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesCheckBox.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/transport/KesSampleButton.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/boxes/KesInspectorBox_Fill.h"
#include "inspector/boxes/KesInspectorBox_Shadow.h"
#include "inspector/boxes/KesInspectorBox_Stroke.h"
#include "inspector/boxes/KesInspectorBox_StrokeHeader.h"
#include "model/KesCommand.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "values/KesColor.h"
#include "inspector/KesInspectorBoxView_WithImageSampleButton.h"
#include "styles/KesPaintImage.h"
#include "platform/imageio/CGImage.h"
#include "platform/imageio/KesBitmapWriters.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

using namespace kes_inspector_test;
using namespace kes_test_document;

using KesInspectorStyleBoxesTest = KesInspectorBoxesTest;

namespace {

// A popover box that names its button but no editor.
class KesTestBox_WithoutEditor final : public KesInspectorBox_WithPopover {
public:
    KES_INSPECTOR_BOX_CLASS(KesTestBox_WithoutEditor)
    long popoverAbility() const override { return 1; }
    // The button exists once buildView has run; until then this returns null. The test therefore
    // asks for the box's view before it prepares the popover.
    QWidget *popoverButton() const override { return m_button; }
    void updateDisplayedContent() override {}

protected:
    // Passing the view to the button's constructor makes the button its child, so the view owns it
    // and m_button merely watches it.
    KesInspectorBoxView *buildView() override
    {
        auto *view = new KesInspectorBoxView;
        view->setFrame(cg::Rect(0, 0, 180, 40));
        m_button = new KesSampleButton(view);
        m_button->setFrame(cg::Rect(128, 8, 44, 24));
        return view;
    }

private:
    // QPointer turns null by itself when the button is destroyed together with its view, so
    // popoverButton cannot hand out a dangling pointer.
    QPointer<KesSampleButton> m_button;
};

} // namespace

// Clicks the sample twice and follows one round trip: the click changes the document's setting,
// and the box opens or closes to match. Height, sample state and popover pointer are checked after
// both clicks.
TEST_F(KesInspectorStyleBoxesTest, TheFillSampleOpensItsPopoverThroughTheDocumentSetting)
{
    show(selectingLayers(model({scene("Home", {hiddenFill(rect("Card")), rect("Other")})}), {0}));
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    ASSERT_TRUE(fill);
    // Taken while the popover is closed, this is the baseline for both later height checks:
    // layoutHeight + desired when open, and exactly layoutHeight again after closing.
    const double layoutHeight = fill->view()->height();
    EXPECT_EQ(fill->checkBox()->state(), 0);
    EXPECT_FALSE(fill->isPopoverVisible());

    // The fill starts hidden, so this one click has two effects: it switches the fill on and then
    // changes the visible popover. The exact list comparison below also fails if any further
    // action runs.
    fill->popoverButtonClicked();
    EXPECT_EQ(harness.ran, (QStringList{"KesAction_AdjustAttributeValue", "KesAction_ChangeVisiblePopover"}))
        << "the visibility write first, then the popover";
    EXPECT_EQ(settings()->visiblePopover(), KesVisiblePopover_Fill);
    EXPECT_TRUE(firstLayer()->fill()->isVisible());
    ASSERT_TRUE(fill->isPopoverVisible());
    ASSERT_TRUE(fill->popover());
    const double desired = fill->popover()->desiredSize().height;
    EXPECT_GT(desired, 0.0);
    EXPECT_DOUBLE_EQ(fill->view()->height(), layoutHeight + desired) << "the box reserves the popover's room";
    // The offset is the distance from the button's horizontal centre to x = 150. A button at x 128
    // with width 44 has its centre at 128 + 22 = 150 and would give an offset of 0.
    const cg::Rect button = fill->sampleButton()->frame();
    EXPECT_DOUBLE_EQ(fill->popover()->xOffset(), 150 - (button.origin.x + button.size.width / 2));
    EXPECT_EQ(fill->sampleButton()->state(), 1);
    EXPECT_EQ(fill->checkBox()->state(), 1);

    fill->popoverButtonClicked();
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ChangeVisiblePopover"));
    EXPECT_EQ(settings()->visiblePopover(), KesVisiblePopover_None);
    EXPECT_FALSE(fill->isPopoverVisible());
    EXPECT_FALSE(fill->popover());
    EXPECT_DOUBLE_EQ(fill->view()->height(), layoutHeight);
    EXPECT_EQ(fill->sampleButton()->state(), 0);
}

// Walks through selections that differ in visibility to separate two things: the setting, which
// belongs to the document, and whether a box actually shows its popover for the layers now
// selected.
TEST_F(KesInspectorStyleBoxesTest, OnePopoverAtATimeAndOnlyForAVisibleStyle)
{
    // Layer 0 has a visible fill and stroke, and layer 1 has a hidden fill with a visible stroke.
    // Selecting them singly or together gives the on, off and mixed states checked below.
    show(selectingLayers(model({scene("Home", {strokedRect("Card", true), hiddenFill(strokedRect("Hidden", true)), rect("Plain")})}), {0}));
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    const auto stroke = box<KesInspectorBox_StrokeHeader>("KesInspectorBox_StrokeHeader");
    fill->popoverButtonClicked();
    ASSERT_TRUE(fill->isPopoverVisible());
    // The stroke's sample: one update closes the fill's and opens the stroke's.
    stroke->popoverButtonClicked();
    // The setting holds a single value, so writing the stroke's value replaces the fill's. That is
    // what closes the first popover without a second click on the fill's sample.
    EXPECT_EQ(settings()->visiblePopover(), KesVisiblePopover_Stroke);
    EXPECT_FALSE(fill->isPopoverVisible());
    EXPECT_TRUE(stroke->isPopoverVisible());

    // A layer whose fill is off, selected while the fill's popover is the setting.
    fill->popoverButtonClicked();
    ASSERT_EQ(settings()->visiblePopover(), KesVisiblePopover_Fill);
    // Changes the selection and leaves the setting alone, so any closing seen here comes from the
    // hidden fill and not from a changed setting.
    select({1});
    EXPECT_FALSE(fill->isPopoverVisible()) << "no popover for a hidden fill";
    EXPECT_EQ(fill->checkBox()->state(), 0);
    EXPECT_EQ(settings()->visiblePopover(), KesVisiblePopover_Fill) << "the setting stays the document's";

    // One visible and one hidden fill: mixed, and the popover may open.
    select({0, 1});
    // The check box has three states here: 1 for on, 0 for off and -1 when the selected layers
    // disagree.
    EXPECT_EQ(fill->checkBox()->state(), -1);
    // No click happened since the popover closed. It comes back because the setting still names
    // the fill and at least one selected fill is visible.
    EXPECT_TRUE(fill->isPopoverVisible());

    // A scene has no stroke: selecting it removes the stroke box at once.
    stroke->popoverButtonClicked();
    ASSERT_TRUE(stroke->isPopoverVisible());
    selectScene();
    EXPECT_FALSE(stroke->isPopoverVisible()) << "a box leaving the inspector closes its popover";
}

TEST_F(KesInspectorStyleBoxesTest, TheFillBoxTitlesScenesAndTextWithoutACheckBox)
{
    struct Case {
        const char *name;
        // A function rather than a ready document, so that show runs inside the loop. Building all
        // three while the table is filled would leave the last one on display for every row.
        std::function<void()> select;
        bool checkBoxShown;
        const char *title;
    };
    const Case cases[] = {
        {"a rectangle", [this] { show(selectingLayers(model({scene("Home", {rect("Card")})}), {0})); }, true, "Fill"},
        {"a scene", [this] { show(selectingLayers(model({scene("Home", {rect("Card")})}), {})); selectScene(); }, false, "Background"},
        {"a Text layer", [this] { show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Text, "Words")})}), {0})); }, false, "Fill"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
        ASSERT_TRUE(fill);
        ASSERT_TRUE(inspectorShows("KesInspectorBox_Fill"));
        // isHidden reads the widget's own hide flag, so the result does not depend on whether the
        // surrounding window is on screen, as isVisible would.
        EXPECT_EQ(!fill->checkBox()->isHidden(), c.checkBoxShown);
        EXPECT_EQ(fill->sectionButton()->isHidden(), c.checkBoxShown) << "the plain title stands in for the check box";
        // The title is compared just for the rows that show the section button; the rectangle's
        // "Fill" in the table is not read.
        if (!c.checkBoxShown) {
            EXPECT_EQ(fill->sectionButton()->title(), QString::fromLatin1(c.title));
        }
    }
}

// Uses a bridge that records what the box sends, so commands can be checked by kind, order and
// payload. The context changes when the test sets a new one, not as a result of the commands.
TEST_F(KesInspectorStyleBoxesTest, EditorReportsLeaveAsCommandsOnlyWhileThePopoverIsOpen)
{
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingLayers(model({scene("Home", {rect("A"), rect("B")})}), {0, 1})));
    inspector->setContextBridge(bridge);
    inspector->update();
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    const KesLayerArray layers = fill->selectedLayers();
    // One fill per selected layer, in the order of the selection. The reports below pass this
    // whole array.
    const KesInspectorStyleArray fills = {layers[0]->fill(), layers[1]->fill()};
    fill->styleEditorDidChangeStyles(nullptr, fills);
    EXPECT_TRUE(bridge->sent.empty()) << "a report while the popover is closed sends nothing";

    // Keeps the model and swaps the settings for a copy that names the fill's popover. The update
    // that follows makes the box notice the setting and open, with no click involved.
    bridge->setContext(KesTestContext(bridge->currentContext()->model(),
                                      bridge->currentContext()->settings()->replacingVisiblePopover(KesVisiblePopover_Fill)));
    inspector->update();
    ASSERT_TRUE(fill->isPopoverVisible());
    fill->didUpdateSelectedGradientStop(2);
    fill->styleEditorDidChangeStyles(fill->editor().get(), fills);
    // The gradient stop report comes first and the fill report second, and the commands must keep
    // that order because the payload checks index into sent: entry 0 carries the number 2, entry 1
    // the array of two fills.
    ASSERT_EQ(bridge->commands(), (std::vector<long>{KesCommand_ChangeSelectedGradientStop, KesCommand_ApplyFill}));
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), 2);
    EXPECT_EQ(kes_cast<ns::Array>(bridge->sent[1].data)->count(), 2u);
    // The array has the right length for two layers but holds the same object twice, which breaks
    // the rule that reported fills are distinct objects.
    EXPECT_KES_ASSERTION(fill->styleEditorDidChangeStyles(nullptr, {fills[0], fills[0]}), "KesAreObjectsDistinct(fills)");

    // Preparing an open popover again is an internal error.
    EXPECT_KES_ASSERTION(fill->preparePopoverForOpening(), "!self.isPopoverVisible");

    // So is a popover box that names no editor: the abstract method fails with its class.
    const auto bare = KesInspectorBox::inspectorBoxWithNibName<KesTestBox_WithoutEditor>(QStringLiteral("KesTestBox_WithoutEditor"),
                                                                                         QStringLiteral("fill"), inspector.get());
    // Asking for the view first gives the box its button, so the failure tested next is the absent
    // editor class and not an absent button.
    bare->view();
    EXPECT_KES_ASSERTION(bare->preparePopoverForOpening(), "Abstract method editorClass in class KesTestBox_WithoutEditor");
    EXPECT_FALSE(bare->isPopoverVisible());
    EXPECT_FALSE(bare->popover()) << "no popover is made without an editor";
}

TEST_F(KesInspectorStyleBoxesTest, TheStrokeBoxReadsAndSetsThePlacement)
{
    struct Case {
        const char *name;
        std::vector<KesLayerPtr> layers;
        const char *title;
        bool multiple;
        bool enabled;
    };
    // Layers and strokes are changed by making copies: the stroke is copied with the new
    // placement, then the layer is copied with that stroke, and the copy is returned.
    const auto placed = [](KesLayerPtr layer, long placement) { return layer->replacingStroke(layer->stroke()->replacingPlacement(placement)); };
    const auto openPath = [](const char *name) {
        return KesLayer::layerForKind(KesLayerKind_Oval, QString::fromLatin1(name), {}, changes({{"isClosed", ns::num(false)}}));
    };
    // An open path counts as centre. Beside a rectangle with placement 1 it therefore gives
    // "Multiple", and the pop-up stays enabled for the rectangle's sake. With open paths alone
    // there is nothing to choose, so it shows "Center" and is disabled.
    const Case cases[] = {
        {"centre and inside", {placed(strokedRect("A", true), 0), placed(strokedRect("B", true), 1)}, "Multiple", true, true},
        {"an open path and a rectangle", {visibleStroke(openPath("Arc")), placed(strokedRect("B", true), 1)}, "Multiple", true, true},
        {"open paths alone", {visibleStroke(openPath("Arc")), visibleStroke(openPath("Arc2"))}, "Center", false, false},
        {"two outside", {placed(strokedRect("A", true), 2), placed(strokedRect("B", true), 2)}, "Outside", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selects indexes 0 and 1, so every row of the table must supply two layers.
        show(selectingLayers(model({scene("Home", c.layers)}), {0, 1}));
        const auto strokeBox = box<KesInspectorBox_Stroke>("KesInspectorBox_Stroke");
        ASSERT_TRUE(inspectorShows("KesInspectorBox_Stroke"));
        EXPECT_EQ(strokeBox->placementPopUp()->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(strokeBox->placementPopUp()->isMultiple(), c.multiple);
        EXPECT_EQ(strokeBox->placementPopUp()->isEnabled(), c.enabled);
    }
    show(selectingLayers(model({scene("Home", {strokedRect("A", true), strokedRect("B", true)})}), {0, 1}));
    const auto strokeBox = box<KesInspectorBox_Stroke>("KesInspectorBox_Stroke");
    // Placement 2 is the value the table shows as "Outside". One call must reach both selected
    // strokes, while 3 lies past the accepted values and trips the assertion below.
    strokeBox->positionChanged(2);
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ApplyStroke"));
    for (const KesLayerPtr &layer : strokeBox->selectedLayers()) EXPECT_EQ(layer->stroke()->placement(), 2);
    EXPECT_KES_ASSERTION(strokeBox->positionChanged(3), "placement: Unexpected enum KesStrokePlacement value of 3. ");
    // Hidden strokes: no stroke box.
    show(selectingLayers(model({scene("Home", {strokedRect("A", false)})}), {0}));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Stroke"));
    EXPECT_TRUE(inspectorShows("KesInspectorBox_StrokeHeader"));
}

TEST_F(KesInspectorStyleBoxesTest, AShadowEditorDragIsOneUndoStep)
{
    show(selectingLayers(model({scene("Home", {rect("A")})}), {0}));
    const auto shadow = box<KesInspectorBox_Shadow>("KesInspectorBox_Shadow");
    ASSERT_TRUE(shadow);
    shadow->popoverButtonClicked();
    ASSERT_TRUE(shadow->isPopoverVisible());
    // Counted after the popover is open, so an undo step recorded by opening it cannot be mistaken
    // for one from the drag.
    const std::size_t before = harness.undoTitles().size();
    TrackingEditor editor;
    // The tracking flag tells the box that a drag is still in progress. Reports sent while it is
    // set must not add undo steps; the first report after it is cleared adds one.
    editor.tracking = true;
    const auto first = KesShadow::shadowWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesVector2D{2, 2}, 4);
    const auto second = KesShadow::shadowWithColor(KesColor::colorWithRed(1, 0, 0, 1), KesVector2D{6, 6}, 4);
    shadow->styleEditorDidChangeStyles(&editor, {first});
    shadow->styleEditorDidChangeStyles(&editor, {second});
    EXPECT_EQ(harness.undoTitles().size(), before) << "the drag's steps only show the model";
    editor.tracking = false;
    // Repeats the shadow last shown. It must still be recorded although its values are the same as
    // in the previous report, because this is the report that ends the drag.
    shadow->styleEditorDidChangeStyles(&editor, {second});
    EXPECT_EQ(harness.undoTitles().size(), before + 1);
    const auto stored = kes_cast<KesShadow>(firstLayer()->outerShadow()->shadow());
    ASSERT_TRUE(stored);
    // 6 comes from the second shadow; 2 would mean that the first step of the drag had been
    // stored.
    EXPECT_DOUBLE_EQ(stored->offset().x, 6);
    EXPECT_DOUBLE_EQ(stored->blurRadius(), 4);
}

TEST_F(KesInspectorStyleBoxesTest, ADroppedImageBecomesEveryFillOrNothingWhenItCannotBeRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file closes when the lambda returns, which flushes the bytes to disk before the URL is
    // used. The open check is an EXPECT because ASSERT needs a function that returns void.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(255, 40, 43));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QUrl empty = write("empty.png", {});
    // The first 30 bytes keep the PNG signature (8) and the header chunk's length, type and data
    // (4 + 4 + 13 = 29), plus one checksum byte. The file starts like a real picture but cannot be
    // decoded.
    const QUrl damaged = write("damaged.png", png.left(30) + QByteArray(40, 'x'));
    const QUrl notes = write("notes.txt", "not a picture");
    const QUrl good = write("good.png", png);

    struct Case {
        const char *name;
        QList<QUrl> files;
        bool accepted;
        bool changes;
    };
    // Accepting the drag and changing the fills are separate answers. The empty and damaged files
    // are accepted on entry and fail at the drop, while the text file alone is turned away on
    // entry.
    const Case cases[] = {
        {"an empty picture", {empty}, true, false},
        {"a damaged picture", {damaged}, true, false},
        {"a text file beside a picture", {notes, good}, true, true},
        {"a text file alone", {notes}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each row keeps an image fill made by one case from reaching the next.
        // The second layer's hidden fill shows whether a drop alters visibility.
        show(selectingLayers(model({scene("Home", {rect("A"), hiddenFill(rect("B"))})}), {0, 1}));
        const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
        auto *view = dynamic_cast<KesInspectorBoxView_WithImageSampleButton *>(fill->view());
        ASSERT_TRUE(view);
        QMimeData data;
        data.setUrls(c.files);
        EXPECT_EQ(view->draggingEntered(&data, Qt::CopyAction) == Qt::CopyAction, c.accepted);
        EXPECT_EQ(fill->sampleButton()->isHighlighted(), c.accepted);
        view->draggingExited();
        EXPECT_FALSE(fill->sampleButton()->isHighlighted());
        const std::size_t steps = harness.undoTitles().size();
        // Must exist before the drop so that the message about an unreadable file is captured.
        KesLogCapture log;
        EXPECT_EQ(view->performDragOperation(&data), c.changes);
        EXPECT_EQ(harness.undoTitles().size(), steps + (c.changes ? 1 : 0));
        // Read after the drop, so that the loop looks at the layers as the drop left them.
        const KesLayerArray layers = fill->selectedLayers();
        for (const KesLayerPtr &layer : layers)
            EXPECT_EQ(layer->fill()->paint()->paintKind(), c.changes ? KesPaintKind_Image : KesPaintKind_Color) << layer->name().toStdString();
        if (c.changes) {
            EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Fill"));
            EXPECT_FALSE(layers[1]->fill()->isVisible()) << "a hidden fill stays hidden";
            EXPECT_EQ(kes_cast<KesPaintImage>(layers[0]->fill()->paint())->mode(), 3) << "a colour fill becomes aspect-fill";
        } else if (c.accepted) {
            // The log must name the file that failed. Taking the first file is enough, as the
            // accepted rows that change nothing list exactly one.
            EXPECT_TRUE(log.text().contains(c.files.front().toLocalFile())) << log.text().toStdString();
        }
    }
}

TEST_F(KesInspectorStyleBoxesTest, TIFFDataAndStrokeDropsAndAKeptFitMode)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QByteArray tiff = imageio::TIFFDataFromImage(cg::Image(picture), imageio::TIFFCompression::None, 0);
    ASSERT_FALSE(tiff.isEmpty());
    QMimeData data;
    // The data carries picture bytes and no file URLs, so this drop takes its image from the data
    // itself, unlike the file drops in the previous test.
    data.setData(QStringLiteral("image/tiff"), tiff);

    show(selectingLayers(model({scene("Home", {strokedRect("A", false), strokedRect("B", false)})}), {0, 1}));
    const auto stroke = box<KesInspectorBox_StrokeHeader>("KesInspectorBox_StrokeHeader");
    auto *view = dynamic_cast<KesInspectorBoxView_WithImageSampleButton *>(stroke->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->draggingEntered(&data, Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(view->draggingEntered(&data, Qt::MoveAction), Qt::IgnoreAction) << "the source must allow copying";
    ASSERT_TRUE(view->performDragOperation(&data));
    for (const KesLayerPtr &layer : stroke->selectedLayers()) {
        EXPECT_EQ(layer->stroke()->paint()->paintKind(), KesPaintKind_Image);
        // Both strokes start hidden here, whereas the earlier fill drop had one visible and one
        // hidden fill and left the hidden one off.
        EXPECT_TRUE(layer->stroke()->isVisible()) << "a drop on hidden strokes switches them on";
    }

    // An image fill keeps its fit mode.
    show(selectingLayers(model({scene("Home", {rect("A")})}), {0}));
    const auto fill = box<KesInspectorBox_Fill>("KesInspectorBox_Fill");
    auto *fillView = dynamic_cast<KesInspectorBoxView_WithImageSampleButton *>(fill->view());
    // The first drop turns the colour fill into an image fill, which gives the test a paint whose
    // mode can then be changed.
    ASSERT_TRUE(fillView->performDragOperation(&data));
    const KesFillPtr first = firstLayer()->fill();
    // Mode 1 is chosen because it differs from 3, the mode a colour fill gets from a drop. If the
    // second drop reset the mode, the final check would read 3.
    const auto fitted = first->replacingPaint(kes_cast<KesPaintImage>(first->paint())->replacingMode(1));
    harness.process(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(KesCommand_ApplyFill, ns::Array::arrayWithObjects({fitted}))));
    // Brings the box up to date with the fill just applied through the command, before the second
    // drop works from it.
    inspector->update();
    ASSERT_TRUE(fillView->performDragOperation(&data));
    EXPECT_EQ(kes_cast<KesPaintImage>(firstLayer()->fill()->paint())->mode(), 1);
}
