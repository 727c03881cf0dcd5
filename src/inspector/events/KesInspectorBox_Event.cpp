/*
 * Presents one event as a card with a cause pop-up, an effect pop-up and an editor suited to the
 * effect. beginUpdateWithContext and setEvent bring in the data; updateBox then sets the titles,
 * embedEditor keeps or swaps the editor, and layOut stacks the controls according to that editor's
 * height. The box also answers the editors as their delegate and handles the choices from its own
 * menus. It does not change the model itself: each choice is packed as a command and leaves
 * through send. Until buildView has made the controls, updates store their data and touch no
 * widget.
 */
#include "inspector/events/KesInspectorBox_Event.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditorGlyphs.h"
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "interaction/KesCauseMessage.h"
#include "interaction/KesEffectCommand.h"
#include "interaction/KesModelMessages.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/NSMenu+KestorAdditions.h"
#include "window/menus/KesMenuBuilder.h"

#include <QtWidgets/QMenu>

namespace {

// The pop-ups and the editor share one column from x 35 to 170; the delete button lies to its
// left, at x 8 to 28.
constexpr double editorX = 35;
constexpr double editorWidth = 135;
// The room of the effect pop-up and the margins between the cause area and the editor.
constexpr double effectRoom = 41;

} // namespace

std::shared_ptr<KesInspectorBox_Event> KesInspectorBox_Event::eventBox(const QString &sectionName, KesInspectorController *controller)
{
    return inspectorBoxWithNibName<KesInspectorBox_Event>(QStringLiteral("KesInspectorBox_Event"), sectionName, controller);
}

// Outside transition mode an event is accepted in any context, even one without settings. A layer
// or a scene is accepted only while the settings show this box's section as disclosed.
bool KesInspectorBox_Event::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    if (!context) return false;
    if (context->settings() && context->settings()->uiMode() == KesUIMode_Transition) return false;
    if (dynamic_cast<const KesEvent *>(object.get())) return true;
    if (dynamic_cast<const KesLayer *>(object.get()) || dynamic_cast<const KesScene *>(object.get())) {
        const std::uint64_t bit = disclosedSectionType();
        return context->settings() && (context->settings()->disclosedSections() & bit) == bit;
    }
    return false;
}

// The events are compared as pointers, so a box for a new version of the same event counts as a
// different box.
bool KesInspectorBox_Event::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    const auto *box = dynamic_cast<const KesInspectorBox_Event *>(&other);
    return KesInspectorBox::isEqualToBox(other) && box && box->sectionName() == sectionName() && box->m_event == m_event;
}

// Any section name other than "sceneEvents" counts as the layers' section.
std::uint64_t KesInspectorBox_Event::disclosedSectionType() const
{
    return sectionName() == QLatin1String("sceneEvents") ? KesDisclosedSection_SceneEvents : KesDisclosedSection_LayerEvents;
}

void KesInspectorBox_Event::beginUpdateWithContext(const KesContextPtr &context)
{
    // Read before the base class takes over the new context; afterwards the old model could no
    // longer be told from the new one.
    const KesModelPtr oldModel = this->context() ? this->context()->model() : nullptr;
    KesInspectorBox::beginUpdateWithContext(context);
    // The last test catches a menu that was not built for this model, as when an earlier update
    // came before the controls existed and updateEventMenu returned without recording it.
    if (!context || context->model() != oldModel || context->model() != m_menuModel) updateEventMenu();
    updateBox();
}

void KesInspectorBox_Event::setEvent(const KesEventPtr &event)
{
    m_event = event;
    updateBox();
}

// Gives the button a general word for commands and notifications, while the menu items use the
// title of the cause itself.
QString KesInspectorBox_Event::titleForCause(const KesCause &cause)
{
    if (dynamic_cast<const KesCauseCommand *>(&cause)) return QStringLiteral("Command");
    if (dynamic_cast<const KesCauseNotification *>(&cause)) return QStringLiteral("Notification");
    return cause.title();
}

