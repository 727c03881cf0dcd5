// Extracting and resetting symbols, the edited scene's parameters, the
// inspector's popovers and links, through the real processor.

#include "../KesCommandsTestSupport.h"

#include "animation/KesAttribute.h"
#include "commands/structure/KesAction_ChangeVisiblePopover.h"
#include "commands/structure/KesAction_ExtractSymbol.h"
#include "commands/structure/KesAction_OpenURLWithCommand.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "platform/core/NSURL.h"

using namespace kes_commands_test;

namespace {

// The name comes first here but last in the factory: parameter("Fade", "Card", "opacity") passes
// Card, opacity and then Fade. Swapped strings would still compile.
KesParameterPtr parameter(const char *name, const char *layerName, const char *attribute)
{
    return KesParameter::parameterWithLayerName(QString::fromUtf8(layerName), QString::fromUtf8(attribute), QString::fromUtf8(name));
}

// An empty list gives an empty dictionary, not null. The popover command depends on that
// difference, since an empty dictionary is its request to close.
ns::DictionaryPtr dataOf(std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto data = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs) data->setObject(value, QString::fromUtf8(key));
    return data;
}

KesObjectPtr text(const char *value) { return ns::String::string(QString::fromUtf8(value)); }

// Home edited with Card selected; Home exposes Card's opacity as "Fade".
KesModelPtr parameterDocument()
{
    const KesModelPtr plain = model({scene("Home", {rect("Card", 10, 10), rect("Other", 100, 10)})});
    // Replacing the parameters gives a scene to build with and does not alter plain, so the
    // document is put together again around the returned scene.
    const KesScenePtr home = plain->sceneWithName(QStringLiteral("Home"))->replacingParameters({parameter("Fade", "Card", "opacity")});
    return selecting(model({home}), "Home", {"Card"});
}

std::vector<KesParameterPtr> parametersOf(const KesModelPtr &model) { return model->sceneWithName(QStringLiteral("Home"))->parameterArray(); }

class KesSymbolParameterCommandsTest : public KesCommandTest {
protected:
    // Without a second argument the event carries no data at all, which is what some commands,
    // such as extracting a symbol, require before they respond.
    void run(long command, KesObjectPtr data = nullptr) { process(KesSystemEvent::eventWithCommand(command, std::move(data))->stream()); }
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
};

} // namespace

