// The cards' editors and controls: the command and notification effect
// editors, the cards of the causes that hold a value (key, timer, command,
// notification, scene appeared), the per-layer headers of a selected scene,
// and the card's pop-ups, fields and delete button with their hover.

#include "KesInspectorEventBoxFixture.h"

#include <gtest/gtest.h>

using namespace kes_inspector_event_test;

namespace {

// Home holds Card, the symbol layer Button (showing Inner) and Card's event of
// the effect given; Inner receives "play" and "stop" from outside and sends
// "done" and "ready" out.
KesModelPtr messagesModel(const KesEffectPtr &effect)
{
    // Each call makes a new cause object from a plain C string, so the two events of Inner below
    // carry separate causes while sharing the single effect in back.
    const auto command = [](const char *name) { return KesCauseCommand::causeWithCommand(kn::qs(name)); };
    const KesEffectPtr back = jump("Inner", "Home"); // one transition per pair of scenes
    // Home comes first in the list, which matters to callers that take the first scene or its
    // first layer: Card is layer 0 and Button is layer 1. Inner's commands and notifications can
    // be reached from Home through Button, since that layer shows Inner.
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
    // The layer selection is emptied first and the scene is selected afterwards, so the resulting
    // model has no layer selected beside the scene. The document must hold at least one scene,
    // because front() of an empty list is undefined.
    const KesModelPtr none = selectingLayers(document, {});
    return none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr);
}

// Returns the titles in menu order. Titles of the items that are on are appended to the second
// argument, which is not cleared here, so a caller that uses one list for two menus has to empty
// it in between.
QStringList titlesOf(const QMenu &menu, QStringList *on = nullptr)
{
    QStringList titles;
    for (QAction *item : menu.actions()) {
        titles << item->text();
        if (on && KesMenuItemState(*item) == 1) *on << item->text();
    }
    return titles;
}

// Turns a frame into text such as "5 2 126 10", so the tables can hold expected frames as plain
// strings and a failure prints both readably. Whole numbers come out without a decimal point. The
// view passed in must also be a KesPlatformView, since the cast's result is used at once.
QString frameText(const QWidget *view)
{
    const cg::Rect f = dynamic_cast<const KesPlatformView *>(view)->frame();
    return QStringLiteral("%1 %2 %3 %4").arg(f.origin.x).arg(f.origin.y).arg(f.size.width).arg(f.size.height);
}

} // namespace

