// The event cards of the selection: one card per event of the selected
// layer, its cause and effect titles, the editor under them and the card's
// height; the commands each pop-up, the editor and the delete button send;
// and a document bringing effects that no editor edits.

#include "KesEventFixtures.h"
#include "KesInspectorTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestModelCoding.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "inspector/events/KesInspectorBox_Event.h"
#include "inspector/events/KesInspectorBox_EventsHeader.h"
#include "inspector/events/KesInspectorBox_EventLayerHeader.h"
#include "inspector/events/KesInspectorBox_EventsFooter.h"
#include "inspector/events/KesTextFieldCellInEvent.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSMenu+KestorAdditions.h"
#include "inspector/events/KesInspectorBox_EventCommand.h"
#include "inspector/events/KesInspectorBox_EventKey.h"
#include "inspector/events/KesInspectorBox_EventNotification.h"
#include "inspector/events/KesInspectorBox_EventSceneAppeared.h"
#include "inspector/events/KesInspectorBox_EventTimer.h"
#include "interaction/KesCauseKeyboard.h"
#include "interaction/KesCauseTimer.h"
#include "model/KesMenuItem.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesCommand.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "interaction/KesModelMessages.h"
#include "platform/core/KesInstalled.h"
#include "KesTestMenuPresenter.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>
#include <map>
#include <gtest/gtest.h>

using namespace kes_inspector_test;
namespace {

namespace kn = kes_navigators;

KesEffectPtr jump(const char *from, const char *to) { return KesEffectTransition_Instant::transitionFromSceneNamed(kn::qs(from), kn::qs(to)); }

class KesInspectorEventBoxTest : public KesInspectorTest {
protected:
    void SetUp() override
    {
        KesInspectorTest::SetUp();
        window.resize(int(KesInspectorWidth()), 800);
        inspector = std::make_shared<KesInspectorController>();
        QWidget *view = inspector->view();
        view->setParent(&window);
        view->setGeometry(0, 0, int(KesInspectorWidth()), 800);
        window.show();
    }
    void TearDown() override
    {
        inspector.reset();
        KesInspectorTest::TearDown();
    }
    // The document with its first scene's layer at the index selected.
    void show(const KesModelPtr &document, int layer = 0, const KesModelSettingsPtr &settings = KesTestSettings())
    {
        bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingLayers(document, {layer}), settings));
        inspector->setContextBridge(bridge);
        inspector->update();
    }
    std::vector<std::shared_ptr<KesInspectorBox_Event>> cards() const
    {
        std::vector<std::shared_ptr<KesInspectorBox_Event>> found;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes())
            if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box)) found.push_back(card);
        return found;
    }
    // The effect menu as it opens, and its item of the title.
    static QAction *effectItem(KesInspectorBox_Event &card, const QString &title)
    {
        QMenu *menu = card.menuForButton(*card.effectTypePopUpButton());
        return KesMenuItemWithTitle(*menu, title);
    }
    std::vector<std::shared_ptr<KesInspectorBox_EventsHeader>> headers() const
    {
        std::vector<std::shared_ptr<KesInspectorBox_EventsHeader>> found;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes())
            if (auto header = std::dynamic_pointer_cast<KesInspectorBox_EventsHeader>(box)) found.push_back(header);
        return found;
    }
    // The boxes' sections and, for headers, their labels, in order.
    QStringList eventRows() const
    {
        QStringList rows;
        for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes()) {
            if (auto header = std::dynamic_pointer_cast<KesInspectorBox_EventsHeader>(box))
                rows << header->sectionName() + QStringLiteral(" header ") + header->sectionButton()->title();
            else if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box))
                rows << card->sectionName() + QStringLiteral(" ") + card->eventButton()->title();
        }
        return rows;
    }
    ns::DictionaryPtr lastData() const { return kes_cast<ns::Dictionary>(bridge->sent.back().data); }
    QString lastString(const char *key) const
    {
        const auto value = kes_cast<ns::String>(lastData()->objectForKey(QString::fromLatin1(key)));
        return value ? value->text() : QStringLiteral("<none>");
    }

    QWidget window;
    KesInspectorControllerPtr inspector;
    std::shared_ptr<KesTestRecordingBridge> bridge;
};

// A layer "Card" in Home, with the given events; scenes Home, Detail and More.
KesModelPtr cardModel(const KesEventArray &events, KesLayerArray more = {})
{
    KesLayerArray layers = {kes_test_document::rect("Card")};
    layers.insert(layers.end(), more.begin(), more.end());
    return kn::modelWithEvents({kes_test_document::scene("Home", layers), kes_test_document::scene("Detail"), kes_test_document::scene("More")},
                                           events);
}

