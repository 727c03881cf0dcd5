// The settings commands through the real processor: snapping, hints, the
// run-loop type, inspector sections, collapsed rows, the floating menus' close
// event and the popover that closes when the selection cannot show it.
#include "../KesCommandsTestSupport.h"

#include "commands/settings/KesAction_ClosePopovers.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

using namespace kes_commands_test;

namespace {

using kes_test_document::layer;

// Home holds layers that differ in the popovers they can show: R takes fill, stroke and shadow, T
// fill alone, S shadow and its arguments, and G none. No positions matter, since the tests pick
// layers by name.
KesModelPtr popoverDocument()
{
    return model({scene("Home", {rect("R"), kes_test_document::group("G", {rect("g1")}), layer(KesLayerKind_Symbol, "S"),
                                 layer(KesLayerKind_Text, "T")}),
                  scene("Other")});
}

// Wraps a command in a stream of a single event. Without data the event carries null, which some
// tests use on purpose to send a command with nothing in it.
KesSystemEventStreamPtr settingCommand(long command, KesObjectPtr data = nullptr)
{
    return KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, std::move(data)));
}

// Reads results from the settings of the bridge's current context, because these commands change
// settings and not the document; that is also why the tests expect an empty undo list.
class KesSettingsCommandsTest : public KesCommandTest {
protected:
    KesModelSettingsPtr finalSettings() const { return bridge->current->settings(); }
    // The processor offers streams to the popover command and then to a
    // command recording that the walk reached it.
    void startClosingPopovers(const KesModelPtr &model, const KesModelSettingsPtr &settings)
    {
        // The order of registration is the order of the walk: the recording command comes last, so
        // finding it in the list proves that the popover command let the stream through. The focus
        // command is registered for the sake of the set-up event sent below.
        registry.clear();
        commandClass(KesActionClassOf<KesAction_RepositoryFocusWithCommand>());
        commandClass(KesActionClassOf<KesAction_ClosePopovers>());
        acting(QStringLiteral("After"), [](KesActionDelegate &) {});
        startWith(contextFor(model, settings));
        process(settingCommand(KesCommand_RepositoryFocus, model));
        // The focus command has run by now, so the list is emptied to leave just the commands run
        // by the stream under test.
        ran.clear();
    }
};

} // namespace

// The value sent is a mask of bits to flip, not a new setting. Each value goes out as a command of
// its own and works on the result of the one before.
TEST_F(KesSettingsCommandsTest, SnappingFlipsOnlyTheBitsTheCommandCarries)
{
    struct Case {
        std::uint64_t start;
        std::vector<long> data;
        std::uint64_t after;
    };
    // Flipping bit 1 in 3 leaves 2, and doing it again restores 3. In the last row 3 loses bit 2
    // to become 1, then loses bit 1 to become 0.
    const Case cases[] = {
        {3, {1}, 2},    // guides off, pixel grid kept
        {3, {1, 1}, 3}, // twice: back where it started
        {1, {1}, 0},    // the pixel bit stays off
        {0, {2}, 2},    {3, {2, 1}, 0},
    };
    for (const Case &c : cases) {
        startOn(popoverDocument(), KesModelSettings::modelSettings()->replacingSnapSettings(c.start));
        for (long data : c.data) process(settingCommand(KesCommand_ToggleSnapSetting, ns::num(data)));
        EXPECT_EQ(finalSettings()->snapSettings(), c.after) << c.start << " " << c.data.size();
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
    }
}