// Decides whether two causes belong to the same menu item: commands by their command,
// notifications by their name, all others by title. Layers are not compared. The class of the
// first cause picks the rule, so a command never matches a cause of another class that merely has
// the same title.
bool KesInspectorBox_Event::isForInspectorCauseTypeSelectionCause(const KesCause &a, const KesCause &b)
{
    if (const auto *command = dynamic_cast<const KesCauseCommand *>(&a)) {
        const auto *other = dynamic_cast<const KesCauseCommand *>(&b);
        return other && other->command() == command->command();
    }
    if (const auto *notification = dynamic_cast<const KesCauseNotification *>(&a)) {
        const auto *other = dynamic_cast<const KesCauseNotification *>(&b);
        return other && other->notification() == notification->notification();
    }
    return a.title() == b.title();
}

void KesInspectorBox_Event::updateBox()
{
    // buildView makes all the controls in one go, so this one pointer tells whether any of them
    // exist.
    if (!m_eventButton) return;
    if (!m_event) {
        m_eventButton->setTitle(QString());
        return;
    }
    m_eventButton->setTitle(m_event->cause() ? titleForCause(*m_event->cause()) : QString());
    if (auto *causeButton = dynamic_cast<KesEventCausePopUpButton *>(m_eventButton.data())) causeButton->setEvent(m_event);
    m_effectTypePopUpButton->setTitle(m_event->effect() ? KesInspectorEffectTypes::titleForEffect(*m_event->effect()) : QString());
    // The provider is the action target seen through another interface; if that object did not
    // implement it, the cast would give null and the button would have no provider.
    m_effectTypePopUpButton->setMenuProvider(std::dynamic_pointer_cast<KesButtonMenuProvider>(actionTarget()));
    const KesEffectEditorKind kind = KesInspectorEffectTypes::editorKindForEffect(m_event->effect().get());
    if (kind == KesEffectEditorKind::None && !m_loggedUnhandledEffect) {
        // A document may hold effects no editor edits: shown, never refused.
        m_loggedUnhandledEffect = true;
        KesLog("%@: no editor for effect %@", className(), m_event->effect() ? m_event->effect()->className() : QStringLiteral("nil"));
    }
    // The editor comes before the layout, which reads the editor's frame to find the card's
    // height.
    embedEditor(kind);
    layOut();
}

void KesInspectorBox_Event::embedEditor(KesEffectEditorKind kind)
{
    // Within one family the editor stays and shows the new version of the event.
    if (kind == KesEffectEditorKind::Transition) {
        // The editor is kept only if its class fits the new kind, because its setEvent asserts the
        // class of the effect it is given.
        if (auto *editor = dynamic_cast<KesEffectTransitionEditor *>(m_effectEditor.data())) return editor->setEvent(m_event);
    } else if (kind == KesEffectEditorKind::Command) {
        if (auto *editor = dynamic_cast<KesEffectCommandEditor *>(m_effectEditor.data())) return editor->setEvent(m_event);
    } else if (kind == KesEffectEditorKind::Notification) {
        if (auto *editor = dynamic_cast<KesEffectNotificationEditor *>(m_effectEditor.data())) return editor->setEvent(m_event);
    }
    if (m_effectEditor) delete m_effectEditor.data();
    m_effectEditor = nullptr;
    KesPlatformView *editor = nullptr;
    switch (kind) {
    case KesEffectEditorKind::Transition:
        // The box passes itself as the delegate, so the editor's reports arrive in the methods
        // further down.
        editor = new KesEffectTransitionEditor(m_event, this, cg::Rect(editorX, 0, editorWidth, KesEffectTransitionEditor::height), view());
        break;
    case KesEffectEditorKind::Command:
        editor = new KesEffectCommandEditor(m_event, this, cg::Rect(editorX, 0, editorWidth, KesEffectCommandEditor::height), view());
        break;
    case KesEffectEditorKind::Notification:
        editor = new KesEffectNotificationEditor(m_event, this, cg::Rect(editorX, 0, editorWidth, KesEffectNotificationEditor::height), view());
        break;
    // m_effectEditor stays null here, and layOut then counts an editor height of 0.
    case KesEffectEditorKind::None: return;
    }
    editor->setAutoresizingMask(34);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    editor->show();
    m_effectEditor = editor;
}

