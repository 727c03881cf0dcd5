// The number and string editors: what each shows of a provider, what it
// reports and when, its tracking, the type and show-time assertions, the
// desired size published once, and the focus taken when shown.
#include "KesEditorsTestSupport.h"

#include "editors/KesColorEditorController.h"
#include "editors/KesColorPickerController.h"
#include "editors/KesNumberEditorController.h"
#include "editors/KesStringEditorController.h"
#include "editors/KesUniversalValueProviderEditor.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "controls/text/KesInspectorTextView.h"
#include "controls/text/KesTextField.h"
#include "editor/KesContext.h"

#include "../controls/KesControlsEventScript.h"
#include "KesContextTestModels.h"
#include "KesTestSupport.h"

#include <QtCore/QPointer>
#include <QtGui/QShowEvent>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Serves as delegate of an editor and of its view at once: reports and tracking grow together, one
// entry each per edit, while sizes fills from the view.
struct KesRecordingEditorDelegate final : KesValueProviderEditorDelegate, KesAnimatedContentViewDelegate {
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override
    {
        reports.push_back(provider);
        // Asked during the call, because the flag describes the edit in progress and can differ
        // once the call has returned.
        tracking.push_back(editor->isTracking());
    }
    void animatedContentViewDidChangeDesiredSize(KesAnimatedContentView *, cg::Size size) override { sizes.push_back(size); }
    std::vector<KesValueProviderPtr> reports;
    std::vector<bool> tracking;
    std::vector<cg::Size> sizes;
};

// The layouts come first among the members, so they are in place before a test body makes an
// editor and are destroyed after the other members.
struct KesSimpleEditorsFixture : testing::Test {
    KesStandInLayouts layouts;
    KesContextPtr context = KesContext::emptyContext();
    std::shared_ptr<KesRecordingEditorDelegate> delegate = std::make_shared<KesRecordingEditorDelegate>();
};

// Replaces one layer's opacity, as a symbol instance's override does.
class KesOpacityOverride final : public KesContextOverride {
public:
    explicit KesOpacityOverride(double value) : m_value(KesNumber::numberWithValue(value)) {}
    // Answers for one attribute of one layer in one scene and gives null for the rest. The names
    // must match the layer and scene built in the test, or the stored opacity would not be
    // replaced.
    KesValuePtr valueForAttribute(const QString &attribute, const QString &layer, const QString &scene) const override
    {
        return attribute == QStringLiteral("opacity") && layer == QStringLiteral("Oval") && scene == QStringLiteral("A") ? m_value : nullptr;
    }
    KesValuePtr valueForValueProvider(const KesValueProvider *) const override { return nullptr; }
    QSet<QString> affectedSceneNames() const override { return {QStringLiteral("A")}; }

private:
    KesValuePtr m_value;
};

// Runs linearly from 1 at time 0 to 9 at time 1. Two keyframes enclose one interval, hence the
// single timing function. The result has the number type without being a stored KesNumber, which
// is what sets the two number editors apart.
KesValueProviderPtr kesKeyframedNumber()
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesNumber::numberWithValue(1), KesNumber::numberWithValue(9)}, {0, 1},
                                                                          {KesTimingFunction_Linear::timingFunction()});
}

} // namespace

