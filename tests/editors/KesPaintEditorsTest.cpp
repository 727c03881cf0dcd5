// The paint kind buttons, the paint editor and the fill and stroke editors
// over it: the buttons' tool tip, dimming, keys and hover; what the editor
// shows for each kind and in the transition editor's mode; the reports of
// kind changes, content edits and fit modes; the fills' and strokes' lists.
#include "editors/KesColorEditorController.h"
#include "editors/KesFillEditorController.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesLastEditedColorSource.h"
#include "editors/KesPaintEditorController.h"
#include "editors/KesPaintKindButton.h"
#include "editors/KesStrokeEditorController.h"
#include "editors/KesVideoEditorController.h"

#include "controls/buttons/KesPopUpButton.h"
#include "controls/containers/KesContainerView.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesContext.h"
#include "model/KesModelSettings.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include "../controls/KesControlsEventScript.h"
#include "KesBeepCounter.h"
#include "KesEditorsTestSupport.h"
#include "KesTestSupport.h"

#include <QtGui/QImage>
#include <QtGui/QShowEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>
#include <gtest/gtest.h>

namespace {

// Attribute prefix of the colour, image, video and gradient paints built below, and of the fills.
// The fill test expects the fill editor's paint editor to use the same prefix, while the stroke
// test expects stroke_.
const QString kesFill = QStringLiteral("fill_");

// A paint of kind 0: nothing visible, no content editor.
class KesNothingPaint final : public KesPaint {
public:
    KesNothingPaint() : KesPaint(QStringLiteral("fill_")) {}
    KesPaintKind paintKind() const override { return KesPaintKind_None; }
    // Null content together with kind None is what the first row of the kinds table feeds to the
    // editor: no button on, no content view and no settings view.
    KesValueProviderPtr content() const override { return nullptr; }
    // Replacing the content, cloning and duplicating all hand back this same object, so a caller
    // cannot tell the result from the original by its pointer. The new content is dropped, and
    // duplicateWithAttributePrefix likewise ignores the prefix it is given.
    KesPaintPtr replacingContent(const KesValueProviderPtr &) const override { return selfPaint(); }
    KesPaintPtr clone() const override { return selfPaint(); }
    KesObjectPtr duplicate() const override { return self(); }

protected:
    KesPaintPtr duplicateWithAttributePrefix(const QString &) const override { return selfPaint(); }
};

// One object stands in for the delegates of all three editors. Each callback appends what it was
// given, so the size of a vector counts the reports and back() is the latest one. Tests that need
// a fresh count clear the vector first.
struct KesPaintRecorder final : KesPaintEditorDelegate, KesFillEditorDelegate, KesStrokeEditorDelegate {
    void paintEditorDidUpdatePaints(KesPaintEditorController &, const std::vector<KesPaintPtr> &p) override { paints.push_back(p); }
    void fillEditorDidChangeFills(KesFillEditorController &, const std::vector<KesFillPtr> &f) override { fills.push_back(f); }
    void strokeEditorDidChangeStrokes(KesStrokeEditorController &editor, const std::vector<KesStrokePtr> &s) override
    {
        strokes.push_back(s);
        // Tracking is sampled inside the callback because it describes the moment of the report;
        // read after a drag it would show just the final state. Entry i belongs to the stroke list
        // at index i of strokes.
        strokeTracking.push_back(editor.isTracking());
    }
    void didUpdateSelectedGradientStop(std::size_t index) override { stops.push_back(index); }
    std::vector<std::vector<KesPaintPtr>> paints;
    std::vector<std::vector<KesFillPtr>> fills;
    std::vector<std::vector<KesStrokePtr>> strokes;
    std::vector<bool> strokeTracking;
    std::vector<std::size_t> stops;
};

KesContextPtr kesTransitionContext()
{
    // Swaps the UI mode and keeps the other settings of the empty context, so a check made with
    // this context differs in the mode alone from one made with the fixture's context.
    const KesContextPtr empty = KesContext::emptyContext();
    return empty->replacingSettings(empty->settings()->replacingUIMode(KesUIMode_Transition));
}

KesPaintPtr kesColorPaint(const KesColorPtr &color) { return KesPaintColor::paintColorWithColor(color, kesFill); }

// How much a picture differs from its top-left pixel, over all pixels.
double kesInk(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel serves as the background, so the picture needs at least one pixel and
    // nothing may be drawn in that corner.
    const QRgb background = image.pixel(0, 0);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Sums the red, green and blue distances and ignores alpha. The sum scales with
            // opacity: over a background of 200, a channel drawn as 100 differs by 100, and at 0.3
            // opacity it becomes 170 and differs by 30. Dividing two sums therefore gives the
            // opacity back.
            ink += std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) + std::abs(qBlue(p) - qBlue(background));
        }
    return ink;
}