// Stacks the card from the bottom up: editor, effect pop-up, cause area. With a command editor, 91
// high at y 0, the effect pop-up covers y 93 to 126 and the cause area starts at 128. The 41
// points of effectRoom are thus 2 below the pop-up, its 33, 2 above it and 4 over the cause area.
void KesInspectorBox_Event::layOut()
{
    auto *editor = dynamic_cast<KesPlatformView *>(m_effectEditor.data());
    const double editorTop = editor ? editor->frame().origin.y + editor->frame().size.height : 0;
    m_height = editorTop + causeHeight() + effectRoom;
    KesInspectorBoxView *box = view();
    // The box gets its height before the background is placed, because the background takes the
    // box's bounds.
    box->setHeight(m_height);
    m_background->setFrame(box->bounds());
    m_background->setCauseHeight(causeHeight());
    const cg::Rect causeArea(editorX, m_height - causeHeight() - 4, editorWidth, causeHeight());
    // The cause pop-up tops the cause area; a cause card's own control fills the rest.
    m_eventButton->setFrame(cg::Rect(editorX, causeArea.maxY() - causePopUpHeight, editorWidth, causePopUpHeight));
    m_effectTypePopUpButton->setFrame(cg::Rect(editorX, editorTop + 2, editorWidth, 33));
    m_deleteButton->setFrame(cg::Rect(8, m_height - 26, 20, 20));
    layOutCause(causeArea);
}

// Works in three steps: it lists the items for the event's layer, sums them up as a list of
// strings, and compares that with the strings of the last build. Equal strings mean the old
// actions can be moved to the new menu; otherwise all are made afresh. Either way each cause item
// gets its cause from the present model, and the button gets a new QMenu.
void KesInspectorBox_Event::updateEventMenu()
{
    if (!m_eventButton) return;
    const KesContextPtr &current = context();
    // Recorded even when it is null, so that beginUpdateWithContext can see which model the menu
    // stands for.
    m_menuModel = current ? current->model() : nullptr;
    // The items first: a separator (no title), a disabled heading (no cause)
    // or a cause under its title.
    struct Item {
        QString title;
        KesCausePtr cause;
        bool separator = false;
    };
    std::vector<Item> items;
    if (m_event && m_menuModel) {
        const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(m_menuModel)->navigatorToSceneWithName(m_event->sceneName());
        KesLayerNavigatorPtr layer;
        if (scene) {
            // The causes are those of the layer named by the event's cause. A cause without a
            // layer, or one whose layer the scene no longer has, falls back on the scene's root
            // layer; without the scene there is no layer, and the menu stays empty.
            const std::optional<QString> layerName = m_event->cause() ? m_event->cause()->layerName() : std::nullopt;
            if (layerName) layer = scene->navigatorToLayerWithName(*layerName);
            if (!layer) layer = scene->navigatorToRootLayer();
        }
        const ns::MutableArrayPtr entries = layer ? KesEventNavigator::causesForEventsForLayer(layer, nullptr) : nullptr;
        bool nextIsNew = false;
        // The list mixes three kinds of entry: a null is a separator, a string is a heading or a
        // marker, and a cause is an item to choose. Anything else is skipped.
        for (std::size_t i = 0; entries && i < entries->count(); ++i) {
            const KesObjectPtr &entry = entries->objectAtIndex(i);
            if (ns::isNull(entry)) {
                items.push_back({QString(), nullptr, true});
            } else if (const auto string = kes_cast<ns::String>(entry)) {
                const QString text = string->text();
                // The marker makes no item of its own. It gives the next cause the title "New
                // Command", and it stays in force across separators and headings until that cause
                // comes.
                if (text == QLatin1String("#NEW")) {
                    nextIsNew = true;
                    continue;
                }
                // The prefix is 17 characters long, so "#NO_NOTIFICATION:None" becomes the heading
                // "None".
                items.push_back({text.startsWith(QLatin1String("#NO_NOTIFICATION:")) ? text.mid(17) : text, nullptr, false});
            } else if (const auto cause = kes_cast<KesCause>(entry)) {
                items.push_back({nextIsNew ? QStringLiteral("New Command") : cause->title(), cause, false});
                nextIsNew = false;
            }
        }
    }
    // One string per item: "|" for a separator, "-" and the title for a heading, "+" and the title
    // for a cause. A heading A, a separator and a cause B give "-A", "|", "+B". The sign keeps a
    // heading and a cause of the same title apart.
    QStringList layout;
    for (const Item &item : items)
        layout << (item.separator ? QStringLiteral("|") : (item.cause ? QStringLiteral("+") : QStringLiteral("-")) + item.title);
    QMenu *old = m_eventButton->menu();
    // A new menu replaces the old one. With the same items as it has (most
    // edits of a document) the old menu's items move into the new one and
    // take the new model's causes, instead of being made again.
    const bool rebuild = !old || layout != m_eventMenuLayout;
    auto *menu = new QMenu(m_eventButton);
    const QList<QAction *> existing = rebuild ? QList<QAction *>() : old->actions();
    // The list is a copy taken beforehand, so removing actions from the old menu does not disturb
    // the loop.
    for (QAction *action : existing) {
        old->removeAction(action);
        // The action must change its parent as well as its menu, or it would be destroyed together
        // with the old menu.
        action->setParent(menu);
        menu->addAction(action);
    }
    const auto target = std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget());
    QAction *on = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        // Equal layouts mean one moved action for each item in the same order, separators and
        // headings included, so the index finds the right one.
        QAction *action = rebuild ? nullptr : existing.value(qsizetype(i));
        if (item.separator) {
            if (rebuild) menu->addSeparator();
            // A moved separator or heading needs no update, since everything it shows is part of
            // the compared layout.
            continue;
        }
        if (!item.cause) {
            if (rebuild) menu->addAction(item.title)->setEnabled(false);
            continue;
        }
        if (rebuild) {
            action = KesMenuAddItem(*menu, item.title, QStringLiteral("eventPopUpButtonChanged:"), target);
            // Commands and notifications carry their glyph, as the editors' icons do.
            if (dynamic_cast<const KesCauseCommand *>(item.cause.get()))
                KesMenuItemSetImage(*action, KesArtImage::nsImage(KesArtSheetEditorGlyphs::imageOfCommand()));
            else if (dynamic_cast<const KesCauseNotification *>(item.cause.get()))
                KesMenuItemSetImage(*action, KesArtImage::nsImage(KesArtSheetEditorGlyphs::imageOfNotification()));
        }
        KesMenuItemSetRepresentedObject(*action, item.cause);
        // m_event needs no test here: items are gathered only when there is an event, so the loop
        // does not run without one.
        if (m_event->cause() && isForInspectorCauseTypeSelectionCause(*m_event->cause(), *item.cause)) on = action;
    }
    if (m_event && m_menuModel) KesMenuAdditions::selectOnlyItem(*menu, on);
    m_eventMenuLayout = layout;
    if (auto *causeButton = dynamic_cast<KesEventCausePopUpButton *>(m_eventButton.data())) causeButton->setEvent(m_event);
    m_eventButton->setMenu(menu);
    // Done after the button has its new menu, and deferred to the event loop because this update
    // may stem from a choice in the old menu.
    if (old && old != menu) old->deleteLater();
}

