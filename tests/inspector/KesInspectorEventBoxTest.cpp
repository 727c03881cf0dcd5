// The event cards of the selection: one card per event of the selected
// layer, its cause and effect titles, the editor under them and the card's
// height; the commands each pop-up, the editor and the delete button send;
// and a document bringing effects that no editor edits.

#include "KesInspectorEventBoxFixture.h"

#include <gtest/gtest.h>

using namespace kes_inspector_event_test;

namespace {

TEST_F(KesInspectorEventBoxTest, EffectsWithoutAnEditorFromAStoredDocumentShowTheirTitles)
{
    // Written and read back through a fresh identity map, as a later run reads a saved file.
    KesRegisterInteractionClasses();
    const KesObjectPtr stored = KesTestExpectStableRoundTrip(
        cardModel({kn::event("Home", kn::click("Card"), KesEffectDebugBeep::effect()),
                   kn::event("Home", KesCausePointerDown::causeWithLayerName(kn::qs("Card")), KesEffectNull::effect())}));
    ASSERT_TRUE(stored);
    // Started before the first showing, so the messages from making the cards are counted as well
    // as those a later refresh might add.
    KesLogCapture log;
    show(kes_cast<KesModel>(stored));
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 2u);
    QStringList titles;
    for (const auto &card : shown) {
        titles << card->effectTypePopUpButton()->title();
        EXPECT_EQ(card->effectEditor(), nullptr);
        EXPECT_EQ(card->sectionName(), QStringLiteral("layerEvents"));
        // Without an editor the height is that of the cause part plus 41. With a cause part of 22,
        // as for a plain click, this makes 63.
        EXPECT_DOUBLE_EQ(card->height(), card->causeHeight() + 41);
        EXPECT_DOUBLE_EQ(card->view()->height(), card->causeHeight() + 41);
    }
    // Sorted, because this test is about the titles and does not fix the order of the two cards.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Beep"), QStringLiteral("Nothing")}));
    // Logged once per card, not at every refresh.
    inspector->update();
    shown.front()->updateBox();
    EXPECT_EQ(log.lines.filter(QStringLiteral("no editor for effect")).size(), 2) << log.text().toStdString();

    // Finds the card by its title, for the same reason as the sorting above.
    const auto beep = shown[0]->effectTypePopUpButton()->title() == QLatin1String("Beep") ? shown[0] : shown[1];
    QAction *item = effectItem(*beep, QStringLiteral("Jump"));
    ASSERT_NE(item, nullptr);
    // A card whose effect has no editor can still change it: the menu sends the class of the new
    // effect, its snapshot style and the event to change.
    KesMenuSendAction(*item);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeEffectType});
    EXPECT_EQ(lastString("effectClass"), QStringLiteral("KesEffectTransition_Instant"));
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("snapshotStyle")))->integerValue(), 0);
    // Compares the objects themselves: the command carries the very event the card shows, not an
    // equal copy.
    EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), beep->event());
}