TEST_F(KesInspectorEventBoxTest, EffectsWithoutAnEditorFromAStoredDocumentShowTheirTitles)
{
    // Written and read back through a fresh identity map, as a later run reads a saved file.
    KesRegisterInteractionClasses();
    const KesObjectPtr stored = KesTestExpectStableRoundTrip(
        cardModel({kn::event("Home", kn::click("Card"), KesEffectDebugBeep::effect()),
                   kn::event("Home", KesCausePointerDown::causeWithLayerName(kn::qs("Card")), KesEffectNull::effect())}));
    ASSERT_TRUE(stored);
    KesLogCapture log;
    show(kes_cast<KesModel>(stored));
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 2u);
    QStringList titles;
    for (const auto &card : shown) {
        titles << card->effectTypePopUpButton()->title();
        EXPECT_EQ(card->effectEditor(), nullptr);
        EXPECT_EQ(card->sectionName(), QStringLiteral("layerEvents"));
        EXPECT_DOUBLE_EQ(card->height(), card->causeHeight() + 41);
        EXPECT_DOUBLE_EQ(card->view()->height(), card->causeHeight() + 41);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Beep"), QStringLiteral("Nothing")}));
    // Logged once per card, not at every refresh.
    inspector->update();
    shown.front()->updateBox();
    EXPECT_EQ(log.lines.filter(QStringLiteral("no editor for effect")).size(), 2) << log.text().toStdString();

    const auto beep = shown[0]->effectTypePopUpButton()->title() == QLatin1String("Beep") ? shown[0] : shown[1];
    QAction *item = effectItem(*beep, QStringLiteral("Jump"));
    ASSERT_NE(item, nullptr);
    KesMenuSendAction(*item);
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_ChangeEffectType});
    EXPECT_EQ(lastString("effectClass"), QStringLiteral("KesEffectTransition_Instant"));
    EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("snapshotStyle")))->integerValue(), 0);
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
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.back()->text(), QStringLiteral("Send Notification To Enclosing Symbol"));
    EXPECT_EQ(KesMenuItemWithTitle(*menu, QStringLiteral("Send Command")), nullptr);
    QStringList on;
    for (QAction *item : items)
        if (KesMenuItemState(*item) == 1) on << item->text();
    EXPECT_EQ(on, QStringList{QStringLiteral("Jump")});

    for (long type = 0; type <= 12; ++type) {
        if (type == KesEffectType_SendCommand) continue; // needs a symbol layer, below
        SCOPED_TRACE(type);
        QAction *item = effectItem(*card, KesInspectorEffectTypes::titleForEffectType(type));
        ASSERT_NE(item, nullptr);
        KesMenuSendAction(*item);
        EXPECT_EQ(bridge->sent.back().command, KesCommand_ChangeEffectType);
        EXPECT_EQ(lastString("effectClass"), KesInspectorEffectTypes::effectClassForEffectType(type));
        EXPECT_EQ(kes_cast<ns::Number>(lastData()->objectForKey(QStringLiteral("snapshotStyle")))->integerValue(),
                  long(KesInspectorEffectTypes::snapshotStyleForEffectType(type)));
        EXPECT_EQ(lastData()->objectForKey(QStringLiteral("layerName")), nullptr);
    }
}