TEST_F(KesSimpleEditorsFixture, TheNumberEditorsShowAndReportNumbers)
{
    // Without overrides: only a stored number shows; a keyframed provider leaves the field as it was.
    const auto plain = KesNumberEditorWithoutOverridesController::make();
    plain->setValueProvider(KesNumber::numberWithValue(5), context);
    EXPECT_DOUBLE_EQ(plain->textField()->doubleValue(), 5);
    plain->setValueProvider(kesKeyframedNumber(), context);
    // Still the 5 from the previous provider, neither 1 nor 9.
    EXPECT_DOUBLE_EQ(plain->textField()->doubleValue(), 5);
    // The keyframed provider was accepted all the same: the editor checks the provider's type, not
    // its class.
    EXPECT_EQ(plain->valueProvider()->type(), KesTypeNumber);

    // With overrides: the provider evaluated in the context.
    const auto number = KesNumberEditorController::make();
    number->setDelegate(delegate);
    number->setValueProvider(KesNumber::numberWithValue(2.5), context);
    EXPECT_DOUBLE_EQ(number->textField()->doubleValue(), 2.5);
    EXPECT_EQ(number->context(), context);

    // Every change of the field is reported as a new number, at once, without a comparison.
    number->textField()->updateDoubleValue(7);
    // The second 7 equals what the field already shows and must still produce a report, which
    // makes two.
    number->textField()->updateDoubleValue(7);
    ASSERT_EQ(delegate->reports.size(), 2u);
    for (const KesValueProviderPtr &report : delegate->reports)
        EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(report)->doubleValue(), 7);
    EXPECT_EQ(delegate->tracking, (std::vector<bool>{false, false}));
    // The editor keeps showing the value it was given until the host sends the new one.
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(number->valueProvider())->doubleValue(), 2.5);
    EXPECT_EQ(number->firstResponderView(), number->textField());

    // A stored number the context replaces shows replaced with overrides, and as stored without.
    const KesLayerPtr oval = kesWithOpacity(kesLayer(KesLayerKind_Oval, "Oval"), KesNumber::numberWithValue(1));
    const KesContextPtr overridden =
        KesContext::emptyContext()->replacingModel(kesModel({kesScene("A", {oval})}))->replacingOverride(std::make_shared<const KesOpacityOverride>(0.25));
    number->setValueProvider(oval->opacity(), overridden);
    EXPECT_DOUBLE_EQ(number->textField()->doubleValue(), 0.25);
    plain->setValueProvider(oval->opacity(), overridden);
    EXPECT_DOUBLE_EQ(plain->textField()->doubleValue(), 1);
}

// The picker is a child controller and the editor is its delegate: a value goes down as the
// picker's original colour, and a pick comes back up as a report.
TEST_F(KesSimpleEditorsFixture, TheColourEditorShowsAndReportsThroughThePicker)
{
    const auto editor = KesColorEditorController::make();
    editor->setDelegate(delegate);
    const KesColorPtr shown = KesColor::colorWithHue(0.3, 0.6, 0.9, 1);
    editor->setValueProvider(shown, context);
    ASSERT_TRUE(editor->colorPicker()->originalColor());
    EXPECT_TRUE(editor->colorPicker()->originalColor()->isEqualForAnimationTo(shown.get()));
    EXPECT_EQ(editor->colorPicker()->view()->parentWidget(), editor->view()) << "the picker is the editor's only child";

    // The picker's report is the edit, passed on as it is, without a comparison, and not kept.
    const KesColorPtr picked = KesColor::colorWithHue(0.5, 0.5, 0.5, 1);
    // Calls the delegate method directly, as the picker would after a pick, so no mouse events are
    // needed.
    editor->colorPickerControllerDidPickColor(*editor->colorPicker(), picked);
    editor->colorPickerControllerDidPickColor(*editor->colorPicker(), picked);
    ASSERT_EQ(delegate->reports.size(), 2u);
    // Compares pointers: the very object that was picked is passed on, not an equal copy.
    EXPECT_EQ(delegate->reports[0], picked);
    EXPECT_EQ(delegate->tracking, (std::vector<bool>{false, false}));
    // The picker still starts from the colour it was given. A new one would have to arrive through
    // setValueProvider.
    EXPECT_TRUE(editor->colorPicker()->originalColor()->isEqualForAnimationTo(shown.get()));
    EXPECT_EQ(editor->firstResponderView(), nullptr);
}

