// The window controller's actions (menu bar, toolbar buttons, transport)
// and their validation. Almost every action is one numbered command event
// for a bridge, or one flipped setting; the rules that enable entries and
// toolbar items read the current context's mode and selection.

#include "window/KesUIController.h"

#include "editor/KesCamera.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesUserDefaults.h"
#include "foundation/KesValueBoxing.h"
#include "model/KesCommand.h"
#include "model/KesContentObject.h"
#include "model/KesLayer.h"
#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/uti/UTType.h"
#include "styles/KesStroke.h"
#include "values/KesImageResource.h"
#include "window/KesToolbarButton.h"
#include "window/menus/KesMenuSceneSizes.h"
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QAction>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// The modifier flags of the platform's events the playhead steps read.
constexpr quint64 kesToolbarShiftFlag = 0x20000;
// Both flags are single bits tested with a mask, so other modifiers held at the same time don't
// disturb the test.
constexpr quint64 kesToolbarOptionFlag = 0x80000;

// The model of the controller's current context, or null.
KesModelPtr kesToolbarModelOf(const KesContextPtr &context) { return context ? context->model() : nullptr; }

// The deepest edited layer of the current model: the edited scene's root
// or the group edited inside it; null when no scene is edited.
KesLayerPtr kesToolbarDeepestEditedLayer(const KesModelPtr &model)
{
    // The navigator is built only once a model and an edited scene are known to exist; callers
    // take null as "nothing to edit".
    if (!model || !model->editedScene()) return nullptr;
    const KesLayerNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model)->navigatorToDeepestEditedLayer();
    return navigator ? navigator->layer() : nullptr;
}

// Whether the sublayers begin (or end) with exactly the selected layers, in
// any order. The selection holds the sublayers themselves, so identity
// decides; a menu validates this for every arranging entry, and selections
// run to thousands of layers.
bool kesToolbarSelectionIsAtEdge(const KesLayerArray &sublayers, const KesLayerArray &selection, bool atEnd)
{
    // Both tests protect the code below. An empty selection would pass the loop without a single
    // check and count as being at the edge, and one larger than the sublayers would make the
    // unsigned subtraction wrap around.
    if (selection.empty() || selection.size() > sublayers.size()) return false;
    // A hash set keeps the check linear in the size of the selection, where searching the
    // selection for each sublayer would grow with its square.
    const std::unordered_set<const KesLayer *> selected = [&selection] {
        std::unordered_set<const KesLayer *> set;
        set.reserve(selection.size());
        for (const KesLayerPtr &layer : selection) set.insert(layer.get());
        return set;
    }();
    // With 5 sublayers and 2 selected, the end check starts at 5 - 2 = 3 and looks at indexes 3
    // and 4; the check at the beginning looks at 0 and 1.
    const size_t first = atEnd ? sublayers.size() - selected.size() : 0;
    // The range has as many places as the set has layers, so if each place holds a selected layer,
    // the whole selection lies in it and no order needs comparing.
    for (size_t i = first; i < first + selected.size(); ++i)
        if (!selected.count(sublayers[i].get())) return false;
    return true;
}

// The scene-size preset entry a sender is, or null.
const KesMenuItemSceneSize *kesToolbarPresetOf(QObject *sender) { return dynamic_cast<const KesMenuItemSceneSize *>(sender); }

// Menu actions keep their tag through KesMenuItemTag, other senders in a dynamic property named
// "tag". A null sender or one without the property gives 0, which a caller can't tell from a real
// tag of 0.
qint64 kesToolbarTagOf(QObject *sender)
{
    if (auto *action = qobject_cast<QAction *>(sender)) return KesMenuItemTag(*action);
    if (sender) return sender->property("tag").toLongLong();
    return 0;
}

// The tool of a toolbar button's name; -1 for a name outside the list.
long kesToolbarToolOfName(const QString &name)
{
    // Names are matched exactly and with case. The select tool isn't in the list, so a button
    // named "Select" would give -1.
    static const std::pair<const char *, KesTool> tools[] = {
        {"Rectangle", KesTool_Rectangle}, {"Oval", KesTool_Oval},     {"Bezier", KesTool_Bezier}, {"Text", KesTool_Text},
        {"Polygon", KesTool_Polygon},     {"Star", KesTool_Star},     {"Scroll", KesTool_Scroll}, {"Scene", KesTool_Scene},
        {"Zoom", KesTool_Zoom},           {"Symbol", KesTool_Symbol}, {"EventTarget", KesTool_EventTarget},
    };
    for (const auto &[toolName, tool] : tools)
        if (name == QLatin1String(toolName)) return tool;
    return -1;
}

// The button a sender stands for: the button itself, or the button a
// toolbar item's menu form represents.
KesToolbarButton *kesToolbarButtonOfSender(QObject *sender)
{
    // A direct button wins. Both casts accept null, so a null sender falls through to the null
    // result.
    if (auto *button = dynamic_cast<KesToolbarButton *>(sender)) return button;
    if (auto *action = qobject_cast<QAction *>(sender)) {
        // An action's data can carry the button as a widget pointer or as a plain object pointer,
        // and both forms are tried. Data that holds some other class ends as null through the
        // dynamic cast.
        const QVariant represented = action->data();
        if (auto *widget = represented.value<QWidget *>()) return dynamic_cast<KesToolbarButton *>(widget);
        if (auto *object = represented.value<QObject *>()) return dynamic_cast<KesToolbarButton *>(object);
    }
    return nullptr;
}