TEST_F(KesInspectorEventBoxTest, SendCommandTargetsTheFirstSymbolLayer)
{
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
    ASSERT_GE(items.size(), 3);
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
    auto *editor = dynamic_cast<KesEffectTransitionEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frame(), cg::Rect(35, 0, 135, 48));
    EXPECT_EQ(editor->autoresizingMask(), 34u);
    EXPECT_DOUBLE_EQ(card->height(), 48 + 22 + 41);
    KesAttributePopUpButton *target = editor->targetPopUpButton();
    EXPECT_EQ(target->label(), std::optional<QString>(QStringLiteral("TO SCENE")));
    EXPECT_EQ(target->frame(), cg::Rect(0, 48 - 35, 135, 33));
    EXPECT_EQ(target->title(), QStringLiteral("More"));
    QStringList titles, on;
    for (QAction *item : target->menu()->actions()) {
        titles << item->text();
        if (KesMenuItemState(*item) == 1) on << item->text();
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Detail"), QStringLiteral("More")}));
    EXPECT_EQ(on, QStringList{QStringLiteral("More")});

    KesMenuSendAction(*target->menu()->actions().front());
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_UpdateTargetScene});
    EXPECT_EQ(lastString("sceneName"), QStringLiteral("Detail"));
    EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), card->event());

    // A new version of the event within the same family keeps the editor.
    const KesEventPtr moved = card->event()->replacingEffect(jump("Home", "Detail"));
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
    EXPECT_EQ(kes_cast<KesCause>(lastData()->objectForKey(QStringLiteral("cause")))->title(), QStringLiteral("Mouse Down"));
    const auto navigator = std::dynamic_pointer_cast<const KesEventNavigator>(lastData()->objectForKey(QStringLiteral("navigator")));
    ASSERT_NE(navigator, nullptr);

    KesDeleteButton *remove = card->deleteButton();
    ASSERT_TRUE(remove->sendActionTo(remove->action(), remove->target()));
    ASSERT_EQ(bridge->commands().size(), 2u);
    EXPECT_EQ(bridge->sent.back().command, KesCommand_DeleteEvent);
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
    const KesModelSettingsPtr open = KesTestSettings();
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
    const KesLayerNavigatorPtr card = KesModelNavigator::navigatorWithModel(selectingLayers(document, {0}))->navigatorToDeepestEditedLayer()
                                          ->navigatorToSublayerAtIndex(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(items->count(), KesEventNavigator::menuItemsForAddEventsForLayer(card, nullptr, true, nullptr, nullptr).size());
    EXPECT_GT(items->count(), 0u);
    for (const KesObjectPtr &item : items->objects()) EXPECT_NE(kes_cast<KesMenuItem>(item), nullptr);

    // The section button opens or closes by its state after the click.
    struct Case {
        int state;
        long command;
    };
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
    const KesModelPtr none = selectingLayers(document, {});
    bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr)));
    inspector->setContextBridge(bridge);
    inspector->update();
    EXPECT_EQ(eventRows(), (QStringList{QStringLiteral("sceneEvents header Scene Events"), QStringLiteral("sceneEvents Click"),
                                        QStringLiteral("layerEvents header Layer Events"), QStringLiteral("layerEvents Click")}));
    const auto sceneHeader = headers().front();
    EXPECT_EQ(sceneHeader->addButton()->toolTip(), QStringLiteral("Add Event to Home"));
    sceneHeader->sectionButton()->setState(0);
    sceneHeader->sectionButtonClicked();
    EXPECT_EQ(bridge->sent.back().command, KesCommand_CloseSection);
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent.back().data)->integerValue(), long(KesDisclosedSection_SceneEvents));
}

} // namespace

namespace {

// Home holds Card, the symbol layer Button (showing Inner) and Card's event of
// the effect given; Inner receives "play" and "stop" from outside and sends
// "done" and "ready" out.
KesModelPtr messagesModel(const KesEffectPtr &effect)
{
    const auto command = [](const char *name) { return KesCauseCommand::causeWithCommand(kn::qs(name)); };
    const KesEffectPtr back = jump("Inner", "Home"); // one transition per pair of scenes
    return kn::modelWithEvents({kes_test_document::scene("Home", {kes_test_document::rect("Card"), kn::symbolLayer("Button", "Inner")}),
                                kes_test_document::scene("Inner")},
                               {kn::event("Home", kn::click("Card"), effect), kn::event("Inner", command("play"), back),
                                kn::event("Inner", command("stop"), back),
                                kn::event("Inner", kn::click("Scene Background"), KesEffectNotification::effectWithNotification(kn::qs("done"))),
                                kn::event("Inner", kn::click("Scene Background"), KesEffectNotification::effectWithNotification(kn::qs("ready")))});
}

// The first scene selected, no layer.
KesModelPtr selectingScene(const KesModelPtr &document)
{
    const KesModelPtr none = selectingLayers(document, {});
    return none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr);
}

QStringList titlesOf(const QMenu &menu, QStringList *on = nullptr)
{
    QStringList titles;
    for (QAction *item : menu.actions()) {
        titles << item->text();
        if (on && KesMenuItemState(*item) == 1) *on << item->text();
    }
    return titles;
}

QString frameText(const QWidget *view)
{
    const cg::Rect f = dynamic_cast<const KesPlatformView *>(view)->frame();
    return QStringLiteral("%1 %2 %3 %4").arg(f.origin.x).arg(f.origin.y).arg(f.size.width).arg(f.size.height);
}

} // namespace

