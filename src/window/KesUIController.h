#pragma once
// The controller of one document window. It connects the window's panels to
// the document: it owns the playback clock, the nested editing context of a
// transition, the on-canvas text editor and the scene thumbnail provider;
// it follows the document's contexts and the preferences, brings the whole
// window up to date after each new context, carries out the requests
// commands leave in a context, and turns editor switches, playback and undo
// into numbered command events for the current context bridge.
//
// It reaches the window only through KesUIControllerParts, so its logic runs
// in tests against doubles. It must be held by a shared pointer before
// initialize(), which hands it to the clock, the container and the panels as
// their delegate. As a KesActionTarget it answers the editor switches and
// Undo and Redo on the window's action road.

#include "animation/KesPlayback.h"
#include "canvas/KesEditorView.h"
#include "canvas/KesTextEditorController.h"
#include "editor/KesSceneExport.h"
#include "editor/KesImportSession.h"
#include "editor/KesInterfaceRequestDispatch.h"
#include "editor/KesTransitionModelContainer.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesFieldUndo.h"
#include "window/KesToolbarItem.h"
#include "window/KesUIControllerParts.h"
#include "window/menus/KesMenu.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class KesToolbarSceneView;

// The tags of the deletion dialog's first two buttons: 'inva' and 'unli'.
inline constexpr qint64 KesDeleteSymbolScenesJustDeleteTag = 1768846945;
inline constexpr qint64 KesDeleteSymbolScenesDetachAndDeleteTag = 1970170985;

class KesSymbolMenuItemDelegate;
class KesSymbolsMenu;