// Hands the symbol menus' chosen entries to the controller while it lives.
class KesUIControllerSymbolMenuTarget final : public KesSymbolMenuItemDelegate {
public:
    explicit KesUIControllerSymbolMenuTarget(std::weak_ptr<KesUIController> controller) : m_controller(std::move(controller)) {}
    void pickSymbolFromItem(QAction &item) override
    {
        // A choice made after the controller is gone finds no owner and is ignored.
        if (const std::shared_ptr<KesUIController> controller = m_controller.lock()) controller->pickSymbolFromItem(&item);
    }

private:
    // Weak because the controller itself holds this target in m_symbolMenuTarget; a strong pointer
    // back would form a cycle and neither would be released.
    std::weak_ptr<KesUIController> m_controller;
};

} // namespace

// ---- routes

void KesUIController::sendCommandThroughStream(long command, bool withEditorTransformer)
{
    // The scene canvas is fetched here and not the active one, so commands that ask for an editor
    // get the scene's also in transition mode.
    const KesEditorViewPtr sceneEditor = m_parts.editorView ? m_parts.editorView->editorView() : nullptr;
    const KesMutableSystemEventPtr event = withEditorTransformer ? KesSystemEvent::eventWithCommand(command, nullptr, nullptr, sceneEditor)
                                                                 : KesSystemEvent::eventWithCommand(command);
    // The event goes through the same processing as other events, where sendCommandToCurrentBridge
    // addresses a bridge directly.
    processEventStream(event->stream());
}

// Addresses the document's bridge whatever the mode, where sendCommandToCurrentBridge follows the
// current one. Tools, symbol picking and scene jumps go this way.
void KesUIController::sendCommandToDocument(long command, const KesObjectPtr &data) { sendCommand(command, documentBridge(), data); }

// ---- selection, clipboard and text

void KesUIController::selectAll(QObject *) { sendCommandToCurrentBridge(KesCommand_SelectAll); }
// Copy, cut and paste style place nothing on a canvas, so their events carry no editor; paste and
// duplicate do.
void KesUIController::copy(QObject *) { sendCommandThroughStream(KesCommand_Copy, false); }
void KesUIController::cut(QObject *) { sendCommandThroughStream(KesCommand_Cut, false); }
// Pasted and duplicated layers are placed by the scene canvas, also while a transition is edited.
void KesUIController::paste(QObject *) { sendCommandThroughStream(KesCommand_Paste, true); }
void KesUIController::pasteStyle(QObject *) { sendCommandThroughStream(KesCommand_PasteStyle, false); }
void KesUIController::duplicate(QObject *) { sendCommandThroughStream(KesCommand_Duplicate, true); }

// ---- scenes, symbols and tools

cg::Size KesUIController::sizeForNewScene() const
{
    const KesModelPtr model = kesToolbarModelOf(context());
    // Without a model the result is a default-made size; createScene checks for the model itself
    // before using it.
    return model ? model->sizeForNewScene() : cg::Size();
}

// Works out a size, lets the model find a place for it and sends both as one rectangle. A 320 by
// 480 preset placed at (100, 0) is sent as the rectangle (100, 0, 320, 480).
void KesUIController::createScene(QObject *sender)
{
    const KesModelPtr model = kesToolbarModelOf(context());
    if (!model) return;
    cg::Size size = sizeForNewScene();
    // The default entry is a preset item too, but its tag marks it as "use the model's size", so
    // its own width and height are left unread.
    if (const KesMenuItemSceneSize *preset = kesToolbarPresetOf(sender); preset && kesToolbarTagOf(sender) != KesMenuSceneSizes::defaultItemTag)
        size = cg::Size(preset->sceneWidth(), preset->sceneHeight());
    // The bounds of the selected scenes go in with the size, so the place the model picks can
    // depend on the selection as well as on the space needed.
    const KesPoint2D position = model->bestPositionForSize(KesSize2D{size.width, size.height}, model->selectedScenesBoundsWithoutContext());
    sendCommandToCurrentBridge(KesCommand_CreateScene, kes::valueWithCGRect(cg::Rect(position.x, position.y, size.width, size.height)));
}

void KesUIController::changeTool(long tool) { sendCommandToDocument(KesCommand_ChangeTool, ns::Number::numberWithInteger(tool)); }

// The menu entry's tag is the tool's number, so the tags in the menu must follow the KesTool
// values.
void KesUIController::changeToolWithMenu(QObject *sender) { changeTool(long(kesToolbarTagOf(sender))); }

// Buttons carry a tool name instead of a number, which is looked up in the table above.
void KesUIController::changeToolWithButton(QObject *sender)
{
    const KesToolbarButton *button = kesToolbarButtonOfSender(sender);
    const QString name = button ? button->toolName() : QString();
    const long tool = kesToolbarToolOfName(name);
    // A sender that leads to no button gives an empty name, which isn't in the table either, so it
    // fails this check in the same way as an unknown name. A new toolbar tool needs its entry in
    // the table.
    KES_ASSERT(tool >= 0, "Tool not handled '%@'", name);
    changeTool(tool);
}

// Any tool other than zoom switches to zoom. Switching back always gives the select tool, because
// the tool used before isn't remembered.
void KesUIController::toggleZoomTool(QObject *)
{
    const KesContextPtr current = context();
    const bool zooming = current && current->settings()->tool() == KesTool_Zoom;
    changeTool(zooming ? KesTool_Select : KesTool_Zoom);
}

KesSymbolsMenu *KesUIController::menuOfSymbols()
{
    // Made on first use and then shared by later menus. It can't be made in the constructor, since
    // weak_from_this is empty until a shared pointer owns the controller.
    if (!m_symbolMenuTarget) m_symbolMenuTarget = std::make_shared<KesUIControllerSymbolMenuTarget>(weak_from_this());
    return KesSymbolMenus::menuOfSymbolsWithDefaultScene(nullptr, nullptr, false, m_symbolMenuTarget, m_thumbnailProvider, context());
}