TEST_F(KesInspectorEventBoxTest, EachEffectTypeSendsItsClassAndStyle)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    ASSERT_EQ(cards().size(), 1u);
    const auto card = cards().front();
    EXPECT_EQ(card->eventButton()->title(), QStringLiteral("Click"));
    EXPECT_EQ(card->effectTypePopUpButton()->title(), QStringLiteral("Jump"));
    // Without a symbol layer the menu ends with a separator and Send Notification alone.
    QMenu *menu = card->menuForButton(*card->effectTypePopUpButton());
    const QList<QAction *> items = menu->actions();
    // Guards the access to the last two items below.
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.back()->text(), QStringLiteral("Send Notification To Enclosing Symbol"));
    EXPECT_EQ(KesMenuItemWithTitle(*menu, QStringLiteral("Send Command")), nullptr);
    // Collects every item that is on, so the check also fails if a second one is marked besides
    // the current effect.
    QStringList on;
    for (QAction *item : items)
        if (KesMenuItemState(*item) == 1) on << item->text();
    EXPECT_EQ(on, QStringList{QStringLiteral("Jump")});

    // Goes through the effect types by number and takes title, class and style from
    // KesInspectorEffectTypes, so the test checks that the menu sends what these functions give
    // for the type.
    for (long type = 0; type <= 12; ++type) {
        if (type == KesEffectType_SendCommand) continue; // needs a symbol layer, below
        SCOPED_TRACE(type);
        // The menu is fetched again for each type, as a user would open it again for each choice.
        QAction *item = effectItem(*card, KesInspectorEffectTypes::titleForEffectType(type));
        ASSERT_NE(item, nullptr);
        KesMenuSendAction(*item);
        EXPECT_EQ(bridge->sent.back().command, KesCommand_ChangeEffectType);
        EXPECT_EQ(lastString("effectClass"), KesInspectorEffectTypes::effectClassForEffectType(type));
        EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("snapshotStyle")))->integerValue(),
                  long(KesInspectorEffectTypes::snapshotStyleForEffectType(type)));
        // The layer name goes only with Send Command, which this scene without symbol layers does
        // not offer.
        EXPECT_EQ(lastData()->objectForKey(QStringLiteral("layerName")), nullptr);
    }
}

TEST_F(KesInspectorEventBoxTest, SendCommandTargetsTheFirstSymbolLayer)
{
    // Two layers show the symbol scene "Inner", so there is a first and a second candidate and the
    // choice between them can be seen.
    const KesModelPtr document =
        kn::modelWithEvents({kes_test_document::scene("Home", {kes_test_document::rect("Card"), kn::symbolLayer("Button", "Inner"),
                                                                            kn::symbolLayer("Other", "Inner")}),
                                         kes_test_document::scene("Inner")},
                                        {kn::event("Home", kn::click("Card"), jump("Home", "Inner"))});
    show(document);
    ASSERT_EQ(cards().size(), 1u);
    const auto card = cards().front();
    QMenu *menu = card->menuForButton(*card->effectTypePopUpButton());
    const QList<QAction *> items = menu->actions();
    // Guards the index of the third item from the end.
    ASSERT_GE(items.size(), 3);
    // With a symbol layer in the scene, Send Command stands just before the notification item,
    // where the scene without one had a separator.
    EXPECT_EQ(items[items.size() - 2]->text(), QStringLiteral("Send Command"));
    EXPECT_FALSE(items[items.size() - 3]->isSeparator() && items[items.size() - 2]->isSeparator());
    KesMenuSendAction(*items[items.size() - 2]);
    EXPECT_EQ(lastString("effectClass"), QStringLiteral("KesEffectCommand"));
    // The first of the scene's command receivers, as the model lists them.
    const KesLayerArray receivers = card->allLayersCapableOfReceivingCommandInEventScene();
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_EQ(lastString("layerName"), receivers.front()->name());
}

