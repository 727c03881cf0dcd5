// The parameters of a symbol scene and the arguments of its instances in the
// inspector, over the real parameter, reset and attribute commands.

#include "KesInspectorSelectionBoxesFixture.h"

#include "commands/structure/KesAction_AddParameterWithCommand.h"
#include "commands/structure/KesAction_DeleteParameterWithCommand.h"
#include "commands/structure/KesAction_ReplaceParameterWithCommand.h"
#include "commands/structure/KesAction_ResetSymbolWithCommand.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesSectionButton.h"
#include "controls/transport/KesSampleButton.h"
#include "editors/KesColorEditorController.h"
#include "editors/KesGradientEditorController.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesShadowEditorController.h"
#include "inspector/boxes/symbols/KesInspectorArgumentEditorAdapter.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentNumber.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentText.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentWithPopover.h"
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentsHeader.h"
#include "inspector/boxes/symbols/KesInspectorBox_Parameter.h"
#include "inspector/boxes/symbols/KesInspectorBox_ParametersHeader.h"
#include "model/KesCommand.h"
#include "model/KesMenuItem.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesShadow.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtCore/QBuffer>
#include <QtGui/QAction>
#include <QtGui/QImage>

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

// Adds two things to the selection fixture: the commands that edit parameters and reset symbols,
// and a way to read the inspector's boxes by type. The tests give show a document with a selection
// and a section mask, act on a box, then read the commands sent and the model and boxes that
// follow.
class KesInspectorSymbolSectionsTest : public KesInspectorSelectionBoxesTest {
protected:
    void SetUp() override
    {
        KesInspectorSelectionBoxesTest::SetUp();
        moreCommands = {&KesActionClassOf<KesAction_AddParameterWithCommand>(), &KesActionClassOf<KesAction_DeleteParameterWithCommand>(),
                        &KesActionClassOf<KesAction_ReplaceParameterWithCommand>(), &KesActionClassOf<KesAction_ResetSymbolWithCommand>()};
    }
    // Boxes of the class shown now, in order.
    template <class Box>
    std::vector<std::shared_ptr<Box>> shown() const
    {
        // The result is a copy of the list at this moment, so tests ask again after an edit or a
        // new selection. The cast also accepts subclasses: asking for a base class gives the boxes
        // of the types derived from it.
        std::vector<std::shared_ptr<Box>> boxes;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes())
            if (auto typed = std::dynamic_pointer_cast<Box>(box)) boxes.push_back(typed);
        return boxes;
    }
    static KesModelSettingsPtr withSection(bool open)
    {
        const KesModelSettingsPtr defaults = KesModelSettings::modelSettings();
        // The bit is cleared first and set again on request, so both results hold whatever the
        // default for this section is; the other sections keep their defaults.
        const std::uint64_t others = defaults->disclosedSections() & ~std::uint64_t(KesDisclosedSection_ParametersArguments);
        return defaults->replacingDisclosedSections(open ? others | KesDisclosedSection_ParametersArguments : others);
    }
};

KesParameterPtr parameter(const char *name, const char *layerName, const char *attribute)
{
    // The order changes on the way: the helper takes name, layer, attribute, while the factory
    // takes layer, attribute, name. All three are strings, so a swapped pair would compile.
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layerName), QString::fromUtf8(attribute), QString::fromUtf8(name));
}

KesLayerPtr tinted(const char *name, const KesColorPtr &color) { return rect(name)->changingAttributes(changes({{"fill_color", color}})); }

// Values compare by what they are, not by object.
bool sameValue(const KesObjectPtr &a, const KesObjectPtr &b)
{
    // A null on either side, or an object on the left that is no value, gives false, so two
    // missing values do not count as equal and a check cannot pass on them.
    const auto value = std::dynamic_pointer_cast<const KesValueProvider>(a);
    return value && b && value->isEqualForAnimationTo(b.get());
}

// Badge is painted red and Chip blue, so a sample's colour tells which scene it was read from.
const KesColorPtr red = KesColor::colorWithRed(1, 0, 0, 1);
const KesColorPtr blue = KesColor::colorWithRed(0, 0, 1, 1);