// Builds the effect menu anew at each opening, because its sections depend on whether the event's
// scene has a layer that can receive a command. Each item carries its effect type as its tag, from
// which applyEffectType derives the rest.
QMenu *KesInspectorBox_Event::menuForButton(KesButton &button)
{
    if (m_effectMenu) m_effectMenu->deleteLater();
    auto *menu = new QMenu(&button);
    menu->setFont(KesMenuBuilder::menuFont());
    const KesLayerArray receivers = allLayersCapableOfReceivingCommandInEventScene();
    const auto target = std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget());
    for (const std::vector<long> &section : KesInspectorEffectTypes::menuSections(!receivers.empty())) {
        KesMenuAdditions::addSeparatorItemIfNeeded(*menu);
        for (long type : section) {
            QAction *item = KesMenuAddItem(*menu, KesInspectorEffectTypes::titleForEffectType(type), QStringLiteral("applyEffectOfMenuItem:"), target);
            KesMenuItemSetTag(*item, type);
            // The first receiver becomes the target of a new Send Command effect. front() needs a
            // layer in the list, so this type may appear only in the sections given for a scene
            // with receivers.
            if (type == KesEffectType_SendCommand) KesMenuItemSetRepresentedObject(*item, receivers.front());
        }
    }
    // The current effect is found by title, so an effect's inspectorTitle has to equal the title
    // of its type's item for the tick to appear.
    const QString current = m_event && m_event->effect() ? m_event->effect()->inspectorTitle() : QString();
    KesMenuAdditions::selectOnlyItem(*menu, KesMenuItemWithTitle(*menu, current));
    m_effectMenu = menu;
    return menu;
}

// Sorts the choices of the box's two menus by action name; the strings must equal those the items
// were made with above.
void KesInspectorBox_Event::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("applyEffectOfMenuItem:"))
        applyEffectType(KesMenuItemTag(item), KesMenuItemRepresentedObject(item));
    else if (action == QLatin1String("eventPopUpButtonChanged:"))
        causeChosen(kes_cast<KesCause>(KesMenuItemRepresentedObject(item)));
}