TEST_F(KesInspectorEventBoxTest, TheTransitionEditorListsTheOtherScenesAndSendsTheChosenOne)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "More"))}));
    const auto card = cards().front();
    // The card hands out its editor by a general type; the cast also checks that a transition got
    // the transition editor.
    auto *editor = dynamic_cast<KesEffectTransitionEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frame(), cg::Rect(35, 0, 135, 48));
    EXPECT_EQ(editor->autoresizingMask(), 34u);
    // 48 for the editor, 22 for the cause part and 41 for the rest of the card: 111.
    EXPECT_DOUBLE_EQ(card->height(), 48 + 22 + 41);
    KesAttributePopUpButton *target = editor->targetPopUpButton();
    EXPECT_EQ(target->label(), std::optional<QString>(QStringLiteral("TO SCENE")));
    // The pop-up starts at y = 13 and is 33 high, so it ends at 46, inside the editor's 48.
    EXPECT_EQ(target->frame(), cg::Rect(0, 48 - 35, 135, 33));
    EXPECT_EQ(target->title(), QStringLiteral("More"));
    QStringList titles, on;
    for (QAction *item : target->menu()->actions()) {
        titles << item->text();
        if (KesMenuItemState(*item) == 1) on << item->text();
    }
    // "Home" is missing, as the scene the transition leaves cannot be its target; the others keep
    // the document's order.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Detail"), QStringLiteral("More")}));
    EXPECT_EQ(on, QStringList{QStringLiteral("More")});

    KesMenuSendAction(*target->menu()->actions().front());
    // Choosing a scene changes only the target, so the command is another one than that for a
    // change of effect type.
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_UpdateTargetScene});
    EXPECT_EQ(lastString("sceneName"), QStringLiteral("Detail"));
    EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), card->event());

    // A new version of the event within the same family keeps the editor.
    const KesEventPtr moved = card->event()->replacingEffect(jump("Home", "Detail"));
    // Given to the card directly, without a pass of the inspector. From one transition to another
    // the editor stays the same object, so the pointers to it and to its pop-up taken above can
    // still be used.
    card->setEvent(moved);
    EXPECT_EQ(card->effectEditor(), editor);
    EXPECT_EQ(target->title(), QStringLiteral("Detail"));
    // Another family drops it.
    card->setEvent(card->event()->replacingEffect(KesEffectDebugBeep::effect()));
    EXPECT_EQ(card->effectEditor(), nullptr);
    EXPECT_DOUBLE_EQ(card->height(), 22 + 41);
}

TEST_F(KesInspectorEventBoxTest, TheCauseMenuAndTheDeleteButtonSendTheirCommands)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    const auto card = cards().front();
    // The cause menu hangs on the event button itself, whereas the effect menu is asked for
    // through menuForButton.
    QMenu *causes = card->eventButton()->menu();
    ASSERT_NE(causes, nullptr);
    QStringList on;
    for (QAction *item : causes->actions())
        if (KesMenuItemState(*item) == 1) on << item->text();
    EXPECT_EQ(on, QStringList{QStringLiteral("Click")});
    QAction *down = KesMenuItemWithTitle(*causes, QStringLiteral("Mouse Down"));
    ASSERT_NE(down, nullptr);
    KesMenuSendAction(*down);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeCause});
    // The data holds a cause object made ready for this layer, not a title or a class name as with
    // the effect types.
    EXPECT_EQ(kes_cast<KesCause>(lastData()->objectForKey(QStringLiteral("cause")))->title(), QStringLiteral("Mouse Down"));
    // The navigator goes along to tell which event of the document is to get the new cause.
    const auto navigator = std::dynamic_pointer_cast<const KesEventNavigator>(lastData()->objectForKey(QStringLiteral("navigator")));
    ASSERT_NE(navigator, nullptr);

    KesDeleteButton *remove = card->deleteButton();
    // Sends the button's own action to its own target, the same way a click would, so the wiring
    // of the button is tested too.
    ASSERT_TRUE(remove->sendActionTo(remove->action(), remove->target()));
    ASSERT_EQ(bridge->commands().size(), 2u);
    EXPECT_EQ(bridge->sent.back().command, KesCommand_DeleteEvent);
    // The data is the event itself and not a dictionary, so lastData() cannot be used here.
    EXPECT_EQ(bridge->sent.back().data, card->event());
}

TEST_F(KesInspectorEventBoxTest, CardsShowOnlyWhileTheirSectionIsOpenAndOutsideTheTransitionMode)
{
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))});
    struct Case {
        const char *name;
        KesModelSettingsPtr settings;
        std::size_t cards;
    };
    // The cases start from the settings with the section open and change one thing each, so a
    // missing card has a single cause.
    const KesModelSettingsPtr open = KesTestSettings();
    // The section flag is widened to 64 bits before it is inverted. Inverted in a narrower
    // unsigned type, it would leave the upper half of the mask zero and close the sections kept
    // there as well.
    const Case cases[] = {
        {"open", open, 1},
        {"layer events closed", open->replacingDisclosedSections(open->disclosedSections() & ~std::uint64_t(KesDisclosedSection_LayerEvents)), 0},
        {"transition mode", open->replacingUIMode(KesUIMode_Transition), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(document, 0, c.settings);
        EXPECT_EQ(cards().size(), c.cards);
    }
    // Another layer without events shows none.
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}, {kes_test_document::rect("Plain")}), 1);
    EXPECT_TRUE(cards().empty());
}