// Items that aren't actions, or that stand for no scene, are ignored. The command names the scene
// instead of pointing to it, so it is looked up again by whoever carries it out.
void KesUIController::pickSymbolFromItem(QObject *sender)
{
    auto *action = qobject_cast<QAction *>(sender);
    if (!action) return;
    const KesScenePtr scene = KesSymbolMenuSceneOfItem(*action);
    if (!scene) return;
    sendCommandToDocument(KesCommand_ActivateSymbolTool, ns::String::string(scene->name()));
}

// Finds the first selected symbol that leads to a scene of this document. With a rectangle, a
// symbol of a scene that isn't local and a symbol of a local scene selected, it returns the third.
KesLayerPtr KesUIController::firstSymbolForJumpInSelection() const
{
    const KesContextPtr current = context();
    const KesLayerPtr parent = kesToolbarDeepestEditedLayer(kesToolbarModelOf(current));
    if (!parent) return nullptr;
    for (const KesLayerPtr &layer : parent->selectedSublayers()) {
        // The order matters: each test makes the next dereference possible, down to the scene
        // reference read below.
        if (layer->kind() != KesLayerKind_Symbol || !layer->symbol() || !layer->symbol()->sceneReference()) continue;
        const std::optional<QString> &name = layer->symbol()->sceneReference()->sceneName();
        // A symbol whose scene has no name or isn't symbolicated locally is passed over, and the
        // search goes on with the next layer.
        if (name && current->isSceneLocallySymbolicatedForName(*name)) return layer;
    }
    return nullptr;
}

void KesUIController::jumpToSymbolScene(QObject *)
{
    const KesLayerPtr symbol = firstSymbolForJumpInSelection();
    if (!symbol) return;
    // The chain is followed without checks because the lookup returns only layers whose symbol,
    // scene reference and name are all present. Loosening its tests would break this line.
    sendCommandToDocument(KesCommand_PushJumpToScene, ns::String::string(*symbol->symbol()->sceneReference()->sceneName()));
}

// Carries no scene: where to return to comes from the jump stack in the settings, which
// jumpToPreviousSceneValidateMenuItem checks for entries.
void KesUIController::jumpToPreviousScene(QObject *) { sendCommandToDocument(KesCommand_PopJumpToScene, nullptr); }

// ---- snapping, hints, selection mode and rendering

void KesUIController::toggleIsShowingHints(QObject *) { KesUserDefaults::setIsShowingHints(!KesUserDefaults::isShowingHints()); }

void KesUIController::toggleClickThroughSelection(QObject *)
{
    const KesContextPtr current = context();
    // The old value is read from the current context, but the new one is written to the user
    // defaults. Without a context the old value counts as off, so the setting is turned on.
    KesUserDefaults::setClickThroughSelection(!(current && current->settings()->clickThroughSelection()));
}

// Both canvases are switched, so scene and transition are drawn the same way. The number 0 must
// match the one useCARenderingValidateMenuItem compares with.
void KesUIController::useCARendering(QObject *)
{
    if (const KesEditorViewPtr scene = m_parts.editorView->editorView()) scene->setRenderer(0);
    if (m_transitionEditorView)
        if (const KesEditorViewPtr transition = m_transitionEditorView->editorView()) transition->setRenderer(0);
}

// Same route with renderer 2, the number useOrvoRenderingValidateMenuItem looks for.
void KesUIController::useOrvoRendering(QObject *)
{
    if (const KesEditorViewPtr scene = m_parts.editorView->editorView()) scene->setRenderer(2);
    if (m_transitionEditorView)
        if (const KesEditorViewPtr transition = m_transitionEditorView->editorView()) transition->setRenderer(2);
}

// ---- panels, simulator and playback

void KesUIController::showLayersBrowser(QObject *)
{
    KesSendUsageEvent(QStringLiteral("show_layers_browser"));
    if (m_parts.browserTabView) m_parts.browserTabView->selectTabViewItemWithIdentifier(QStringLiteral("Layers"));
    // The tab, the toolbar buttons and the switches each keep their own state, so all three are
    // set together. In the button call the first flag is for layers and the second for history.
    if (m_parts.toolbars) m_parts.toolbars->setBrowserButtonsOn(true, false);
    setBrowserSwitchesOn(true);
}

void KesUIController::showHistoryBrowser(QObject *)
{
    KesSendUsageEvent(QStringLiteral("show_history_browser"));
    if (m_parts.browserTabView) m_parts.browserTabView->selectTabViewItemWithIdentifier(QStringLiteral("History"));
    if (m_parts.toolbars) m_parts.toolbars->setBrowserButtonsOn(false, true);
    // One flag serves both switches: true stands for layers, false for history.
    setBrowserSwitchesOn(false);
}

void KesUIController::toggleShowSimulator(QObject *)
{
    const std::shared_ptr<KesSimulatorPanel> &simulator = m_parts.simulatorWindow;
    // Visibility is asked of the window itself and no flag is kept, so a simulator closed in
    // another way is still shown by the next call.
    if (simulator && simulator->isVisible()) {
        KesSendUsageEvent(QStringLiteral("hide_simulator"));
        simulator->orderOut();
        return;
    }
    // The usage event is sent even when there is no simulator window to show.
    KesSendUsageEvent(QStringLiteral("show_simulator"));
    if (simulator) simulator->makeKeyAndOrderFront();
}

void KesUIController::togglePlay(QObject *)
{
    KesSendUsageEvent(QStringLiteral("toggle_play"));
    // The state is read from the playback clock, and without one both the question and the change
    // do nothing.
    setIsPlaying(!isPlaying());
}

void KesUIController::toggleRecord(QObject *)
{
    setIsRecording(!isRecording());
    // Switching recording either way stops playback.
    setIsPlaying(false);
    // The button is set directly, so it shows the stopped state even if it was on before.
    if (m_parts.transport) m_parts.transport->setPlayButtonOn(false);
}

