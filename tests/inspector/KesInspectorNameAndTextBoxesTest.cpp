// The name boxes with the renamer, and the text box with its font pop-ups,
// over the real commands.

#include "KesInspectorSelectionBoxesFixture.h"

#include "KesTestInteractionEvents.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "controls/core/KesValueTransformers.h"
#include "inspector/boxes/KesInspectorBox_LayerName.h"
#include "inspector/boxes/KesInspectorBox_SceneName.h"
#include "inspector/boxes/KesInspectorBox_Text.h"
#include "inspector/boxes/KesInspectorBox_TextHeader.h"
#include "model/KesCommand.h"
#include "styles/KesText.h"
#include "values/KesString.h"

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorNameBoxesTest = KesInspectorSelectionBoxesTest;
using KesInspectorTextBoxTest = KesInspectorSelectionBoxesTest;

// Home: Box and Card; Detail: Box, joined to Home by a magic move.
KesModelPtr namesDocument()
{
    // Box stands in both joined scenes while Card is in Home alone, so a rename of Box raises the
    // question about connected scenes and a rename of Card does not. The event names its scenes by
    // string, so these strings must match the scene names.
    return model({scene("Home", {rect("Box"), rect("Card")}), scene("Detail", {rect("Box")}, cg::Rect(400, 0, 320, 480))},
                 {kes_test::magicMoveEvent(QStringLiteral("Home"), QStringLiteral("Detail"))});
}

bool hasLayer(const KesModelPtr &document, const char *sceneName, const char *layerName)
{
    // The scene's pointer is used without a check, so ask only for scenes the document still has;
    // a layer that is not there simply gives false.
    return document->sceneWithName(QString::fromUtf8(sceneName))->layerWithName(QString::fromUtf8(layerName)) != nullptr;
}

// Null comes back for a family that is not installed and for a face name the family lacks. The
// tests assert their faces before use, so a machine without the DejaVu fonts stops at that
// assertion.
KesFontFacePtr face(const char *family, const char *faceName = nullptr)
{
    const KesFontFamilyPtr found = KesFontFamily::familyWithName(QString::fromUtf8(family));
    if (!found) return nullptr;
    if (!faceName) return found->primaryFace();
    for (const KesFontFacePtr &candidate : found->faces())
        if (candidate->faceName() == QLatin1String(faceName)) return candidate;
    return nullptr;
}

KesLayerPtr textIn(const char *name, const KesFontFacePtr &font)
{
    // The attribute stores the face's identifier as a string, the same form the edit test below
    // reads back with fontNameInContext. The font is dereferenced here, so it must not be null.
    return layer(KesLayerKind_Text, name)->changingAttributes(changes({{"fontName", KesString::stringWithValue(font->identifier())}}));
}

} // namespace