// Badge: Dot (red) with the parameters Tint (colour), Size (scale) and Left (x);
// Chip: Dot (blue) with Tint and Title (a text layer's string).
KesScenePtr badgeScene()
{
    // The order given here is the order of the boxes: Tint, Size, Left. Tint is a value edited in
    // a popover, Size and Left are numbers, so one instance of this scene brings up both kinds of
    // argument box.
    return scene("Badge", {tinted("Dot", red)}, cg::Rect(400, 0, 60, 60))
        ->replacingParameters({parameter("Tint", "Dot", "fill_color"), parameter("Size", "Dot", "scale"), parameter("Left", "Dot", "left")});
}
KesScenePtr chipScene()
{
    // Tint has the same name and type as in Badge, which makes it the argument the two symbols
    // share. Title is in Chip alone.
    return scene("Chip", {tinted("Dot", blue), layer(KesLayerKind_Text, "Label")}, cg::Rect(500, 0, 60, 60))
        ->replacingParameters({parameter("Tint", "Dot", "fill_color"), parameter("Title", "Label", "string")});
}

} // namespace

TEST_F(KesInspectorSymbolSectionsTest, OneSceneShowsItsParametersWhileTheSectionIsOpen)
{
    show(selectingScenes(model({badgeScene(), scene("Empty")}), {0}), withSection(false));
    ASSERT_EQ(shown<KesInspectorBox_ParametersHeader>().size(), 1u);
    EXPECT_TRUE(shown<KesInspectorBox_Parameter>().empty()) << "a closed section shows the header only";
    const auto header = shown<KesInspectorBox_ParametersHeader>().front();
    EXPECT_TRUE(header->sectionButton()->showDisclosureArrow());
    header->sectionButton()->setState(1);
    header->sectionButtonClicked();
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_DiscloseSection});
    EXPECT_EQ(kes_cast<ns::Number>(sent.back().data)->integerValue(), 0x10000);
    std::vector<QString> names;
    // The boxes are asked for again here, since they come into being with the update that follows
    // the click; the list taken before it was empty.
    for (const auto &box : shown<KesInspectorBox_Parameter>()) names.push_back(box->nameField()->stringValue());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Tint"), QStringLiteral("Size"), QStringLiteral("Left")}));

    selectScenes({0, 1});
    EXPECT_TRUE(shown<KesInspectorBox_ParametersHeader>().empty()) << "two scenes show no parameters";
    selectScenes({1});
    // A scene without parameters keeps its header, because that is where the first one is added.
    // The header fetched at the start is expected to be the one still in use, so its arrow and add
    // button are checked below.
    ASSERT_EQ(shown<KesInspectorBox_ParametersHeader>().size(), 1u);
    EXPECT_FALSE(header->sectionButton()->showDisclosureArrow()) << "no parameters, no arrow";
    EXPECT_EQ(header->addButton()->toolTip(), QStringLiteral("Add Parameter to Empty"));
    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    // The selection is still the single scene, so it is the transition mode alone that hides the
    // section, header included.
    EXPECT_TRUE(shown<KesInspectorBox_ParametersHeader>().empty());
    EXPECT_TRUE(shown<KesInspectorBox_Parameter>().empty());
}

TEST_F(KesInspectorSymbolSectionsTest, HeadersMadeWhenFirstNeededShowTheirArrowsOpenAtOnce)
{
    // Each header is made by the update that first shows it, with the section open.
    const KesScenePtr badge = badgeScene();
    show(selectingScenes(model({badge}), {0}), withSection(true));
    ASSERT_EQ(shown<KesInspectorBox_ParametersHeader>().size(), 1u);
    const KesSectionButtonLayerRef parameters = shown<KesInspectorBox_ParametersHeader>().front()->sectionButton()->arrowLayer();
    ASSERT_TRUE(parameters);
    // The arrow must stand open and have no transform animation: a header built by this very
    // update has not been shown closed, so there is nothing to turn from.
    EXPECT_TRUE(parameters->expand());
    EXPECT_EQ(parameters->animationForKey(QStringLiteral("transform")), nullptr) << "the parameters' arrow does not turn from closed";

    show(selectingLayers(model({scene("Home", {symbolInstance(badge, "A")}), badge}), {0}), withSection(true));
    ASSERT_EQ(shown<KesInspectorBox_ArgumentsHeader>().size(), 1u);
    const KesSectionButtonLayerRef arguments = shown<KesInspectorBox_ArgumentsHeader>().front()->sectionButton()->arrowLayer();
    ASSERT_TRUE(arguments);
    EXPECT_TRUE(arguments->expand());
    EXPECT_EQ(arguments->animationForKey(QStringLiteral("transform")), nullptr) << "the arguments' arrow does not turn from closed";
}