class KesUIController final : public std::enable_shared_from_this<KesUIController>,
                              public KesActionTarget,
                              public KesPlaybackDelegate,
                              public KesPlayable,
                              public KesTransitionModelContainerDelegate,
                              public KesBrowserPanelDelegate,
                              public KesEditorViewCameraDelegate,
                              public KesTextEditorUIController,
                              public KesUISplitViewCollapseDelegate,
                              public KesInterfaceRequestHandler,
                              public KesToolbarValidator,
                              public KesToolbarDelegate,
                              public KesToolbarMenuProvider {
public:
    explicit KesUIController(KesUIControllerParts parts);
    ~KesUIController() override;

    // ---- set-up
    // The one-time set-up; a second call or a missing required part is an
    // internal assertion failure.
    void initialize();
    bool isInitialized() const { return m_isInitialized; }
    // Overlay scrollers for the canvas, handed to it through its part.
    void setupEditorScrollers();
    // The current context's hints and click-through follow the preferences.
    void userDefaultsDidChange();

    const KesUIControllerParts &parts() const { return m_parts; }
    const std::shared_ptr<KesPlayback> &playback() const { return m_playback; }
    const std::shared_ptr<KesTransitionModelContainer> &transitionModelContainer() const { return m_transitionModelContainer; }
    const std::shared_ptr<KesTextEditorController> &textEditorController() const { return m_textEditor; }
    KesTextEditorView *textEditor() const { return m_textEditor ? m_textEditor->textEditor() : nullptr; }
    const std::shared_ptr<KesSceneThumbnailSource> &thumbnailProvider() const { return m_thumbnailProvider; }
    const std::shared_ptr<KesTimelinePanel> &timelineController() const { return m_timelineController; }
    const std::shared_ptr<KesTransitionEditorPanel> &transitionEditorView() const { return m_transitionEditorView; }
    QWidget *animationView() const { return m_animationView; }
    const KesModelPtr &transitionModel() const { return m_transitionModel; }
    bool isMergingTransitionModelToDocumentModel() const { return m_isMergingTransitionModelToDocumentModel; }
    bool isSettingTransitionModel() const { return m_isSettingTransitionModel; }

    bool shouldLoopPlayback() const { return m_shouldLoopPlayback; }
    void setShouldLoopPlayback(bool loop) { m_shouldLoopPlayback = loop; }

    // The last export's choices (nothing before the first export).
    const QUrl &lastExportURL() const { return m_lastExportURL; }
    void setLastExportURL(const QUrl &url) { m_lastExportURL = url; }
    qint64 lastExportKind() const { return m_lastExportKind; }
    void setLastExportKind(qint64 kind) { m_lastExportKind = kind; }
    const KesSceneArray &lastExportScenes() const { return m_lastExportScenes; }
    void setLastExportScenes(const KesSceneArray &scenes) { m_lastExportScenes = scenes; }
    double lastExportScale() const { return m_lastExportScale; }
    void setLastExportScale(double scale) { m_lastExportScale = scale; }
    qint64 lastExportFrameRate() const { return m_lastExportFrameRate; }
    void setLastExportFrameRate(qint64 rate) { m_lastExportFrameRate = rate; }
    bool lastExportMotionBlur() const { return m_lastExportMotionBlur; }
    void setLastExportMotionBlur(bool blur) { m_lastExportMotionBlur = blur; }

    // ---- context changes and the interface update
    void documentContextDidChange();
    void transitionContextDidChange();
    void updateUserInterface();
    // The UI mode of the document's settings, also while a transition is edited.
    qint64 uiMode() const;
    qint64 toolbarMode() const;
    bool canOpenTransitionEditor() const;
    // The edited scene's animation span; the null interval without an edited scene.
    KesTimeInterval animationTimeInterval() const;
    void updateDisplayedZoom(double zoom);
    // "100%" for 1.0: the percentage rounded half up.
    static QString zoomTitle(double zoom);
    void hideError();
    void showImportAlertForError(const KesImportErrorPtr &error);

    // KesInterfaceRequestHandler
    void showFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &menu) override;
    void showError(const std::shared_ptr<const KesInterface_Error> &error) override;
    void selectAllInTextEditor() override;
    void importContent(const std::shared_ptr<const KesInterface_ImportContent> &request) override;
    void presentDialogForDeletingSymbolicatedScenes(const QStringList &sceneNames) override;
    // Only http, https and mailto addresses reach the desktop; others are logged and dropped.
    void openURL(const QUrl &url) override;

    // Shows a floating menu once its request has waited its main-loop turn;
    // the menus themselves come with the window's menus.
    using FloatingMenuPresenter = std::function<void(const std::shared_ptr<const KesInterface_FloatingMenu> &)>;
    void setFloatingMenuPresenter(FloatingMenuPresenter presenter) { m_floatingMenuPresenter = std::move(presenter); }
    // What opens an accepted address; the desktop's opener unless replaced (tests).
    using URLOpener = std::function<void(const QUrl &)>;
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }

    // KesEditorViewCameraDelegate
    void editorViewDidChangeCamera(KesEditorView *view) override;
    // KesUISplitViewCollapseDelegate
    void splitViewWantsCollapse(KesUISplitViewPart &splitView) override;

    // ---- bridges and dispatch
    std::shared_ptr<KesContextBridge> documentBridge() const;
    KesContextPtr documentContext() const;
    // The transition container in UI mode 2, else the document.
    std::shared_ptr<KesContextBridge> currentContextBridge() const;
    KesContextPtr context() const;
    // The transition canvas in UI mode 2 (when it has an editor view), else the scene canvas.
    KesEditorViewPtr activeEditorView() const override;
    void processEventStream(const KesSystemEventStreamPtr &stream);
    void sendCommand(long command, const std::shared_ptr<KesContextBridge> &bridge, const KesObjectPtr &data);
    void sendCommand(long command, const std::shared_ptr<KesContextBridge> &bridge);
    void sendCommandToCurrentBridge(long command, const KesObjectPtr &data);
    void sendCommandToCurrentBridge(long command);
    void changeUIMode(qint64 mode);

    // ---- editors
    void toggleTransitionEditor(QObject *sender);
    void toggleAnimationEditor(QObject *sender);
    void toggleHooksEditor(QObject *sender);
    void toggleAnimationsOrTransition(QObject *sender);
    void closeAnyEditor(QObject *sender);
    bool toggleHooksEditorValidateMenuItem(KesValidatedItem &item) const;
    bool toggleAnimationsOrTransitionValidateMenuItem(KesValidatedItem &item) const;
    void ensureAllFieldEditorsAreCommited();
    void toggleLayersAndHistory(QObject *sender);

    // ---- KesPlaybackDelegate
    KesTime timeForPlayback(KesPlayback *playback) override;
    bool isPlayingForPlayback(KesPlayback *playback) override;
    bool isRecordingForPlayback(KesPlayback *playback) override;
    KesTimeInterval animationTimeIntervalForPlayback(KesPlayback *playback) override;
    bool shouldLoopPlayback(KesPlayback *playback) override;
    void playbackWantsToChangeTime(KesPlayback *playback, KesTime time) override;
    void playbackWantsToChangeIsPlaying(KesPlayback *playback, bool isPlaying) override;
    void playbackWantsToChangeIsRecording(KesPlayback *playback, bool isRecording) override;

    // ---- KesPlayable
    bool isPlaying() const override;
    void setIsPlaying(bool playing) override;
    bool isRecording() const;
    void setIsRecording(bool recording);
    double time() const;
    // The time slider counts tenths of a second.
    double sliderTime() const;

    // ---- other delegates
    bool transitionModelContainer(KesTransitionModelContainer &container, const QString &wantsToAddNewVersionWithInfo) override;
    void browserControllerWantsToForwardKeyDownEvent(KesBrowserPanel &browser, const KesPlatformEvent &event) override;

    // ---- undo and redo
    QWidget *firstResponder() const;
    // Text fields and text views keep their own undo.
    static bool isUndoHandlingResponder(QWidget *responder);
    bool isFirstResponderHandlingUndo() const;
    bool isFirstResponderHandlingRedo() const;
    void tirraUndo(QObject *sender);
    void tirraRedo(QObject *sender);
    bool tirraUndoValidateMenuItem(KesValidatedItem &item) const;
    bool tirraRedoValidateMenuItem(KesValidatedItem &item) const;
    void undo(QObject *sender);
    void redo(QObject *sender);

    // ---- export
    // The sender is a menu entry whose tag is the export kind: exports the
    // selected scenes, else the scenes of the selected transition.
    void exportSelectedScenes(QObject *sender);
    bool exportSelectedScenesValidateMenuItem(KesValidatedItem &item) const;
    // The last export again, to its directory and with its settings, without a dialog.
    void exportAgain(QObject *sender);
    bool exportAgainValidateMenuItem(KesValidatedItem &item) const;
    // The current model's scenes that are the last exported ones (by
    // identity, so renamed scenes count and deleted ones do not).
    KesSceneArray scenesEquivalentToLastExportedScenes() const;
    // With a directory, writes at once with the last settings; without one,
    // asks through the export panel.
    void exportScenes(const KesSceneArray &scenes, const std::optional<QUrl> &directory, qint64 kind, const KesContextPtr &context);
    void exportDialogWithResourcesProvider(const KesResourcesProviderPtr &provider, bool showVideoSettings,
                                           const KesSceneExporterDelegatePtr &progress);
    // Writes the files in order; stops at the first that cannot be written
    // or when the progress asks to cancel. With the error of a file that
    // could not be made, writes nothing and says so; the progress ends either way.
    void exportMultipleFilesToDirectory(const QUrl &directory, const KesExportResources &resources,
                                        const KesSceneExporterDelegatePtr &progress, const KesError &failure = {});

    // ---- actions, menus and validation
    // The actions of the menu bar, the toolbars and the transport, in
    // KesUIController+Toolbar.cpp: each turns a choice into one command
    // event or flips one setting.
    void selectAll(QObject *sender);
    void copy(QObject *sender);
    void cut(QObject *sender);
    void paste(QObject *sender);
    void pasteStyle(QObject *sender);
    void duplicate(QObject *sender);
    void createScene(QObject *sender);
    // Tool numbers as KesTool; always to the document, also while a transition is edited.
    void changeTool(long tool);
    void changeToolWithMenu(QObject *sender);
    // By the tool name of the sending toolbar button (or of the button a
    // menu form's entry represents); another name is an assertion failure.
    void changeToolWithButton(QObject *sender);
    void toggleZoomTool(QObject *sender);
    void pickSymbolFromItem(QObject *sender);
    void jumpToSymbolScene(QObject *sender);
    void jumpToPreviousScene(QObject *sender);
    void toggleIsShowingHints(QObject *sender);
    void toggleClickThroughSelection(QObject *sender);
    void useCARendering(QObject *sender);
    void useOrvoRendering(QObject *sender);
    void showLayersBrowser(QObject *sender);
    void showHistoryBrowser(QObject *sender);
    void toggleShowSimulator(QObject *sender);
    void togglePlay(QObject *sender);
    void toggleRecord(QObject *sender);
    void toggleLoop(QObject *sender);
    void moveToTimelineStart(QObject *sender);
    void moveToTimelineEnd(QObject *sender);
    void nextKeyframe(QObject *sender);
    void previousKeyframe(QObject *sender);
    void zoomTimelineToFit(QObject *sender);
    void zoomTimelineIn(QObject *sender);
    void zoomTimelineOut(QObject *sender);
    void zoomIn(QObject *sender);
    void zoomOut(QObject *sender);
    void zoomToActualSize(QObject *sender);
    void zoomToFitSelection(QObject *sender);
    void zoomToFitEverything(QObject *sender);
    void zoomTo(QObject *sender);
    void importImageFileFromMenu(QObject *sender);
    void importVideoFileFromMenu(QObject *sender);
    void importFileFromMenu(QObject *sender, bool isVideo);
    void exportHandoff(QObject *sender);
    void simulate(QObject *sender);
    // The entry's action is answered by nobody else; it is validated and does nothing.
    void stopAnyEditing(QObject *sender);

    cg::Size sizeForNewScene() const;
    bool wantsPlayheadNavigation() const;
    // Seconds a playhead step moves for the event modifier flags: 1.0 with
    // Shift, else 0.1 with Option, else 0.25.
    static double timeOffsetForFlags(quint64 flags);
    // The import panel's title, message and allowed types.
    static QString importPanelTitle();
    static QString importPanelMessage(bool isVideo);
    static QStringList importPanelTypes();

    // The default rule of an action; menu entries without a partner and toolbar items use it.
    bool isActionValid(const QString &action) const;
    // KesToolbarValidator: enables the item, and names the unembed item.
    bool validateToolbarItem(KesToolbarItem *item, const QString &action) override;
    bool toggleShowSimulatorValidateMenuItem(KesValidatedItem &item) const;
    bool togglePlayValidateMenuItem(KesValidatedItem &item) const;
    bool toggleRecordValidateMenuItem(KesValidatedItem &item) const;
    bool toggleLoopValidateMenuItem(KesValidatedItem &item) const;
    bool toggleSnapToGuidesValidateMenuItem(KesValidatedItem &item) const;
    bool toggleSnapToPixelGridValidateMenuItem(KesValidatedItem &item) const;
    bool toggleIsShowingHintsValidateMenuItem(KesValidatedItem &item) const;
    bool toggleClickThroughSelectionValidateMenuItem(KesValidatedItem &item) const;
    bool createSceneValidateMenuItem(KesValidatedItem &item) const;
    bool jumpToSymbolSceneValidateMenuItem(KesValidatedItem &item) const;
    bool jumpToPreviousSceneValidateMenuItem(KesValidatedItem &item) const;
    bool stopAnyEditingValidateMenuItem(KesValidatedItem &item) const;
    bool useCARenderingValidateMenuItem(KesValidatedItem &item) const;
    bool useOrvoRenderingValidateMenuItem(KesValidatedItem &item) const;
    bool playheadNavigationValidateMenuItem(KesValidatedItem &item) const;
    bool zoomToActualSizeValidateMenuItem(KesValidatedItem &item) const;

    // ---- the browser switch, the scene previews and the feedback item
    // KesToolbarDelegate: the browser switch for either toolbar, the
    // transition's scene previews for the transition toolbar only.
    QWidgetAction *toolbarItemForItemIdentifier(KesToolbar &toolbar, const QString &identifier, bool willBeInsertedIntoToolbar) override;
    QStringList toolbarDefaultItemIdentifiers(const KesToolbar &toolbar) const override;
    QStringList toolbarAllowedItemIdentifiers(const KesToolbar &toolbar) const override;
    // The feedback item of the toolbar the window shows; when it is missing
    // and insert is true, it is put at the end first. nullptr otherwise.
    QWidgetAction *feedbackToolbarItemInsertIfNeeded(bool insert);
    // Opens the feedback form from the feedback item unless it shows already;
    // forced inserts the item when the toolbar lacks it.
    void openFeedbackFormForced(bool forced);
    void openFeedback(QObject *sender);
    // The controls of the items made for insertion (null before).
    KesToolbarButton *layersToolbarButton() const;
    // The "Mirror" button of each toolbar (action "toggleMirrorPopover:"
    // down the road from the button, so the window's document answers it).
    KesToolbarButton *mirrorToolbarButton(KesWindowToolbarKind toolbar) const;
    KesToolbarButton *historyToolbarButton() const;
    KesToolbarSceneView *toolbarStartSceneView() const;
    KesToolbarSceneView *toolbarEndSceneView() const;

    // ---- feedback
    // The window's feedback form, made by the window's builder (null without one).
    KesFeedbackViewController *feedbackViewController() const { return m_parts.feedbackViewController.get(); }

    // ---- choosing a scene to show as a symbol
    // A new menu (the caller's) of every scene that may be shown as a
    // symbol, its entries answered by this controller's pickSymbolFromItem.
    KesSymbolsMenu *menuOfSymbols();
    // The first selected Symbol layer of the deepest edited layer, in
    // selection order, whose scene this document itself holds: the layer a
    // jump to its scene starts from. Null when none or no scene is edited.
    KesLayerPtr firstSymbolForJumpInSelection() const;

    // ---- toolbar and floating menus
    // The toolbar buttons' menus (KesUIController+Menus.cpp), built anew on
    // every call for the caller to own. Every entry sends its action to this
    // controller; the entries' keys act only while their menu is open.
    std::unique_ptr<KesMenu> menuWithEmbeds();
    std::unique_ptr<KesMenu> menuWithAlignments();
    std::unique_ptr<KesMenu> menuWithBooleans();
    std::unique_ptr<KesMenu> menuWithShapes();
    std::unique_ptr<KesMenu> menuWithZooms();
    void showEmbeddingMenu(QObject *sender);
    void showAlignments(QObject *sender);
    void showBooleans(QObject *sender);
    void showShapes(QObject *sender);
    void showZoomMenu(QObject *sender);
    void showSymbolsMenu(QObject *sender);
    // Opens the menu under the sender when it is a toolbar button, in the
    // light palette; any other sender opens nothing.
    void showToolbarMenu(QMenu &menu, QObject *sender);
    // The menu a toolbar item's menu form shows for the item's action;
    // nullptr for any other action.
    std::unique_ptr<KesMenu> menuForToolbarAction(const QString &action);
    // KesToolbarMenuProvider: the same menu, as the form's submenu.
    std::shared_ptr<const KesToolbarMenu> toolbarMenuForAction(const QString &action) override;

    // A menu of the items whose entries send performCommand: to this
    // controller, without a state column; this controller is the delegate
    // of the menu and of its submenus.
    std::unique_ptr<KesMenu> menuFromKesMenuItems(const std::vector<KesMenuItemPtr> &items);
    // Pops a floating menu up next to the rectangle of its handle in the view
    // of its event, else at the pointer in the scene canvas. The window's
    // maker installs it as the floating-menu presenter.
    void presentFloatingMenu(const std::shared_ptr<const KesInterface_FloatingMenu> &request);
    // Runs the command of the entry's item, made again by the active editor
    // view, through the current bridge.
    void performCommand(QObject *sender);
    // The menus' open and close commands go to the current bridge.
    void menuWillOpen(KesMenu &menu);
    void menuDidClose(KesMenu &menu);
    // Every entry that looks different when hovered shows its hovered look
    // only when it is the highlighted one (nullptr: none is).
    void menuWillHighlightItem(QMenu &menu, QAction *highlighted);
    static bool isMenuItemDifferentWhenHovered(const QAction &entry);