TEST_F(KesInspectorNameBoxesTest, NamesShowMixedAndAnUnchangedEditSendsNothing)
{
    show(selectingLayers(namesDocument(), {1}));
    const auto names = box<KesInspectorBox_LayerName>("KesInspectorBox_LayerName");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_LayerName"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_SceneName"));
    KesNameTextField *field = names->textField();
    EXPECT_EQ(field->stringValue(), QStringLiteral("Card"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(field->isEditable());
    // The box is told of the end of editing directly, with the text untouched. It has to compare
    // the text with the current name, or merely leaving the field would send a rename.
    names->controlTextDidEndEditing(field);
    EXPECT_TRUE(sent.empty()) << "the name did not change";

    select({0, 1});
    EXPECT_EQ(field->stringValue(), QStringLiteral("Box")) << "the first name";
    EXPECT_FALSE(field->isEnabled());
    // The expected colour and font come from the value transformers, asked for their mixed value,
    // so the test still holds when that styling is changed.
    EXPECT_EQ(field->textColor(), KesMultipleToColorValueTransformer::colorForMultiple(ns::num(true))->rgba());
    EXPECT_EQ(field->font(), KesMultipleToFontValueTransformer::fontForMultiple(ns::num(true)));

    // The transition editor: the name can be read, not changed.
    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    // One layer is selected again first, because the two-layer selection above had already
    // disabled the field and would hide what the mode itself does.
    select({1});
    EXPECT_FALSE(field->isEditable());
    EXPECT_TRUE(field->isSelectable()) << "so the name can be copied";
    EXPECT_TRUE(field->isEnabled());
    // A press opens the editor for selecting only; leaving it renames nothing.
    field->beginEditing();
    ASSERT_TRUE(field->fieldEditor());
    EXPECT_TRUE(field->fieldEditor()->isReadOnly());
    field->endEditing();
    EXPECT_TRUE(sent.empty());
}

TEST_F(KesInspectorNameBoxesTest, ATakenNameGetsTheNextFreeOneAndTheHelpTagSaysSo)
{
    show(selectingLayers(namesDocument(), {1}));
    const auto names = box<KesInspectorBox_LayerName>("KesInspectorBox_LayerName");
    KesNameTextField *field = names->textField();
    // Home already has a Box, so Card ends up as Box 2: the clash is settled by choosing a free
    // name, with no alert.
    field->setStringValue(QStringLiteral("Box"));
    names->controlTextDidEndEditing(field);
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_RenameObject});
    // The key is missing altogether rather than set to false, since a number object holding false
    // would still count as true here.
    EXPECT_FALSE(lastData()->objectForKey(QStringLiteral("isTransitive"))) << "a layer without rebuild transitions is not asked about";
    EXPECT_TRUE(alerts->shownAlerts().empty());
    EXPECT_EQ(field->stringValue(), QStringLiteral("Box 2")) << "the field shows the name the model took";
    EXPECT_EQ(names->shownToolTip(), QStringLiteral("The name \"Box\" is not available. Renamed to the next available name"));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Rename Layer"));
}

TEST_F(KesInspectorNameBoxesTest, ALayerInConnectedScenesIsAskedAboutAndEachAnswerDoesItsOwnThing)
{
    struct Case {
        KesModalResponse answer;
        bool sends;
        bool inBoth;
    };
    // The first button renames Box in Home and Detail, the second in Home alone, and closing the
    // question changes neither scene.
    for (const Case &c : {Case{KesAlertFirstButtonReturn, true, true}, Case{KesAlertSecondButtonReturn, true, false},
                          Case{KesModalResponseCancel, false, false}}) {
        SCOPED_TRACE(c.answer);
        // The later checks compare the whole list of sent commands, so a command left from the
        // previous round would fail them.
        sent.clear();
        harness.registry.clear();
        alerts->answerWith({c.answer});
        // Shown alerts add up over the rounds, so the check is on the growth by one and not on the
        // total.
        const std::size_t asked = alerts->shownAlerts().size();
        // A newly built document undoes what the previous round renamed, so Box exists in both
        // scenes again.
        show(selectingLayers(namesDocument(), {0}));
        const auto names = box<KesInspectorBox_LayerName>("KesInspectorBox_LayerName");
        KesNameTextField *field = names->textField();
        const QString tagBefore = names->shownToolTip();
        field->setStringValue(QStringLiteral("Button"));
        names->controlTextDidEndEditing(field);
        ASSERT_EQ(alerts->shownAlerts().size(), asked + 1);
        const KesAlert &question = alerts->shownAlerts().back();
        EXPECT_EQ(question.messageText, QString::fromUtf8("Rename \u2018Box\u2019 to \u2018Button\u2019 in All Connected Scenes?"));
        EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Rename In All Connected Scenes"), QStringLiteral("Rename In This Scene Only")}));
        EXPECT_EQ(question.style, KesAlertStyle::Warning);
        EXPECT_EQ(names->shownToolTip(), tagBefore) << "no help tag comes with the question";
        const KesModelPtr after = current().model();
        if (!c.sends) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(field->stringValue(), QStringLiteral("Box")) << "a closed question puts the current name back";
            EXPECT_TRUE(hasLayer(after, "Home", "Box"));
            EXPECT_TRUE(hasLayer(after, "Detail", "Box"));
            continue;
        }
        ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_RenameObject});
        EXPECT_EQ(field->stringValue(), QStringLiteral("Button"));
        EXPECT_TRUE(hasLayer(after, "Home", "Button"));
        EXPECT_EQ(hasLayer(after, "Detail", "Button"), c.inBoth);
    }
}

