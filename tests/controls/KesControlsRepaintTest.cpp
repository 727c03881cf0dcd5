// The inspector and the toolbar set every control's state, title, value and
// look at each update, most often to what the control shows already (a drag
// updates them at every step): a control paints again only when what it
// shows changed.
#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesButton.h"
#include "controls/buttons/KesRoundedCornerButton.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesNameTextField.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesSampleButton.h"
#include "platform/layers/CALayer.h"

#include "KesControlsEventScript.h"
#include "KesPaintCounter.h"

#include <functional>

namespace {

// One window hosts the control of each case in turn. As a member it is built after the base's
// constructor has made the application.
class KesControlsRepaintTest : public KesControlsEventTest {
protected:
    QWidget window;
};

} // namespace

// Goes through a table of setters. Each case makes a fresh control, sets what it shows already and
// expects no paint, then sets something else and expects one. The second half keeps the first from
// passing on a control that never paints at all.
TEST_F(KesControlsRepaintTest, SettingWhatAControlShowsAlreadyPaintsNothing)
{
    // One formatter object serves both the set-up and the case that sets the formatter again, so
    // that case passes the very same object.
    const KesNumberFormatterPtr points = KesNumberFormatter::numberFormatterWithFractions(0);
    // make returns a control that is a child of the given window. same and other then run on that
    // one control, in this order, so same must repeat exactly what make has set.
    struct Case {
        const char *name;
        std::function<QWidget *(QWidget &)> make;
        // Sets what the control shows already, then something else.
        std::function<void(QWidget &)> same, other;
    };
    // The title here is repeated by the matching "same" step in the table: change one and the
    // other has to follow.
    const auto section = [](QWidget &parent) {
        auto *header = new KesSectionButton(&parent);
        header->setFrame(cg::Rect(0, 0, 180, 28));
        header->setTitle(QStringLiteral("Shadow"));
        header->setAction(QStringLiteral("toggleSection:"));
        header->awakeFromNib();
        return header;
    };
    // Without fraction digits the value 10 is shown as "10". Setting 10.2 changes the value but
    // not the text, so it must not paint, while 11 must.
    const auto attributeField = [points](QWidget &parent) {
        auto *field = new KesAttributeTextField(&parent);
        field->setFrame(cg::Rect(0, 0, 65, 40));
        field->setLabel(QStringLiteral("X"));
        field->setFormatter(points);
        field->awakeFromNib();
        field->setDoubleValue(10);
        return field;
    };
    const auto nameField = [](QWidget &parent) {
        auto *field = new KesNameTextField(&parent);
        field->setFrame(cg::Rect(0, 0, 170, 26));
        field->awakeFromNib();
        field->setStringValue(QStringLiteral("Card"));
        return field;
    };
    const auto roundedCorners = [](QWidget &parent) {
        auto *button = new KesRoundedCornerButton(&parent);
        button->setFrame(cg::Rect(0, 0, 39, 23));
        button->awakeFromNib();
        button->setCorners(15);
        return button;
    };
    const auto sample = [](QWidget &parent) {
        auto *button = new KesSampleButton(&parent);
        button->setFrame(cg::Rect(0, 0, 44, 24));
        button->awakeFromNib();
        button->setState(0);
        return button;
    };
    // Serves the cases of three classes, as the table reaches the same control as a
    // KesPlatformButton, a KesButton and a KesAttributePopUpButton.
    const auto popUp = [](QWidget &parent) {
        auto *button = new KesAttributePopUpButton(&parent);
        button->setFrame(cg::Rect(0, 0, 100, 40));
        button->setLabel(QStringLiteral("KIND"));
        button->setTitle(QStringLiteral("Rounded"));
        return button;
    };
    const auto mainButton = [](QWidget &parent) {
        auto *button = new KesMainButton(&parent);
        button->setFrame(cg::Rect(0, 0, 120, 24));
        button->setTitle(QStringLiteral("Edit Animation"));
        button->setMainColor(KesArtColor::colorWithRGBA(1, 0, 0, 1));
        button->setTextColor(KesArtColor::black());
        return button;
    };
    // Uses the null pointer passed in only for its type and returns a function that casts a widget
    // to that type. The cast gives null for a widget of another class and the cases use the result
    // unchecked, so each case needs a make that builds a matching control.
    const auto as = [](auto *typed) { return [typed](QWidget &widget) { return dynamic_cast<decltype(typed)>(&widget); }; };
    const auto platformButton = as(static_cast<KesPlatformButton *>(nullptr));
    const auto header = as(static_cast<KesSectionButton *>(nullptr));
    const auto field = as(static_cast<KesAttributeTextField *>(nullptr));
    const auto name = as(static_cast<KesNameTextField *>(nullptr));
    const auto corners = as(static_cast<KesRoundedCornerButton *>(nullptr));
    const auto kesButton = as(static_cast<KesButton *>(nullptr));
    const auto attributePopUp = as(static_cast<KesAttributePopUpButton *>(nullptr));
    const auto main = as(static_cast<KesMainButton *>(nullptr));
    // The steps capture the casts and the formatter by reference. They may therefore run only
    // inside this test, while those locals exist.
    const Case cases[] = {
        {"a button's state", popUp, [&](QWidget &w) { platformButton(w)->setState(0); }, [&](QWidget &w) { platformButton(w)->setState(1); }},
        {"a button's title", popUp, [&](QWidget &w) { platformButton(w)->setTitle(QStringLiteral("Rounded")); },
         [&](QWidget &w) { platformButton(w)->setTitle(QStringLiteral("Cut")); }},
        {"a button's mixed look", popUp, [&](QWidget &w) { kesButton(w)->setIsMultiple(false); }, [&](QWidget &w) { kesButton(w)->setIsMultiple(true); }},
        {"a pop-up's label", popUp, [&](QWidget &w) { attributePopUp(w)->setLabel(QStringLiteral("KIND")); },
         [&](QWidget &w) { attributePopUp(w)->setLabel(QStringLiteral("MASK")); }},
        {"a section header's state", section, [&](QWidget &w) { header(w)->setState(0); }, [&](QWidget &w) { header(w)->setState(1); }},
        {"a section header's title", section, [&](QWidget &w) { header(w)->setTitle(QStringLiteral("Shadow")); },
         [&](QWidget &w) { header(w)->setTitle(QStringLiteral("Blur")); }},
        {"a section header's arrow", section, [&](QWidget &w) { header(w)->setShowDisclosureArrow(true); },
         [&](QWidget &w) { header(w)->setShowDisclosureArrow(false); }},
        {"a field's value shown alike", attributeField, [&](QWidget &w) { field(w)->setDoubleValue(10.2); },
         [&](QWidget &w) { field(w)->setDoubleValue(11); }},
        {"a field's label", attributeField, [&](QWidget &w) { field(w)->setLabel(QStringLiteral("X")); },
         [&](QWidget &w) { field(w)->setLabel(QStringLiteral("Y")); }},
        {"a field's formatter", attributeField, [&](QWidget &w) { field(w)->setFormatter(points); },
         [&](QWidget &w) { field(w)->setFormatter(KesNumberFormatter::percentFormatter()); }},
        {"a field's font", attributeField, [&](QWidget &w) { field(w)->setFont(KesArtSheet::inspectorFont()); },
         [&](QWidget &w) { field(w)->setFont(KesArtSheet::inspectorFont()->copyWithSize(20)); }},
        {"a name", nameField, [&](QWidget &w) { name(w)->setStringValue(QStringLiteral("Card")); },
         [&](QWidget &w) { name(w)->setStringValue(QStringLiteral("Photo")); }},
        {"a name's colour", nameField, [&](QWidget &w) { name(w)->setTextColor(name(w)->textColor()); },
         [&](QWidget &w) { name(w)->setTextColor(cg::RGBA{1, 0, 0, 1}); }},
        {"a name's font", nameField, [&](QWidget &w) { name(w)->setFont(name(w)->font()->copyWithSize(name(w)->font()->size())); },
         [&](QWidget &w) { name(w)->setFont(name(w)->font()->copyWithSize(20)); }},
        {"a name's editable flag", nameField, [&](QWidget &w) { name(w)->setEditable(name(w)->isEditable()); },
         [&](QWidget &w) { name(w)->setEditable(!name(w)->isEditable()); }},
        {"the rounded corners", roundedCorners, [&](QWidget &w) { corners(w)->setCorners(15); }, [&](QWidget &w) { corners(w)->setCorners(1); }},
        {"the mixed corners", roundedCorners, [&](QWidget &w) { corners(w)->setMultipleCorners(0); },
         [&](QWidget &w) { corners(w)->setMultipleCorners(2); }},
        {"a main button's colours, as new objects", mainButton,
         [&](QWidget &w) {
             // Same components as in the set-up but a new object, so the button has to compare
             // colours by value. A comparison of pointers would paint again here.
             main(w)->setMainColor(KesArtColor::colorWithRGBA(1, 0, 0, 1));
             // The set-up used the ready-made black. This one spells out the same colour in
             // components, which must count as no change.
             main(w)->setTextColor(KesArtColor::colorWithRGBA(0, 0, 0, 1));
         },
         [&](QWidget &w) { main(w)->setMainColor(KesArtColor::colorWithRGBA(0, 0, 1, 1)); }},
        {"a sample's state", sample, [&](QWidget &w) { platformButton(w)->setState(0); }, [&](QWidget &w) { platformButton(w)->setState(1); }},
    };
    window.resize(200, 60);
    window.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *control = c.make(window);
        // The window is visible already, and Qt keeps a child added to a visible parent hidden
        // until it is shown. A hidden control would never paint, and the second check would fail.
        control->show();
        KesPaintCounter counter(*control);
        // Every paint and animation the set-up asked for runs to its end.
        const auto settle = [&] {
            // Three rounds, because work done in one can ask for more in the next: an animation
            // step may request a paint that is delivered only later. Together they move the clock
            // on by 1.5 s.
            for (int i = 0; i < 3; ++i) {
                ca::TransactionRun(false, [] {});
                // The clock is the manual one and moves only here, so animations run to their end
                // without any real waiting.
                clock->advance(0.5);
                KesRunLoop::main().runUntilIdle();
                QCoreApplication::processEvents();
            }
        };
        settle();
        // Cleared only after settling, so the paints from showing and setting up the control do
        // not count against the setter.
        counter.paints = 0;
        c.same(*control);
        // Paints are delivered later, not inside the setter. Without settling here the count would
        // be 0 whatever the setter did.
        settle();
        EXPECT_EQ(counter.paints, 0) << "painted again though it shows the same";
        // Runs on the same control straight after the step that changed nothing. With the count
        // still at 0, any paint counted next comes from this change.
        c.other(*control);
        settle();
        EXPECT_GT(counter.paints, 0) << "a change must paint";
        // Removes the control before the next case, so that the next one has the window to itself
        // and no leftover paints or animations run during its count.
        delete control;
    }
}