TEST_F(KesInspectorEventBoxTest, TheCommandAndNotificationEditorsLayOutTheirControls)
{
    struct Case {
        const char *name;
        KesEffectPtr effect;
        double height;
        std::vector<std::pair<const char *, const char *>> frames; // control, frame in the flipped editor of width 135
    };
    const std::vector<Case> cases = {
        {"command", KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("stop")), 91,
         {{"popup", "0 45 135 33"}, {"label", "5 2 126 10"}, {"field", "23 12 108 30"}, {"icon", "3 16 20 20"}}},
        {"notification", KesEffectNotification::effectWithNotification(kn::qs("done")), 53,
         {{"label", "5 3 126 10"}, {"field", "23 12 108 30"}, {"icon", "3 17 20 20"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(messagesModel(c.effect));
        ASSERT_EQ(cards().size(), 1u);
        const auto card = cards().front();
        auto *editor = dynamic_cast<KesPlatformView *>(card->effectEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->frame(), cg::Rect(35, 0, 135, c.height));
        EXPECT_EQ(editor->autoresizingMask(), 34u);
        EXPECT_DOUBLE_EQ(card->height(), c.height + 22 + 41);
        std::map<std::string, QWidget *> controls;
        KesNameTextField *field = nullptr;
        KesInspectorAttributeLabel *label = nullptr;
        if (auto *command = dynamic_cast<KesEffectCommandEditor *>(editor)) {
            controls = {{"popup", command->popupButton()}, {"label", command->label()}, {"field", command->commandTextView()}, {"icon", command->iconView()}};
            field = command->commandTextView();
            label = command->label();
            EXPECT_EQ(command->popupButton()->label(), std::optional<QString>(QStringLiteral("TARGET SYMBOL")));
            EXPECT_EQ(command->popupButton()->title(), QStringLiteral("Button"));
            EXPECT_EQ(label->label(), std::optional<QString>(QStringLiteral("COMMAND")));
            EXPECT_EQ(field->stringValue(), QStringLiteral("stop"));
        } else if (auto *notification = dynamic_cast<KesEffectNotificationEditor *>(editor)) {
            controls = {{"label", notification->label()}, {"field", notification->notificationTextView()}, {"icon", notification->iconView()}};
            field = notification->notificationTextView();
            label = notification->label();
            EXPECT_EQ(label->label(), std::optional<QString>(QStringLiteral("NOTIFICATION")));
            EXPECT_EQ(field->stringValue(), QStringLiteral("done"));
        }
        ASSERT_NE(field, nullptr);
        for (const auto &[control, frame] : c.frames) EXPECT_EQ(frameText(controls.at(control)), QString::fromLatin1(frame)) << control;
        // The label lies above every other view of the editor.
        EXPECT_EQ(editor->children().back(), label);
        EXPECT_EQ(field->font()->postScriptName(), ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12)->postScriptName());
        EXPECT_DOUBLE_EQ(field->font()->size(), 12);
        EXPECT_EQ(field->textColor(), KesInspectorArtSheet::accentColor()->rgba());
        EXPECT_TRUE(field->isEditable());
        // Hovering the icon lights the label.
        auto *icon = dynamic_cast<KesClickableImageView *>(controls.at("icon"));
        icon->setIsHovered(true);
        EXPECT_TRUE(label->isMouseOver());
        icon->setIsHovered(false);
        EXPECT_FALSE(label->isMouseOver());
        // A refresh within the family keeps the editor and shows the new values.
        card->setEvent(card->event());
        EXPECT_EQ(card->effectEditor(), editor);
    }
}

TEST_F(KesInspectorEventBoxTest, TheCommandEditorSendsTheTargetAndTheCommand)
{
    show(messagesModel(KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("stop"))));
    const auto card = cards().front();
    auto *editor = dynamic_cast<KesEffectCommandEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);

    // The target menu: the scene's symbol layers, the current one on.
    QStringList on;
    QMenu *targets = editor->targetMenu();
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(titlesOf(*targets, &on), QStringList{QStringLiteral("Button")});
    EXPECT_EQ(on, QStringList{QStringLiteral("Button")});
    EXPECT_EQ(targets->font(), KesQtFontForFont(KesArtSheetAdditions::inspectorFont()));
    KesMenuSendAction(*targets->actions().front());
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_UpdateCommandEffect});
    EXPECT_EQ(lastString("layerName"), QStringLiteral("Button"));
    EXPECT_EQ(lastString("command"), QStringLiteral("stop"));
    EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), card->event());
    card->commandEditorDidChangeTargetLayer(editor, nullptr);
    EXPECT_TRUE(ns::isNull(lastData()->objectForKey(QStringLiteral("layerName"))));

    // The command menu: the target's commands, titled, none on, the current one over the field.
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    presenter->choose = [](QMenu &menu) { return KesMenuItemWithTitle(menu, QStringLiteral("play")); };
    editor->showCommandMenu();
    ASSERT_EQ(presenter->shown.size(), 1u);
    QMenu *commands = presenter->shown[0].menu;
    on.clear();
    const KesModelPtr &model = card->context()->model();
    const QStringList received = KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, model->sceneWithName("Inner"));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(titlesOf(*commands, &on), received);
    EXPECT_TRUE(on.isEmpty());
    EXPECT_EQ(commands->title(), QStringLiteral("Command"));
    EXPECT_EQ(commands->font(), KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12)));
    ASSERT_NE(presenter->shown[0].positioningItem, nullptr);
    EXPECT_EQ(presenter->shown[0].positioningItem->text(), QStringLiteral("stop"));
    EXPECT_EQ(presenter->shown[0].location, editor->commandTextView()->mapToGlobal(QPoint(-16, 7)));
    // Choosing "play" reports as typing it and pressing Return would.
    const auto chosen = bridge->sent.back();
    EXPECT_EQ(lastString("command"), QStringLiteral("play"));
    EXPECT_EQ(lastString("layerName"), QStringLiteral("Button"));
    editor->commandTextView()->setStringValue(QStringLiteral("play"));
    editor->commandTextView()->delegate()->controlTextDidEndEditing(editor->commandTextView());
    EXPECT_TRUE(lastData()->isEqual(chosen.data.get()));
    // An empty command leaves as "Command 1".
    editor->commandTextView()->setStringValue(QString());
    editor->commandTextView()->delegate()->controlTextDidEndEditing(editor->commandTextView());
    EXPECT_EQ(lastString("command"), QStringLiteral("Command 1"));

    // A command no target receives opens the menu at the field with no item positioned.
    presenter->choose = nullptr;
    card->setEvent(card->event()->replacingEffect(KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("typed"))));
    editor->showCommandMenu();
    EXPECT_EQ(presenter->shown.back().positioningItem, nullptr);

    // A missing target, and none, receive nothing: the menu is empty and nothing leaves.
    for (const std::optional<QString> &target : {std::optional<QString>(QStringLiteral("Gone")), std::optional<QString>()}) {
        card->setEvent(card->event()->replacingEffect(KesEffectCommand::effectWithLayerName(target, kn::qs("stop"))));
        const std::size_t sent = bridge->sent.size();
        editor->showCommandMenu();
        EXPECT_TRUE(presenter->shown.back().menu->actions().isEmpty());
        EXPECT_EQ(bridge->sent.size(), sent);
    }
}