TEST_F(KesInspectorNameBoxesTest, SceneNamesAreRenamedAndAnEmptyNameBecomesSceneOne)
{
    show(selectingScenes(namesDocument(), {1}));
    const auto names = box<KesInspectorBox_SceneName>("KesInspectorBox_SceneName");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_SceneName"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_LayerName"));
    KesNameTextField *field = names->textField();
    EXPECT_EQ(field->stringValue(), QStringLiteral("Detail"));
    field->setStringValue(QString());
    names->controlTextDidEndEditing(field);
    EXPECT_EQ(field->stringValue(), QStringLiteral("Scene 1"));
    EXPECT_TRUE(current().model()->sceneWithName(QStringLiteral("Scene 1")));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Rename Scene"));
    EXPECT_TRUE(names->shownToolTip().startsWith(QStringLiteral("The name \"\" is not available.")));

    selectScenes({0, 1});
    EXPECT_EQ(field->stringValue(), QStringLiteral("Home"));
    EXPECT_FALSE(field->isEnabled());
}

TEST_F(KesInspectorTextBoxTest, FontsShowTheFirstTextAndMarkWhatDiffers)
{
    const KesFontFacePtr sans = face("DejaVu Sans"), serif = face("DejaVu Serif");
    const KesFontFacePtr sansBold = face("DejaVu Sans", "Bold"), serifBold = face("DejaVu Serif", "Bold");
    ASSERT_TRUE(sans && serif && sansBold && serifBold);
    // The argument is the complete set of open sections, not an addition, so here the text section
    // is the one left open; the text box needs that to be shown.
    KesModelSettingsPtr open = KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Text);
    // By index, 0, 5 and 6 are plain sans, 1 and 2 plain serif, 3 sans Bold and 4 serif Bold; the
    // cases below pick from these.
    show(selectingLayers(model({scene("Home", {textIn("A", sans), textIn("B", serif), textIn("C", serif), textIn("D", sansBold), textIn("E", serifBold),
                                                textIn("F", sans), textIn("G", sans)})}),
                         {0}),
         open);
    const auto text = box<KesInspectorBox_Text>("KesInspectorBox_Text");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Text"));
    struct Case {
        std::vector<int> layers;
        const char *family;
        bool familyMixed, faceMixed;
    };
    // Faces are compared by kind across families, not by font: layers 0, 1 and 2 differ in family
    // yet share the plain face, so just the family is mixed. Layers 3 and 4 do the same with Bold,
    // while 0 and 3 share the family but differ in face.
    for (const Case &c : {Case{{0, 1, 2}, "DejaVu Sans", true, false}, Case{{0, 5, 6}, "DejaVu Sans", false, false},
                          Case{{3, 4}, "DejaVu Sans", true, false}, Case{{0, 3}, "DejaVu Sans", false, true}}) {
        select(c.layers);
        SCOPED_TRACE(c.layers.size());
        EXPECT_EQ(text->fontFamilyPopUp()->title(), QString::fromUtf8(c.family));
        EXPECT_EQ(text->fontFamilyPopUp()->isMultiple(), c.familyMixed);
        EXPECT_EQ(text->fontFacePopUp()->isMultiple(), c.faceMixed);
    }

    // The used fonts are the document's, in layer order; an installed family no text uses is not there.
    std::vector<QString> used;
    // Layers 0 and 3, both sans, are still selected here, so serif in the list shows that it is
    // gathered from the document and not from the selection. Seven texts give two entries: a
    // family is listed once.
    for (const KesFontFamilyPtr &family : text->fontFamiliesForButton(*text->fontFamilyPopUp())) used.push_back(family->name());
    EXPECT_EQ(used, (std::vector<QString>{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")}));
}

TEST_F(KesInspectorTextBoxTest, AnotherFamilyConvertsTheFaceAndSendsOneFontEdit)
{
    const KesFontFacePtr sansBold = face("DejaVu Sans", "Bold"), serifBold = face("DejaVu Serif", "Bold");
    ASSERT_TRUE(sansBold && serifBold);
    show(selectingLayers(model({scene("Home", {textIn("A", sansBold), textIn("B", sansBold)})}), {0, 1}),
         KesModelSettings::modelSettings()->replacingDisclosedSections(KesDisclosedSection_Text));
    const auto text = box<KesInspectorBox_Text>("KesInspectorBox_Text");
    text->fontFamilyPopUp()->setSelectedFamily(sansBold->family());
    text->didSelectFontFamily();
    EXPECT_TRUE(sent.empty()) << "the family shown is no change";

    text->fontFamilyPopUp()->setSelectedFamily(serifBold->family());
    text->didSelectFontFamily();
    // Two selected layers, one command: the edit is sent for the selection as a whole, not layer
    // by layer.
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_AdjustAttributeValue});
    // The family pop-up supplies just a family; the face comes from the layers' present one, so
    // Bold sans must turn into Bold serif and not into the plain serif face.
    for (const KesLayerPtr &layer : text->selectedLayers()) EXPECT_EQ(layer->text()->fontNameInContext(&current()), serifBold->identifier());
    EXPECT_EQ(text->fontFacePopUp()->title(), QStringLiteral("Bold")) << "the Bold face of the new family";
}