// The flag lives only in the controller. The clock reads it through shouldLoopPlayback, and the
// menu title follows it at the next validation.
void KesUIController::toggleLoop(QObject *) { m_shouldLoopPlayback = !m_shouldLoopPlayback; }

void KesUIController::movePlayheadTo(double time)
{
    // Without an edited scene there is no playhead to move.
    if (std::isnan(time) || !m_playback) return;
    m_playback->setTime(time);
}

void KesUIController::moveToTimelineStart(QObject *) { movePlayheadTo(animationTimeInterval().min); }

void KesUIController::moveToTimelineEnd(QObject *) { movePlayheadTo(animationTimeInterval().max); }

// Searches forward from the edited scene's own time. The scene check here is needed because the
// search is a method of the scene.
void KesUIController::nextKeyframe(QObject *)
{
    const KesModelPtr model = kesToolbarModelOf(context());
    if (model && model->editedScene()) movePlayheadTo(model->editedScene()->nextInterestingTimeForTime(time()));
}

// Mirrors nextKeyframe, searching backward from the same time.
void KesUIController::previousKeyframe(QObject *)
{
    const KesModelPtr model = kesToolbarModelOf(context());
    if (model && model->editedScene()) movePlayheadTo(model->editedScene()->previousInterestingTimeForTime(time()));
}

// The three timeline zoom actions are passed to whatever timeline controller is shown, the empty
// placeholder included, and do nothing before the first one exists.
void KesUIController::zoomTimelineToFit(QObject *)
{
    if (m_timelineController) m_timelineController->zoomTimelineToFit();
}

void KesUIController::zoomTimelineIn(QObject *)
{
    if (m_timelineController) m_timelineController->zoomTimelineIn();
}

void KesUIController::zoomTimelineOut(QObject *)
{
    if (m_timelineController) m_timelineController->zoomTimelineOut();
}

// Only the animation and transition modes have a playhead to step through; hooks mode does not. A
// missing context counts as the normal mode and gives false.
bool KesUIController::wantsPlayheadNavigation() const
{
    const qint64 mode = context() ? context()->settings()->uiMode() : KesUIMode_Normal;
    return mode == KesUIMode_Animation || mode == KesUIMode_Transition;
}

// Shift is tested first and wins: 0xA0000, both keys held, gives 1.0, while 0x80000 alone gives
// 0.1 and no flag gives 0.25.
double KesUIController::timeOffsetForFlags(quint64 flags)
{
    if (flags & kesToolbarShiftFlag) return 1.0;
    if (flags & kesToolbarOptionFlag) return 0.1;
    return 0.25;
}

// ---- canvas zoom

void KesUIController::zoomIn(QObject *)
{
    // Follows the active canvas, so in transition mode the step can apply to another canvas than
    // the two "fit" actions, which always use the scene's.
    if (const KesEditorViewPtr view = activeEditorView()) view->zoomIn();
}

void KesUIController::zoomOut(QObject *)
{
    if (const KesEditorViewPtr view = activeEditorView()) view->zoomOut();
}

void KesUIController::zoomToActualSize(QObject *)
{
    if (const KesEditorViewPtr view = activeEditorView()) view->zoomToActualSize();
}

void KesUIController::zoomToFitSelection(QObject *)
{
    // The scene canvas, also while a transition is edited: the selection is of scenes there.
    if (const KesEditorViewPtr view = m_parts.editorView->editorView()) view->zoomToFitSelection();
}

// Uses the scene canvas for the same reason as zoomToFitSelection.
void KesUIController::zoomToFitEverything(QObject *)
{
    if (const KesEditorViewPtr view = m_parts.editorView->editorView()) view->zoomToFitEverything();
}

// The zoom factor is carried in the action's data, so one method serves the whole list of zoom
// levels.
void KesUIController::zoomTo(QObject *sender)
{
    auto *action = qobject_cast<QAction *>(sender);
    bool ok = false;
    const double zoom = action ? action->data().toDouble(&ok) : 0;
    // The flag is needed since a failed conversion also returns 0. It starts as false and so
    // covers a sender that isn't an action, where no conversion takes place.
    if (!ok) return;
    if (const KesEditorViewPtr view = activeEditorView()) view->zoomTo(zoom);
}

// ---- import and the rest

QString KesUIController::importPanelTitle() { return QStringLiteral("Import to Tirra"); }

// Only the wording depends on the flag; the files the panel accepts are the same for both menu
// entries.
QString KesUIController::importPanelMessage(bool isVideo)
{
    return isVideo ? QStringLiteral("Supported files: MP4, MOV, M4V, Sketch, PNG, JPEG, PDF, SVG, AI")
                   : QStringLiteral("Supported files: Sketch, PNG, JPEG, PDF, SVG, AI, MP4, MOV");
}

QStringList KesUIController::importPanelTypes()
{
    // The two iterators come from separate calls, so supportedUTIs must hand out the same
    // container each time.
    QStringList types(KesImageResource::supportedUTIs().begin(), KesImageResource::supportedUTIs().end());
    // The set has no order of its own; a sorted list keeps the panel's filter stable.
    types.sort();
    // Added after the sort, so these types follow the sorted ones in a fixed order.
    types << QStringLiteral("com.bohemiancoding.sketch.drawing.single") << ut::kUTTypePDF << QStringLiteral("com.adobe.illustrator.ai-image")
          << QStringLiteral("public.svg-image");
    return types;
}

void KesUIController::importImageFileFromMenu(QObject *sender) { importFileFromMenu(sender, false); }

void KesUIController::importVideoFileFromMenu(QObject *sender) { importFileFromMenu(sender, true); }