TEST_F(KesInspectorEventBoxTest, TheNotificationEditorSendsTheNotification)
{
    show(messagesModel(KesEffectNotification::effectWithNotification(kn::qs("ready"))));
    const auto card = cards().front();
    auto *editor = dynamic_cast<KesEffectNotificationEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    presenter->choose = [](QMenu &menu) { return menu.actions().front(); };
    editor->showNotificationMenu();
    ASSERT_EQ(presenter->shown.size(), 1u);
    // Home's transition group sends nothing out; its notifications come from Home's own scenes.
    const QStringList expected = KesAllNotificationsSentOutsideForTransitionGroupOfScene(*card->context()->model(),
                                                                                          card->context()->model()->sceneWithName("Home"));
    EXPECT_EQ(titlesOf(*presenter->shown[0].menu), expected);
    EXPECT_EQ(presenter->shown[0].menu->title(), QStringLiteral("Notification"));
    editor->notificationTextView()->setStringValue(QString());
    editor->notificationTextView()->delegate()->controlTextDidEndEditing(editor->notificationTextView());
    ASSERT_FALSE(bridge->sent.empty());
    EXPECT_EQ(bridge->commands().back(), KesCommand_UpdateNotificationEffect);
    EXPECT_EQ(lastString("notification"), QStringLiteral("Notification 1"));
    editor->notificationTextView()->setStringValue(QStringLiteral("finished"));
    editor->notificationTextView()->delegate()->controlTextDidEndEditing(editor->notificationTextView());
    EXPECT_EQ(lastString("notification"), QStringLiteral("finished"));
}

TEST_F(KesInspectorEventBoxTest, EditorsRefuseEventsOfAnotherFamily)
{
    const KesEventPtr transition = kn::event("Home", kn::click("Card"), jump("Home", "Detail"));
    const KesEventPtr notification = kn::event("Home", kn::click("Card"), KesEffectNotification::effectWithNotification(kn::qs("n")));
    EXPECT_KES_ASSERTION(KesEffectCommandEditor(transition, nullptr, cg::Rect(0, 0, 135, 91)),
                         "Effect KesEffectTransition_Instant is not supported by Command Editor");
    EXPECT_KES_ASSERTION(KesEffectNotificationEditor(transition, nullptr, cg::Rect(0, 0, 135, 53)),
                         "Effect KesEffectTransition_Instant is not supported by Notification Editor");
    EXPECT_KES_ASSERTION(KesEffectTransitionEditor(notification, nullptr, cg::Rect(0, 0, 135, 48)),
                         "Effect KesEffectNotification is not supported by Transition Editor");
    EXPECT_KES_ASSERTION(KesEffectCommandEditor(nullptr, nullptr, cg::Rect(0, 0, 135, 91)), "event != nil");
    EXPECT_KES_ASSERTION(KesEffectNotificationEditor(nullptr, nullptr, cg::Rect(0, 0, 135, 53)), "event != nil");
}