// Both editors go through one loop. Each case builds the inspector anew, finds the editor by its
// class and puts its controls into a map under the names used in the table, so the checks after
// that need not know which editor they have.
TEST_F(KesInspectorEventBoxTest, TheCommandAndNotificationEditorsLayOutTheirControls)
{
    struct Case {
        const char *name;
        KesEffectPtr effect;
        double height;
        std::vector<std::pair<const char *, const char *>> frames; // control, frame in the flipped editor of width 135
    };
    // The numbers of the command editor fit together: the label covers y 2 to 12 and the field
    // starts at 12, the icon covers x 3 to 23 and the field starts at 23, and label and field both
    // end at x 131 (5 + 126 and 23 + 108). The pop-up starts at y 45, below the field, which ends
    // at 42. The notification editor has no pop-up and is lower for it, 53 against 91.
    const std::vector<Case> cases = {
        {"command", KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("stop")), 91,
         {{"popup", "0 45 135 33"}, {"label", "5 2 126 10"}, {"field", "23 12 108 30"}, {"icon", "3 16 20 20"}}},
        {"notification", KesEffectNotification::effectWithNotification(kn::qs("done")), 53,
         {{"label", "5 3 126 10"}, {"field", "23 12 108 30"}, {"icon", "3 17 20 20"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(messagesModel(c.effect));
        // This has to stop the test on failure, as the next line takes the first card without
        // looking.
        ASSERT_EQ(cards().size(), 1u);
        const auto card = cards().front();
        auto *editor = dynamic_cast<KesPlatformView *>(card->effectEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->frame(), cg::Rect(35, 0, 135, c.height));
        EXPECT_EQ(editor->autoresizingMask(), 34u);
        // The card's height is the editor's plus 22 for the cause part of a click card plus a
        // fixed 41. The command card is therefore 91 + 22 + 41 = 154 high and the notification
        // card 53 + 22 + 41 = 116.
        EXPECT_DOUBLE_EQ(card->height(), c.height + 22 + 41);
        std::map<std::string, QWidget *> controls;
        KesNameTextField *field = nullptr;
        KesInspectorAttributeLabel *label = nullptr;
        // Exactly one branch is expected to match. If neither does, field and label stay null and
        // the map stays empty, and the assertion on field after the branches ends the test before
        // anything is read through them.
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
        // The map lookup uses at(), so a control name in the table that no branch entered throws
        // instead of quietly adding a null widget.
        for (const auto &[control, frame] : c.frames) EXPECT_EQ(frameText(controls.at(control)), QString::fromLatin1(frame)) << control;
        // The label lies above every other view of the editor.
        EXPECT_EQ(editor->children().back(), label);
        EXPECT_EQ(field->font()->postScriptName(), ct::Font::create(QStringLiteral("AvenirNext-DemiBold"), 12)->postScriptName());
        EXPECT_DOUBLE_EQ(field->font()->size(), 12);
        EXPECT_EQ(field->textColor(), KesInspectorArtSheet::accentColor()->rgba());
        EXPECT_TRUE(field->isEditable());
        // Hovering the icon lights the label.
        auto *icon = dynamic_cast<KesClickableImageView *>(controls.at("icon"));
        // The hover state is set straight on the icon, with no pointer involved, so this checks
        // the link from icon to label by itself. Both directions are tried, because a link that
        // only switches on would leave the label lit.
        icon->setIsHovered(true);
        EXPECT_TRUE(label->isMouseOver());
        icon->setIsHovered(false);
        EXPECT_FALSE(label->isMouseOver());
        // A refresh within the family keeps the editor and shows the new values.
        card->setEvent(card->event());
        // This compares addresses: an editor built again with the same contents would fail here.
        // Later tests rely on the rule, as they hold on to an editor pointer across setEvent.
        EXPECT_EQ(card->effectEditor(), editor);
    }
}

// Follows the editor's edits outward: each one is made through a menu or the field and then read
// back from the last record the bridge holds. The order of the steps matters, since lastString and
// lastData look at the latest record.
TEST_F(KesInspectorEventBoxTest, TheCommandEditorSendsTheTargetAndTheCommand)
{
    show(messagesModel(KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("stop"))));
    const auto card = cards().front();
    auto *editor = dynamic_cast<KesEffectCommandEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);

    // The target menu: the scene's symbol layers, the current one on.
    QStringList on;
    // Home has one symbol layer, so the menu holds one item. Card is a plain rectangle and must
    // not be offered as a target.
    QMenu *targets = editor->targetMenu();
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(titlesOf(*targets, &on), QStringList{QStringLiteral("Button")});
    EXPECT_EQ(on, QStringList{QStringLiteral("Button")});
    EXPECT_EQ(targets->font(), KesQtFontForFont(KesArtSheetAdditions::inspectorFont()));
    // The item sent is the one already on, so choosing the current target again still reports an
    // edit.
    KesMenuSendAction(*targets->actions().front());
    // The whole list is compared, not just its last entry. That also shows that building the
    // inspector and asking for the menu sent nothing.
    ASSERT_EQ(bridge->commands(), std::vector<long>{KesCommand_UpdateCommandEffect});
    // Both values travel together: a change of the target carries the unchanged command "stop"
    // along with it, and the event tells the receiver which card the edit belongs to.
    EXPECT_EQ(lastString("layerName"), QStringLiteral("Button"));
    EXPECT_EQ(lastString("command"), QStringLiteral("stop"));
    EXPECT_EQ(lastData()->objectForKey(QStringLiteral("event")), card->event());
    // The delegate method is called directly with null to stand for no target. The data then gives
    // a null layerName, not an empty string.
    card->commandEditorDidChangeTargetLayer(editor, nullptr);
    EXPECT_TRUE(ns::isNull(lastData()->objectForKey(QStringLiteral("layerName"))));

    // The command menu: the target's commands, titled, none on, the current one over the field.
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    // The presenter takes the place of a real pop-up menu. It records every menu it is asked to
    // show with its position, and choose returns the item to pick, here found by title.
    presenter->choose = [](QMenu &menu) { return KesMenuItemWithTitle(menu, QStringLiteral("play")); };
    editor->showCommandMenu();
    ASSERT_EQ(presenter->shown.size(), 1u);
    QMenu *commands = presenter->shown[0].menu;
    // titlesOf appends, and the list still holds "Button" from the target menu. Without this the
    // check for an empty list further down would fail.
    on.clear();
    const KesModelPtr &model = card->context()->model();
    // The expected titles come from the same model query for the scene that Button shows. The
    // count of two, for "play" and "stop", is checked separately so that two empty lists could not
    // pass as equal.
    const QStringList received = KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, model->sceneWithName("Inner"));
    EXPECT_EQ(received.size(), 2);
    EXPECT_EQ(titlesOf(*commands, &on), received);
    EXPECT_TRUE(on.isEmpty());
    EXPECT_EQ(commands->title(), QStringLiteral("Command"));
    EXPECT_EQ(commands->font(), KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12)));
    // "stop" is marked by position alone: it is the positioning item although no item is on. The
    // assertion guards the text() call on the next line.
    ASSERT_NE(presenter->shown[0].positioningItem, nullptr);
    EXPECT_EQ(presenter->shown[0].positioningItem->text(), QStringLiteral("stop"));
    // The menu opens 16 to the left of the field's left edge and 7 below its top. With the field
    // at 23, 12 in the editor, that is the point 7, 19 of the editor.
    EXPECT_EQ(presenter->shown[0].location, editor->commandTextView()->mapToGlobal(QPoint(-16, 7)));
    // Choosing "play" reports as typing it and pressing Return would.
    const auto chosen = bridge->sent.back();
    EXPECT_EQ(lastString("command"), QStringLiteral("play"));
    EXPECT_EQ(lastString("layerName"), QStringLiteral("Button"));
    // chosen is a copy of the record, so it stays valid while this edit appends another one to the
    // list. Calling the delegate stands for the end of typing, and the two sets of data are then
    // compared by value.
    editor->commandTextView()->setStringValue(QStringLiteral("play"));
    editor->commandTextView()->delegate()->controlTextDidEndEditing(editor->commandTextView());
    EXPECT_TRUE(lastData()->isEqual(chosen.data.get()));
    // An empty command leaves as "Command 1".
    editor->commandTextView()->setStringValue(QString());
    editor->commandTextView()->delegate()->controlTextDidEndEditing(editor->commandTextView());
    EXPECT_EQ(lastString("command"), QStringLiteral("Command 1"));

    // A command no target receives opens the menu at the field with no item positioned.
    presenter->choose = nullptr;
    // The new effect is of the same family, so the card keeps its editor and the pointer taken at
    // the start of the test stays good. "typed" is neither "play" nor "stop", which leaves the
    // menu without an item to open on.
    card->setEvent(card->event()->replacingEffect(KesEffectCommand::effectWithLayerName(kn::qs("Button"), kn::qs("typed"))));
    editor->showCommandMenu();
    EXPECT_EQ(presenter->shown.back().positioningItem, nullptr);

    // A missing target, and none, receive nothing: the menu is empty and nothing leaves.
    for (const std::optional<QString> &target : {std::optional<QString>(QStringLiteral("Gone")), std::optional<QString>()}) {
        // "Gone" names no layer of Home, and the second round has no layer name at all. Both keep
        // the command "stop", so what empties the menu is the target and not the command.
        card->setEvent(card->event()->replacingEffect(KesEffectCommand::effectWithLayerName(target, kn::qs("stop"))));
        // Counted after the event is set and just before the menu opens, so the comparison below
        // covers the opening of the menu and nothing else.
        const std::size_t sent = bridge->sent.size();
        editor->showCommandMenu();
        EXPECT_TRUE(presenter->shown.back().menu->actions().isEmpty());
        EXPECT_EQ(bridge->sent.size(), sent);
    }
}