TEST_F(KesSimpleEditorsFixture, TheStringEditorReportsOnlyWhenAnEditEnds)
{
    // Declared before the editor and so destroyed after it. The view, by then a child of this
    // window, goes with the window.
    QWidget window;
    window.resize(300, 200);
    const auto editor = KesStringEditorController::make();
    editor->setDelegate(delegate);
    // The value has to be set before the window is shown, since showing an editor without one is
    // an assertion.
    editor->setValueProvider(KesString::stringWithValue(QStringLiteral("Hello")), context);
    editor->view()->setParent(&window);
    window.show();
    KesInspectorTextView *text = editor->textView();
    EXPECT_EQ(text->string(), QStringLiteral("Hello"));
    EXPECT_EQ(window.focusWidget(), text);

    // Ending without a change reports a new string of the same text.
    text->resignFirstResponderStatus();
    ASSERT_EQ(delegate->reports.size(), 1u);
    const auto same = std::dynamic_pointer_cast<const KesString>(delegate->reports[0]);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->value(), QStringLiteral("Hello"));

    // Typing reports nothing, and the editor never tracks.
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("abc"));
    EXPECT_EQ(delegate->reports.size(), 1u);
    EXPECT_FALSE(editor->isTracking());
    text->resignFirstResponderStatus();
    ASSERT_EQ(delegate->reports.size(), 2u);
    // Checks only that the text changed. Where the typed letters land depends on the selection,
    // which this test does not fix.
    EXPECT_NE(std::dynamic_pointer_cast<const KesString>(delegate->reports[1])->value(), QStringLiteral("Hello"));
    EXPECT_EQ(delegate->tracking, (std::vector<bool>{false, false}));
}

