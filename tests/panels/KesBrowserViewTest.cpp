// The layer browser's outline offscreen: where a row's parts lie, what
// clicks, Shift-clicks, right clicks and keys do, and renaming in place,
// over a document that processes the commands the rows send.

#include "KesBeepCounter.h"
#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "KesTestRecordingBridge.h"
#include "KesTestWidgetApplication.h"

#include "commands/KesCommandClasses.h"
#include "editor/KesCommandRegistry.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "panels/KesBrowserPanelController.h"
#include "panels/KesBrowserEyeView.h"
#include "panels/KesBrowserTableCellView.h"
#include "panels/KesBrowserTextField.h"
#include "panels/KesBrowserView.h"
#include "panels/KesBrowserViewRowView.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesDragPasteboard.h"
#include "storage/KesPastePack.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using kes_test_document::group;
using kes_test_document::model;
using kes_test_document::rect;
using kes_test_document::scene;

namespace {

// Home, bottom-most first: a group of A and B, a group of C and D, then E;
// rows: Home, E, Group 2, D, C, Group, B, A.
KesModelPtr viewDocument()
{
    const KesModelPtr document =
        model({scene("Home", {group("Group", {rect("A"), rect("B")}), group("Group 2", {rect("C"), rect("D")}), rect("E")})});
    return KesModelNavigator::navigatorWithModel(document)->selectScenes(document->scenes());
}

class Keys final : public KesBrowserControllerDelegate {
public:
    void browserControllerWantsToForwardKeyDownEvent(KesBrowserController &, const KesPlatformEvent &event) override { forwarded << event.characters; }
    QStringList forwarded;
};

class KesBrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KesTestWidgetApplication();
        KesCommandRegistry::setApplicationClasses(KesCommandClasses());
        document = KesTestContextBridge::make(KesTestContext(viewDocument()));
        panel = std::make_unique<KesBrowserPanelController>();
        panel->view()->resize(240, 400);
        panel->view()->show();
        panel->controller().setDelegate(keys);
        panel->controller().setContextBridge(document);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->view()));
    }
    void TearDown() override
    {
        if (!panel) return;
        panel->controller().setContextBridge(nullptr);
        delete panel->view();
        panel.reset();
    }

    KesBrowserView &view() const { return *panel->browserView(); }
    long rowNamed(const char *name) const
    {
        for (long row = 0; row < view().numberOfRows(); ++row)
            if (view().itemAtRow(row)->name() == QString::fromUtf8(name)) return row;
        return -1;
    }
    QPoint middleOf(long row, double x = 60) const { return QPoint(int(x), int(view().rectOfRow(row).origin.y + 10)); }
    void click(long row, Qt::KeyboardModifiers modifiers = {}) { QTest::mouseClick(&view(), Qt::LeftButton, modifiers, middleOf(row)); }
    QStringList selectedNames() const
    {
        QStringList names;
        for (long row = 0; row < view().numberOfRows(); ++row)
            if (view().itemAtRow(row)->isSelected()) names << view().itemAtRow(row)->name();
        return names;
    }
    KesModelPtr currentModel() const { return document->current->model(); }
    QStringList homeLayers() const
    {
        QStringList names;
        for (const KesLayerPtr &layer : currentModel()->scenes().front()->rootLayer()->sublayers()) names << layer->name();
        return names;
    }

    std::shared_ptr<KesTestContextBridge> document;
    std::unique_ptr<KesBrowserPanelController> panel;
    std::shared_ptr<Keys> keys = std::make_shared<Keys>();
};

} // namespace