// The field is tried twice, once empty and once filled, because the editor replaces only the empty
// text: nothing typed leaves as "Notification 1", while "finished" leaves unchanged.
TEST_F(KesInspectorEventBoxTest, TheNotificationEditorSendsTheNotification)
{
    show(messagesModel(KesEffectNotification::effectWithNotification(kn::qs("ready"))));
    const auto card = cards().front();
    auto *editor = dynamic_cast<KesEffectNotificationEditor *>(card->effectEditor());
    ASSERT_NE(editor, nullptr);
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    // Takes whatever item comes first, so the menu must hold at least one when it is shown.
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
    // back() is called on the recorded commands next, which needs at least one record.
    ASSERT_FALSE(bridge->sent.empty());
    EXPECT_EQ(bridge->commands().back(), KesCommand_UpdateNotificationEffect);
    EXPECT_EQ(lastString("notification"), QStringLiteral("Notification 1"));
    editor->notificationTextView()->setStringValue(QStringLiteral("finished"));
    editor->notificationTextView()->delegate()->controlTextDidEndEditing(editor->notificationTextView());
    EXPECT_EQ(lastString("notification"), QStringLiteral("finished"));
}

// Each constructor is expected to raise an assertion and so never gives an editor. The message
// names the effect's class, which is how a wrong pairing of event and editor can be told apart in
// a log. The second argument is null throughout, so the refusal must not depend on it.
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
    // A null event is refused under its own condition, before its effect could be asked for its
    // class.
    EXPECT_KES_ASSERTION(KesEffectCommandEditor(nullptr, nullptr, cg::Rect(0, 0, 135, 91)), "event != nil");
    EXPECT_KES_ASSERTION(KesEffectNotificationEditor(nullptr, nullptr, cg::Rect(0, 0, 135, 53)), "event != nil");
}