TEST_F(KesInspectorEventBoxTest, EachCauseWithAValueHasItsCardAndSendsItsEdit)
{
    const auto command = KesCauseCommand::causeWithCommand(kn::qs("play"));
    const auto notification = KesCauseNotification::causeWithLayerName(kn::qs("Button"), kn::qs("done"));
    struct Case {
        const char *name;
        KesCausePtr cause;
        const char *box;
        double causeHeight;
        std::function<void(KesInspectorBox_Event &)> edit;
        long command;
        std::function<void(const ns::Dictionary &)> check;
    };
    const auto number = [](const ns::Dictionary &data, const char *key) {
        const auto value = kes_cast<ns::Number>(data.objectForKey(QString::fromLatin1(key)));
        return value ? value->doubleValue() : -1.0;
    };
    const auto text = [](const ns::Dictionary &data, const char *key) {
        const auto value = kes_cast<ns::String>(data.objectForKey(QString::fromLatin1(key)));
        return value ? value->text() : QStringLiteral("<none>");
    };
    const std::vector<Case> cases = {
        {"key", KesCauseKeyboardDown::causeWithKey(u' ', 0), "KesInspectorBox_EventKey", 22,
         [](KesInspectorBox_Event &card) {
             auto &key = dynamic_cast<KesInspectorBox_EventKey &>(card);
             EXPECT_EQ(key.keystrokeEditor()->storedKey(), u' ');
             key.keystrokeEditor()->updateKey(0, 0x20000); // only shift was pressed
             key.keystrokeHasChanged(key.keystrokeEditor());
         },
         KesCommand_UpdateEventKey,
         [&](const ns::Dictionary &data) {
             EXPECT_EQ(number(data, "key"), 0);
             EXPECT_EQ(number(data, "modifierKeys"), 0x20000);
         }},
        {"timer", KesCauseTimer::timerWithDelay(2), "KesInspectorBox_EventTimer", 22,
         [](KesInspectorBox_Event &card) {
             auto &timer = dynamic_cast<KesInspectorBox_EventTimer &>(card);
             KesTextFieldInEvent *field = timer.delayField();
             EXPECT_DOUBLE_EQ(field->doubleValue(), 2);
             const double right = field->frame().maxX();
             field->setDoubleValue(0.25);
             timer.delayChanged();
             // The field fits "0.25" and keeps its right edge.
             const double width = std::round(ct::AttributedStringBoundingSize(field->attributedStringValue(),
                                                                              std::numeric_limits<double>::infinity()).width) + 10;
             EXPECT_DOUBLE_EQ(field->frame().width(), width);
             EXPECT_DOUBLE_EQ(field->frame().maxX(), right);
         },
         KesCommand_UpdateEventDelay, [&](const ns::Dictionary &data) { EXPECT_DOUBLE_EQ(number(data, "delay"), 0.25); }},
        {"command", command, "KesInspectorBox_EventCommand", 57,
         [](KesInspectorBox_Event &card) {
             auto &box = dynamic_cast<KesInspectorBox_EventCommand &>(card);
             EXPECT_EQ(box.commandTextField()->stringValue(), QStringLiteral("play"));
             box.commandTextField()->setStringValue(QString());
             box.commandTextField()->delegate()->controlTextDidEndEditing(box.commandTextField());
         },
         KesCommand_UpdateCommandCause, [&](const ns::Dictionary &data) { EXPECT_EQ(text(data, "command"), QString()); }},
        {"notification", notification, "KesInspectorBox_EventNotification", 57,
         [](KesInspectorBox_Event &card) {
             auto &box = dynamic_cast<KesInspectorBox_EventNotification &>(card);
             EXPECT_EQ(box.notificationTextField()->stringValue(), QStringLiteral("done"));
             box.notificationTextField()->setStringValue(QString());
             box.notificationTextField()->delegate()->controlTextDidEndEditing(box.notificationTextField());
         },
         KesCommand_UpdateNotificationCause, [&](const ns::Dictionary &data) { EXPECT_EQ(text(data, "notification"), QStringLiteral("Notification 1")); }},
        {"scene appeared", KesCauseSceneAppeared::causeWithTrigger(1), "KesInspectorBox_EventSceneAppeared", 64,
         [](KesInspectorBox_Event &card) {
             auto &box = dynamic_cast<KesInspectorBox_EventSceneAppeared &>(card);
             QAction *on = nullptr;
             for (QAction *item : box.triggerPopUpButton()->menu()->actions())
                 if (KesMenuItemState(*item) == 1) on = item;
             ASSERT_NE(on, nullptr);
             EXPECT_EQ(KesMenuItemTag(*on), 1);
             EXPECT_EQ(box.triggerPopUpButton()->title(), on->text());
             KesMenuSendAction(*box.triggerPopUpButton()->menu()->actions().front());
         },
         KesCommand_UpdateSceneAppearedCause, [&](const ns::Dictionary &data) { EXPECT_EQ(number(data, "trigger"), 0); }},
        {"click takes the plain card", kn::click("Card"), "KesInspectorBox_Event", 22, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool background = dynamic_cast<const KesCauseSceneAppeared *>(c.cause.get()) || dynamic_cast<const KesCauseTimer *>(c.cause.get()) ||
                                dynamic_cast<const KesCauseKeyboard *>(c.cause.get()) || dynamic_cast<const KesCauseCommand *>(c.cause.get());
        // A notification comes from a symbol layer, "Button", the second layer.
        const KesModelPtr document = cardModel({kn::event("Home", c.cause, jump("Home", "Detail"))}, {kn::symbolLayer("Button", "More")});
        if (background) {
            // Causes of the scene's background show with the scene selected.
            bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingScene(document), KesTestSettings()));
            inspector->setContextBridge(bridge);
            inspector->update();
        } else {
            show(document, dynamic_cast<const KesCauseNotification *>(c.cause.get()) ? 1 : 0);
        }
        ASSERT_EQ(cards().size(), 1u);
        const auto card = cards().front();
        EXPECT_EQ(card->className(), QString::fromLatin1(c.box));
        EXPECT_DOUBLE_EQ(card->causeHeight(), c.causeHeight);
        EXPECT_DOUBLE_EQ(card->height(), 48 + c.causeHeight + 41);
        EXPECT_DOUBLE_EQ(card->backgroundView()->causeHeight(), c.causeHeight);
        if (!c.edit) continue;
        c.edit(*card);
        ASSERT_FALSE(bridge->sent.empty());
        EXPECT_EQ(bridge->commands().back(), c.command);
        EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), card->event());
        c.check(*lastData());
    }
}