// Describes the wanted effect by class name and snapshot style, without making it here. The layer
// name is added only when the item carries a layer with a name: a Send Command item holding a
// layer "Button" sends "Button", while for other types the key is absent.
void KesInspectorBox_Event::applyEffectType(long type, const KesObjectPtr &representedObject)
{
    auto data = ns::MutableDictionary::dictionary();
    data->setObject(m_event, QStringLiteral("event"));
    data->setObject(ns::str(KesInspectorEffectTypes::effectClassForEffectType(type)), QStringLiteral("effectClass"));
    data->setObject(ns::num(long(KesInspectorEffectTypes::snapshotStyleForEffectType(type))), QStringLiteral("snapshotStyle"));
    if (const auto layer = kes_cast<KesLayer>(representedObject); layer && !layer->name().isEmpty())
        data->setObject(ns::str(layer->name()), QStringLiteral("layerName"));
    send(KesCommand_ChangeEffectType, data);
}

// The command receives a navigator to the event within the present model, together with the chosen
// cause. Items without a cause, and a box without a model, send nothing.
void KesInspectorBox_Event::causeChosen(const KesCausePtr &cause)
{
    if (!cause || !context() || !context()->model()) return;
    const KesEventNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context()->model())->navigatorToEvent(m_event);
    send(KesCommand_ChangeCause, ns::Dictionary::dictionaryWithPairs({{ns::str("cause"), cause}, {ns::str("navigator"), navigator}}));
}

void KesInspectorBox_Event::cancelButtonClicked() { send(KesCommand_DeleteEvent, m_event); }

// Lists the scenes in the model's order, the event's own among them; the transition editor leaves
// that one out itself.
QStringList KesInspectorBox_Event::sceneNames() const
{
    QStringList names;
    if (context() && context()->model())
        for (const KesScenePtr &scene : context()->model()->scenes()) names << scene->name();
    return names;
}

void KesInspectorBox_Event::newTargetSceneWasSet(const QString &sceneName)
{
    send(KesCommand_UpdateTargetScene, ns::Dictionary::dictionaryWithPairs({{ns::str("event"), m_event}, {ns::str("sceneName"), ns::str(sceneName)}}));
}

// The layers depend on the box's event alone, so the editor that asks is of no account.
KesLayerArray KesInspectorBox_Event::symbolLayersForCommandEditor(KesEffectCommandEditor *)
{
    return allLayersCapableOfReceivingCommandInEventScene();
}

namespace {

// The effect's target layer name, or NSNull.
KesObjectPtr layerNameOrNull(const std::optional<QString> &name) { return name ? KesObjectPtr(ns::str(*name)) : KesObjectPtr(ns::Null::null()); }

} // namespace

void KesInspectorBox_Event::commandEditorDidChangeTargetLayer(KesEffectCommandEditor *editor, const KesLayerPtr &layer)
{
    // The half that did not change is read from the effect the editor shows. If that event is gone
    // there is nothing to copy, and no command is sent.
    const KesEffectCommand *effect = editor ? editor->effect() : nullptr;
    if (!effect) return;
    // The command takes the layer and the command name together, so both are sent at each change.
    // A missing one is sent as NSNull and its key stays in place.
    send(KesCommand_UpdateCommandEffect,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), m_event},
                                              {ns::str("layerName"), layerNameOrNull(layer ? std::optional<QString>(layer->name()) : std::nullopt)},
                                              {ns::str("command"), layerNameOrNull(effect->command())}}));
}

// Keeps the effect's layer and replaces its command. An empty name becomes "Command 1", so
// clearing the field and ending the edit sends that name.
void KesInspectorBox_Event::commandEditorDidChangeCommand(KesEffectCommandEditor *editor, const QString &command)
{
    const KesEffectCommand *effect = editor ? editor->effect() : nullptr;
    if (!effect) return;
    send(KesCommand_UpdateCommandEffect,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), m_event},
                                              {ns::str("layerName"), layerNameOrNull(effect->layerName())},
                                              {ns::str("command"), ns::str(command.isEmpty() ? QStringLiteral("Command 1") : command)}}));
}