// The two checks run in this order on one editor. The show assertion after the refused value also
// proves that a provider of the wrong type is not kept: the editor still counts as having no
// value.
TEST_F(KesSimpleEditorsFixture, WrongTypesAndShowingBeforeAValueAreProgrammingErrors)
{
    struct Case {
        const char *name;
        // A function instead of a finished editor, so each editor is made inside the loop, when
        // the fixture's layouts exist, and starts without a value.
        std::function<KesValueProviderEditorPtr()> make;
        KesValueProviderPtr wrong;
        const char *condition;
    };
    const std::vector<Case> cases = {
        {"number", [] { return KesNumberEditorController::make(); }, KesString::stringWithValue(QStringLiteral("x")),
         "valueProvider.type == KesTypeNumber"},
        {"number without overrides", [] { return KesNumberEditorWithoutOverridesController::make(); }, KesColor::black(),
         "valueProvider.type == KesTypeNumber"},
        {"string", [] { return KesStringEditorController::make(); }, KesNumber::numberWithValue(1), "valueProvider.type == KesTypeString"},
        {"colour", [] { return KesColorEditorController::make(); }, KesNumber::numberWithValue(1), "valueProvider.type == KesTypeColor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesValueProviderEditorPtr editor = c.make();
        EXPECT_KES_ASSERTION(editor->setValueProvider(c.wrong, context), c.condition);
        // The show notice alone: an assertion thrown out of QWidget::show
        // would unwind through Qt's own bookkeeping, which is not written for it.
        QShowEvent shown;
        EXPECT_KES_ASSERTION(QCoreApplication::sendEvent(editor->view(), &shown), "Set before displaying.");
    }
}

// Two values are set but one size is expected, so a change of value alone must not publish the
// size again. The colour editor has no first responder view, and its window must end up without a
// focus widget.
TEST_F(KesSimpleEditorsFixture, TheDesiredSizeIsPublishedOnceAndTheFocusTakenWhenShown)
{
    struct Case {
        const char *name;
        std::function<KesValueProviderEditorPtr()> make;
        KesValueProviderPtr first, second;
        bool takesFocus;
    };
    const std::vector<Case> cases = {
        {"number", [] { return KesNumberEditorController::make(); }, KesNumber::numberWithValue(1), KesNumber::numberWithValue(2), true},
        {"string", [] { return KesStringEditorController::make(); }, KesString::stringWithValue(QStringLiteral("a")),
         KesString::stringWithValue(QStringLiteral("b")), true},
        {"colour", [] { return KesColorEditorController::make(); }, KesColor::red(), KesColor::blue(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto recorder = std::make_shared<KesRecordingEditorDelegate>();
        const KesValueProviderEditorPtr editor = c.make();
        // The recorder must be attached before the first value is set, or the only size report
        // would be missed.
        editor->view()->setDelegate(recorder);
        // Outside any window the view still measures itself.
        editor->setValueProvider(c.first, context);
        editor->setValueProvider(c.second, context);
        ASSERT_EQ(recorder->sizes.size(), 1u);
        EXPECT_EQ(recorder->sizes[0], (cg::Size{double(editor->view()->width()), double(editor->view()->height())}));

        QWidget window;
        editor->view()->setParent(&window);
        window.show();
        // A text field may pass the focus on to its field editor, so either widget counts as the
        // focus being taken.
        if (c.takesFocus)
            EXPECT_TRUE(window.focusWidget() == editor->firstResponderView()
                        || window.focusWidget() == static_cast<KesTextField *>(editor->firstResponderView())->fieldEditor());
        else EXPECT_EQ(window.focusWidget(), nullptr);
        // The window is destroyed at the end of each round, before the editor, and a QWidget
        // deletes its children. Without this the view would be deleted while its editor still
        // exists.
        editor->view()->setParent(nullptr);
    }
}

namespace {

class KesNumberDragTest : public KesControlsEventTest {
protected:
    KesStandInLayouts layouts;
};

} // namespace

// Follows a number from the mouse to the popover's owner: the field changes, the universal editor
// passes the change on, and the owner records the provider with the tracking flag.
TEST_F(KesNumberDragTest, ADraggedNumberReachesThePopoversOwnerTrackingAndTheLastReportNot)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    const auto popover = KesValueEditorPopover::valueEditorPopover();
    const auto owner = std::make_shared<KesRecordingPopoverOwner>();
    popover->setValueProvider(KesNumber::numberWithValue(10), true, KesAttributeKind_Position, KesContext::emptyContext());
    popover->showRelativeToRect({10, 10, 20, 20}, &window, KesRectEdge_MinY);
    // Set after the value and the showing, so the owner's list holds nothing from before this
    // line.
    popover->setDelegate(owner);
    auto *field = static_cast<KesTextField *>(popover->universalEditor()->firstResponderView());
    field->endEditing();

    // Sideways: right raises the number.
    dragTo(*field, {25, 10});
    dragTo(*field, {30, 10});
    releaseAt(*field, {30, 10});
    pressAt(*field, {20, 10});
    // Two moves and the release give at least three reports.
    ASSERT_GE(owner->reports.size(), 3u);
    // Written as i + 1 < size, not i < size - 1, which would wrap around for an empty list because
    // the size is unsigned.
    for (std::size_t i = 0; i + 1 < owner->reports.size(); ++i) EXPECT_TRUE(owner->reports[i].tracking) << i;
    EXPECT_FALSE(owner->reports.back().tracking);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<const KesNumber>(owner->reports.back().provider)->doubleValue(), field->doubleValue());
    // Only the direction is checked; how much a point of movement adds is left open here.
    EXPECT_GT(field->doubleValue(), 10);
}

// An editor whose view lives on in a superview takes away only its own show
// watch when it goes: the view's controls stay, and showing the view again
// calls no editor that is gone.
TEST_F(KesSimpleEditorsFixture, AnEditorThatGoesLeavesItsViewsControlsInPlace)
{
    QWidget holder;
    // The three make functions return different pointer types, so each is cast to the common base
    // to fit one table.
    struct Case { const char *name; std::function<std::shared_ptr<KesViewController>()> make; };
    const Case cases[] = {
        {"number", [] { return std::static_pointer_cast<KesViewController>(KesNumberEditorController::make()); }},
        {"string", [] { return std::static_pointer_cast<KesViewController>(KesStringEditorController::make()); }},
        {"colour picker", [] { return std::static_pointer_cast<KesViewController>(KesColorPickerController::make()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<KesViewController> editor = c.make();
        QWidget *view = editor->view();
        ASSERT_NE(view, nullptr);
        // With a parent the view belongs to the holder as well, which lets it outlive its editor.
        view->setParent(&holder);
        // findChildren searches the whole tree below the view, so nested controls are included,
        // not just direct children.
        const QList<QWidget *> controls = view->findChildren<QWidget *>();
        ASSERT_FALSE(controls.isEmpty());
        // Drops the only reference this test holds, so the editor is gone while the view is still
        // in use.
        editor.reset();
        QList<QPointer<QWidget>> watched;
        for (QWidget *control : controls) watched.push_back(control);
        for (const QPointer<QWidget> &control : watched) EXPECT_FALSE(control.isNull());
        view->hide();
        view->show();
        // Deleting a child widget also removes it from its parent, so the holder does not delete
        // it a second time, and the next case starts with an empty holder.
        delete view;
    }
}