TEST_F(KesInspectorSymbolSectionsTest, TheAddMenuAddsAParameterAndOpensTheSection)
{
    show(selectingScenes(model({scene("Home", {rect("Card")}), scene("Other")}), {0}), withSection(false));
    const auto header = shown<KesInspectorBox_ParametersHeader>().front();
    header->addButtonClicked();
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ShowMenu});
    // The first attribute item of the menu, as the floating menu would send it.
    std::optional<KesMenuCommandEvent> choice;
    // A depth-first walk that stops at the first AddParameter item: once choice is set, later
    // items are skipped at every level. The lambda calls itself through the std::function, which
    // it captures by reference, so it must not outlive this test.
    std::function<void(const std::vector<KesObjectPtr> &)> find = [&](const std::vector<KesObjectPtr> &items) {
        for (const KesObjectPtr &object : items) {
            const auto item = kes_cast<KesMenuItem>(object);
            if (!item || choice) continue;
            if (item->event() && item->event()->command == KesCommand_AddParameter) choice = item->event();
            else if (const auto submenu = kes_cast<KesMenuItemSubmenu>(object))
                find(std::vector<KesObjectPtr>(submenu->subitems().begin(), submenu->subitems().end()));
        }
    };
    const auto items = kes_cast<ns::Array>(sent.back().data);
    find(std::vector<KesObjectPtr>(items->objects().begin(), items->objects().end()));
    ASSERT_TRUE(choice);
    const auto data = kes_cast<ns::Dictionary>(choice->data);
    const QString attribute = kes_cast<ns::String>(data->objectForKey(QStringLiteral("attributeName")))->text();
    // The choice is handed to the header as an event, not straight to the command. Afterwards both
    // effects have to be there: the new parameter in the scene and the section open, which was
    // closed at the start.
    header->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_AddParameter, choice->data)->stream());
    EXPECT_TRUE(settings()->disclosedSections() & KesDisclosedSection_ParametersArguments) << "the section opens";
    const auto boxes = shown<KesInspectorBox_Parameter>();
    ASSERT_EQ(boxes.size(), 1u);
    // With no name given, the parameter is called after its attribute, in the form users read and
    // not the raw attribute name.
    EXPECT_EQ(boxes.front()->nameField()->stringValue(), KesAttribute::displayNameForAttributeName(attribute));

    // A header that was left showing two scenes (the inspector hides it then).
    selectScenes({0, 1});
    // The two-scene context is put in by hand, because the inspector has taken this header out of
    // view; with the single scene still in it, the click would be a valid one.
    header->setContext(std::dynamic_pointer_cast<const KesContext>(harness.bridge->context()));
    EXPECT_KES_ASSERTION(header->addButtonClicked(), "The add button should only be visible if a single scene is selected");
}