// Follows the effect's layer name to the layer in the event's scene, then to the symbol that layer
// shows, and lists the commands this symbol receives from outside. A gap anywhere along the way
// gives an empty list.
QStringList KesInspectorBox_Event::commandsForCommandEditor(KesEffectCommandEditor *editor)
{
    const KesEffectCommand *effect = editor ? editor->effect() : nullptr;
    if (!effect || !effect->layerName() || !m_event || !context() || !context()->model()) return {};
    const KesModelPtr &model = context()->model();
    const KesScenePtr scene = model->sceneWithName(m_event->sceneName());
    // A target the document no longer has, or one that shows no symbol, receives nothing.
    const KesLayerPtr target = scene ? scene->layerWithName(*effect->layerName()) : nullptr;
    const KesScenePtr symbol = target ? model->symbolSceneForSymbolLayer(*target) : nullptr;
    return symbol ? KesAllCommandsReceivedFromOutsideForTransitionGroupOfScene(*model, symbol) : QStringList{};
}

// Sends the whole new state of the effect, which is just its name; an empty one becomes
// "Notification 1".
void KesInspectorBox_Event::notificationEditorDidChangeNotification(KesEffectNotificationEditor *, const QString &notification)
{
    send(KesCommand_UpdateNotificationEffect,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), m_event},
                                              {ns::str("notification"), ns::str(notification.isEmpty() ? QStringLiteral("Notification 1") : notification)}}));
}

// Needs no target, unlike the commands: the names come from the event's own scene and its
// transition group. A scene the model no longer has gives an empty list.
QStringList KesInspectorBox_Event::notificationsForNotificationEditor(KesEffectNotificationEditor *)
{
    if (!m_event || !context() || !context()->model()) return {};
    const KesScenePtr scene = context()->model()->sceneWithName(m_event->sceneName());
    return scene ? KesAllNotificationsSentOutsideForTransitionGroupOfScene(*context()->model(), scene) : QStringList{};
}

// Serves both the command editor's target menu and the effect menu, so the two agree on whether
// there is a receiver. Without an event, a model or the event's scene the answer is an empty list.
KesLayerArray KesInspectorBox_Event::allLayersCapableOfReceivingCommandInEventScene() const
{
    if (!m_event || !context() || !context()->model()) return {};
    const KesScenePtr scene = context()->model()->sceneWithName(m_event->sceneName());
    return scene ? scene->allTransitiveLayersCapableOfReceivingMessage() : KesLayerArray{};
}

// The one way out for the card's changes: it wraps the command and its data in a system event and
// sends that as a stream of a single event.
void KesInspectorBox_Event::send(long command, const KesObjectPtr &data)
{
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(command, data, nullptr, nullptr)));
}

KesInspectorBoxView *KesInspectorBox_Event::buildView()
{
    // This is the height of a card without an editor, the same that layOut finds for an editor
    // height of 0; layOut sets the final one once an event is shown.
    KesInspectorBoxView *view = KesInspectorBoxLayout::boxView(causeHeight() + effectRoom);
    // The card's background lies under every other control.
    m_background = new KesInspectorEventBackgroundView(view);
    m_background->setAutoresizingMask(KesPlatformView::autoresizingMaskForFlexibleSize());
    // Qt stacks children in the order they are made, so this and the other controls have to come
    // after the background.
    auto *causeButton = new KesEventCausePopUpButton(view);
    causeButton->setArrowsOnRight(true);
    causeButton->awakeFromNib();
    m_eventButton = causeButton;
    m_effectTypePopUpButton = new KesAttributePopUpButton(view);
    m_effectTypePopUpButton->setLabel(QStringLiteral("EFFECT"));
    m_effectTypePopUpButton->setKerning(0.5);
    m_effectTypePopUpButton->awakeFromNib();
    m_deleteButton = new KesDeleteButton(view);
    m_deleteButton->setToolTip(QStringLiteral("Delete Event"));
    // The delete button reaches the box through the action target by this name, which must be the
    // same as in setAction below.
    addAction(QStringLiteral("cancelButtonClicked:"), [this](QObject *) { cancelButtonClicked(); });
    m_deleteButton->setTarget(actionTarget());
    m_deleteButton->setAction(QStringLiteral("cancelButtonClicked:"));
    // Shown while the pointer is over the card.
    m_deleteButton->setHidden(true);
    m_background->setDeleteButton(m_deleteButton);
    return view;
}