class KesPaintEditorsTest : public KesControlsEventTest {
protected:
    KesStandInLayouts layouts;
    // Fresh for each test, so report counts start at zero. The fixture's pointer keeps the
    // recorder alive for the whole test body, whatever kind of pointer an editor keeps.
    std::shared_ptr<KesPaintRecorder> recorder = std::make_shared<KesPaintRecorder>();
    KesContextPtr context = KesContext::emptyContext();
};

} // namespace

TEST_F(KesPaintEditorsTest, AKindButtonExplainsDimsWalksAndHovers)
{
    QWidget window;
    window.resize(300, 60);
    std::array<KesPaintKindButton *, 3> row{};
    for (int i = 0; i < 3; ++i) {
        row[std::size_t(i)] = new KesPaintKindButton(&window);
        // Index 0, 1 and 2 give the first three paint classes; the buttons sit 40 apart, at x 8,
        // 48 and 88.
        row[std::size_t(i)]->setPaintClass(KesPaintClass(i));
        row[std::size_t(i)]->move(8 + 40 * i, 8);
    }
    // Links are set in both directions by hand. The first button gets no left sibling and the last
    // no right one, which is what makes the walks off the ends beep further down.
    row[0]->setRightSibling(row[1]);
    row[1]->setLeftSibling(row[0]);
    row[1]->setRightSibling(row[2]);
    row[2]->setLeftSibling(row[1]);
    const auto clicks = std::make_shared<KesRecordingTarget>();
    for (KesPaintKindButton *button : row) {
        button->setAction(QStringLiteral("kindButtonDidChange:"));
        button->setTarget(clicks);
    }
    window.show();

    // The tracking area: entered and exited, moved, always active.
    ASSERT_FALSE(row[0]->trackingAreas().empty());
    // 0x83 is 0x01 + 0x02 + 0x80, one bit for each of the three options. Comparing the whole value
    // also fails the test if a further option is added.
    EXPECT_EQ(row[0]->trackingAreas().back().options, 0x83u);

    // Only the button that is on takes the focus; the arrows walk and beep at the ends.
    row[1]->setState(1);
    EXPECT_EQ(row[1]->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(row[0]->focusPolicy(), Qt::NoFocus);
    // Made before the first walk, so it hears all four moves. The expected total of 2 thus also
    // shows that the two moves that reach a sibling are silent.
    KesBeepCounter beeps;
    row[1]->moveLeft();
    ASSERT_EQ(clicks->senders.size(), 1u);
    // The action comes from the neighbour that was walked to, not from the button that got the
    // key.
    EXPECT_EQ(clicks->senders.back(), row[0]);
    row[1]->moveRight();
    EXPECT_EQ(clicks->senders.back(), row[2]);
    // These two walks leave the row. They beep and send no action, so the sender count stays at
    // the 2 from the walks before.
    row[0]->moveLeft();
    row[2]->moveRight();
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(clicks->senders.size(), 2u);

    // Leaving a button that is on keeps its hover look; one that is off loses it.
    const KesPlatformEvent none;
    for (KesPaintKindButton *button : {row[1], row[2]}) {
        // No enter or exit event is sent here. updateTrackingAreas works out the hover from where
        // the pointer is when it runs, so the location has to be set before each call.
        input->setPointerLocation(button->convertPointToScreen(cg::Point(10, 10)));
        button->updateTrackingAreas();
        EXPECT_TRUE(button->isMouseOver());
        input->setPointerLocation(cg::Point(-500, -500));
        button->updateTrackingAreas();
    }
    EXPECT_TRUE(row[1]->isMouseOver());
    EXPECT_FALSE(row[2]->isMouseOver());
    // The pointer is still far away from the row. The state change clears the look by itself,
    // without another updateTrackingAreas call.
    row[1]->setState(0);
    EXPECT_FALSE(row[1]->isMouseOver()) << "turning it off clears the hover look";

    // Disabled: drawn at 0.3 unless on, and a click explains why.
    row[2]->setState(0);
    // Both pictures are taken with the button off, so the enabled flag is the one thing that
    // differs between them.
    const double enabledInk = kesInk(row[2]->grab().toImage());
    row[2]->setEnabled(false);
    const double disabledInk = kesInk(row[2]->grab().toImage());
    // Stops the test on a blank picture, which would otherwise make the ratio below a division by
    // zero.
    ASSERT_GT(enabledInk, 0);
    EXPECT_NEAR(disabledInk / enabledInk, 0.3, 0.1);
    row[2]->setState(1);
    // C++ does not fix which side of the division runs first. The lambda enables the button for
    // its picture and disables it again before it returns, so the left side grabs a disabled
    // button in either order. The button is also left disabled for the press that follows.
    EXPECT_NEAR(kesInk(row[2]->grab().toImage()) / kesInk([&] {
                    row[2]->setEnabled(true);
                    QImage on = row[2]->grab().toImage();
                    row[2]->setEnabled(false);
                    return on;
                }()),
                1, 0.05);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), row[2]->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the tool tip can be read on the next line
    // without running the event loop.
    QApplication::sendEvent(row[2], &press);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Cannot be changed while editing transition."));
    EXPECT_KES_ASSERTION(row[0]->setPaintClassName(QStringLiteral("KesPaint")), "Unsupported KesPaint class: KesPaint");
}