// Turns types into file suffixes, lets the user choose, makes content objects of the chosen files
// and gives them to the document. Both import entries end here, and the flag changes only the
// panel's message.
void KesUIController::importFileFromMenu(QObject *, bool isVideo)
{
    QStringList suffixes;
    // A type without a declaration adds nothing, and an extension that several types declare is
    // listed once: two types that both have "jpg" give one "jpg".
    for (const QString &type : importPanelTypes())
        if (const ut::TypeDeclaration *declaration = ut::TypeCopyDeclaration(type))
            for (const QString &extension : declaration->extensions)
                if (!suffixes.contains(extension)) suffixes << extension;
    KesFilePanelOpenOptions options;
    options.title = importPanelTitle();
    options.message = importPanelMessage(isVideo);
    options.suffixes = suffixes;
    options.allowsMultipleSelection = true;
    QWidget *sheetWindow = m_parts.document ? m_parts.document->windowForSheet() : nullptr;
    const std::optional<QList<QUrl>> chosen = KesInstalled<KesFilePanel>::current()->chooseFilesToOpen(options, sheetWindow);
    // No value means the user made no choice, which differs from a choice that yields no usable
    // files; the latter still goes on to the document.
    if (!chosen || !m_parts.document) return;
    std::vector<KesContentObjectPtr> contentObjects;
    // A file that can't be turned into a content object is left out, and the others are still
    // imported.
    for (const QUrl &url : *chosen)
        if (KesContentObjectPtr object = KesContentObject::contentObjectFromURL(url)) contentObjects.push_back(std::move(object));
    // Read after the panel has closed, so the target is the scene being edited then and not the
    // one from before the panel opened.
    const KesModelPtr model = kesToolbarModelOf(context());
    // Without a model the navigator is null, and the import names no target scene.
    const KesSceneNavigatorPtr navigator = model ? KesModelNavigator::navigatorWithModel(model)->navigatorToEditedScene() : nullptr;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A menu gives no position on the canvas. NaN can't be taken for a real point, where 0, 0, 0
    // could.
    m_parts.document->importContentObjects(contentObjects, navigator, KesPoint3D{nan, nan, nan});
}

void KesUIController::exportHandoff(QObject *) { KesLog("%s", "-[KesUIController(Toolbar) exportHandoff:]"); }

void KesUIController::simulate(QObject *) {}

void KesUIController::stopAnyEditing(QObject *) {}

// ---- validation

bool KesUIController::isActionValid(const QString &action) const
{
    const KesContextPtr current = context();
    const KesModelPtr model = kesToolbarModelOf(current);
    // A missing context counts as the normal mode. The rules below then fail on the missing model
    // or layer, not on the mode.
    const qint64 mode = current ? current->settings()->uiMode() : KesUIMode_Normal;
    const bool inTransition = mode == KesUIMode_Transition;
    const bool hasScenes = model && !model->scenes().empty();
    const KesLayerPtr parent = kesToolbarDeepestEditedLayer(model);
    // The base for actions that change the layer structure: there is an edited layer and no
    // transition is being edited.
    const bool editable = !inTransition && parent != nullptr;
    // The selection below is held by reference, so the case without an edited layer needs an empty
    // array that outlives the statement.
    static const KesLayerArray none;
    const KesLayerArray &selection = parent ? parent->selectedSublayers() : none;
    const bool hasSelection = !selection.empty();
    // The names must be spelled as in registerToolbarActions, colon included. A misspelt one
    // matches no rule and falls through to the final true.
    const auto is = [&action](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (action == QLatin1String(name)) return true;
        return false;
    };
    const auto anySelected = [&selection](const auto &test) { return std::any_of(selection.begin(), selection.end(), test); };

    if (is({"changeToolWithMenu:", "showShapes:", "changeToolWithButton:"})) return hasScenes && !inTransition;
    // The end of the sublayers is the front. With A, B, C in that order and C selected, bringing
    // forward is off and sending back is on; with B selected both are on.
    if (is({"bringToFront:", "bringForward:"}))
        return editable && hasSelection && !kesToolbarSelectionIsAtEdge(parent->sublayers(), selection, true);
    if (is({"sendToBack:", "sendBackward:"}))
        return editable && hasSelection && !kesToolbarSelectionIsAtEdge(parent->sublayers(), selection, false);
    // These test only the edited layer and not the mode, so aligning and flipping stay enabled
    // while a transition is edited.
    if (is({"showAlignments:", "alignToLeft:", "alignToCenterHorizontally:", "alignToRight:", "alignToTop:", "alignToCenterVertically:",
            "alignToBottom:", "flipVertically:", "flipHorizontally:"}))
        return parent && hasSelection;
    // Distributing evens out what lies between two outer layers, so it takes at least three.
    if (is({"distributeVertically:", "distributeHorizontally:"})) return parent && selection.size() > 2;
    if (is({"showEmbeddingMenu:", "embedSelectionInGroup:", "embedSelectionInRectangle:", "embedSelectionInScroll:", "extractSelectionAsSymbol:"}))
        return editable && hasSelection;
    // A group counts even when it is empty; any other layer counts only if it has sublayers. One
    // such layer in the selection is enough.
    if (is({"unembedSelection:"}))
        return editable && hasSelection && anySelected([](const KesLayerPtr &l) { return !l->sublayers().empty() || l->kind() == KesLayerKind_Group; });
    if (is({"detachSelectedSymbol:"})) return editable && hasSelection && anySelected([](const KesLayerPtr &l) { return l->kind() == KesLayerKind_Symbol; });
    // No separate test for a selection is needed, because an empty one has no layer that passes.
    if (is({"convertToBezier:"})) return !inTransition && anySelected([](const KesLayerPtr &l) { return KesLayerKindIsConvertibleToBezier(l->kind()); });
    if (is({"convertStrokeToBezier:"})) return !inTransition && anySelected([](const KesLayerPtr &l) { return l->stroke() && l->stroke()->isVisible(); });
    // Counts just the layers that support the operation, so two of them plus one that doesn't
    // still enable it, while one of each does not.
    if (is({"booleanDifference:", "booleanIntersection:", "booleanUnion:", "showBooleans:"}))
        return editable
               && std::count_if(selection.begin(), selection.end(), [](const KesLayerPtr &l) { return KesLayerKindSupportsBooleanOperations(l->kind()); }) > 1;
    // These depend on the mode alone; an empty selection or clipboard doesn't disable them here.
    if (is({"createScene:", "paste:", "duplicate:", "cut:", "delete:"})) return !inTransition;
    if (is({"toggleShowSimulator:"})) return hasScenes;
    // Any action not named above is enabled, so a new action that needs a condition must get a
    // rule here or a validator of its own.
    return true;
}