TEST_F(KesInspectorSymbolSectionsTest, AParameterBoxRenamesRelinksAndDeletes)
{
    show(selectingScenes(model({badgeScene()}), {0}), withSection(true));
    const auto boxes = shown<KesInspectorBox_Parameter>();
    ASSERT_EQ(boxes.size(), 3u);
    const auto tint = boxes.front();
    EXPECT_EQ(tint->nameField()->toolTip(), QStringLiteral("Parameter Name:\nTint"));
    EXPECT_EQ(tint->nameField()->placeholderString(), QStringLiteral("Parameter Name"));
    const QString link = QStringLiteral("Linked To:\nDot \u25B8 ") + KesAttribute::displayNameForAttributeName(QStringLiteral("fill_color"));
    EXPECT_EQ(tint->layerButton()->toolTip(), link);
    EXPECT_EQ(tint->attributeButton()->toolTip(), link);
    EXPECT_EQ(tint->layerButton()->kerning(), 0.5);
    EXPECT_EQ(tint->layerButton()->title(), QStringLiteral("Dot"));

    // The attribute menu checks its own attribute and leaves out the others'.
    QMenu *menu = tint->menuForButton(*tint->attributeButton());
    // Dot's scale is already linked to by Size, so offering it for Tint would let two parameters
    // drive the same attribute.
    ASSERT_TRUE(menu);
    bool ownChecked = false, othersListed = false;
    for (QAction *item : menu->actions()) {
        if (item->text() == KesAttribute::displayNameForAttributeName(QStringLiteral("fill_color"))) ownChecked = item->isChecked();
        if (item->text() == KesAttribute::displayNameForAttributeName(QStringLiteral("scale"))) othersListed = true;
    }
    EXPECT_TRUE(ownChecked);
    EXPECT_FALSE(othersListed);
    KesButton stranger;
    EXPECT_KES_ASSERTION(tint->menuForButton(stranger), "Unhandled button");

    // A rename keeps the link.
    tint->nameField()->setStringValue(QStringLiteral("Colour"));
    // The command replaces the whole parameter rather than its name, which is why the count, the
    // position at the front, the attribute and the layer are checked too.
    tint->controlTextDidEndEditing(tint->nameField());
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ReplaceParameter});
    const KesScenePtr renamed = current().model()->sceneWithName(QStringLiteral("Badge"));
    ASSERT_EQ(renamed->parameters().size(), 3u);
    EXPECT_EQ(renamed->parameters().front()->name().value_or(QString()), QStringLiteral("Colour"));
    EXPECT_EQ(renamed->parameters().front()->attributeName().value_or(QString()), QStringLiteral("fill_color"));
    EXPECT_EQ(renamed->parameters().front()->layerName().value_or(QString()), QStringLiteral("Dot"));

    // Pointing at a box shows its delete button, which deletes the parameter.
    const auto size = shown<KesInspectorBox_Parameter>()[1];
    // Index 1 is Size, read anew after the rename. The shared pointer keeps this box alive past
    // the deletion, so its parameter can still be compared with the data sent.
    EXPECT_TRUE(size->backgroundView()->deleteButton()->isHidden());
    size->backgroundView()->mouseEntered(KesPlatformEvent(), 0);
    EXPECT_FALSE(size->backgroundView()->deleteButton()->isHidden());
    size->deleteButtonClicked();
    EXPECT_EQ(sentCommands().back(), KesCommand_DeleteParameter);
    EXPECT_EQ(sent.back().data, size->parameter());
    EXPECT_EQ(current().model()->sceneWithName(QStringLiteral("Badge"))->parameters().size(), 2u);
}

TEST_F(KesInspectorSymbolSectionsTest, AParameterWhoseLayerIsGoneKeepsItsNamesAndOffersNothing)
{
    // The model drops such a parameter at its next edit; a box still showing it reads its stored names.
    show(selectingScenes(model({badgeScene()}), {0}), withSection(true));
    // The inspector's own boxes follow the model, which would drop this parameter, so a separate
    // box is loaded and fed by hand.
    const auto box = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_Parameter>(QStringLiteral("KesInspectorBox_Parameter"),
                                                                                           QStringLiteral("parameters"), inspector.get());
    // The context goes in before the parameter, since the box needs the scene to look up the layer
    // the parameter names.
    box->beginUpdateWithContext(std::dynamic_pointer_cast<const KesContext>(harness.bridge->context()));
    box->setParameter(parameter("Tint", "Gone", "fill_color"));
    EXPECT_EQ(box->layerButton()->title(), QStringLiteral("Gone"));
    EXPECT_EQ(box->nameField()->stringValue(), QStringLiteral("Tint"));
    // Badge has Dot and no layer called Gone, so there is nothing to navigate; the attribute menu
    // below is still made, just without items.
    EXPECT_FALSE(box->layerNavigator());
    QMenu *menu = box->menuForButton(*box->attributeButton());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().isEmpty());
}