TEST_F(KesInspectorEventBoxTest, ACauseCardRefusesAnotherCause)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    const auto timer = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventTimer>(QStringLiteral("KesInspectorBox_EventTimer"),
                                                                                            QStringLiteral("layerEvents"), inspector.get());
    timer->view();
    EXPECT_KES_ASSERTION(timer->setEvent(cards().front()->event()), "[self.event.cause isKindOfClass: KesCauseTimer.class]");
}

TEST_F(KesInspectorEventBoxTest, ASelectedSceneHeadsEachLayersEventsWithThatLayer)
{
    const KesEffectPtr toMore = jump("Home", "More"); // one transition per pair of scenes
    const KesModelPtr document = cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail")),
                                            kn::event("Home", kn::click("Plain"), toMore), kn::event("Home", KesCauseTimer::timerWithDelay(1), toMore)},
                                           {kes_test_document::rect("Plain")});
    bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingScene(document), KesTestSettings()));
    inspector->setContextBridge(bridge);
    inspector->update();
    QStringList rows;
    std::vector<std::shared_ptr<KesInspectorBox_EventLayerHeader>> layerHeaders;
    for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes()) {
        if (auto header = std::dynamic_pointer_cast<KesInspectorBox_EventLayerHeader>(box)) {
            rows << QStringLiteral("layer header ") + header->sectionButton()->title();
            layerHeaders.push_back(header);
        } else if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box)) {
            rows << card->event()->cause()->layerName().value_or(QString());
        }
    }
    const QString background = KesSceneBackgroundLayerName;
    EXPECT_EQ(rows, (QStringList{background, QStringLiteral("layer header Card"), QStringLiteral("Card"), QStringLiteral("layer header Plain"),
                                 QStringLiteral("Plain")}));
    ASSERT_EQ(layerHeaders.size(), 2u);
    // Each add button offers its own layer's causes.
    layerHeaders[1]->addButtonClicked();
    ASSERT_EQ(bridge->commands().back(), KesCommand_ShowMenu);
    const auto items = kes_cast<ns::Array>(bridge->sent.back().data);
    EXPECT_EQ(items->count(), KesEventNavigator::menuItemsForAddEventsForLayer(layerHeaders[1]->layerNavigator(), nullptr, true, nullptr, nullptr).size());
    EXPECT_EQ(layerHeaders[1]->layerNavigator()->layer()->name(), QStringLiteral("Plain"));
    // Equal by their layers.
    EXPECT_FALSE(layerHeaders[0]->isEqualToBox(*layerHeaders[1]));
    const auto again = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventLayerHeader>(QStringLiteral("KesInspectorBox_EventLayerHeader"),
                                                                                                   QStringLiteral("layerEvents"), inspector.get());
    // Configured before its view, or clicked without a layer: internal errors.
    EXPECT_KES_ASSERTION(again->setLayerNavigator(layerHeaders[0]->layerNavigator()), "Configuring before outlets are connected");
    again->view();
    EXPECT_KES_ASSERTION(again->addButtonClicked(), "This box has to have an assigned layer navigator.");
    again->setLayerNavigator(layerHeaders[0]->layerNavigator());
    EXPECT_TRUE(again->isEqualToBox(*layerHeaders[0]));

    // The footer takes layers and scenes outside the transition mode, and the controller never places it.
    const auto footer = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventsFooter>(QStringLiteral("KesInspectorBox_EventsFooter"),
                                                                                               QStringLiteral("layerEvents"), inspector.get());
    const KesContextPtr context = KesTestContext(selectingScene(document), KesTestSettings());
    const KesContextPtr transition = KesTestContext(selectingScene(document), KesTestSettings()->replacingUIMode(KesUIMode_Transition));
    const KesScenePtr home = document->scenes().front();
    EXPECT_TRUE(footer->isCompatibleWithObject(home, context.get()));
    EXPECT_TRUE(footer->isCompatibleWithObject(home->rootLayer()->sublayers().front(), context.get()));
    EXPECT_FALSE(footer->isCompatibleWithObject(home, transition.get()));
    EXPECT_FALSE(layerHeaders[0]->isCompatibleWithObject(home, transition.get()));
    EXPECT_FALSE(layerHeaders[0]->isCompatibleWithObject(home->rootLayer()->sublayers().front(), context.get()));
    for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes()) EXPECT_EQ(std::dynamic_pointer_cast<KesInspectorBox_EventsFooter>(box), nullptr);
}