TEST_F(KesPaintEditorsTest, TheEditorShowsTheVisiblePaintsKind)
{
    const auto editor = KesPaintEditorController::make();
    editor->setDelegate(recorder);
    const struct {
        const char *name;
        KesPaintPtr paint;
        long buttonOn; // -1: none
        // A function rather than a stored widget, so the expected view is asked for after
        // setPaints has run for that row.
        QWidget *(*content)(KesPaintEditorController &);
        bool settings;
    } cases[] = {
        {"kind 0: nothing", std::make_shared<KesNothingPaint>(), -1, [](KesPaintEditorController &) -> QWidget * { return nullptr; }, false},
        {"colour", kesColorPaint(KesColor::red()), KesPaintClass_Color,
         [](KesPaintEditorController &e) -> QWidget * { return e.colorEditor()->view(); }, false},
        {"image", KesPaintImage::defaultPaintWithAttributePrefix(kesFill)->replacingContent(KesImage::zero()), KesPaintClass_Image,
         [](KesPaintEditorController &e) -> QWidget * { return e.imageEditor()->view(); }, true},
        {"video", KesPaintVideo::defaultPaintWithAttributePrefix(kesFill), KesPaintClass_Video,
         [](KesPaintEditorController &e) -> QWidget * { return e.videoEditor()->view(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same editor goes through all rows, so each row also checks that the one before
        // leaves nothing behind: on the image row, for example, the colour button must have gone
        // back to 0 and the colour editor's view must be replaced.
        editor->setPaints({c.paint}, context);
        for (const QPointer<KesPaintKindButton> &button : editor->buttons()) {
            // Paint classes double as indices into buttons(). With -1 no button matches, so each
            // one is expected to be off.
            EXPECT_EQ(button->state(), long(button->paintClass()) == c.buttonOn ? 1 : 0) << button->paintClassName().toStdString();
            EXPECT_TRUE(button->isEnabled());
        }
        EXPECT_EQ(editor->contentContainer()->embeddedView(), c.content(*editor));
        EXPECT_EQ(editor->settingsContainer()->embeddedView() != nullptr, c.settings);
    }
    // Without the gradient editor installed, a gradient shows no content editor (the layouts have a stand-in here).
    editor->setPaints({KesPaintGradientAxial::defaultPaintWithAttributePrefix(kesFill)}, context);
    EXPECT_EQ(editor->buttons()[KesPaintClass_GradientAxial]->state(), 1);

    // The fit-mode items carry 2, 3, 1, 0, and the pop-up shows the paint's mode.
    for (KesPopUpButton *popup : {editor->imageModePopup(), editor->videoModePopup()}) {
        std::vector<long> tags;
        // The tag is the fit mode's own value and differs from the item's position: the item at
        // position 1 carries 3. Code that picks a mode by position has to keep to this order.
        for (QAction *item : popup->menu()->actions()) tags.push_back(KesMenuItemTag(*item));
        EXPECT_EQ(tags, (std::vector<long>{2, 3, 1, 0}));
    }
    const KesPaintPtr stretched = std::static_pointer_cast<const KesPaintImage>(KesPaintImage::defaultPaintWithAttributePrefix(kesFill))
                                      ->replacingMode(KesPaintFitMode_Stretch);
    editor->setPaints({stretched}, context);
    EXPECT_EQ(editor->imageModePopup()->selectedTag(), KesPaintFitMode_Stretch);

    // In the transition editor's mode the six buttons are disabled, the content editor stays.
    editor->setPaints({kesColorPaint(KesColor::red())}, kesTransitionContext());
    for (const QPointer<KesPaintKindButton> &button : editor->buttons()) EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(editor->contentContainer()->embeddedView(), editor->colorEditor()->view());
    EXPECT_TRUE(editor->colorEditor()->view()->isEnabled());
}

TEST_F(KesPaintEditorsTest, TheEditorReportsWholeLists)
{
    const auto editor = KesPaintEditorController::make();
    editor->setDelegate(recorder);
    // (An animated colour staying animated is the conversion's: editors/core.)
    const KesPaintPtr colourPaint = kesColorPaint(KesColor::red());
    const KesPaintPtr image = KesPaintImage::defaultPaintWithAttributePrefix(kesFill);
    // A mixed list with the colour first, so the checks below show that an edit reaches the paints
    // of another kind too.
    editor->setPaints({colourPaint, image}, context);

    // A content edit from the colour editor: both become colour paints of the new colour.
    editor->colorEditor()->colorPickerControllerDidPickColor(*editor->colorEditor()->colorPicker(), KesColor::green());
    ASSERT_EQ(recorder->paints.size(), 1u);
    ASSERT_EQ(recorder->paints[0].size(), 2u);
    for (const KesPaintPtr &p : recorder->paints[0]) {
        ASSERT_TRUE(std::dynamic_pointer_cast<const KesPaintColor>(p));
        // Content is a value provider, so it is resolved in a context first and then compared by
        // value, not by pointer.
        EXPECT_TRUE(p->content()->valueInContext(context.get())->isEqualForAnimationTo(KesColor::green().get()));
    }
    EXPECT_EQ(editor->paints()[0].get(), colourPaint.get()) << "a report changes nothing shown";

    // A kind button: every paint converted; the image mode: every paint an image of that mode.
    editor->kindButtonDidChange(editor->buttons()[KesPaintClass_GradientRadial]);
    for (const KesPaintPtr &p : recorder->paints.back()) EXPECT_TRUE(std::dynamic_pointer_cast<const KesPaintGradientRadial>(p));
    // Position 1 carries tag 3, the aspect fill mode. The colour paint, which has no fit mode of
    // its own, is reported as an image too.
    editor->imageModePopup()->menu()->actions()[1]->trigger();
    for (const KesPaintPtr &p : recorder->paints.back())
        EXPECT_EQ(std::dynamic_pointer_cast<const KesPaintImage>(p)->mode(), KesPaintFitMode_AspectFill);
    // The list holds a colour and an image, so there is no video paint to take the mode, and the
    // editor treats the call as a programming error.
    EXPECT_KES_ASSERTION(editor->videoModePopupChanged(KesPaintFitMode_Center), "desiredVideoPaint != nil");

    // A stop selection is passed on unchanged.
    editor->didUpdateSelectedGradientStop(3);
    EXPECT_EQ(recorder->stops, std::vector<std::size_t>{3});

    const auto unset = KesPaintEditorController::make();
    QShowEvent show;
    // Paints have to be set before the view is shown; an editor without them asserts on its first
    // show event.
    EXPECT_KES_ASSERTION(QApplication::sendEvent(unset->view(), &show), "self.paints.count > 0");
}

TEST_F(KesPaintEditorsTest, FillsTakeTheNewPaintsAndKeepTheirVisibility)
{
    const auto editor = KesFillEditorController::make();
    editor->setDelegate(recorder);
    const KesFillPtr colour = KesFill::fillWithPaint(kesColorPaint(KesColor::red()), true, kesFill);
    // The second argument is the visibility. The two fills differ in it, so a result that took one
    // fill's flag for both would fail below.
    const KesFillPtr image = KesFill::fillWithPaint(KesPaintImage::defaultPaintWithAttributePrefix(kesFill), false, kesFill);
    editor->setFills({colour, image}, context);
    EXPECT_EQ(editor->paintEditor()->attributePrefix(), kesFill);
    EXPECT_GT(editor->animatedView()->desiredSize().height, 0);

    // The click travels through two editors: the paint editor reports converted paints, and the
    // fill editor puts each one into the fill at the same index and reports the fills. Order and
    // length of the list must therefore survive the conversion.
    editor->paintEditor()->kindButtonDidChange(editor->paintEditor()->buttons()[KesPaintClass_GradientAxial]);
    ASSERT_EQ(recorder->fills.size(), 1u);
    const auto &axial = recorder->fills.back();
    ASSERT_EQ(axial.size(), 2u);
    for (const KesFillPtr &fill : axial) EXPECT_TRUE(std::dynamic_pointer_cast<const KesPaintGradientAxial>(fill->paint()));
    EXPECT_TRUE(axial[0]->isVisible());
    EXPECT_FALSE(axial[1]->isVisible());

    // An edit that changes no paint still reports, each fill the same object.
    const KesFillPtr second = KesFill::fillWithPaint(kesColorPaint(KesColor::blue()), true, kesFill);
    editor->setFills({colour, second}, context);
    editor->paintEditor()->kindButtonDidChange(editor->paintEditor()->buttons()[KesPaintClass_Color]);
    // Unchanged lists are not filtered out: the count goes from 1 to 2. A receiver can recognise
    // such a report by the fill pointers, which are the ones passed to setFills.
    ASSERT_EQ(recorder->fills.size(), 2u);
    EXPECT_EQ(recorder->fills.back()[0].get(), colour.get());
    EXPECT_EQ(recorder->fills.back()[1].get(), second.get());
}

TEST_F(KesPaintEditorsTest, StrokesTakePatternsJoinsAndCaps)
{
    const auto editor = KesStrokeEditorController::make();
    editor->setDelegate(recorder);
    const KesStrokePtr solidA = KesStroke::defaultStroke();
    // Differs from the first stroke in its cap, so the list is not uniform.
    const KesStrokePtr solidB = KesStroke::defaultStroke()->replacingCap(KesStrokeCap_Round);
    editor->setStrokes({solidA, solidB}, context);
    EXPECT_EQ(editor->paintEditor()->attributePrefix(), QStringLiteral("stroke_"));
    EXPECT_EQ(editor->patternContainerHeight(), 0) << "a solid stroke collapses the pattern row";

    // Dashed for two solid strokes: dash 10, gap 10, phase 0.
    editor->patternPopup()->menu()->actions()[1]->trigger();
    ASSERT_EQ(recorder->strokes.size(), 1u);
    for (const KesStrokePtr &s : recorder->strokes.back()) EXPECT_EQ(s->pattern()->kind(), KesStrokePatternKind_Dashed);

    // Shown dashed, with a partial second: 6 typed into the gap makes both dashed with gap 6.
    const KesStrokePtr dashed = KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::patternWithDash(
        KesNumber::numberWithValue(4), KesNumber::numberWithValue(2), KesNumber::numberWithValue(0), QStringLiteral("stroke_")));
    const KesStrokePtr partial = KesStroke::defaultStroke()->replacingPattern(KesStrokePatternPartial::defaultPattern());
    editor->setStrokes({dashed, partial}, context);
    EXPECT_EQ(editor->patternContainerHeight(), KesStrokeEditorController::kPatternRowHeight);
    EXPECT_TRUE(editor->dashedPatternView()->isVisibleTo(editor->patternContainer()));
    EXPECT_DOUBLE_EQ(editor->patternField(KesStrokePatternField_Dash)->doubleValue(), 4);
    editor->patternField(KesStrokePatternField_Gap)->setDoubleValue(6);
    // Stands for the field's action after typing. Setting the value and calling the handler give
    // one report together, taking the count from 1 to 2.
    editor->patternTextFieldChanged(editor->patternField(KesStrokePatternField_Gap));
    ASSERT_EQ(recorder->strokes.size(), 2u);
    for (const KesStrokePtr &s : recorder->strokes.back()) {
        const auto *pattern = dynamic_cast<const KesStrokePatternDashed *>(s->pattern().get());
        ASSERT_TRUE(pattern);
        EXPECT_DOUBLE_EQ(pattern->gap()->doubleValueInContext(context.get()), 6);
        // Both strokes end up with dash 4 and gap 6: the first keeps its own dash, and the partial
        // one takes the dash shown in the field beside the edited gap.
        EXPECT_DOUBLE_EQ(pattern->dash()->doubleValueInContext(context.get()), 4);
    }
    // An unknown sender reports nothing.
    editor->patternTextFieldChanged(nullptr);
    // Null matches none of the pattern fields, so the handler returns without a report.
    EXPECT_EQ(recorder->strokes.size(), 2u);

    // The join all strokes have: the same stroke objects.
    editor->joinControl()->menu()->actions()[KesStrokeJoin_Miter]->trigger();
    // The report before this one held strokes with gap 6, while dashed has gap 2. Finding the
    // original objects in back() therefore also proves that a new report was sent.
    EXPECT_EQ(recorder->strokes.back()[0].get(), dashed.get());
    EXPECT_EQ(recorder->strokes.back()[1].get(), partial.get());
    // The cap arrives as a plain integer, so a value outside the enum is caught when the change is
    // handled and does not reach a stroke.
    EXPECT_KES_ASSERTION(editor->capDidChange(3), "cap: Unexpected enum KesStrokeCap value of 3.");

    // The transition editor's mode disables only the pattern pop-up.
    editor->setStrokes({dashed}, kesTransitionContext());
    EXPECT_FALSE(editor->patternPopup()->isEnabled());
    EXPECT_TRUE(editor->joinControl()->isEnabled());
    EXPECT_TRUE(editor->capControl()->isEnabled());
}

// A drag on a pattern field's label: every step continuous, the last not.
TEST_F(KesPaintEditorsTest, ALabelDragOnAPatternFieldReportsStepsThenAFinalOne)
{
    QWidget window;
    window.resize(300, 700);
    const auto editor = KesStrokeEditorController::make();
    editor->setDelegate(recorder);
    // Done before window.show(), since Qt shows child widgets together with their window and hides
    // a widget that is given a new parent.
    editor->view()->setParent(&window);
    // A dashed stroke is needed to open the pattern row; with a solid one the row has height 0 and
    // the field could not be dragged.
    const KesStrokePtr dashed = KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::defaultPattern());
    editor->setStrokes({dashed}, context);
    window.show();
    KesAttributeTextField *dash = editor->patternField(KesStrokePatternField_Dash);
    ASSERT_TRUE(dash->isVisibleTo(&window));
    // The moves and the release are queued first and the press comes last, because the press
    // starts the tracking that takes the queued events. From the press at y 10 the pointer goes to
    // 2, -8 and -18, 28 in all, with x fixed at 20.
    dragTo(*dash, {20, 2});
    dragTo(*dash, {20, -8});
    dragTo(*dash, {20, -18});
    releaseAt(*dash, {20, -18});
    pressAt(*dash, {20, 10});
    // Two reports are the least that can show both a continuous step and a final one; the exact
    // number of steps is left open.
    ASSERT_GE(recorder->strokeTracking.size(), 2u);
    EXPECT_TRUE(recorder->strokeTracking.front());
    EXPECT_FALSE(recorder->strokeTracking.back());
    const auto *pattern = dynamic_cast<const KesStrokePatternDashed *>(recorder->strokes.back()[0]->pattern().get());
    ASSERT_TRUE(pattern);
    // The default dash is 10. The check asks for a different value and leaves the scale and
    // direction of the drag open.
    EXPECT_NE(pattern->dash()->doubleValueInContext(context.get()), 10) << "the drag changed the dash";
}

namespace {

// A gradient editor as the layouts may make one: it keeps a last edited colour.
class KesColourKeepingGradientEditor final : public KesValueProviderEditor, public KesLastEditedColorSource {
public:
    // The view may already have been deleted by a parent widget it was put into. The QPointer is
    // null then, and deleting null does nothing.
    ~KesColourKeepingGradientEditor() override { delete m_root.data(); }
    long valueType() const override { return KesTypeGradient; }
    void setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context) override
    {
        m_provider = provider;
        m_context = context;
    }
    KesContextPtr context() const override { return m_context; }
    KesValueProviderPtr valueProvider() const override { return m_provider; }
    bool isTracking() const override { return false; }
    std::shared_ptr<KesValueProviderEditorDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesValueProviderEditorDelegate> &delegate) override { m_delegate = delegate; }
    KesAnimatedContentView *view() override
    {
        // Made on first use, and made again if the earlier view was deleted from outside, because
        // the QPointer then reads as null.
        if (!m_root) {
            m_root = new KesAnimatedContentView();
            m_root->resize(232, 120);
        }
        return m_root;
    }
    QWidget *firstResponderView() override { return nullptr; }
    KesColorPtr lastEditedColor() const override { return lastColor; }
    void selectStop(std::size_t index)
    {
        // The delegate is stored under its general type, so the cast finds out whether it also
        // takes stop selections. A delegate that is gone or of another kind makes this do nothing.
        if (auto receiver = std::dynamic_pointer_cast<KesGradientEditorDelegate>(delegate())) receiver->didUpdateSelectedGradientStop(index);
    }
    KesColorPtr lastColor;

private:
    KesValueProviderPtr m_provider;
    KesContextPtr m_context;
    // Weak, so an owner that is also the delegate does not keep itself alive through this editor.
    // Once the delegate is gone, delegate() returns null.
    std::weak_ptr<KesValueProviderEditorDelegate> m_delegate;
    QPointer<KesAnimatedContentView> m_root;
};

} // namespace