TEST_F(KesInspectorSymbolSectionsTest, ASharedColourArgumentShowsOneBoxWithASamplePerInstance)
{
    const KesScenePtr badge = badgeScene(), chip = chipScene();
    show(selectingLayers(model({scene("Home", {symbolInstance(badge, "A"), symbolInstance(chip, "B")}), badge, chip}), {0, 1}), withSection(true));
    const auto colours = shown<KesInspectorBox_ArgumentWithPopover>();
    ASSERT_EQ(colours.size(), 1u) << "only Tint is shared";
    const auto tint = colours.front();
    EXPECT_EQ(tint->labelView()->label().value_or(QString()), QStringLiteral("TINT"));
    // Samples follow the order of the selected layers: 0 is the Badge instance, 1 the Chip
    // instance.
    ASSERT_EQ(tint->samples().size(), 2u);
    EXPECT_TRUE(sameValue(tint->samples()[0], red)) << "an instance on the default shows the scene's value";
    EXPECT_TRUE(sameValue(tint->samples()[1], blue));
    EXPECT_FALSE(shown<KesInspectorBox_ArgumentsHeader>().front()->sectionButton()->showDisclosureArrow()) << "two instances: no arrow";

    // The default follows the symbol scene's own value.
    const KesColorPtr yellow = KesColor::colorWithRed(1, 1, 0, 1);
    const KesModelPtr document = current().model();
    // The change is made by building new objects: a repainted Dot goes into a new root layer, that
    // into a new Badge, and that into a new model. The instances are not touched, so a yellow
    // sample shows that a default is looked up in the scene and not stored with the instance.
    const KesScenePtr repainted = badge->replacingRootLayer(badge->rootLayer()->replacingSublayers(
        KesLayerArray{badge->rootLayer()->sublayers().front()->changingAttributes(changes({{"fill_color", yellow}}))}));
    publish(document->replacingScenes({document->scenes()[0], repainted, document->scenes()[2]}), settings());
    ASSERT_EQ(tint->samples().size(), 2u);
    EXPECT_TRUE(sameValue(tint->samples()[0], yellow));

    // The popover opens on this argument, then closes; nothing else is sent before.
    tint->argumentPopoverButtonClicked();
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_ChangeVisiblePopover});
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("popover")))->integerValue(), 4);
    // The name sent is the argument's key, made of the word argument, the value type and the
    // parameter's name. The same key is used by argumentWithName and in the attributes of the
    // edit.
    EXPECT_EQ(kes_cast<ns::String>(lastData()->objectForKey(QStringLiteral("argumentName")))->text(), QStringLiteral("argument_color_Tint"));
    ASSERT_TRUE(tint->isPopoverVisible());
    ASSERT_TRUE(tint->editor());

    // An edit in the editor goes to both instances, continuous while it tracks.
    const KesColorPtr green = KesColor::colorWithRed(0, 1, 0, 1);
    // The box is called directly, as its editor would call it. Before this the two instances
    // showed yellow and blue, both as defaults of their scenes; now both must hold green as an
    // argument of their own.
    tint->styleEditorDidChangeStyles(tint->editor().get(), {green});
    EXPECT_EQ(sentCommands().back(), KesCommand_AdjustAttributeValue);
    EXPECT_EQ(kes_cast<ns::String>(lastData()->objectForKey(QStringLiteral("actionName")))->text(), QStringLiteral("Change Value of Tint"));
    EXPECT_TRUE(kes_cast<ns::Dictionary>(lastData()->objectForKey(QStringLiteral("attributes")))->objectForKey(QStringLiteral("argument_color_Tint")));
    EXPECT_FALSE(sent.back().isContinuous);
    for (const KesLayerPtr &layer : tint->selectedLayers()) {
        const KesAttributePtr argument = layer->symbol()->argumentWithName(QStringLiteral("argument_color_Tint"));
        ASSERT_TRUE(argument);
        EXPECT_TRUE(sameValue(argument->value(), green));
    }
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Value of Tint"));
    const std::size_t before = sent.size();
    tint->didUpdateSelectedGradientStop(1);
    EXPECT_EQ(sent.size(), before) << "a chosen gradient stop sends nothing";

    tint->argumentPopoverButtonClicked();
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("popover")))->integerValue(), 0);
}