// Each row of the table gives a cause, the card class and cause height expected for it, an edit to
// make on the card, and the command and data that must come out. To cover a further cause with a
// value, add a row, and extend the background condition in the loop if the cause belongs to the
// scene and not to a layer.
TEST_F(KesInspectorEventBoxTest, EachCauseWithAValueHasItsCardAndSendsItsEdit)
{
    const auto command = KesCauseCommand::causeWithCommand(kn::qs("play"));
    const auto notification = KesCauseNotification::causeWithLayerName(kn::qs("Button"), kn::qs("done"));
    // A null edit marks a card without a value: the loop stops after the geometry and leaves
    // command and check unused.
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
        // A missing key or a value of another type gives -1. The rows for the key and the trigger
        // expect 0, so falling back to 0 would let absent data pass.
        return value ? value->doubleValue() : -1.0;
    };
    const auto text = [](const ns::Dictionary &data, const char *key) {
        const auto value = kes_cast<ns::String>(data.objectForKey(QString::fromLatin1(key)));
        // The fallback differs from an empty string for the same kind of reason: the command row
        // expects an empty text, which must not be confused with no text.
        return value ? value->text() : QStringLiteral("<none>");
    };
    const std::vector<Case> cases = {
        {"key", KesCauseKeyboardDown::causeWithKey(u' ', 0), "KesInspectorBox_EventKey", 22,
         [](KesInspectorBox_Event &card) {
             auto &key = dynamic_cast<KesInspectorBox_EventKey &>(card);
             // The editor starts with the key of the cause. The edit then leaves a modifier with
             // no key, and both numbers have to reach the data, the key as 0.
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
             // Taken before the text changes, so the later comparison shows whether the field was
             // resized from its left side.
             const double right = field->frame().maxX();
             field->setDoubleValue(0.25);
             timer.delayChanged();
             // The field fits "0.25" and keeps its right edge.
             const double width = std::round(ct::AttributedStringBoundingSize(field->attributedStringValue(),
                                                                              std::numeric_limits<double>::infinity()).width) + 10;
             // The width is the text's measured width rounded to a whole number plus 10. A text
             // measuring 21.4 would give 21 + 10 = 31. Because the right edge is held, a change of
             // width moves the left edge.
             EXPECT_DOUBLE_EQ(field->frame().width(), width);
             EXPECT_DOUBLE_EQ(field->frame().maxX(), right);
         },
         KesCommand_UpdateEventDelay, [&](const ns::Dictionary &data) { EXPECT_DOUBLE_EQ(number(data, "delay"), 0.25); }},
        {"command", command, "KesInspectorBox_EventCommand", 57,
         [](KesInspectorBox_Event &card) {
             auto &box = dynamic_cast<KesInspectorBox_EventCommand &>(card);
             EXPECT_EQ(box.commandTextField()->stringValue(), QStringLiteral("play"));
             // Here an empty text leaves as it is. This differs from the command effect's editor,
             // which sends "Command 1" in its place.
             box.commandTextField()->setStringValue(QString());
             box.commandTextField()->delegate()->controlTextDidEndEditing(box.commandTextField());
         },
         KesCommand_UpdateCommandCause, [&](const ns::Dictionary &data) { EXPECT_EQ(text(data, "command"), QString()); }},
        {"notification", notification, "KesInspectorBox_EventNotification", 57,
         [](KesInspectorBox_Event &card) {
             auto &box = dynamic_cast<KesInspectorBox_EventNotification &>(card);
             EXPECT_EQ(box.notificationTextField()->stringValue(), QStringLiteral("done"));
             // The notification cause does replace an empty text, with "Notification 1", so the
             // two cards must not be given one shared rule for empty input.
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
             // Inside a lambda this returns from the lambda alone and the test goes on. No edit is
             // sent then, so the loop's own check for a recorded command reports the case as well.
             ASSERT_NE(on, nullptr);
             EXPECT_EQ(KesMenuItemTag(*on), 1);
             EXPECT_EQ(box.triggerPopUpButton()->title(), on->text());
             // The card starts on the item with tag 1 and the first item is sent, so the expected
             // trigger of 0 shows a real change and not the starting value.
             KesMenuSendAction(*box.triggerPopUpButton()->menu()->actions().front());
         },
         KesCommand_UpdateSceneAppearedCause, [&](const ns::Dictionary &data) { EXPECT_EQ(number(data, "trigger"), 0); }},
        {"click takes the plain card", kn::click("Card"), "KesInspectorBox_Event", 22, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Decides what has to be selected for the card to appear. Scene appeared, timer, keyboard
        // and command causes belong to the scene's background. Click and notification name a layer
        // and need that layer selected.
        const bool background = dynamic_cast<const KesCauseSceneAppeared *>(c.cause.get()) || dynamic_cast<const KesCauseTimer *>(c.cause.get()) ||
                                dynamic_cast<const KesCauseKeyboard *>(c.cause.get()) || dynamic_cast<const KesCauseCommand *>(c.cause.get());
        // A notification comes from a symbol layer, "Button", the second layer.
        const KesModelPtr document = cardModel({kn::event("Home", c.cause, jump("Home", "Detail"))}, {kn::symbolLayer("Button", "More")});
        if (background) {
            // Causes of the scene's background show with the scene selected.
            bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(selectingScene(document), KesTestSettings()));
            // The bridge is new for this case and has nothing recorded, so edits of an earlier row
            // cannot satisfy the checks below. The inspector must have it before update, which
            // builds the cards from the bridge's context.
            inspector->setContextBridge(bridge);
            inspector->update();
        } else {
            // The index picks the selected layer: 1 is Button, the source of the notification, and
            // 0 is Card, the layer of the click.
            show(document, dynamic_cast<const KesCauseNotification *>(c.cause.get()) ? 1 : 0);
        }
        ASSERT_EQ(cards().size(), 1u);
        const auto card = cards().front();
        // The class name is compared as text because a cast to the base class would also accept
        // the derived cards. This is what proves that a click gets the plain card.
        EXPECT_EQ(card->className(), QString::fromLatin1(c.box));
        EXPECT_DOUBLE_EQ(card->causeHeight(), c.causeHeight);
        // The effect is the same jump in every row, so only the cause height varies: 48 + 22 + 41
        // = 111 for the key card, 48 + 57 + 41 = 146 for the command card and 48 + 64 + 41 = 153
        // for scene appeared. 48 is the height the transition editor is given elsewhere in these
        // tests.
        EXPECT_DOUBLE_EQ(card->height(), 48 + c.causeHeight + 41);
        // The background view keeps its own copy of the cause height for drawing, and it has to
        // agree with the card's.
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
    // The view is made before the event is set, so that the cause is what gets refused. The layer
    // header in the next test shows that a box configured too early fails on a different
    // assertion.
    timer->view();
    EXPECT_KES_ASSERTION(timer->setEvent(cards().front()->event()), "[self.event.cause isKindOfClass: KesCauseTimer.class]");
}