// The gradient editor comes from the layouts; its last edited colour is the
// third source of a colour, and its stop selection is passed on.
TEST_F(KesPaintEditorsTest, TheGradientEditorOfTheLayoutsShowsGradientsAndLendsItsLastColour)
{
    std::shared_ptr<KesColourKeepingGradientEditor> made;
    // Installed before the editor is made and looked up by this name; by the end of setPaints it
    // must have run, which the check of made confirms. The lambda holds made by reference, so it
    // must not be called after this test body ends.
    KesEditorLayouts::installBuilder(QStringLiteral("KesGradientEditorController"), [&](const QString &) -> KesValueProviderEditorPtr {
        made = std::make_shared<KesColourKeepingGradientEditor>();
        return made;
    });
    const auto editor = KesPaintEditorController::make();
    editor->setDelegate(recorder);
    const KesGradientPtr stops = KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()});
    const KesPaintPtr radial = KesPaintGradientRadial::defaultPaintWithAttributePrefix(kesFill)->replacingContent(stops);
    editor->setPaints({radial}, context);
    ASSERT_TRUE(made);
    EXPECT_EQ(editor->contentContainer()->embeddedView(), made->view());
    EXPECT_EQ(made->valueProvider().get(), stops.get());

    // Neither stop is green, so a green paint after the switch can come from this colour alone and
    // not from the gradient's stops.
    made->lastColor = KesColor::green();
    editor->kindButtonDidChange(editor->buttons()[KesPaintClass_Color]);
    ASSERT_EQ(recorder->paints.size(), 1u);
    const auto colour = std::dynamic_pointer_cast<const KesColor>(recorder->paints[0][0]->content());
    ASSERT_TRUE(colour);
    EXPECT_TRUE(colour->isEqualForAnimationTo(KesColor::green().get()));
    EXPECT_NE(colour.get(), KesColor::green().get()) << "a duplicate";

    // The selection goes from this editor to the paint editor as its delegate, and from there to
    // the recorder.
    made->selectStop(1);
    EXPECT_EQ(recorder->stops, std::vector<std::size_t>{1});
}