// The three commands run one after another with no new start between them, so each works on the
// result of the one before: add gives two parameters, replace keeps two and delete leaves one.
TEST_F(KesSymbolParameterCommandsTest, ParametersAreAddedDeletedAndReplacedInTheEditedScene)
{
    // No section is disclosed at the start, so the exact comparison further down shows that adding
    // a parameter opened the parameters' section and nothing else.
    startOn(parameterDocument(), KesModelSettings::modelSettings()->replacingDisclosedSections(0));
    run(KesCommand_AddParameter, dataOf({{"layerName", text("Other")}, {"attributeName", text("width")}}));
    // The size is asserted, not just expected, because back() and front() on an empty vector are
    // undefined.
    ASSERT_EQ(parametersOf(finalModel()).size(), 2u);
    const KesParameterPtr added = parametersOf(finalModel()).back();
    // The command's data held no name, so the parameter takes the display name of its attribute.
    EXPECT_EQ(added->name(), KesAttribute::displayNameForAttributeName(QStringLiteral("width")));
    EXPECT_EQ(added->layerName(), QStringLiteral("Other"));
    EXPECT_EQ(added->attributeName(), QStringLiteral("width"));
    // The inspector shows the new parameter.
    EXPECT_EQ(finalSettings()->disclosedSections(), std::uint64_t(KesDisclosedSection_ParametersArguments));

    // The old parameter is built anew here, so it is found by what it contains and not by being
    // the same object as the one in the document. The delete command below relies on this too.
    run(KesCommand_ReplaceParameter, dataOf({{"old", parameter("Fade", "Card", "opacity")},
                                             {"layerName", text("Card")},
                                             {"attributeName", text("height")},
                                             {"parameterName", text("Tall")}}));
    ASSERT_EQ(parametersOf(finalModel()).size(), 2u);
    // The replacement takes the place of the old parameter: Tall is at the front, where Fade was,
    // and the parameter added for Other stays behind it.
    EXPECT_EQ(parametersOf(finalModel()).front()->name(), QStringLiteral("Tall"));
    EXPECT_EQ(parametersOf(finalModel()).front()->attributeName(), QStringLiteral("height"));

    run(KesCommand_DeleteParameter, parameter("Tall", "Card", "height"));
    ASSERT_EQ(parametersOf(finalModel()).size(), 1u);
    EXPECT_EQ(parametersOf(finalModel()).front()->layerName(), QStringLiteral("Other"));

    // Replacing names the old parameter, Fade, while deleting names the one it removes, which is
    // called Tall by then.
    EXPECT_EQ(undoTitles(), (QStringList{QStringLiteral("Add Parameter to Home"), "Replace Parameter Fade in Home", "Delete Parameter Tall from Home"}));
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesSymbolParameterCommandsTest, ExtractingAndResettingSymbolsSendNoUsageEvent)
{
    startOn(parameterDocument());
    // With any data the command is not this one's.
    run(KesCommand_ExtractSymbol, ns::num(1));
    // Still one scene: the command number alone is not enough, and the number sent as data kept
    // the action from running.
    EXPECT_EQ(finalModel()->scenes().size(), 1u);
    run(KesCommand_ExtractSymbol);
    // Extraction adds a second scene and turns the selected Card into a symbol layer in its old
    // scene, all as one undo step.
    ASSERT_EQ(finalModel()->scenes().size(), 2u);
    EXPECT_EQ(layerNamed(finalModel(), "Card")->kind(), KesLayerKind_Symbol);
    EXPECT_EQ(undoTitles(), QStringList{"Create Symbol from Selection"});

    SetUp();
    const KesScenePtr card = scene("Face", {rect("Skin")})->replacingParameters({parameter("P1", "Skin", "opacity")});
    const KesLayerPtr plain = kes_test_document::layer(KesLayerKind_Symbol, "Button");
    // The symbol refers to its scene by name, so this string has to match the scene called Face
    // above. The reset then ends with one default argument for Face's single parameter.
    const KesLayerPtr button = plain->replacingSymbol(plain->symbol()->replacingSceneName(QStringLiteral("Face")));
    startOn(selecting(model({scene("Home", {button}), card}), "Home", {"Button"}));
    run(KesCommand_ResetSymbol);
    const KesSymbolPtr symbol = layerNamed(finalModel(), "Button")->symbol();
    ASSERT_EQ(symbol->arguments().size(), 1u);
    EXPECT_TRUE(symbol->isDefaultArgument(symbol->arguments().front().get()));
    EXPECT_EQ(undoTitles(), QStringList{"Reset symbol parameters"});
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesSymbolParameterCommandsTest, ThePopoverCommandOpensAndClosesTheInspectorsEditors)
{
    struct Case {
        const char *name;
        ns::DictionaryPtr data;
        KesVisiblePopover popover;
        QString argumentName;
    };
    const Case cases[] = {
        {"the fill popover", dataOf({{"popover", ns::num(1)}}), KesVisiblePopover_Fill, QString()},
        {"an empty dictionary closes any", dataOf({}), KesVisiblePopover_None, QString()},
        {"the argument popover for its argument", dataOf({{"popover", ns::num(4)}, {"argumentName", text("Fade")}}), KesVisiblePopover_Argument,
         QStringLiteral("Fade")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Each row starts with the stroke popover open, so opening the fill popover and closing
        // everything are both visible changes.
        startOn(parameterDocument(), KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Stroke));
        run(KesCommand_ChangeVisiblePopover, c.data);
        EXPECT_EQ(finalSettings()->visiblePopover(), c.popover);
        EXPECT_EQ(finalSettings()->popoverArgumentName(), c.argumentName);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_EQ(usageEvents.names, QStringList{"change_visible_popover"});
        ASSERT_EQ(usageEvents.data.size(), 1u);
        const auto sent = kes_cast<ns::Number>(usageEvents.data.front()->objectForKey(QStringLiteral("popover")));
        ASSERT_NE(sent, nullptr);
        // The usage event carries the popover that results, so the row with the empty dictionary
        // must report the number of KesVisiblePopover_None although its data named no popover.
        EXPECT_EQ(sent->integerValue(), c.popover);
        // Each pass closes what its own SetUp opened. GoogleTest's own pair around the test body
        // comes on top, so both methods run once more than the loop.
        TearDown();
    }
    // The senders' data is checked.
    const KesContextPtr context = contextFor(parameterDocument());
    // The action runs directly on a context of its own, so its checks on the data are met without
    // the processor.
    const auto execute = [&](const ns::DictionaryPtr &data) {
        KesActionClassOf<KesAction_ChangeVisiblePopover>().executeEventStream(
            KesSystemEvent::eventWithCommand(KesCommand_ChangeVisiblePopover, data)->stream(), context.get(), processor());
    };
    EXPECT_KES_ASSERTION(execute(dataOf({{"popover", text("1")}})), "Object must be of class NSNumber (is class NSString).");
    // An argument name is required for popover 4, the argument popover, and refused for popover 2,
    // so the two keys have to agree.
    EXPECT_KES_ASSERTION(execute(dataOf({{"popover", ns::num(4)}})), "[argumentName isKindOfClass: [NSString class]]");
    EXPECT_KES_ASSERTION(execute(dataOf({{"popover", ns::num(2)}, {"argumentName", text("Fade")}})), "argumentName == nil");
}

TEST_F(KesSymbolParameterCommandsTest, ALinkAppendsAnOpenURLRequest)
{
    startOn(parameterDocument());
    const KesModelPtr before = finalModel();
    run(KesCommand_OpenURL, ns::URL::URLWithString(QStringLiteral("https://tirra.app/documentation/symbols")));
    std::shared_ptr<const KesInterface_OpenURL> request;
    // The loop keeps the last matching request. The assertion after it guards the use of the
    // pointer, which stays null when no request was added.
    for (const KesInterfacePtr &i : *finalInterfaces())
        if (const auto open = kes_cast<KesInterface_OpenURL>(i)) request = open;
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->url(), QUrl(QStringLiteral("https://tirra.app/documentation/symbols")));
    // Opening a link leaves the same model object current; the request travels only through the
    // interfaces.
    EXPECT_EQ(finalModel(), before);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());

    const KesContextPtr context = contextFor(parameterDocument());
    EXPECT_KES_ASSERTION(KesActionClassOf<KesAction_OpenURLWithCommand>().executeEventStream(
                             KesSystemEvent::eventWithCommand(KesCommand_OpenURL, text("https://tirra.app"))->stream(), context.get(), processor()),
                         "isKindOfClass: NSURL.class");
}