// Gives toolbar items the same rule as menu entries. A null item gets the answer alone, with
// nothing to enable or label.
bool KesUIController::validateToolbarItem(KesToolbarItem *item, const QString &action)
{
    const bool valid = isActionValid(action);
    if (!item) return valid;
    item->setEnabled(valid);
    // One button serves groups and other containers, and its label follows the selection each time
    // it is validated.
    if (action == QLatin1String("unembedSelection:")) {
        bool embedsLayers = false;
        if (valid) {
            const KesLayerPtr parent = kesToolbarDeepestEditedLayer(kesToolbarModelOf(context()));
            // One selected layer that has sublayers and isn't a group is enough for "Unembed": a
            // group together with a rectangle holding layers gives that label, two groups give
            // "Ungroup".
            for (const KesLayerPtr &layer : parent ? parent->selectedSublayers() : KesLayerArray())
                if (layer->kind() != KesLayerKind_Group && !layer->sublayers().empty()) embedsLayers = true;
        }
        item->setLabel(embedsLayers ? QStringLiteral("Unembed") : QStringLiteral("Ungroup"));
    }
    return valid;
}

// The same condition isActionValid uses for this action in the toolbar, so menu and toolbar agree.
bool KesUIController::toggleShowSimulatorValidateMenuItem(KesValidatedItem &) const
{
    const KesModelPtr model = kesToolbarModelOf(context());
    return model && !model->scenes().empty();
}

// The title is set even when the entry is disabled, so it reads "Play" outside the two playable
// modes whatever the clock says.
bool KesUIController::togglePlayValidateMenuItem(KesValidatedItem &item) const
{
    const qint64 mode = uiMode();
    const bool playable = mode == KesUIMode_Animation || mode == KesUIMode_Transition;
    item.setTitle(playable && isPlaying() ? QStringLiteral("Stop") : QStringLiteral("Play"));
    return playable;
}

// Narrower than playing: recording is offered in animation mode only, not for transitions.
bool KesUIController::toggleRecordValidateMenuItem(KesValidatedItem &item) const
{
    const bool recordable = uiMode() == KesUIMode_Animation;
    item.setTitle(recordable && isRecording() ? QStringLiteral("Stop Recording") : QStringLiteral("Record"));
    return recordable;
}

// The title tells what a click will do, so it names the opposite of the current flag.
bool KesUIController::toggleLoopValidateMenuItem(KesValidatedItem &item) const
{
    const qint64 mode = uiMode();
    const bool playable = mode == KesUIMode_Animation || mode == KesUIMode_Transition;
    item.setTitle(playable && m_shouldLoopPlayback ? QStringLiteral("Do Not Loop When Playing") : QStringLiteral("Loop When Playing"));
    return playable;
}

// The setting is a bit mask and guides are bit value 1, the same number the toggle action sends.
bool KesUIController::toggleSnapToGuidesValidateMenuItem(KesValidatedItem &item) const
{
    const KesContextPtr current = context();
    item.setState(current && (current->settings()->snapSettings() & 1u) ? 1 : 0);
    return true;
}

// The pixel grid is bit value 2. A mask of 3 checks both snapping entries, a mask of 2 only this
// one.
bool KesUIController::toggleSnapToPixelGridValidateMenuItem(KesValidatedItem &item) const
{
    const KesContextPtr current = context();
    item.setState(current && (current->settings()->snapSettings() & 2u) ? 1 : 0);
    return true;
}

bool KesUIController::toggleIsShowingHintsValidateMenuItem(KesValidatedItem &item) const
{
    item.setState(KesUserDefaults::isShowingHints() ? 1 : 0);
    return true;
}

bool KesUIController::toggleClickThroughSelectionValidateMenuItem(KesValidatedItem &item) const
{
    const KesContextPtr document = documentContext();
    item.setState(document && document->settings()->clickThroughSelection() ? 1 : 0);
    return true;
}

bool KesUIController::createSceneValidateMenuItem(KesValidatedItem &item) const
{
    // Only the default entry needs a new title, because its size depends on the model and can
    // change. Fractions are cut off, so 375.5 by 667 is shown as "375 × 667".
    if (kesToolbarPresetOf(item.sender()) && item.tag() == KesMenuSceneSizes::defaultItemTag) {
        const cg::Size size = sizeForNewScene();
        item.setTitle(QStringLiteral("%1 × %2").arg(int(size.width)).arg(int(size.height)));
    }
    return true;
}

// Uses the same lookup as the action, so the entry is enabled exactly when the action would find a
// scene to jump to.
bool KesUIController::jumpToSymbolSceneValidateMenuItem(KesValidatedItem &) const
{
    return firstSymbolForJumpInSelection() != nullptr;
}

bool KesUIController::jumpToPreviousSceneValidateMenuItem(KesValidatedItem &) const
{
    const KesContextPtr current = context();
    const ns::ArrayPtr &stack = current ? current->settings()->sceneJumpStack() : nullptr;
    // A missing stack and an empty one both mean there is nowhere to go back to.
    return stack && stack->count() > 0;
}