TEST_F(KesBrowserViewTest, RowsLayOutTheirTriangleNamePictureAndEye)
{
    ASSERT_EQ(view().numberOfRows(), 8);
    // The scene row has no triangle and no eye; a group has a triangle and no picture.
    EXPECT_TRUE(view().frameOfOutlineCellAtRow(0).isEmpty());
    EXPECT_TRUE(view().frameOfEyeAtRow(0).isEmpty());
    const long groupRow = rowNamed("Group"), shapeRow = rowNamed("E");
    EXPECT_FALSE(view().frameOfOutlineCellAtRow(groupRow).isEmpty());
    EXPECT_TRUE(view().frameOfOutlineCellAtRow(shapeRow).isEmpty());
    for (const long row : {groupRow, shapeRow}) {
        SCOPED_TRACE(row);
        const cg::Rect cell = view().frameOfCellAtRow(row), name = view().frameOfNameAtRow(row);
        const bool picture = row == shapeRow;
        EXPECT_EQ(name.origin.x - cell.origin.x, picture ? 27 : 7);
        EXPECT_EQ(view().frameOfThumbnailAtRow(row).isEmpty(), !picture);
        // The cell view: twice the outline's width from the row's indentation;
        // the name field its width less 28 (8 without a picture) and the eye's.
        const KesBrowserTableCellView *cellView = view().cellViewAtRow(row);
        ASSERT_NE(cellView, nullptr);
        EXPECT_EQ(cellView->geometry().x(), cell.origin.x);
        EXPECT_EQ(cellView->width(), 2 * view().width());
        const double eyeWidth = cellView->eyeView()->width();
        EXPECT_EQ(eyeWidth, KesBrowserTableCellView::eyeWidth);
        EXPECT_EQ(cellView->textFieldFrame().origin.x, picture ? 27 : 7);
        EXPECT_EQ(cellView->textFieldFrame().size.width, cellView->width() - (picture ? 28 : 8) - eyeWidth);
        EXPECT_EQ(name.size.width, cellView->width() - (picture ? 28 : 8) - eyeWidth);
        // The eye ends where the outline's visible part does.
        EXPECT_FALSE(cellView->eyeView()->isHidden());
        EXPECT_EQ(view().frameOfEyeAtRow(row).origin.x + eyeWidth, view().width() - view().verticalScrollerWidth());
        // The cell's own name field stands at that frame, showing the name, not editable;
        // while it is edited it is not shortened by the eye, and an abort gives the width back.
        KesBrowserTextField *field = cellView->textField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->parentWidget(), cellView);
        EXPECT_EQ(view().nameFieldAtRow(row), field);
        EXPECT_EQ(field->stringValue(), view().itemAtRow(row)->name());
        EXPECT_FALSE(field->isEditable());
        EXPECT_EQ(field->item(), view().itemAtRow(row));
        const QRect shown(picture ? 27 : 7, 0, cellView->width() - (picture ? 28 : 8) - int(eyeWidth), int(KesBrowserView::rowHeight));
        EXPECT_EQ(field->geometry(), shown);
        view().beginEditingRow(row);
        ASSERT_TRUE(field->isRenaming());
        EXPECT_TRUE(field->isEditable());
        EXPECT_EQ(cellView->textFieldFrame().size.width, cellView->width() - (picture ? 28 : 8));
        EXPECT_EQ(field->geometry(), shown.adjusted(0, 0, int(eyeWidth), 0));
        // A cell update while renaming keeps the wide frame and the typed text.
        field->fieldEditor()->setString(QStringLiteral("typed"));
        field->setStringValue(QStringLiteral("typed"));
        view().updateExistingRowOfItem(view().itemAtRow(row));
        EXPECT_EQ(field->geometry(), shown.adjusted(0, 0, int(eyeWidth), 0));
        EXPECT_EQ(field->stringValue(), QStringLiteral("typed"));
        field->abortEditing();
        EXPECT_FALSE(field->isEditable());
        EXPECT_EQ(field->width(), shown.width());
        EXPECT_EQ(cellView->textFieldFrame().size.width, cellView->width() - (picture ? 28 : 8) - eyeWidth);
        view().updateExistingRowOfItem(view().itemAtRow(row));
        EXPECT_EQ(field->geometry(), shown);
        EXPECT_EQ(field->stringValue(), view().itemAtRow(row)->name());
    }
    // The scene row's cell has no toggle.
    ASSERT_NE(view().cellViewAtRow(0), nullptr);
    EXPECT_TRUE(view().cellViewAtRow(0)->eyeView()->isHidden());
    // A child row is indented by one level.
    EXPECT_EQ(view().frameOfCellAtRow(rowNamed("A")).origin.x - view().frameOfCellAtRow(groupRow).origin.x, KesBrowserView::indentationPerLevel);
}

// The toggles end where the rows show, left of the scroll bar while the
// rows are taller than the view: it comes and goes with the view's height
// alone, the rows keeping their width.
TEST_F(KesBrowserViewTest, TheTogglesEndLeftOfTheScrollBarAsItComesAndGoes)
{
    struct Case {
        const char *name;
        int height;
        bool scrolls;
    };
    for (const Case &c : {Case{"shorter than the rows", 100, true}, Case{"as tall as before", 400, false}}) {
        SCOPED_TRACE(c.name);
        view().resize(view().width(), c.height);
        ASSERT_EQ(view().verticalScrollerWidth() > 0, c.scrolls);
        const long row = rowNamed("E");
        ASSERT_NE(view().cellViewAtRow(row), nullptr);
        EXPECT_EQ(view().frameOfEyeAtRow(row).origin.x + KesBrowserTableCellView::eyeWidth, view().width() - view().verticalScrollerWidth());
    }
}