// Lists the boxes the inspector built as rows of text, which checks order, grouping and headers in
// one comparison. The headers are kept aside for the checks of their add button and equality.
TEST_F(KesInspectorEventBoxTest, ASelectedSceneHeadsEachLayersEventsWithThatLayer)
{
    const KesEffectPtr toMore = jump("Home", "More"); // one transition per pair of scenes
    // The timer event stands last in the model, yet its card is expected first. The order of the
    // rows thus comes from the grouping by layer, not from the order of the events.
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
            // The prefix keeps a header apart from a card, as both would otherwise give the same
            // layer name.
            rows << QStringLiteral("layer header ") + header->sectionButton()->title();
            layerHeaders.push_back(header);
        } else if (auto card = std::dynamic_pointer_cast<KesInspectorBox_Event>(box)) {
            rows << card->event()->cause()->layerName().value_or(QString());
        }
    }
    const QString background = KesSceneBackgroundLayerName;
    // The background's card opens the list without a layer header of its own, while Card and Plain
    // each have one directly above their events.
    EXPECT_EQ(rows, (QStringList{background, QStringLiteral("layer header Card"), QStringLiteral("Card"), QStringLiteral("layer header Plain"),
                                 QStringLiteral("Plain")}));
    // Both headers are indexed from here on, so a wrong count has to end the test.
    ASSERT_EQ(layerHeaders.size(), 2u);
    // Each add button offers its own layer's causes.
    layerHeaders[1]->addButtonClicked();
    ASSERT_EQ(bridge->commands().back(), KesCommand_ShowMenu);
    // The command for showing a menu carries the items as an array. Its length is compared with
    // what the navigator offers for this header's layer, and the next check makes sure that layer
    // is Plain.
    const auto items = kes_cast<ns::Array>(bridge->sent.back().data);
    EXPECT_EQ(items->count(), KesEventNavigator::menuItemsForAddEventsForLayer(layerHeaders[1]->layerNavigator(), nullptr, true, nullptr, nullptr).size());
    EXPECT_EQ(layerHeaders[1]->layerNavigator()->layer()->name(), QStringLiteral("Plain"));
    // Equal by their layers.
    EXPECT_FALSE(layerHeaders[0]->isEqualToBox(*layerHeaders[1]));
    // A third header that the inspector did not place, used to go through the order a header
    // needs: first its view, then its layer navigator, then clicks.
    const auto again = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventLayerHeader>(QStringLiteral("KesInspectorBox_EventLayerHeader"),
                                                                                                   QStringLiteral("layerEvents"), inspector.get());
    // Configured before its view, or clicked without a layer: internal errors.
    EXPECT_KES_ASSERTION(again->setLayerNavigator(layerHeaders[0]->layerNavigator()), "Configuring before outlets are connected");
    again->view();
    EXPECT_KES_ASSERTION(again->addButtonClicked(), "This box has to have an assigned layer navigator.");
    again->setLayerNavigator(layerHeaders[0]->layerNavigator());
    // The two boxes are separate objects and are equal because they share a layer.
    EXPECT_TRUE(again->isEqualToBox(*layerHeaders[0]));

    // The footer takes layers and scenes outside the transition mode, and the controller never places it.
    const auto footer = KesInspectorBox::inspectorBoxWithNibName<KesInspectorBox_EventsFooter>(QStringLiteral("KesInspectorBox_EventsFooter"),
                                                                                               QStringLiteral("layerEvents"), inspector.get());
    const KesContextPtr context = KesTestContext(selectingScene(document), KesTestSettings());
    // The same selection in both contexts, with the UI mode as the one difference, so a different
    // answer below can come from nothing else.
    const KesContextPtr transition = KesTestContext(selectingScene(document), KesTestSettings()->replacingUIMode(KesUIMode_Transition));
    const KesScenePtr home = document->scenes().front();
    EXPECT_TRUE(footer->isCompatibleWithObject(home, context.get()));
    EXPECT_TRUE(footer->isCompatibleWithObject(home->rootLayer()->sublayers().front(), context.get()));
    EXPECT_FALSE(footer->isCompatibleWithObject(home, transition.get()));
    EXPECT_FALSE(layerHeaders[0]->isCompatibleWithObject(home, transition.get()));
    // The layer header takes no layer as its object, even outside the transition mode, whereas the
    // footer accepts both a scene and a layer there.
    EXPECT_FALSE(layerHeaders[0]->isCompatibleWithObject(home->rootLayer()->sublayers().front(), context.get()));
    for (const KesInspectorBoxDescriptionPtr &box : inspector->boxes()) EXPECT_EQ(std::dynamic_pointer_cast<KesInspectorBox_EventsFooter>(box), nullptr);
}