// There is an editor to leave in each mode but the normal one.
bool KesUIController::stopAnyEditingValidateMenuItem(KesValidatedItem &) const
{
    const KesContextPtr current = context();
    return current && current->settings()->uiMode() != KesUIMode_Normal;
}

// Marks the renderer in use and disables its entry, since choosing it again would change nothing.
// Without a canvas the renderer is taken as 0, so this entry is the one marked.
bool KesUIController::useCARenderingValidateMenuItem(KesValidatedItem &item) const
{
    const long renderer = m_parts.editorView->editorView() ? m_parts.editorView->editorView()->renderer() : 0;
    item.setState(renderer == 0 ? 1 : 0);
    return renderer != 0;
}

// The counterpart for renderer 2. With any value other than 0 and 2, neither entry is marked and
// both can be chosen.
bool KesUIController::useOrvoRenderingValidateMenuItem(KesValidatedItem &item) const
{
    const long renderer = m_parts.editorView->editorView() ? m_parts.editorView->editorView()->renderer() : 0;
    item.setState(renderer == 2 ? 1 : 0);
    return renderer != 2;
}

bool KesUIController::playheadNavigationValidateMenuItem(KesValidatedItem &) const { return wantsPlayheadNavigation(); }

bool KesUIController::zoomToActualSizeValidateMenuItem(KesValidatedItem &) const
{
    const KesEditorViewPtr view = m_parts.editorView->editorView();
    // Zoom comes from arithmetic on fractions and seldom hits 1 exactly, hence the tolerance:
    // 1.0004 counts as actual size and disables the entry, 1.01 enables it.
    return view && std::abs(view->camera()->zoom() - 1.0) >= 0.001;
}

// ---- the action table