TEST_F(KesInspectorTextBoxTest, AClosedSectionShowsTheHeaderAndTheControlsHaveTheirArt)
{
    const KesModelSettingsPtr defaults = KesModelSettings::modelSettings();
    // The default sections are kept and the text bit alone is cleared. Widening before the
    // inversion keeps the upper half of the mask set, so sections with higher bits stay as they
    // are.
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Text, "Label"), rect("Card")})}), {0}),
         defaults->replacingDisclosedSections(defaults->disclosedSections() & ~std::uint64_t(KesDisclosedSection_Text)));
    EXPECT_TRUE(inspectorShows("KesInspectorBox_TextHeader"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Text"));
    const auto header = box<KesInspectorBox_TextHeader>("KesInspectorBox_TextHeader");
    header->sectionButton()->setState(1);
    header->sectionButtonClicked(header->sectionButton());
    ASSERT_EQ(sentCommands(), std::vector<long>{KesCommand_DiscloseSection});
    EXPECT_EQ(kes_cast<ns::Number>(sent.back().data)->integerValue(), 8);
    ASSERT_TRUE(inspectorShows("KesInspectorBox_Text"));

    const auto text = box<KesInspectorBox_Text>("KesInspectorBox_Text");
    using Art = KesInspectorArtSheetDrawings;
    const KesArtImagePtr horizontal[] = {Art::imageOfTextAlignLeft(), Art::imageOfTextAlignCenter(), Art::imageOfTextAlignRight()};
    const KesArtImagePtr vertical[] = {Art::imageOfTextAlignTop(), Art::imageOfTextAlignMiddle(), Art::imageOfTextAlignBottom()};
    for (long i = 0; i < 3; ++i) {
        EXPECT_TRUE(text->horizontalAlignControl()->imageForSegment(i));
        EXPECT_TRUE(text->verticalAlignControl()->imageForSegment(i));
        EXPECT_NE(horizontal[i], nullptr);
        EXPECT_NE(vertical[i], nullptr);
    }
    EXPECT_FALSE(text->textArea()->autoFillBackground());
    EXPECT_EQ(KesInspectorBox_Text::textAreaCornerRadius, 4);
    // A corner of radius 4 has its centre at (4, 4); the point (0, 0) lies about 5.7 away from it,
    // outside the arc.
    EXPECT_FALSE(text->textArea()->mask().contains(QPoint(0, 0))) << "the corner is cut round";

    // A click on the right alignment and a new text each leave as one edit.
    text->horizontalAlignControl()->setSelectedSegment(2);
    text->horizontalAlignChanged();
    // The binder is asked for the value, so the click has to reach the layer; the segment is
    // checked afterwards because the update that follows must leave the control on the same
    // choice.
    const auto mode = kes_cast<ns::Number>(inspector->binder()->valueForKey(QStringLiteral("horizontalAlignmentMode")));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->integerValue(), KesTextHorizontalAlignmentMode_Right);
    EXPECT_EQ(text->horizontalAlignControl()->selectedSegment(), 2);
    text->textView()->setString(QStringLiteral("Hello"));
    text->didChangeValueOfInspectorTextView(text->textView());
    const auto typed = std::dynamic_pointer_cast<const KesString>(text->selectedLayers().front()->text()->string()->valueInContext(&current()));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->value(), QStringLiteral("Hello"));
    EXPECT_EQ(text->textView()->string(), QStringLiteral("Hello"));
}