TEST_F(KesInspectorEventBoxTest, TheCardsControlsHaveTheirGeometryAndHover)
{
    const auto command = [](const char *name) { return KesCauseCommand::causeWithCommand(kn::qs(name)); };
    const KesEffectPtr back = jump("Home", "Detail");
    // "stop" comes first and the card used below is the second one. A result of "play" therefore
    // cannot come from simply taking the first command event of the scene.
    const KesModelPtr document = cardModel({kn::event("Home", command("stop"), back), kn::event("Home", command("play"), back)});
    // The pointer is parked far away before the cards are built, so that none starts out hovered.
    // The check for a hidden delete button depends on it.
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
    // The left edge follows from the button's width: 120 - 7 - 9 = 104.
    EXPECT_EQ(button.arrowsRect(), cg::Rect(104, 0, 9, 22));
    button.setTitle(QStringLiteral("Command"));
    // The qualified call goes past the override to the base class, which gives the unshifted title
    // rectangle of the same button to compare with.
    EXPECT_DOUBLE_EQ(button.titleRect().minX(), button.KesPopUpButton::titleRect().minX() - 6);

    // With no item on, the menu opens on the item of the event's own command, never another cause's.
    QMenu *menu = cause->menu();
    ASSERT_NE(menu, nullptr);
    // Command items carry the command glyph; the pointer causes none.
    for (QAction *entry : menu->actions()) {
        // Items that represent no cause are skipped, since the rule about the glyph says nothing
        // of them.
        const auto represented = kes_cast<KesCause>(KesMenuItemRepresentedObject(*entry));
        if (!represented) continue;
        EXPECT_EQ(KesMenuItemImage(*entry) != nullptr, dynamic_cast<const KesCauseCommand *>(represented.get()) != nullptr) << entry->text().toStdString();
    }
    // Passing null turns every item off, which is the state the method called next is meant for.
    KesMenuAdditions::selectOnlyItem(*menu, nullptr);
    QAction *item = cause->menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kes_cast<KesCauseCommand>(KesMenuItemRepresentedObject(*item))->command(), std::optional<QString>(QStringLiteral("play")));
    // An event whose cause is not a command gives no item at all, even though the menu is
    // unchanged and still holds command items.
    cause->setEvent(kn::event("Home", kn::click("Scene Background"), back));
    EXPECT_EQ(cause->menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected(), nullptr);
    // The button belongs to the card, and the card is used again below, so its own event is put
    // back.
    cause->setEvent(card->event());

    // The delete button shows only under the pointer, also when the card appears under a resting one.
    KesInspectorEventBackgroundView *background = card->backgroundView();
    EXPECT_TRUE(card->deleteButton()->isHidden());
    // Moving the test's pointer tells the card nothing by itself. The tracking areas have to be
    // brought up to date before the hover follows, here by an update on the way in and by a resync
    // on the way out.
    input->setPointerLocation(background->convertPointToScreen({50, 20}));
    background->updateTrackingAreas();
    EXPECT_FALSE(card->deleteButton()->isHidden());
    input->setPointerLocation(cg::Point(-500, -500));
    background->resyncTrackingAreas();
    EXPECT_TRUE(card->deleteButton()->isHidden());
    // The same cause height twice redraws once.
    const long redraws = background->redrawCount();
    // A command card has a cause height of 57, so the first call is a real change. The second
    // finds 30 already set and must not ask for another redraw.
    background->setCauseHeight(30);
    background->setCauseHeight(30);
    EXPECT_EQ(background->redrawCount(), redraws + 1);

    // The in-event field's editor stands one point left and one up of its bounds.
    KesTextFieldInEvent field;
    field.setFrame(cg::Rect(0, 0, 40, 22));
    // The frame is only shifted: its size stays that of the field, 40 by 22.
    EXPECT_EQ(field.textFieldCell()->editorFrame(), cg::Rect(-1, 1, 40, 22));
    // A cell without a field keeps the same shift and has an empty size, so asking it for its
    // frame needs no field.
    EXPECT_EQ(KesTextFieldCellInEvent().editorFrame(), cg::Rect(-1, 1, 0, 0));
}