// The window may keep the page a while after the panel's controller went:
// the outline lets go of the controller's items, so a repaint or a click
// reaches nothing freed.
TEST_F(KesBrowserViewTest, ThePageOutlivingItsControllerShowsNoRows)
{
    const QPointer<QWidget> page = panel->view();
    const QPointer<KesBrowserView> browser = &view();
    const QPoint eye = middleOf(rowNamed("E"), view().frameOfEyeAtRow(rowNamed("E")).origin.x + 10);
    panel->controller().setContextBridge(nullptr);
    panel.reset();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->numberOfRows(), 0);
    EXPECT_TRUE(browser->rowsWithViews().empty());
    EXPECT_FALSE(page->grab().isNull());
    QTest::mouseClick(browser, Qt::LeftButton, {}, eye);
    QTest::mouseDClick(browser, Qt::LeftButton, {}, eye);
    delete page;
}

// The rows in view only have row views, and the pictures are drawn at the view's backing scale.
TEST_F(KesBrowserViewTest, RowViewsStandForTheRowsInViewAndPicturesTakeTheViewsScale)
{
    EXPECT_EQ(view().rowsWithViews().size(), 8u);
    for (const long row : view().rowsWithViews()) {
        SCOPED_TRACE(row);
        const auto *rowView = dynamic_cast<const KesBrowserViewRowView *>(view().rowViewAtRow(row, false));
        ASSERT_NE(rowView, nullptr);
        EXPECT_EQ(rowView->item(), view().itemAtRow(row));
        EXPECT_EQ(rowView->geometry().y(), row * KesBrowserView::rowHeight);
    }
    EXPECT_EQ(panel->controller().thumbnailCache().scale(), view().devicePixelRatioF());
    const ns::ImagePtr picture = panel->controller().thumbnailForItem(view().itemAtRow(rowNamed("E")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CGImageForScale(4)->width(), std::size_t(16 * view().devicePixelRatioF()));
}

TEST_F(KesBrowserViewTest, ClicksSelectRowsOfOneParentAndBelowTheRowsTheScene)
{
    EXPECT_EQ(selectedNames(), QStringList{"Home"});
    click(rowNamed("A"));
    EXPECT_EQ(selectedNames(), QStringList{"A"});
    click(rowNamed("B"), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"B", "A"}));
    // Shift-clicking into the other group keeps only the rows of the group clicked last.
    click(rowNamed("D"), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"D", "C"}));
    // Below the last row: the scene.
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(60, 390));
    EXPECT_EQ(selectedNames(), QStringList{"Home"});
    EXPECT_EQ(view().selectedRowIndexes(), std::vector<long>{0});
}