TEST_F(KesInspectorSymbolSectionsTest, NumberAndTextArgumentsStepAndMixAndTheResetButtonFollowsTheDefaults)
{
    const KesScenePtr badge = badgeScene(), chip = chipScene();
    // Layer 0 is a Badge with no arguments set; layers 1 and 2 are Chips that differ in Title and
    // leave Tint at its default.
    show(selectingLayers(model({scene("Home", {symbolInstance(badge, "A"), symbolInstance(chip, "B", {{QStringLiteral("argument_string_Title"), KesString::stringWithValue(QStringLiteral("One"))}}),
                                               symbolInstance(chip, "C", {{QStringLiteral("argument_string_Title"), KesString::stringWithValue(QStringLiteral("Two"))}})}),
                                badge, chip}),
                         {0}),
         withSection(true));
    const auto header = shown<KesInspectorBox_ArgumentsHeader>();
    ASSERT_EQ(header.size(), 1u);
    EXPECT_TRUE(header.front()->sectionButton()->showDisclosureArrow());
    EXPECT_EQ(header.front()->sectionButton()->state(), 1) << "the open section";
    EXPECT_TRUE(header.front()->resetArgumentsButton()->isHidden()) << "every argument is a default";
    const auto numbers = shown<KesInspectorBox_ArgumentNumber>();
    // Badge has three parameters; Tint gets a popover box, so Size and Left remain here, in that
    // order.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0]->textField()->label().value_or(QString()), QStringLiteral("SIZE"));
    EXPECT_EQ(numbers[0]->textField()->increment(), 0.01) << "a scale steps by hundredths";
    EXPECT_EQ(numbers[1]->textField()->increment(), 1) << "a position steps by one";

    // A drag of the field sends continuous steps and one final one.
    numbers[1]->textField()->setDoubleValue(12);
    // The handler is called once with 12 in the field. The reset button is hidden until an
    // argument is set on the instance, so its appearing shows that the edit reached the layer.
    numbers[1]->didChangeValueOfAttributeTextField();
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Value of Left"));
    EXPECT_FALSE(header.front()->resetArgumentsButton()->isHidden()) << "an argument left its default";
    // Resetting takes out the 12 and Left follows Badge's Dot again; the button hides because the
    // instance is back to its defaults.
    header.front()->resetButtonClicked();
    EXPECT_EQ(sentCommands().back(), KesCommand_ResetSymbol);
    EXPECT_TRUE(header.front()->resetArgumentsButton()->isHidden());

    // Two different texts: the first, marked mixed; a new text goes to both.
    select({1, 2});
    const auto texts = shown<KesInspectorBox_ArgumentText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front()->textView()->string(), QStringLiteral("One"));
    EXPECT_TRUE(texts.front()->isMixed());
    EXPECT_TRUE(texts.front()->textView()->font().italic());
    texts.front()->textView()->setString(QStringLiteral("Both"));
    // One text written to both layers ends the difference, so isMixed must turn false with no new
    // selection.
    texts.front()->didChangeValueOfInspectorTextView(texts.front()->textView());
    for (const KesLayerPtr &layer : texts.front()->selectedLayers())
        EXPECT_TRUE(sameValue(layer->symbol()->argumentWithName(QStringLiteral("argument_string_Title"))->value(), KesString::stringWithValue(QStringLiteral("Both"))));
    EXPECT_FALSE(texts.front()->isMixed());

    // The section closed: neither the header nor the boxes.
    publish(current().model(), withSection(false));
    // The two Chips stay selected and just the settings change. In the first test the parameters
    // header stays when its section is closed, while this one goes together with its boxes.
    EXPECT_TRUE(shown<KesInspectorBox_ArgumentsHeader>().empty());
    EXPECT_TRUE(shown<KesInspectorBox_Argument>().empty());
}

namespace {

// A picture of one colour, as a PNG resource.
KesImagePtr pictureOf(Qt::GlobalColor colour)
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes itself, and has to be open before save can use it. bytes is
    // declared first so that it outlives the buffer pointing at it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return KesImage::imageWithResource(KesImageResource::imageResourceWithUTI(QStringLiteral("public.png"), bytes));
}