TEST_F(KesInspectorEventBoxTest, TheCardsControlsHaveTheirGeometryAndHover)
{
    const auto command = [](const char *name) { return KesCauseCommand::causeWithCommand(kn::qs(name)); };
    const KesEffectPtr back = jump("Home", "Detail");
    const KesModelPtr document = cardModel({kn::event("Home", command("stop"), back), kn::event("Home", command("play"), back)});
    input->setPointerLocation(cg::Point(-500, -500));
    bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingScene(document), KesTestSettings()));
    inspector->setContextBridge(bridge);
    inspector->update();
    ASSERT_EQ(cards().size(), 2u);
    const auto card = cards()[1];
    auto *cause = dynamic_cast<KesEventCausePopUpButton *>(card->eventButton());
    ASSERT_NE(cause, nullptr);

    // The arrows: 9 × 22, 7 in from the right of a 120 × 22 button; the title 6 further left.
    KesEventCausePopUpButton button;
    button.setArrowsOnRight(true);
    button.setFrame(cg::Rect(0, 0, 120, 22));
    EXPECT_EQ(button.arrowsRect(), cg::Rect(104, 0, 9, 22));
    button.setTitle(QStringLiteral("Command"));
    EXPECT_DOUBLE_EQ(button.titleRect().minX(), button.KesPopUpButton::titleRect().minX() - 6);

    // With no item on, the menu opens on the item of the event's own command, never another cause's.
    QMenu *menu = cause->menu();
    ASSERT_NE(menu, nullptr);
    // Command items carry the command glyph; the pointer causes none.
    for (QAction *entry : menu->actions()) {
        const auto represented = kes_cast<KesCause>(KesMenuItemRepresentedObject(*entry));
        if (!represented) continue;
        EXPECT_EQ(KesMenuItemImage(*entry) != nullptr, dynamic_cast<const KesCauseCommand *>(represented.get()) != nullptr) << entry->text().toStdString();
    }
    KesMenuAdditions::selectOnlyItem(*menu, nullptr);
    QAction *item = cause->menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kes_cast<KesCauseCommand>(KesMenuItemRepresentedObject(*item))->command(), std::optional<QString>(QStringLiteral("play")));
    cause->setEvent(kn::event("Home", kn::click("Scene Background"), back));
    EXPECT_EQ(cause->menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected(), nullptr);
    cause->setEvent(card->event());

    // The delete button shows only under the pointer, also when the card appears under a resting one.
    KesInspectorEventBackgroundView *background = card->backgroundView();
    EXPECT_TRUE(card->deleteButton()->isHidden());
    input->setPointerLocation(background->convertPointToScreen({50, 20}));
    background->updateTrackingAreas();
    EXPECT_FALSE(card->deleteButton()->isHidden());
    input->setPointerLocation(cg::Point(-500, -500));
    background->resyncTrackingAreas();
    EXPECT_TRUE(card->deleteButton()->isHidden());
    // The same cause height twice redraws once.
    const long redraws = background->redrawCount();
    background->setCauseHeight(30);
    background->setCauseHeight(30);
    EXPECT_EQ(background->redrawCount(), redraws + 1);

    // The in-event field's editor stands one point left and one up of its bounds.
    KesTextFieldInEvent field;
    field.setFrame(cg::Rect(0, 0, 40, 22));
    EXPECT_EQ(field.textFieldCell()->editorFrame(), cg::Rect(-1, 1, 40, 22));
    EXPECT_EQ(KesTextFieldCellInEvent().editorFrame(), cg::Rect(-1, 1, 0, 0));
}

TEST_F(KesInspectorEventBoxTest, ACardShownUnderARestingPointerShowsItsDeleteButton)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    ASSERT_EQ(cards().size(), 1u);
    const auto card = cards().front();
    card->view()->hide();
    input->setPointerLocation(card->backgroundView()->convertPointToScreen({60, 30}));
    card->view()->show(); // no pointer movement
    EXPECT_FALSE(card->deleteButton()->isHidden());
}