void KesUIController::registerToolbarActions()
{
    // The table holds raw captures of this: it lives and dies with the controller.
    const auto act = [this](const char *name, void (KesUIController::*method)(QObject *)) {
        // The method pointer is kept in the closure, so every entry shares this one small wrapper.
        addAction(QString::fromLatin1(name), [this, method](QObject *sender) { (this->*method)(sender); });
    };
    // For actions that are nothing but a command with a fixed number or none. The optional keeps
    // "no data" apart from the number 0, which would still be sent.
    const auto bridge = [this](const char *name, long command, std::optional<long> data = std::nullopt) {
        addAction(QString::fromLatin1(name), [this, command, data](QObject *) {
            if (data)
                sendCommandToCurrentBridge(command, ns::Number::numberWithInteger(*data));
            else
                sendCommandToCurrentBridge(command);
        });
    };
    // Registers the rule of one menu entry; such a method may change the entry's title or state as
    // well as answer whether it is enabled.
    const auto check = [this](const char *name, bool (KesUIController::*method)(KesValidatedItem &) const) {
        addValidator(QString::fromLatin1(name), [this, method](KesValidatedItem &item) { return (this->*method)(item); });
    };

    // These names are what menus and toolbar buttons are matched by, and isActionValid compares
    // the same strings, so renaming one means changing it in both places.
    act("selectAll:", &KesUIController::selectAll);
    act("copy:", &KesUIController::copy);
    act("cut:", &KesUIController::cut);
    act("paste:", &KesUIController::paste);
    act("pasteStyle:", &KesUIController::pasteStyle);
    act("duplicate:", &KesUIController::duplicate);
    bridge("toggleBoldface:", KesCommand_ToggleBold);
    bridge("toggleItalics:", KesCommand_ToggleItalic);

    bridge("bringToFront:", KesCommand_BringToFront);
    bridge("bringForward:", KesCommand_BringForward);
    bridge("sendBackward:", KesCommand_SendBackward);
    bridge("sendToBack:", KesCommand_SendToBack);
    // The number tells which edge or center to align to, 1 to 6 as listed here. It is all the
    // command carries, so it must agree with the code that carries the command out.
    bridge("alignToLeft:", KesCommand_Align, 1);
    bridge("alignToRight:", KesCommand_Align, 2);
    bridge("alignToTop:", KesCommand_Align, 3);
    bridge("alignToBottom:", KesCommand_Align, 4);
    bridge("alignToCenterHorizontally:", KesCommand_Align, 5);
    bridge("alignToCenterVertically:", KesCommand_Align, 6);
    // Mind the order: for distributing, 1 is horizontal and 2 vertical, while for flipping 1 is
    // vertical and 2 horizontal.
    bridge("distributeHorizontally:", KesCommand_Distribute, 1);
    bridge("distributeVertically:", KesCommand_Distribute, 2);
    bridge("flipVertically:", KesCommand_Flip, 1);
    bridge("flipHorizontally:", KesCommand_Flip, 2);
    bridge("moveAnchorToCenter:", KesCommand_MoveAnchorToCenter);
    bridge("convertToBezier:", KesCommand_ConvertToBezier);
    bridge("convertStrokeToBezier:", KesCommand_ConvertStrokeToBezier);
    bridge("booleanUnion:", KesCommand_Union);
    bridge("booleanIntersection:", KesCommand_Intersection);
    bridge("booleanDifference:", KesCommand_Difference);
    // The data is the kind of layer to wrap the selection in, so one command serves all three
    // entries.
    bridge("embedSelectionInRectangle:", KesCommand_Embed, KesLayerKind_Rectangle);
    bridge("embedSelectionInGroup:", KesCommand_Embed, KesLayerKind_Group);
    bridge("embedSelectionInScroll:", KesCommand_Embed, KesLayerKind_Scroll);
    bridge("unembedSelection:", KesCommand_Unembed);
    bridge("extractSelectionAsSymbol:", KesCommand_ExtractSymbol);
    bridge("detachSelectedSymbol:", KesCommand_DetachSymbol);

    // From here on the actions need the sender, the selection or the current settings, so they go
    // through methods instead of a fixed command.
    act("createScene:", &KesUIController::createScene);
    act("changeToolWithMenu:", &KesUIController::changeToolWithMenu);
    act("changeToolWithButton:", &KesUIController::changeToolWithButton);
    act("toggleZoomTool:", &KesUIController::toggleZoomTool);
    act("pickSymbolFromItem:", &KesUIController::pickSymbolFromItem);
    act("jumpToSymbolScene:", &KesUIController::jumpToSymbolScene);
    act("jumpToPreviousScene:", &KesUIController::jumpToPreviousScene);

    // The number is the bit of the snap mask to flip, not the mask to store, so the other snap
    // setting isn't part of the request.
    addAction(QStringLiteral("toggleSnapToGuides:"),
              [this](QObject *) { sendCommandToCurrentBridge(KesCommand_ToggleSnapSetting, ns::Number::numberWithUnsignedInteger(1)); });
    addAction(QStringLiteral("toggleSnapToPixelGrid:"),
              [this](QObject *) { sendCommandToCurrentBridge(KesCommand_ToggleSnapSetting, ns::Number::numberWithUnsignedInteger(2)); });
    act("toggleIsShowingHints:", &KesUIController::toggleIsShowingHints);
    act("toggleClickThroughSelection:", &KesUIController::toggleClickThroughSelection);
    act("useCARendering:", &KesUIController::useCARendering);
    act("useOrvoRendering:", &KesUIController::useOrvoRendering);

    act("showLayersBrowser:", &KesUIController::showLayersBrowser);
    act("showHistoryBrowser:", &KesUIController::showHistoryBrowser);
    act("toggleShowSimulator:", &KesUIController::toggleShowSimulator);
    act("togglePlay:", &KesUIController::togglePlay);
    act("toggleRecord:", &KesUIController::toggleRecord);
    act("toggleLoop:", &KesUIController::toggleLoop);
    act("moveToTimelineStart:", &KesUIController::moveToTimelineStart);
    act("moveToTimelineEnd:", &KesUIController::moveToTimelineEnd);
    act("nextKeyframe:", &KesUIController::nextKeyframe);
    act("previousKeyframe:", &KesUIController::previousKeyframe);
    act("zoomTimelineToFit:", &KesUIController::zoomTimelineToFit);
    act("zoomTimelineIn:", &KesUIController::zoomTimelineIn);
    act("zoomTimelineOut:", &KesUIController::zoomTimelineOut);

    act("zoomIn:", &KesUIController::zoomIn);
    act("zoomOut:", &KesUIController::zoomOut);
    act("zoomToActualSize:", &KesUIController::zoomToActualSize);
    act("zoomToFitSelection:", &KesUIController::zoomToFitSelection);
    act("zoomToFitEverything:", &KesUIController::zoomToFitEverything);
    act("zoomTo:", &KesUIController::zoomTo);

    act("importImageFileFromMenu:", &KesUIController::importImageFileFromMenu);
    act("importVideoFileFromMenu:", &KesUIController::importVideoFileFromMenu);
    act("exportHandoff:", &KesUIController::exportHandoff);
    act("simulate:", &KesUIController::simulate);
    act("stopAnyEditing:", &KesUIController::stopAnyEditing);

    // Entries without a partner take the default rule.
    addValidator(QStringLiteral("validateMenuItem:"), [this](KesValidatedItem &item) { return isActionValid(item.actionName()); });
    // The name is the action's own with its colon replaced by "_validateMenuItem:". It must be
    // kept in step with the action's name, or the entry falls back to the default rule.
    check("toggleShowSimulator_validateMenuItem:", &KesUIController::toggleShowSimulatorValidateMenuItem);
    check("togglePlay_validateMenuItem:", &KesUIController::togglePlayValidateMenuItem);
    check("toggleRecord_validateMenuItem:", &KesUIController::toggleRecordValidateMenuItem);
    check("toggleLoop_validateMenuItem:", &KesUIController::toggleLoopValidateMenuItem);
    check("toggleSnapToGuides_validateMenuItem:", &KesUIController::toggleSnapToGuidesValidateMenuItem);
    check("toggleSnapToPixelGrid_validateMenuItem:", &KesUIController::toggleSnapToPixelGridValidateMenuItem);
    check("toggleIsShowingHints_validateMenuItem:", &KesUIController::toggleIsShowingHintsValidateMenuItem);
    check("toggleClickThroughSelection_validateMenuItem:", &KesUIController::toggleClickThroughSelectionValidateMenuItem);
    check("createScene_validateMenuItem:", &KesUIController::createSceneValidateMenuItem);
    check("jumpToSymbolScene_validateMenuItem:", &KesUIController::jumpToSymbolSceneValidateMenuItem);
    check("jumpToPreviousScene_validateMenuItem:", &KesUIController::jumpToPreviousSceneValidateMenuItem);
    check("stopAnyEditing_validateMenuItem:", &KesUIController::stopAnyEditingValidateMenuItem);
    check("useCARendering_validateMenuItem:", &KesUIController::useCARenderingValidateMenuItem);
    check("useOrvoRendering_validateMenuItem:", &KesUIController::useOrvoRenderingValidateMenuItem);
    // The four playhead moves are possible under the same condition, so they share one validator.
    for (const char *name : {"moveToTimelineStart_validateMenuItem:", "moveToTimelineEnd_validateMenuItem:", "nextKeyframe_validateMenuItem:",
                             "previousKeyframe_validateMenuItem:"})
        check(name, &KesUIController::playheadNavigationValidateMenuItem);
    check("zoomToActualSize_validateMenuItem:", &KesUIController::zoomToActualSizeValidateMenuItem);
}