TEST_F(KesInspectorEventBoxTest, ACardShownUnderARestingPointerShowsItsDeleteButton)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    ASSERT_EQ(cards().size(), 1u);
    const auto card = cards().front();
    // The card is hidden before the pointer is placed over it. The pointer is then already at rest
    // when the card comes back, and showing the view is the one thing left that can reveal the
    // button.
    card->view()->hide();
    input->setPointerLocation(card->backgroundView()->convertPointToScreen({60, 30}));
    card->view()->show(); // no pointer movement
    EXPECT_FALSE(card->deleteButton()->isHidden());
}

// The pointer leaves the card while a pop-up's menu holds it (the card is
// told nothing then): once the menu closes, the card hides its delete button.
TEST_F(KesInspectorEventBoxTest, ACardLeftWhileItsMenuWasOpenLosesItsHoverWhenTheMenuCloses)
{
    show(cardModel({kn::event("Home", kn::click("Card"), jump("Home", "Detail"))}));
    ASSERT_EQ(cards().size(), 1u);
    const auto card = cards().front();
    input->setPointerLocation(card->backgroundView()->convertPointToScreen({60, 30}));
    card->backgroundView()->updateTrackingAreas();
    // Confirms the hover before the menu is opened. Without it the final check could pass on a
    // button that had never been shown.
    ASSERT_FALSE(card->deleteButton()->isHidden());

    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const KesInstalled<KesMenuPresenter>::Override installed(presenter);
    // Closed without a choice, the pointer now far off the card.
    presenter->choose = [&](QMenu &) -> QAction * {
        // choose runs while the menu is up, so the pointer leaves at exactly that time. Returning
        // null then closes the menu with nothing picked.
        input->setPointerLocation(cg::Point(-500, -500));
        return nullptr;
    };
    // The presenter answers within this call, so the menu has opened and closed again when it
    // returns and the result can be checked straight away.
    card->eventButton()->mouseDown(KesPlatformEvent{});
    ASSERT_EQ(presenter->shown.size(), 1u) << "the cause menu opened";
    // The test makes no call to refresh the tracking areas after the pointer moved, so the hiding
    // has to come from the closing of the menu.
    EXPECT_TRUE(card->deleteButton()->isHidden());
}