// With the real layouts the paint editor hosts the gradient editor itself:
// it shows the paint's stops, and a colour picked there is the colour a
// gradient becomes.
TEST_F(KesPaintEditorsTest, TheRealGradientEditorIsHostedAndLendsThePickedColour)
{
    installKesEditorLayouts();
    const auto editor = KesPaintEditorController::make();
    editor->setDelegate(recorder);
    const KesGradientPtr stops = KesGradient::gradientWithColors({KesColor::red(), KesColor::blue()});
    const KesPaintPtr axial = KesPaintGradientAxial::defaultPaintWithAttributePrefix(kesFill)->replacingContent(stops);
    editor->setPaints({axial}, context);
    const auto gradientEditor = std::dynamic_pointer_cast<KesGradientEditorController>(editor->gradientEditor());
    ASSERT_TRUE(gradientEditor) << "the layouts' own gradient editor";
    EXPECT_EQ(editor->contentContainer()->embeddedView(), gradientEditor->view());
    EXPECT_EQ(gradientEditor->valueProvider().get(), stops.get());

    const KesColorPtr picked = KesColor::green();
    gradientEditor->colorPickerControllerDidPickColor(*gradientEditor->colorPicker(), picked);
    // Drops whatever the pick itself reported, so the single report expected below is the one from
    // the kind button.
    recorder->paints.clear();
    editor->kindButtonDidChange(editor->buttons()[KesPaintClass_Color]);
    ASSERT_EQ(recorder->paints.size(), 1u);
    const auto colour = std::dynamic_pointer_cast<const KesColor>(recorder->paints[0][0]->content());
    ASSERT_TRUE(colour);
    // The paint was set with red and blue stops, so green shows that the conversion used the
    // colour picked in the hosted editor.
    EXPECT_TRUE(colour->isEqualForAnimationTo(picked.get()));
}