TEST_F(KesInspectorEventBoxTest, TheHeadersLeadTheirSectionsAndOfferTheCausesToAdd)
{
    // "Scene Background" is the layer name under which a scene's own events are kept, so the
    // second event belongs to "Home" and not to a layer; with "Card" selected it must stay out of
    // the rows.
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail")),
                                            kn::event("Home", kn::click("Scene Background"), jump("Home", "More"))},
                                           {kes_test_document::rect("Plain")});
    show(document);
    EXPECT_EQ(eventRows(), (QStringList{QStringLiteral("layerEvents header Events"), QStringLiteral("layerEvents Click")}));
    ASSERT_EQ(headers().size(), 1u);
    const auto layerHeader = headers().front();
    EXPECT_EQ(layerHeader->addButton()->toolTip(), QStringLiteral("Add Event to Card"));

    // The add button: the layer's causes as a floating menu.
    ASSERT_TRUE(layerHeader->addButton()->sendActionTo(layerHeader->addButton()->action(), layerHeader->addButton()->target()));
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ShowMenu});
    const auto items = kes_cast<ns::Array>(bridge->sent.back().data);
    ASSERT_NE(items, nullptr);
    // Walks from the document through the deepest edited layer to its first sublayer, which is
    // "Card". The menu items are made for such a navigator, so the expected number can be asked
    // from the same function the causes come from.
    const KesLayerNavigatorPtr card = KesModelNavigator::navigatorWithModel(selectingLayers(document, {0}))->navigatorToDeepestEditedLayer()
                                          ->navigatorToSublayerAtIndex(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(items->count(), KesEventNavigator::menuItemsForAddEventsForLayer(card, nullptr, true, nullptr, nullptr).size());
    // The equality above would also hold for two empty lists; this rules it out.
    EXPECT_GT(items->count(), 0u);
    for (const KesObjectPtr &item : items->objects()) EXPECT_NE(kes_cast<KesMenuItem>(item), nullptr);

    // The section button opens or closes by its state after the click.
    struct Case {
        int state;
        long command;
    };
    // The state is set first, as the click would leave it, and the handler then reads it: 1 has
    // just been opened and sends the disclose command, 0 sends the close command. Both name the
    // section by its flag.
    for (const Case &c : {Case{1, KesCommand_DiscloseSection}, Case{0, KesCommand_CloseSection}}) {
        layerHeader->sectionButton()->setState(c.state);
        layerHeader->sectionButtonClicked();
        EXPECT_EQ(bridge->sent.back().command, c.command);
        EXPECT_EQ(kes_cast<ns::Number>(bridge->sent.back().data)->integerValue(), long(KesDisclosedSection_LayerEvents));
    }

    // A layer without events still shows its header, to add the first.
    show(document, 1);
    EXPECT_EQ(eventRows(), QStringList{QStringLiteral("layerEvents header Events")});
    EXPECT_EQ(headers().front(), layerHeader) << "the header is made once";
    EXPECT_EQ(layerHeader->addButton()->toolTip(), QStringLiteral("Add Event to Plain"));
}