TEST_F(KesBrowserViewTest, ARightClickKeepsASelectedRowsSelectionAndSelectsAnUnselectedRowAlone)
{
    click(rowNamed("C"));
    click(rowNamed("D"), Qt::ShiftModifier);
    ASSERT_EQ(selectedNames(), (QStringList{"D", "C"}));
    // From here the commands are recorded, not processed, so each right click's own requests show.
    auto recording = std::make_shared<KesTestRecordingBridge>(std::dynamic_pointer_cast<const KesContext>(document->context()));
    panel->controller().setContextBridge(recording);
    ASSERT_EQ(selectedNames(), (QStringList{"D", "C"}));

    struct Case {
        const char *name;
        QPoint point;
        std::vector<long> commands;
        QStringList selectedLayers; // of the selection command, when one is sent
    };
    const Case cases[] = {
        {"on a selected row: the menu for the selection as it is", middleOf(rowNamed("D")), {KesCommand_ShowContextualMenuForSceneEditorSelection}, {}},
        {"on an unselected row: that row alone (and the hover of a selected row under the pointer), then the menu", middleOf(rowNamed("E")),
         {KesCommand_SelectLayers, KesCommand_HoverWithCommand, KesCommand_ShowContextualMenuForSceneEditorSelection}, {"E"}},
        {"below the last row: nothing", QPoint(60, 390), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recording->sent.clear();
        QTest::mouseClick(&view(), Qt::RightButton, {}, c.point);
        EXPECT_EQ(recording->commands(), c.commands);
        if (c.selectedLayers.isEmpty() || recording->sent.empty()) continue;
        const auto data = kes_cast<ns::Dictionary>(recording->sent.front().data);
        ASSERT_TRUE(data);
        const auto layers = kes_cast<ns::Set>(data->objectForKey(QStringLiteral("selectedLayers")));
        ASSERT_TRUE(layers);
        QStringList names;
        for (const KesObjectPtr &layer : layers->allObjects()) names << kes_cast<KesLayer>(layer)->name();
        EXPECT_EQ(names, c.selectedLayers);
    }
    // The row is selected in the view; its item follows once the canvas answers.
    EXPECT_EQ(view().selectedRowIndexes(), std::vector<long>{rowNamed("E")});
    panel->controller().setContextBridge(nullptr);
}

TEST_F(KesBrowserViewTest, KeysDeleteRenameOrGoOnToTheCanvas)
{
    click(rowNamed("E"));
    view().setFocus();
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList forwarded;
    };
    for (const Case &c : {Case{"an arrow", Qt::Key_Left, {}, {QString(QChar(0xF702))}}, Case{"a letter", Qt::Key_V, {}, {"v"}},
                          Case{"the space bar", Qt::Key_Space, {}, {" "}}, Case{"with Ctrl: the outline's", Qt::Key_A, Qt::ControlModifier, {}}}) {
        SCOPED_TRACE(c.name);
        keys->forwarded.clear();
        QTest::keyClick(&view(), c.key, c.modifiers);
        EXPECT_EQ(keys->forwarded, c.forwarded);
    }
    keys->forwarded.clear();
    QTest::keyClick(&view(), Qt::Key_Delete);
    EXPECT_EQ(homeLayers(), (QStringList{"Group", "Group 2"}));
    EXPECT_TRUE(keys->forwarded.isEmpty());

    // Return renames the selected row in place.
    click(rowNamed("Group 2"));
    KesBrowserTextField *field = view().nameFieldAtRow(rowNamed("Group 2"));
    ASSERT_NE(field, nullptr);
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_TRUE(field->isRenaming());
    QTest::keyClick(field->fieldEditor(), Qt::Key_Escape);
    EXPECT_FALSE(field->isRenaming());
    EXPECT_EQ(homeLayers(), (QStringList{"Group", "Group 2"}));
}

TEST_F(KesBrowserViewTest, RenamingInPlaceTakesTheNextFreeNameAndSaysSo)
{
    struct Case {
        const char *name;
        const char *typed;
        const char *expected;
        bool toolTip;
    };
    for (const Case &c : {Case{"a free name", "Card", "Card", false}, Case{"a sibling's name", "Group", "Group 3", true},
                          Case{"the same name", "E", "E", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::size_t published = document->published.size();
        const QPointer<KesBrowserTextField> field = view().nameFieldAtRow(rowNamed("E"));
        ASSERT_NE(field, nullptr);
        QTest::mouseDClick(&view(), Qt::LeftButton, {}, middleOf(rowNamed("E")));
        ASSERT_TRUE(field->isRenaming());
        KesTextFieldEditor *editor = field->fieldEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(homeLayers().back(), QString::fromUtf8(c.expected));
        if (std::string(c.name) == "the same name") {
            EXPECT_EQ(document->published.size(), published) << "an unchanged name sent a rename";
        }
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isRenaming());
        EXPECT_EQ(field->stringValue(), homeLayers().back()) << "the row shows the stored name";
        EXPECT_EQ(field->shownToolTip(),
                  c.toolTip ? KesBrowserTextField::notAvailableMessage(QString::fromUtf8(c.typed)) : QString());
    }
    EXPECT_EQ(KesBrowserTextField::notAvailableMessage(QStringLiteral("Group")),
              QStringLiteral("The name \"Group\" is not available. Renamed to next available name"));
}

// A change from elsewhere (another view of the document) collapses D's group
// while D is renamed: D's row, with the rename under way, now shows Group.
// However the rename ends, the row then shows Group and renames Group next.
TEST_F(KesBrowserViewTest, ARenameWhoseRowWentToAnotherItemLeavesTheRowToThatItem)
{
    for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(end == Qt::Key_Escape ? "Escape" : "Return");
        TearDown();
        SetUp();
        const long row = rowNamed("D");
        const QPointer<KesBrowserTextField> field = view().nameFieldAtRow(row);
        ASSERT_NE(field, nullptr);
        QTest::mouseDClick(&view(), Qt::LeftButton, {}, middleOf(row));
        ASSERT_TRUE(field->isRenaming());
        QTest::keyClick(field->fieldEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field->fieldEditor(), QStringLiteral("Card"));

        view().collapseItem(view().itemAtRow(rowNamed("Group 2")));
        ASSERT_EQ(view().itemAtRow(row)->name(), QStringLiteral("Group"));
        ASSERT_EQ(view().nameFieldAtRow(row), field) << "the row keeps its view, and the rename its editor";
        ASSERT_TRUE(field->isRenaming());

        QTest::keyClick(field->fieldEditor(), end);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->isRenaming());
        EXPECT_EQ(field->stringValue(), QStringLiteral("Group"));
        EXPECT_EQ(field->item(), view().itemAtRow(row)) << "the row's field renames the row's item next";
    }
}