private:
    void registerExportActions();
    // What the selected transition exports: its scenes and the context they are rendered in.
    std::optional<std::pair<KesSceneArray, KesContextPtr>> scenesOfSelectedTransition(const KesContextPtr &context) const;

    std::shared_ptr<KesUIController> self() { return shared_from_this(); }
    void registerActions();
    // ---- the panels (KesUIController+Panels.cpp)
    // The browser's delegate and the inspector's playable and thumbnails, once.
    void connectPanels();
    // After each new context: the timeline controller, the transition canvas,
    // then the inspector's and the browser's editor and bridge.
    void updatePanels();
    void updateTimelineController();
    void updateTransitionEditorView();

    KesUIControllerParts m_parts;
    QPointer<QWidget> m_animationView;
    bool m_shouldLoopPlayback = false;
    std::shared_ptr<KesSceneThumbnailSource> m_thumbnailProvider;
    QUrl m_lastExportURL;
    qint64 m_lastExportKind = 0;
    KesSceneArray m_lastExportScenes;
    double m_lastExportScale = 0;
    qint64 m_lastExportFrameRate = 0;
    bool m_lastExportMotionBlur = false;
    KesModelPtr m_transitionModel;
    std::shared_ptr<KesTransitionModelContainer> m_transitionModelContainer;
    std::shared_ptr<KesTimelinePanel> m_timelineController;
    std::shared_ptr<KesTransitionEditorPanel> m_transitionEditorView;
    std::shared_ptr<KesPlayback> m_playback;
    bool m_isInitialized = false;
    bool m_isMergingTransitionModelToDocumentModel = false;
    bool m_isSettingTransitionModel = false;
    std::shared_ptr<KesTextEditorController> m_textEditor;
    FloatingMenuPresenter m_floatingMenuPresenter;
    URLOpener m_urlOpener;
    // The bridges observed, to stop observing them when the window goes.
    const KesContextBridge *m_observedDocument = nullptr;
    // The bridge the text editor sends its text to.
    const KesContextBridge *m_textEditorBridge = nullptr;
    // The actions of KesUIController+Toolbar.cpp in the action table.
    void registerToolbarActions();
    void sendCommandThroughStream(long command, bool withEditorTransformer);
    void sendCommandToDocument(long command, const KesObjectPtr &data);
    void movePlayheadTo(double time);
    // ---- the browser switch, the scene previews and the feedback item
    void registerToolbarItemActions();
    QWidgetAction *makeBrowsersItem(bool willBeInsertedIntoToolbar);
    QWidgetAction *makeTransitionItem(bool willBeInsertedIntoToolbar);
    QWidgetAction *makeMirrorItem(KesToolbar &toolbar, bool willBeInsertedIntoToolbar);
    // The "Mirror" item at the end of each toolbar, once.
    void insertMirrorToolbarItems();
    // The layers switch on and the history switch off, or the reverse.
    void setBrowserSwitchesOn(bool layersOn);
    QPointer<KesToolbarButton> m_layersToolbarButton, m_historyToolbarButton;
    QPointer<KesToolbarButton> m_documentMirrorButton, m_transitionMirrorButton;
    QPointer<KesToolbarSceneView> m_toolbarStartSceneView, m_toolbarEndSceneView;
    // The symbol menus' target: answers their entries for this controller.
    std::shared_ptr<KesSymbolMenuItemDelegate> m_symbolMenuTarget;
    // ---- toolbar and floating menus
    // The delegate and target of the menus this controller builds, holding
    // it weakly (menus may outlive a closing window by a main-loop turn).
    class MenuRelay;
    std::shared_ptr<MenuRelay> menuRelay();
    std::shared_ptr<MenuRelay> m_menuRelay;
    void registerMenuActions();
};