TEST_F(KesInspectorEventBoxTest, ASceneShowsItsOwnEventsBeforeItsLayersEvents)
{
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail")),
                                            kn::event("Home", kn::click("Scene Background"), jump("Home", "More"))});
    // The layer selection is emptied first and "Home" then selected as a scene. show() always
    // selects a layer, so the bridge is set up by hand.
    const KesModelPtr none = selectingLayers(document, {});
    bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr)));
    inspector->setContextBridge(bridge);
    inspector->update();
    // With a scene selected both sections appear, and their headers are titled "Scene Events" and
    // "Layer Events"; a selected layer has one section, titled just "Events".
    EXPECT_EQ(eventRows(), (QStringList{QStringLiteral("sceneEvents header Scene Events"), QStringLiteral("sceneEvents Click"),
                                        QStringLiteral("layerEvents header Layer Events"), QStringLiteral("layerEvents Click")}));
    const auto sceneHeader = headers().front();
    EXPECT_EQ(sceneHeader->addButton()->toolTip(), QStringLiteral("Add Event to Home"));
    sceneHeader->sectionButton()->setState(0);
    sceneHeader->sectionButtonClicked();
    EXPECT_EQ(bridge->sent.back().command, KesCommand_CloseSection);
    // The flag tells the two sections apart; the command is the same for both.
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent.back().data)->integerValue(), long(KesDisclosedSection_SceneEvents));
}

// The headers' disclosure arrow shows only over events to open or close,
// and the layer-events header's add button only for a layer (a scene's
// layers have their own). One inspector runs the cases in turn, so a header
// carried from a scene to a layer gets its add button back.
TEST_F(KesInspectorEventBoxTest, TheHeadersShowTheirArrowOverEventsAndTheAddButtonForALayer)
{
    // "Home" has an event of its own and one on "Card", "Detail" only one of its own and "More"
    // none, which gives the three kinds of scene the table needs. "Plain" is the layer without
    // events.
    const KesModelPtr document =
        cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail")), kn::event("Home", kn::click("Scene Background"), jump("Home", "More")),
                   kn::event("Detail", kn::click("Scene Background"), jump("Detail", "Home"))},
                  {kes_test_document::rect("Plain")});
    // None means that the header is not there at all; the other three say which of its two
    // controls it shows.
    enum Shown { None, ArrowAndAdd, AddOnly, ArrowOnly };
    const struct {
        const char *name;
        int scene;  // selected scene, or -1 for the layer
        int layer;  // in Home
        Shown sceneHeader, layerHeader;
    } cases[] = {
        {"scene with scene and layer events", 0, 0, ArrowAndAdd, ArrowOnly},
        {"layer with events", -1, 0, None, ArrowAndAdd},
        {"scene with scene events only", 1, 0, ArrowAndAdd, None},
        {"layer without events", -1, 1, None, AddOnly},
        {"scene without events", 2, 0, AddOnly, None},
        {"layer with events again", -1, 0, None, ArrowAndAdd},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.scene < 0) show(document, c.layer);
        else {
            const KesModelPtr none = selectingLayers(document, {});
            const KesModelPtr scene = none->replacingSelectedScenes({none->scenes().at(std::size_t(c.scene))}, nullptr, {}, nullptr);
            bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(scene));
            inspector->setContextBridge(bridge);
            inspector->update();
        }
        // Looked up by section name, because the number of headers varies from none to two and an
        // index would not tell which one is missing.
        std::map<QString, std::shared_ptr<KesInspectorBox_EventsHeader>> bySection;
        for (const auto &header : headers()) bySection[header->sectionName()] = header;
        const auto check = [&](const char *section, Shown shown) {
            SCOPED_TRACE(section);
            const auto found = bySection.find(QString::fromLatin1(section));
            // An ASSERT inside a lambda leaves only the lambda: after a failure here the other
            // section and the remaining cases are still checked.
            ASSERT_EQ(found != bySection.end(), shown != None);
            // Without a header there is no button to look at, and the iterator must not be
            // dereferenced.
            if (shown == None) return;
            KesSectionButton *button = found->second->sectionButton();
            ASSERT_NE(button->arrowLayer(), nullptr);
            EXPECT_EQ(button->showDisclosureArrow(), shown == ArrowAndAdd || shown == ArrowOnly);
            EXPECT_EQ(button->arrowLayer()->isHidden(), shown == AddOnly);
            // The button knows the add button as its proxy view, so whether the add button shows
            // is kept in two places: the proxy flag and the widget's own hidden state. The next
            // two checks make sure that they agree.
            EXPECT_EQ(button->proxyView(), found->second->addButton());
            EXPECT_EQ(button->showProxy(), shown != ArrowOnly);
            EXPECT_EQ(found->second->addButton()->isHidden(), shown == ArrowOnly);
        };
        check("sceneEvents", c.sceneHeader);
        check("layerEvents", c.layerHeader);
    }
}