// Goes through the four pairs of old and new value. Where the two are equal the setting must stay
// as it is, which tells a command that sets from one that flips.
TEST_F(KesSettingsCommandsTest, HintsAndTheRunLoopTypeTakeTheValueTheyCarry)
{
    for (const bool before : {false, true})
        for (const bool data : {false, true}) {
            startOn(popoverDocument(), KesModelSettings::modelSettings()->replacingIsShowingHints(before));
            process(settingCommand(KesCommand_ToggleIsShowingHints, ns::num(data)));
            EXPECT_EQ(finalSettings()->isShowingHints(), data) << before << data;
        }
    startOn(popoverDocument());
    process(settingCommand(KesCommand_ReplaceRunloopType, ns::num(2)));
    EXPECT_EQ(finalSettings()->runloopType(), 2);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

// The open sections are bits in one number: disclosing adds the bit sent and closing removes it,
// with the other bits untouched. Data that isn't a number leaves the settings alone and reports
// nothing.
TEST_F(KesSettingsCommandsTest, SectionsOpenAndCloseByNumberOnly)
{
    const std::uint64_t start = KesDisclosedSection_Transform | KesDisclosedSection_Text;
    struct Case {
        long command;
        KesObjectPtr data;
        std::uint64_t after;
        const char *usageEvent; // null: not taken
    };
    // Closing 0x8 takes out the text section and leaves the transform one. The string "16" would
    // read as the same number as 0x10, yet it is refused, so the type of the data decides and no
    // conversion is tried.
    const Case cases[] = {
        {KesCommand_DiscloseSection, ns::num(0x10), start | 0x10, "disclose_section"},
        {KesCommand_CloseSection, ns::num(0x8), KesDisclosedSection_Transform, "close_section"},
        {KesCommand_DiscloseSection, ns::String::string(QStringLiteral("16")), start, nullptr},
        {KesCommand_CloseSection, nullptr, start, nullptr},
    };
    for (const Case &c : cases) {
        startOn(popoverDocument(), KesModelSettings::modelSettings()->replacingDisclosedSections(start));
        process(settingCommand(c.command, c.data));
        EXPECT_EQ(finalSettings()->disclosedSections(), c.after) << c.command;
        EXPECT_TRUE(undoTitles().isEmpty());
        if (!c.usageEvent) {
            EXPECT_TRUE(usageEvents.names.isEmpty()) << c.command;
            // The rows that are refused must stop here: they have no recorded event to look into,
            // and their data doesn't cast to a number.
            continue;
        }
        ASSERT_EQ(usageEvents.names, QStringList{QString::fromLatin1(c.usageEvent)});
        // The event reports the section that was sent, not the resulting mask, so closing 0x8
        // reports 8 although the setting afterwards holds the transform bit.
        const auto section = kes_cast<ns::Number>(usageEvents.data.front()->objectForKey(QStringLiteral("section")));
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->integerValue(), kes_cast<ns::Number>(c.data)->integerValue());
    }
}

// Starts with R collapsed and sends a set holding G alone. The result has to equal the set sent,
// so R opens again: the sets are not merged.
TEST_F(KesSettingsCommandsTest, TheCollapsedRowsAreReplacedByTheSetSent)
{
    const KesModelPtr document = popoverDocument();
    const KesLayerPtr r = navigatorTo(document, "Home", "R")->layer(), g = navigatorTo(document, "Home", "G")->layer();
    startOn(document, KesModelSettings::modelSettings()->replacingCollapsedLayersRedovovIDs(ns::Set::setWithObjects({r->redovovID()})));
    const ns::SetPtr sent = ns::Set::setWithObjects({g->redovovID()});
    process(settingCommand(KesCommand_ChangeCollapsedLayers, sent));
    const ns::SetPtr collapsed = finalSettings()->collapsedLayersRedovovIDs();
    ASSERT_NE(collapsed, nullptr);
    // Compared by content through isEqual, so the test doesn't demand that the very same set
    // object be stored.
    EXPECT_TRUE(collapsed->isEqual(sent.get())) << collapsed->description().toStdString();
    EXPECT_TRUE(undoTitles().isEmpty());

    // Each malformed value gets a fresh start. The first is a set with a wrong element and the
    // second isn't a set at all, and they stop at different assertions, so both the container and
    // its members are checked.
    startOn(document);
    EXPECT_KES_ASSERTION(process(settingCommand(KesCommand_ChangeCollapsedLayers, ns::Set::setWithObjects({ns::num(1)}))),
                         "[layerID isKindOfClass: KesRedovovID.class]");
    startOn(document);
    EXPECT_KES_ASSERTION(process(settingCommand(KesCommand_ChangeCollapsedLayers, ns::num(1))), "[newCollapsedLayersRedovovIDs isKindOfClass: NSSet.class]");
}