// The first attribute of the layer holding a value of the type.
QString attributeOfType(const KesLayerPtr &layer, long type)
{
    // The first match in attribute order wins, and a layer with no such attribute gives an empty
    // string, which the test below rules out for the shadow. Looking by type spares the test from
    // spelling out the shadow attribute's name.
    for (const KesAttributePtr &attribute : layer->attributes())
        if (attribute->type() == type) return attribute->name();
    return QString();
}

} // namespace

// Every value type a popover edits (colour, gradient, shadow, image): one box
// per shared parameter, a sample per instance (the default's scene value and
// the other's own), the editor of the type opened on the first value, and an
// edit in it set on both instances as one step.
TEST_F(KesInspectorSymbolSectionsTest, EveryPopoverArgumentTypeOpensItsEditorAndSetsBothInstances)
{
    const KesGradientPtr greys = KesGradient::gradientWithColors({KesColor::colorWithRed(0, 0, 0, 1), KesColor::colorWithRed(1, 1, 1, 1)});
    const KesGradientPtr warm = KesGradient::gradientWithColors({red, KesColor::colorWithRed(1, 1, 0, 1)});
    const KesImagePtr redPicture = pictureOf(Qt::red), bluePicture = pictureOf(Qt::blue);
    const KesShadowPtr soft = KesShadow::shadowWithColor(blue, {2, 3}, 4);
    // The same prefix goes to the paint and to the fill, so that the gradient ends up under the
    // name fill_gradient, which the Shade parameter links to. The gradient is set while the paint
    // is still separate; the fill then takes the finished paint.
    const KesLayerPtr plate = rect("Plate")->replacingFill(KesFill::fillWithPaint(
        KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)->changingAttributes(*changes({{"fill_gradient", greys}})), true,
        KesAttributeFillPrefix));
    const KesLayerPtr photo = rect("Photo")->replacingFill(KesFill::fillWithPaint(
        KesPaintImage::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)->replacingContent(redPicture), true, KesAttributeFillPrefix));
    const KesLayerPtr dot = tinted("Dot", red);
    const QString shadowAttribute = attributeOfType(dot, KesTypeShadow);
    ASSERT_FALSE(shadowAttribute.isEmpty());
    ASSERT_EQ(attributeOfType(plate, KesTypeGradient), QStringLiteral("fill_gradient"));
    ASSERT_EQ(attributeOfType(photo, KesTypeImage), QStringLiteral("fill_image"));
    const KesScenePtr card = scene("Card", {dot, plate, photo}, cg::Rect(400, 0, 100, 100))
                                 ->replacingParameters({parameter("Tint", "Dot", "fill_color"), parameter("Shade", "Plate", "fill_gradient"),
                                                        KesParameter::parameterWithLayerName(QStringLiteral("Dot"), shadowAttribute, QStringLiteral("Glow")),
                                                        parameter("Picture", "Photo", "fill_image")});

    // sceneValue is the default read from Card, own the value set on the second instance, edited
    // the one the editor sends. sceneValue is null for the shadow, which has no value written out
    // here; the loop then reads the one Dot has.
    struct Case {
        const char *argument;
        const char *parameter;
        const char *label;
        KesObjectPtr sceneValue, own, edited;
        // The predicate tests the concrete controller class, so a box that opened the wrong kind
        // of editor fails even if that editor accepts the value.
        std::function<bool(const KesValueProviderEditor *)> isEditorOfType;
    };
    // The rows must stay in the order of Card's parameters, because the loop pairs row i with box
    // i.
    const std::vector<Case> cases = {
        {"argument_color_Tint", "Tint", "TINT", red, blue, KesColor::colorWithRed(0, 1, 0, 1),
         [](const KesValueProviderEditor *e) { return dynamic_cast<const KesColorEditorController *>(e) != nullptr; }},
        {"argument_gradient_Shade", "Shade", "SHADE", greys, warm, KesGradient::gradientWithColors({blue, red}),
         [](const KesValueProviderEditor *e) { return dynamic_cast<const KesGradientEditorController *>(e) != nullptr; }},
        {"argument_shadow_Glow", "Glow", "GLOW", nullptr, soft, KesShadow::shadowWithColor(red, {-1, 1}, 8),
         [](const KesValueProviderEditor *e) { return dynamic_cast<const KesShadowEditorController *>(e) != nullptr; }},
        {"argument_image_Picture", "Picture", "PICTURE", redPicture, bluePicture, pictureOf(Qt::green),
         [](const KesValueProviderEditor *e) { return dynamic_cast<const KesImageEditorController *>(e) != nullptr; }},
    };
    std::vector<std::pair<QString, KesObjectPtr>> overrides;
    // The second instance sets all four arguments and the first none, so in each box sample 0 is a
    // default and sample 1 an own value.
    for (const Case &c : cases) overrides.emplace_back(QString::fromUtf8(c.argument), c.own);
    show(selectingLayers(model({scene("Home", {symbolInstance(card, "A"), symbolInstance(card, "B", overrides)}), card}), {0, 1}), withSection(true));
    const auto boxes = shown<KesInspectorBox_ArgumentWithPopover>();
    ASSERT_EQ(boxes.size(), cases.size()) << "one box per parameter a popover edits, in the scene's order";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.argument);
        const auto box = shown<KesInspectorBox_ArgumentWithPopover>()[i];
        EXPECT_EQ(box->argumentName(), QString::fromUtf8(c.argument));
        EXPECT_EQ(box->labelView()->label().value_or(QString()), QString::fromUtf8(c.label));
        ASSERT_EQ(box->samples().size(), 2u);
        // The instance on its default shows the scene's own value (the dot's shadow as the scene has it).
        const KesObjectPtr sceneValue = c.sceneValue ? c.sceneValue : card->layerWithName(QStringLiteral("Dot"))->attributeValueForName(shadowAttribute);
        EXPECT_TRUE(sameValue(box->samples()[0], sceneValue)) << "the default";
        EXPECT_TRUE(sameValue(box->samples()[1], c.own)) << "the instance's own";

        box->argumentPopoverButtonClicked();
        ASSERT_TRUE(box->isPopoverVisible());
        // The box talks to an adapter that wraps the editor for the value type; the cast gives
        // access to that inner editor, to check its class and its starting value.
        const auto adapter = std::dynamic_pointer_cast<KesInspectorArgumentEditorAdapter>(box->editor());
        ASSERT_TRUE(adapter);
        EXPECT_TRUE(c.isEditorOfType(adapter->valueEditor().get())) << "the editor of the type";
        EXPECT_TRUE(sameValue(adapter->valueEditor()->valueProvider(), sceneValue)) << "opened on the first value";

        // The editor's new value, through its delegate, goes to both instances as one step.
        const std::size_t steps = harness.undoTitles().size();
        // The call takes the route of a user's edit: from the value editor to its delegate, the
        // adapter, on to the box, and out as a command for both layers.
        adapter->valueProviderEditorDidUpdateProvider(adapter->valueEditor().get(), kes_cast<KesValueProvider>(c.edited));
        EXPECT_EQ(sentCommands().back(), KesCommand_AdjustAttributeValue);
        EXPECT_TRUE(kes_cast<ns::Dictionary>(lastData()->objectForKey(QStringLiteral("attributes")))->objectForKey(QString::fromUtf8(c.argument)));
        for (const KesLayerPtr &layer : box->selectedLayers()) {
            const KesAttributePtr argument = layer->symbol()->argumentWithName(QString::fromUtf8(c.argument));
            ASSERT_TRUE(argument);
            EXPECT_TRUE(sameValue(argument->value(), c.edited));
        }
        // Both layers change in one undo step, counted against the number before the edit, since
        // the titles add up over the four rounds.
        EXPECT_EQ(harness.undoTitles().size(), steps + 1);
        EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Change Value of ") + QString::fromUtf8(c.parameter));
        ASSERT_EQ(box->samples().size(), 2u);
        for (const KesObjectPtr &sample : box->samples()) EXPECT_TRUE(sameValue(sample, c.edited)) << "both samples show the new value";

        // Closed before the next round, so that round's click opens a popover and does not meet
        // one still showing.
        box->argumentPopoverButtonClicked();
        EXPECT_FALSE(box->isPopoverVisible());
    }
}