// Two scenes, each with a layer "Button" of its own events: a selected
// Button shows its own scene's events, never its namesake's.
TEST_F(KesInspectorEventBoxTest, ALayerShowsOnlyTheEventsOfItsOwnScene)
{
    const KesModelPtr document = kn::modelWithEvents(
        {kes_test_document::scene("Home", {kes_test_document::rect("Button")}), kes_test_document::scene("Detail", {kes_test_document::rect("Button")})},
        {kn::event("Home", kn::click("Button"), jump("Home", "Detail")),
         kn::event("Detail", kn::click("Button"), KesEffectTransition_Instant::transitionFromSceneNamed(kn::qs("Detail"), kn::qs("Home"))),
         kn::event("Detail", kn::click("Button"), KesEffectCommand::effectWithLayerName(std::nullopt, kn::qs("Go")))});
    const struct {
        const char *name;
        std::size_t scene;
        // Indices into the document's events: 0 belongs to the Button in "Home", 1 and 2 to the
        // one in "Detail".
        std::vector<std::size_t> events;
    } cases[] = {{"Home's Button", 0, {0}}, {"Detail's Button", 1, {1, 2}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument chooses the scene whose layers are selected; show() only reaches the
        // first scene.
        bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingLayers(document, {0}, c.scene)));
        inspector->setContextBridge(bridge);
        inspector->update();
        const auto shown = cards();
        ASSERT_EQ(shown.size(), c.events.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Name and contents are both checked: the two layers are called the same, so a filter
            // by layer name alone would bring all three events.
            EXPECT_EQ(shown[i]->event()->sceneName(), document->scenes()[c.scene]->name());
            EXPECT_TRUE(KesIsEqual(shown[i]->event().get(), document->events()[c.events[i]].get()));
        }
    }
}

// Several objects show no cards but keep them: the same card comes back
// when one layer is inspected again.
TEST_F(KesInspectorEventBoxTest, SeveralSelectedObjectsKeepTheCardsForLater)
{
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}, {kes_test_document::rect("Plain")});
    show(document);
    ASSERT_EQ(cards().size(), 1u);
    // The test holds on to the card, so its memory cannot be given to a new one; an equal pointer
    // at the end means that it is the same card.
    const auto card = cards().front();
    // Both layers are selected, and one of them has an event. With several objects neither its
    // card nor a header shows.
    bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingLayers(document, {0, 1})));
    inspector->setContextBridge(bridge);
    inspector->update();
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(headers().empty());
    // Comes with a new bridge and a newly built selection, so it is the inspector that has kept
    // the card.
    show(document);
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards().front(), card);
}

// A selected event (the transition just added is one): its card alone, in
// the layer-events section, with no events header above it; in the
// transition mode not even the card.
TEST_F(KesInspectorEventBoxTest, ASelectedEventShowsItsCardWithoutAHeader)
{
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail")),
                                            kn::event("Home", kn::click("Scene Background"), jump("Home", "More"))});
    // The background's event also appears under "layerEvents": a selected event is shown there
    // whether it belongs to a layer or to the scene.
    const struct {
        const char *name;
        std::size_t event;
        KesModelSettingsPtr settings;
        QStringList rows;
    } cases[] = {
        {"a layer's event", 0, KesTestSettings(), {QStringLiteral("layerEvents Click")}},
        {"the scene background's", 1, KesTestSettings(), {QStringLiteral("layerEvents Click")}},
        {"transition mode", 0, KesTestSettings()->replacingUIMode(KesUIMode_Transition), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr none = selectingLayers(document, {});
        // selectEvents returns a new model with the event selected; the model it starts from has
        // no layer selected that could show cards of its own.
        const KesModelPtr selected = KesModelNavigator::navigatorWithModel(none)->selectEvents({none->events()[c.event]});
        bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selected, c.settings));
        inspector->setContextBridge(bridge);
        inspector->update();
        EXPECT_EQ(eventRows(), c.rows);
        // Compared with the event of the selected model, at the same index. In the transition mode
        // there are no cards and the loop does nothing; the rows above cover that case.
        for (const auto &card : cards()) EXPECT_EQ(card->event(), selected->events()[c.event]);
    }
}

} // namespace