// The command needs no data: the settings start with a source scene, a target scene and a point,
// and both scene names are dropped.
TEST_F(KesSettingsCommandsTest, TheFloatingMenusCloseForgetsTheEventBeingDrawn)
{
    startOn(popoverDocument(), KesModelSettings::modelSettings()->replacingImaginaryEvent(QStringLiteral("Home"), QStringLiteral("Other"), {12, 30}));
    process(settingCommand(KesCommand_CleanupAfterFloatingMenu));
    // The names must be null and not merely empty, which are different states for a QString;
    // storing an empty string would fail here.
    EXPECT_TRUE(finalSettings()->imaginaryEventSourceScene().isNull());
    EXPECT_TRUE(finalSettings()->imaginaryEventTargetScene().isNull());
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

// Each row runs twice from the same settings, first with a press, which may close the popover, and
// then with a pointer move, which must leave it open even where the press closes it.
TEST_F(KesSettingsCommandsTest, APopoverClosesWhenTheInspectorSelectionCannotShowIt)
{
    struct Case {
        KesVisiblePopover popover;
        const char *argument;           // for the argument popover
        std::vector<const char *> layers; // selected in Home; none: the scene Home selected
        KesVisiblePopover after;
    };
    // A popover stays when each of the selected layers can show it. Fill survives on R but not on
    // R with G, as G shows none, while shadow survives on R with S. With no layers listed the
    // scene itself is asked, and it keeps fill but not stroke. An argument popover also needs the
    // name to exist: S has "left" but not "noSuchArgument".
    const Case cases[] = {
        {KesVisiblePopover_Fill, nullptr, {"G"}, KesVisiblePopover_None},
        {KesVisiblePopover_Fill, nullptr, {"R"}, KesVisiblePopover_Fill},
        {KesVisiblePopover_Fill, nullptr, {}, KesVisiblePopover_Fill},
        {KesVisiblePopover_Fill, nullptr, {"R", "G"}, KesVisiblePopover_None},
        {KesVisiblePopover_Fill, nullptr, {"T"}, KesVisiblePopover_Fill},
        {KesVisiblePopover_Stroke, nullptr, {"T"}, KesVisiblePopover_None},
        {KesVisiblePopover_Stroke, nullptr, {}, KesVisiblePopover_None},
        {KesVisiblePopover_Shadow, nullptr, {"R", "S"}, KesVisiblePopover_Shadow},
        {KesVisiblePopover_Argument, "left", {"S"}, KesVisiblePopover_Argument},
        {KesVisiblePopover_Argument, "noSuchArgument", {"S"}, KesVisiblePopover_None},
        {KesVisiblePopover_Argument, "left", {"R"}, KesVisiblePopover_None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.popover << " " << c.layers.size() << (c.argument ? c.argument : ""));
        KesModelPtr document = popoverDocument();
        if (c.layers.empty()) {
            const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(document);
            // Selecting the scene through the navigator puts the scene itself up for inspection,
            // with no layer inside it chosen.
            document = navigator->selectScenes({navigator->navigatorToSceneWithName(QStringLiteral("Home"))->scene()});
        } else {
            KesLayerArray layers;
            // The layers are looked up in the document before it is replaced below, so they belong
            // to the same model as the root that selects them.
            for (const char *name : c.layers) layers.push_back(navigatorTo(document, "Home", name)->layer());
            document = modelOf(rootOf(document, "Home")->editAllParentsAndSelectSublayers(layers));
        }
        const KesModelSettingsPtr settings = c.argument
                                                 ? KesModelSettings::modelSettings()->replacingVisiblePopoverWithArgumentName(QString::fromLatin1(c.argument))
                                                 : KesModelSettings::modelSettings()->replacingVisiblePopover(c.popover);
        // Confirms that setting an argument name also turns the visible popover into the argument
        // one, so the row really starts from the state it describes.
        ASSERT_EQ(settings->visiblePopover(), c.popover);
        startClosingPopovers(document, settings);
        process(streamOf(eventAt(KesSystemEventType_PointerDown, 0, 0)));
        EXPECT_EQ(finalSettings()->visiblePopover(), c.after);
        // Both names are expected whether or not the popover closed, so closing it doesn't use up
        // the press: the same click can still reach a later command.
        EXPECT_EQ(ran, (QStringList{"KesAction_ClosePopovers", "After"})) << "the walk goes on";
        // A pointer move never closes it.
        startClosingPopovers(document, settings);
        // Started over with the original settings, since the press above may already have closed
        // the popover and left nothing for the move to spare.
        process(streamOf(eventAt(KesSystemEventType_PointerMoved, 0, 0)));
        EXPECT_EQ(finalSettings()->visiblePopover(), c.popover);
    }
}

// R can show a stroke, so a press would leave that popover open; Escape closes it all the same.
// The argument popover, which R can't show, goes the same way, so what is selected plays no part
// here.
TEST_F(KesSettingsCommandsTest, EscapeClosesAnyPopoverAndTheWalkGoesOn)
{
    const KesModelPtr document = selecting(popoverDocument(), "Home", {"R"});
    for (const KesModelSettingsPtr &settings : {KesModelSettings::modelSettings()->replacingVisiblePopover(KesVisiblePopover_Stroke),
                                               KesModelSettings::modelSettings()->replacingVisiblePopoverWithArgumentName(QStringLiteral("left"))}) {
        startClosingPopovers(document, settings);
        auto escape = eventAt(KesSystemEventType_KeyDown, 0, 0);
        // 27 is the character code of Escape.
        escape->setKeyPressed(27);
        process(streamOf(escape));
        EXPECT_EQ(finalSettings()->visiblePopover(), KesVisiblePopover_None);
        EXPECT_EQ(ran, (QStringList{"KesAction_ClosePopovers", "After"}));
    }
}

// Calls the static functions directly, without a processor, to pin down the table that the popover
// tests above depend on.
TEST(KesAction_ClosePopovers, EachLayerKindShowsItsOwnPopovers)
{
    using P = std::set<KesVisiblePopover>;
    const P shapes{KesVisiblePopover_Fill, KesVisiblePopover_Stroke, KesVisiblePopover_Shadow};
    // The argument popover is absent even for the symbol, because it depends on an argument's name
    // and not just on the kind of layer. The root's entry, fill alone, matches what a scene
    // answers below.
    const std::pair<KesLayerKind, P> cases[] = {
        {KesLayerKind_Rectangle, shapes}, {KesLayerKind_Oval, shapes},
        {KesLayerKind_Star, shapes},      {KesLayerKind_Polygon, shapes},
        {KesLayerKind_Bezier, shapes},    {KesLayerKind_Text, {KesVisiblePopover_Fill}},
        {KesLayerKind_Root, {KesVisiblePopover_Fill}}, {KesLayerKind_Group, {}},
        {KesLayerKind_Scroll, {KesVisiblePopover_Fill, KesVisiblePopover_Shadow}}, {KesLayerKind_Symbol, {KesVisiblePopover_Shadow}},
    };
    // The sets are compared as a whole, so a popover too many fails just like one too few.
    for (const auto &[kind, popovers] : cases) EXPECT_EQ(KesAction_ClosePopovers::supportedStaticPopoversForLayer(*layer(kind, "L")), popovers) << kind;
    const KesScenePtr home = scene("Home");
    EXPECT_TRUE(KesAction_ClosePopovers::sceneSupportsPopover(*home, KesVisiblePopover_Fill, QString()));
    // Together with the check above this goes through the four popovers used in these tests, and a
    // scene accepts fill alone.
    for (const KesVisiblePopover p : {KesVisiblePopover_Stroke, KesVisiblePopover_Shadow, KesVisiblePopover_Argument})
        EXPECT_FALSE(KesAction_ClosePopovers::sceneSupportsPopover(*home, p, QString())) << p;
}