// A change from elsewhere (the Edit menu, another view of the document)
// deletes the layer being renamed, and a later change lets go of its row's
// item: the rename holds that item to its end, renames nothing, and leaves
// the row to the item it shows now.
TEST_F(KesBrowserViewTest, ARenameWhoseLayerWasDeletedMeanwhileRenamesNothing)
{
    const long row = rowNamed("E");
    const QPointer<KesBrowserTextField> field = view().nameFieldAtRow(row);
    ASSERT_NE(field, nullptr);
    click(row);
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, middleOf(row));
    ASSERT_TRUE(field->isRenaming());
    QTest::keyClick(field->fieldEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field->fieldEditor(), QStringLiteral("Card"));

    panel->controller().deleteSelection();
    ASSERT_EQ(homeLayers(), (QStringList{"Group", "Group 2"}));
    document->setContext(document->current);
    ASSERT_EQ(view().nameFieldAtRow(row), field);
    ASSERT_TRUE(field->isRenaming());

    QTest::keyClick(field->fieldEditor(), Qt::Key_Return);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isRenaming());
    EXPECT_EQ(homeLayers(), (QStringList{"Group", "Group 2"})) << "nothing was renamed";
    EXPECT_EQ(field->item(), view().itemAtRow(row));
    EXPECT_EQ(field->stringValue(), view().itemAtRow(row)->name());
    EXPECT_TRUE(field->shownToolTip().isEmpty());
}

TEST_F(KesBrowserViewTest, TheTransitionModeBeepsAtRenamingAndDeleting)
{
    KesBeepCounter beeps;
    document->setContext(KesTestContextOf(document->current).replacingSettings(KesTestSettings()->replacingUIMode(KesUIMode_Transition)));
    click(rowNamed("E"));
    QTest::mouseDClick(&view(), Qt::LeftButton, {}, middleOf(rowNamed("E")));
    ASSERT_NE(view().nameFieldAtRow(rowNamed("E")), nullptr);
    EXPECT_FALSE(view().nameFieldAtRow(rowNamed("E"))->isRenaming());
    QTest::keyClick(&view(), Qt::Key_Delete);
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(homeLayers(), (QStringList{"Group", "Group 2", "E"}));
}

TEST_F(KesBrowserViewTest, TheEyeHidesAndAltMakesItAPadlock)
{
    const long row = rowNamed("E");
    const QPoint eye = middleOf(row, view().frameOfEyeAtRow(row).origin.x + 10);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, eye);
    EXPECT_FALSE(currentModel()->scenes().front()->layerWithName("E")->isVisible());
    QTest::mouseClick(&view(), Qt::LeftButton, {}, eye);
    EXPECT_TRUE(currentModel()->scenes().front()->layerWithName("E")->isVisible());
    QTest::keyPress(&view(), Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(view().isOptionPressed());
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::AltModifier, eye);
    QTest::keyRelease(&view(), Qt::Key_Alt);
    EXPECT_TRUE(currentModel()->scenes().front()->layerWithName("E")->isLocked());
    EXPECT_TRUE(currentModel()->scenes().front()->layerWithName("E")->isVisible());
}