// An edit of the document elsewhere keeps the cards; their menus follow the
// new model: the transition editor lists a scene added, the cause menu's
// item of a changed cause is the one on and sends the cause of the new
// model, and a layer that gains causes (its scene now usable as a symbol)
// gets a menu of them.
TEST_F(KesInspectorEventBoxTest, AnEditOfTheDocumentRefreshesTheMenusOfTheCardsItKeeps)
{
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "More"))});
    show(document);
    // Gives all titles of a menu and those that are on, so one comparison covers what is offered
    // and what is marked.
    const auto titlesAndOn = [](QMenu *menu) {
        QStringList titles, on;
        for (QAction *item : menu->actions()) {
            titles << item->text();
            if (KesMenuItemState(*item) == 1) on << item->text();
        }
        return std::pair{titles, on};
    };
    // Null unless exactly one card shows, so a card doubled by a refresh is noticed as well as one
    // that is lost.
    const auto card = [&] {
        const auto shown = cards();
        return shown.size() == 1 ? shown.front() : nullptr;
    };
    const auto first = card();
    ASSERT_TRUE(first);
    // The list of causes before any edit. Later menus are new objects but must offer the same
    // causes, in the same order.
    const QStringList causesBefore = titlesAndOn(first->eventButton()->menu()).first;
    // Unlike show(), this keeps the bridge and only replaces its context, as an edit of an open
    // document does. The commands sent therefore add up through the test, and the checks below
    // look at the last one.
    const auto publish = [&](const KesModelPtr &model) {
        bridge->setContext(KesTestContext(selectingLayers(model, {0}), KesTestSettings()));
        inspector->update();
    };

    // Settings alone keep the cause menu; a new model replaces it.
    QMenu *menuBefore = first->eventButton()->menu();
    // The settings are made anew with the same open sections, while the model stays the same
    // object: there is a new context, but nothing in it that the menu depends on.
    bridge->setContext(KesTestContext(bridge->currentContext()->model(), KesTestSettings()->replacingDisclosedSections(KesTestSettings()->disclosedSections())));
    inspector->update();
    EXPECT_EQ(first->eventButton()->menu(), menuBefore) << "settings alone";

    // A scene added: the same card; its target menu lists the scene, the current target still on.
    KesSceneArray scenes = document->scenes();
    // Added at the end, so "Extra" must also come last in the target menu.
    scenes.push_back(kes_test_document::scene("Extra"));
    const KesModelPtr added = document->replacingScenes(scenes);
    publish(added);
    ASSERT_EQ(card(), first) << "the card stays";
    EXPECT_NE(first->eventButton()->menu(), menuBefore) << "a new model, a new cause menu";
    auto *editor = dynamic_cast<KesEffectTransitionEditor *>(first->effectEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(titlesAndOn(editor->targetPopUpButton()->menu()),
              (std::pair{QStringList{QStringLiteral("Detail"), QStringLiteral("More"), QStringLiteral("Extra")}, QStringList{QStringLiteral("More")}}));
    EXPECT_EQ(titlesAndOn(first->eventButton()->menu()), (std::pair{causesBefore, QStringList{QStringLiteral("Click")}}));
    // A target picked that the document then keeps as it was: the current one is on again.
    KesMenuSendAction(*KesMenuItemWithTitle(*editor->targetPopUpButton()->menu(), QStringLiteral("Extra")));
    publish(added->replacingScenes(added->scenes()));
    EXPECT_EQ(titlesAndOn(editor->targetPopUpButton()->menu()).second, QStringList{QStringLiteral("More")});

    // The event's cause changed: its item is the one on, and another picked sends it with the event of the new model.
    const KesEventPtr event = std::static_pointer_cast<const KesEvent>(added->events().front());
    // Only the cause differs. The effect still leads to "More", so it is the cause menu that has
    // something to follow.
    const KesModelPtr changed = added->replacingEvents({event->replacingCause(KesCausePointerDown::causeWithLayerName(QStringLiteral("Card")))});
    publish(changed);
    ASSERT_TRUE(card());
    EXPECT_EQ(titlesAndOn(card()->eventButton()->menu()), (std::pair{causesBefore, QStringList{QStringLiteral("Mouse Down")}}));
    EXPECT_EQ(card()->eventButton()->title(), QStringLiteral("Mouse Down"));
    // The event now has "Mouse Down" and the picked item is "Click", so the cause sent and the
    // event's present cause can be told apart in the data.
    KesMenuSendAction(*KesMenuItemWithTitle(*card()->eventButton()->menu(), QStringLiteral("Click")));
    ASSERT_EQ(bridge->commands().back(), KesCommand_ChangeCause);
    EXPECT_EQ(kes_cast<KesCause>(lastData()->objectForKey(QStringLiteral("cause")))->title(), QStringLiteral("Click"));
    const auto navigator = std::dynamic_pointer_cast<const KesEventNavigator>(lastData()->objectForKey(QStringLiteral("navigator")));
    ASSERT_NE(navigator, nullptr);
    // A menu still holding the event of the earlier model would give "Click" here.
    EXPECT_EQ(navigator->event()->cause()->title(), QStringLiteral("Mouse Down")) << "the event as the new model has it";

    // Home's own card, Home selected; then Home no longer usable as a
    // symbol: its background receives no command from an enclosing symbol.
    const KesModelPtr withBackground = changed->replacingEvents(
        {changed->events().front(), kn::event("Home", kn::click("Scene Background"), jump("Home", "Detail"))});
    // Selects the first scene of the model and returns the card in the scene's own section. The
    // card of the layer event, shown below it, is passed over.
    const auto homeSelected = [&](const KesModelPtr &model) {
        bridge->setContext(KesTestContext(model->replacingSelectedScenes({model->scenes().front()}, nullptr, {}, nullptr), KesTestSettings()));
        inspector->update();
        for (const auto &shown : cards())
            if (shown->sectionName() == QLatin1String("sceneEvents")) return shown;
        // Written out as an empty pointer of the card's type, because all returns of a lambda
        // without a declared type must have the same one; a bare nullptr would not compile.
        return std::shared_ptr<KesInspectorBox_Event>();
    };
    const auto background = homeSelected(withBackground);
    ASSERT_TRUE(background);
    const QStringList backgroundBefore = titlesAndOn(background->eventButton()->menu()).first;
    // The item has to be there first, or its absence after the edit would prove nothing.
    ASSERT_TRUE(backgroundBefore.contains(QStringLiteral("New Command")));
    KesSceneArray symbolScenes = withBackground->scenes();
    // Nothing in the event changes, only a property of the scene around it; the menu must follow
    // this too.
    symbolScenes.front() = symbolScenes.front()->replacingCanBeUsedAsSymbol(false);
    ASSERT_EQ(homeSelected(withBackground->replacingScenes(symbolScenes)), background) << "the card stays";
    const auto [titles, on] = titlesAndOn(background->eventButton()->menu());
    EXPECT_NE(titles, backgroundBefore);
    EXPECT_FALSE(titles.contains(QStringLiteral("New Command"))) << titles.join(QLatin1Char(',')).toStdString();
    // The list of causes is a shorter one now, and the mark must still be on the event's own
    // cause.
    EXPECT_EQ(on, QStringList{QStringLiteral("Click")});
}