// Rows dragged over the platform's drag and drop from another browser land
// as a copy (no indicator); a drag carrying neither pack is refused.
TEST_F(KesBrowserViewTest, TheDropIndicatorFadesInWhereItBelongsSlidesAndFadesOut)
{
    const ca::LayerRef &indicator = view().dropIndicatorLayer();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->frame(), cg::Rect(0, 0, 100, 100));
    EXPECT_EQ(indicator->borderWidth(), 2);
    EXPECT_EQ(indicator->opacity(), 0);
    ASSERT_FALSE(indicator->isHidden());

    // E pressed and dragged over the rows, its button held: a move.
    click(rowNamed("E"));
    QTest::mousePress(&view(), Qt::LeftButton, {}, middleOf(rowNamed("E")));
    const auto dragTo = [&](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, view().mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&view(), &move);
    };
    dragTo(middleOf(rowNamed("C")) + QPoint(0, -8));
    ASSERT_TRUE(view().dropIndicatorFrame().has_value());
    const cg::Rect first = *view().dropIndicatorFrame();
    // Out of sight, it moved at once and fades in there over 0.1 s.
    EXPECT_EQ(indicator->frame(), first);
    EXPECT_EQ(indicator->opacity(), 1);
    const ca::Animation *fade = indicator->animationForKey(QStringLiteral("opacity"));
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration, 0.1);
    EXPECT_EQ(indicator->animationForKey(QStringLiteral("position")), nullptr) << "no slide from where it was hidden";

    // Once visible it slides to the next place.
    QTest::qWait(150);
    EXPECT_EQ(indicator->presentationOpacity(), 1);
    dragTo(middleOf(rowNamed("A")) + QPoint(0, -8));
    ASSERT_TRUE(view().dropIndicatorFrame().has_value());
    EXPECT_NE(*view().dropIndicatorFrame(), first);
    EXPECT_EQ(indicator->frame(), *view().dropIndicatorFrame());
    const ca::Animation *slide = indicator->animationForKey(QStringLiteral("position"));
    ASSERT_NE(slide, nullptr);
    EXPECT_DOUBLE_EQ(slide->duration, 0.1);

    // The drop ends the drag, and the indicator fades out.
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, middleOf(rowNamed("A")) + QPoint(0, -8));
    EXPECT_FALSE(view().dropIndicatorFrame().has_value());
    EXPECT_EQ(indicator->opacity(), 0);
    ASSERT_NE(indicator->animationForKey(QStringLiteral("opacity")), nullptr);
    QTest::qWait(150);
    EXPECT_EQ(indicator->presentationOpacity(), 0);
}

TEST_F(KesBrowserViewTest, PlatformDropsFromAnotherBrowserCopyAndForeignDataIsRefused)
{
    const KesModelPtr otherModel = model({scene("Away", {rect("X")})});
    const auto otherDocument = KesTestContextBridge::make(KesTestContext(KesModelNavigator::navigatorWithModel(otherModel)->selectScenes(otherModel->scenes())));
    KesBrowserPanelController other;
    other.view()->resize(240, 200);
    other.controller().setContextBridge(otherDocument);
    KesBrowserView &source = *other.browserView();
    long xRow = -1;
    for (long row = 0; row < source.numberOfRows(); ++row)
        if (source.itemAtRow(row)->name() == QStringLiteral("X")) xRow = row;
    ASSERT_GE(xRow, 0);
    source.selectRows({xRow});
    other.controller().selectItems({source.itemAtRow(xRow)});
    const std::shared_ptr<KesDragPasteboard> pasteboard = KesDragPasteboard::draggingPasteboardWithSource(&source);
    ASSERT_TRUE(other.controller().writeItemsToPasteboard({source.itemAtRow(xRow)}, *pasteboard));
    const KesModelPtr sourceBefore = otherDocument->current->model();

    struct Case {
        const char *name;
        std::function<QMimeData *()> data;
        bool accepted;
        QStringList home; // bottom-most first afterwards
    };
    const Case cases[] = {
        {"another browser's layer, above E", [&] { return pasteboard->makeMimeData(); }, true, {"Group", "Group 2", "E", "X"}},
        {"data with neither pack", [] {
             auto *foreign = new QMimeData;
             foreign->setData(KesPasteboard::formatForType(KesPastePack_Layers::serializedUTI()), QByteArray("not a pack"));
             foreign->setText(QStringLiteral("X"));
             return foreign;
         },
         false, {"Group", "Group 2", "E"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::unique_ptr<QMimeData> data(c.data());
        // Between the scene row and E: the top of the scene's layers.
        const QPointF at(60, view().rectOfRow(rowNamed("E")).origin.y + 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        }
        // A copy shows no indicator; a refusal neither.
        EXPECT_FALSE(view().dropIndicatorFrame().has_value());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        EXPECT_EQ(homeLayers(), c.home);
        EXPECT_EQ(otherDocument->current->model(), sourceBefore) << "the source document changed";
        TearDown();
    }
    SetUp();
    other.controller().setContextBridge(nullptr);
    delete other.view();
}
