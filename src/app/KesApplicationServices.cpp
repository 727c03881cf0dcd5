/*
 * Fills the application's roles in three steps that follow the launch: what the device check
 * needs, what the end of launching needs, and what documents and their windows need. A role that
 * is already filled is left as it is, so doubles installed beforehand survive. In the document
 * step the stored classes are registered first and the document window maker comes last, with
 * rendering, export, handles, import and panels between them. roleTable() reads the state back,
 * one row for each role, with the step responsible for it. Those rows are written by hand, so a
 * role added to a step needs a row as well.
 */
#include "app/KesApplicationServices.h"

// The one file that names the implementations behind the roles: everything
// else reaches them through KesInstalled<Role>.

#include "animation/KesKeyframedRecorder.h"
#include "animation/KesMagicMoveBuildFactory.h"
#include "app/KesAppDelegate.h"
#include "app/KesAppRoles.h"
#include "app/KesBrowserPanelMaker.h"
#include "app/KesHistoryPanelMaker.h"
#include "app/KesTransitionEditorPanelMaker.h"
#include "app/KesInspectorPanelMaker.h"
#include "app/KesSimulatorPanelMaker.h"
#include "app/KesTimelinePanelMaker.h"
#include "app/KesLaunchEnvironment.h"
#include "app/KesMirrorInstallation.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtCursorArtwork.h"
#include "artwork/KesArtSheetEditorGlyphs.h"
#include "commands/KesCommandClasses.h"
#include "commands/structure/KesCreateLayerPlacement.h"
#include "controls/containers/KesProgressWindowController.h"
#include "controls/core/KesValueTransformers.h"
#include "document/KesDocument.h"
#include "editor/KesCanvasLayerComposer.h"
#include "editor/KesCanvasRenderer.h"
#include "editor/KesCommandRegistry.h"
#include "editor/KesEditorPalette.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesLayerCreationPlacement.h"
#include "editor/KesSceneExport.h"
#include "editor/KesSceneThumbnailSource.h"
#include "editor/KesUsageEventSink.h"
#include "editors/KesEditorLayouts.h"
#include "geometry/KesMagnetGuideColors.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesNavigator+Gizmos.h"
#include "import/KesImportController.h"
#include "interaction/KesMagicMoveSceneDiffUpdater.h"
#include "interaction/KesMagicMove_Build.h"
#include "language/LLNode.h"
#include "model/KesLayerNavigatorProvider.h"
#include "model/KesSceneImageExporter.h"
#include "export/KesSceneImageExporter_PNG.h"
#include "export/KesSceneExporter.h"
#include "export/KesSceneThumbnailProviderMaker.h"
#include "export/ui/KesExportRoleMakers.h"
#include "model/KesSceneRasterizerFactory.h"
#include "import/KesSketchImportProvider.h"
#include "sketch/SketchImportProvider.h"
#include "navigators/KesBezierGizmoFactory.h"
#include "navigators/KesMagicMoveUpdater.h"
#include "navigators/KesNavigatorsRegistry.h"
#include "navigators/KesTransitionTimelineGizmoFactory.h"
#include "Orvo/Device/OrvoCALayer.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "platform/audio/KesAudioOutput.h"
#include "platform/core/KesAssertionHandler.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLogSink.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/discovery/VyneBrowser.h"
#include "platform/net/KesReachabilityProbe.h"
#include "platform/system/KesDesktopColorPicker.h"
#include "platform/system/KesUserNotificationCenter.h"
#include "platform/ui/KesAlert.h"
#include "platform/ui/KesBeepSink.h"
#include "platform/ui/KesCursorArtwork.h"
#include "platform/ui/KesDocumentWindowMaker.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesFilePanel.h"
#include "platform/ui/KesHapticFeedbackPerformer.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesKeyboardLayout.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesPasteboard.h"
#include "rendering/KesCALayerComposer.h"
#include "styles/KesGradientGizmoFactory.h"
#include "styles/KesSymbolBadgeDrawer.h"
#include "values/KesKeyframeRecorder.h"
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"
#include "window/KesExportPanel.h"
#include "window/KesTirraWindowMaker.h"
#include "window/KesUIControllerParts.h"
#include "window/welcome/KesWelcomeWindow.h"

#include <QtGui/QDesktopServices>

namespace {

// Installs what make() answers unless something is installed for the role
// already (a test's double, or an earlier run of the same step).
template <class Role, class Make>
void kesServicesProvide(Make make)
{
    // make() runs only when the role is free, so a double also spares the standard implementation
    // from being built. Its answer goes straight to install(), be it a new object from make_shared
    // or the one a function such as builtIn() hands out.
    if (!KesInstalled<Role>::isInstalled()) KesInstalled<Role>::install(make());
}

// The layer browser's symbol badge, drawn by the editor artwork.
class KesArtworkSymbolBadgeDrawer final : public KesSymbolBadgeDrawer {
public:
    // Only a passage from the role to the artwork: the art context wraps the caller's context for
    // the length of this call, and the frame and the resizing value go on unchanged.
    void drawSymbolThumbnailWithFrame(cg::Context &context, const cg::Rect &frame, long resizing) const override
    {
        KesArtContext art(context);
        KesArtSheetEditorGlyphs::drawSymbolThumbnail(art, frame, resizing);
    }
};

// The welcome window, its cards pointing at the help links; an address opens
// through the delegate (which logs a refusal), or the desktop without one.
class KesWelcomeWindowFromNib final : public KesWelcomeWindowMaker {
public:
    QWidget *makeWelcomeWindow() override
    {
        // The three addresses are read now, when the window is made. The closure runs later, when
        // a URL is to be opened, and answers whether that worked.
        return KesWelcomeWindow::makeFromNib({KesHelpLinks::tutorials(), KesHelpLinks::examples(), KesHelpLinks::mirrorDownload(), [](const QUrl &url) {
                                                  // Looked up at each call and not captured: the
                                                  // window is kept for the life of the process, and a
                                                  // captured pointer would dangle once the delegate
                                                  // was destroyed.
                                                  KesAppDelegate *delegate = KesAppDelegate::shared();
                                                  // The delegate takes a string, so the URL is written
                                                  // out here and made into a URL again there. Both
                                                  // ways answer false when the desktop refuses.
                                                  return delegate ? delegate->openURL(url.toString()) : QDesktopServices::openUrl(url);
                                              }});
    }
};

// Each canvas's own composer of the layer renderer.
class KesLayerRendererComposerFactory final : public KesCanvasLayerComposerFactory {
public:
    // The factory keeps no composer of its own; each request goes to
    // KesCALayerComposer::composer() anew.
    std::shared_ptr<KesCanvasLayerComposer> makeLayerComposer() const override { return KesCALayerComposer::composer(); }
};

// Makes one row of the table from the role's state at the moment of the call. Having a current
// object and having one installed are separate questions: no step here installs KesDefaults, for
// example, yet KesApplication::notify() reads its preference through current().
template <class Role>
KesServiceRole kesServicesRole(const char *name, KesServiceProvision provision, const char *note, const char *comesWith = "")
{
    // The fields are filled by position, and the two booleans stand second and last. Exchanged,
    // they would still compile and the table would report the wrong state. comesWith goes third
    // here although it is the last parameter.
    return {QString::fromLatin1(name), KesInstalled<Role>::current() != nullptr, QString::fromUtf8(comesWith),
            provision,                 QString::fromUtf8(note),                  KesInstalled<Role>::isInstalled()};
}

// The table names each role by its class, so the name cannot drift from the type.
#define KES_SERVICE_ROLE(Role, ...) kesServicesRole<Role>(#Role, __VA_ARGS__)

} // namespace

// Has to run before KesAppDelegate::applicationWillFinishLaunching(): the device check there may
// already have to show its alert, and an alert needs a presenter. The roles of the later steps are
// not needed for that.
void KesApplicationServices::installBeforeDeviceCheck()
{
    kesServicesProvide<KesAlertPresenter>([] { return std::make_shared<KesMessageBoxAlertPresenter>(); });
}

// Belongs before KesAppDelegate::applicationDidFinishLaunching(), which sends the first usage
// events, shows the welcome window when the preference asks for it and starts looking for mirror
// devices. The sink, the window maker and the discovery it relies on are put in place here.
void KesApplicationServices::installBeforeLaunchFinishes()
{
    // The crash reporter is no role: KesApplication::initializeCrashReporting
    // makes the process's one reporter when launching has finished.
    kesServicesProvide<KesUsageEventSink>([] { return KesUsageEventSink::builtIn(); });
    kesServicesProvide<KesUserNotificationCenter>([] { return KesUserNotificationCenter::builtIn(); });
    kesServicesProvide<KesFileRevealer>([] { return KesFileRevealer::builtIn(); });
    kesServicesProvide<KesDesktopColorPicker>([] { return KesDesktopColorPicker::portal(); });
    kesServicesProvide<KesLaunchEnvironment>([] { return KesLaunchEnvironment::builtIn(); });
    // Installs the maker, not the window. The delegate asks for the window on its first show, so a
    // launch that never shows it does not build it.
    kesServicesProvide<KesWelcomeWindowMaker>([] { return std::make_shared<KesWelcomeWindowFromNib>(); });
    // The maker is chosen during this step, since kesServicesProvide() calls the lambda at once;
    // the choice is not made again when browsing starts.
    kesServicesProvide<VyneBrowserMaker>([] { return KesMirrorBrowserMakerForEnvironment(); });
    // Installing the role is separate from browsing, which begins with launch(); the delegate gets
    // to that on the event loop's first turn.
    kesServicesProvide<KesMirrorDiscovery>([] { return std::make_shared<KesMirrorDiscoveryFromProvider>(); });
}

// Has to be complete before the first document is opened or made. The order matters at both ends:
// registering the classes fills some of the roles further down, which are then found taken and
// left alone, and the window maker closes the list because a window draws on the rest.
void KesApplicationServices::installDocumentRoles()
{
    // The stored classes, so documents can be read; registering the
    // navigators' classes also brings in the model's, the interactions' and
    // everything below them.
    KesRegisterNavigatorsClasses();
    // Called on its own beside the navigators' registration. Classes left unregistered would be
    // unknown when a stored document names them.
    KesRegisterLanguageClasses();
    KesRegisterControlsValueTransformers();
    KesRegisterSceneExporterClasses();

    // The command classes are not a KesInstalled role, so the registry itself is asked. The list
    // is built only when none was set, and one set earlier stays.
    if (!KesCommandRegistry::hasApplicationClasses()) KesCommandRegistry::setApplicationClasses(KesCommandClasses());

    // The Orvo function does the installing itself and gives no object to pass on, so
    // kesServicesProvide() cannot carry it and the same test is written out. Without the test a
    // double could be replaced.
    if (!KesInstalled<KesCanvasRendererFactory>::isInstalled()) OrvoInstallCanvasRendererFactory();
    kesServicesProvide<KesCanvasLayerComposerFactory>([] { return std::make_shared<KesLayerRendererComposerFactory>(); });
    if (!KesInstalled<KesSceneRasterizerFactory>::isInstalled()) OrvoInstallSceneRasterizerFactory();
    kesServicesProvide<KesSceneImageExporter>([] { return std::make_shared<KesSceneImageExporter_PNG>(); });
    kesServicesProvide<KesSceneThumbnailProviderFactory>([] { return std::make_shared<KesSceneThumbnailProviderMaker>(); });
    // The export command's roles: the files of each export, its progress sheet and the panel's settings.
    kesServicesProvide<KesResourcesProviderFactory>([] { return std::make_shared<KesSceneExporterResourcesProviderMaker>(); });
    kesServicesProvide<KesExportProgressControllerFactory>([] { return std::make_shared<KesExportProgressControllerMaker>(); });
    kesServicesProvide<KesExportAccessorySourceFactory>([] { return std::make_shared<KesExportAccessoryViewMaker>(); });

    // Role and implementation share their words in a different order: KesGradientGizmoFactory is
    // the interface that callers ask for, KesGizmoFactory_Gradient the class that answers. The
    // Bezier pair below is named the same way, so take care which one goes between the angle
    // brackets.
    kesServicesProvide<KesGradientGizmoFactory>([] { return std::make_shared<KesGizmoFactory_Gradient>(); });
    kesServicesProvide<KesBezierGizmoFactory>([] { return std::make_shared<KesGizmoFactory_Bezier>(); });
    kesServicesProvide<KesGizmoListSource>([] { return std::make_shared<KesNavigatorGizmoLists>(); });
    kesServicesProvide<KesLayerCreationPlacement>([] { return std::make_shared<KesCreateLayerPlacement>(); });
    // Another pair that is easy to mix up: the role says TransitionTimeline, its implementation
    // TimelineTransition.
    kesServicesProvide<KesTransitionTimelineGizmoFactory>([] { return std::make_shared<KesTimelineTransitionGizmoFactory>(); });

    kesServicesProvide<KesSymbolBadgeDrawer>([] { return std::make_shared<KesArtworkSymbolBadgeDrawer>(); });
    // The palette hands out the object to install, so the lambda passes it on and constructs
    // nothing itself.
    kesServicesProvide<KesMagnetGuideColors>([] { return KesEditorPalette::magnetGuideColors(); });
    kesServicesProvide<KesCursorArtwork>([] { return std::make_shared<KesArtCursorArtwork>(); });

    // Registering the classes installed these three; named here as well, so
    // that the application's choice does not hang on that.
    kesServicesProvide<KesKeyframeRecorder>([] { return std::make_shared<KesKeyframedRecorder>(); });
    // The three install functions from here on fill their roles themselves, so each is guarded by
    // the role it fills. After the registration above the guards normally find the roles taken and
    // skip the calls.
    if (!KesInstalled<KesMagicMoveBuildFactory>::isInstalled()) KesInstallMagicMoveBuildFactories();
    if (!KesInstalled<KesMagicMoveSceneDiffUpdater>::isInstalled()) KesInstallMagicMoveUpdater();
    if (!KesInstalled<KesLayerNavigatorProvider>::isInstalled()) KesInstallLayerNavigatorProvider();

    // An object that does nothing is installed on this desktop, so the role is filled although
    // there is no trackpad that could give feedback.
    kesServicesProvide<KesHapticFeedbackPerformer>([] { return KesHapticFeedbackPerformer::builtIn(); });
    kesServicesProvide<KesPasteboard>([] { return KesPasteboard::generalPasteboard(); });
    // Only the prefix tells the two apart: KesSketchImportProvider is the role,
    // SketchImportProvider the importer behind it.
    kesServicesProvide<KesSketchImportProvider>([] { return std::make_shared<SketchImportProvider>(); });
    // The documents' importer and its progress sheet, unless a test gave its own.
    KesDocumentEnvironment environment = KesDocumentController::shared().documentEnvironment();
    // The two members are tested one by one: a test that set only its own import session factory
    // still gets the standard progress sheet, and the other way round.
    if (!environment.importSessionFactory) environment.importSessionFactory = KesImportController::factory();
    // A closure, so that no progress controller is asked for during installation; each call asks
    // for one when it is wanted.
    if (!environment.progressPanelFactory) environment.progressPanelFactory = [] { return KesProgressWindowController::controller(); };
    // The environment edited above is a copy, so the changes count only once it is handed back
    // here. Starting from the controller's current one keeps the members that are not touched; a
    // fresh one would reset them.
    KesDocumentController::shared().setDocumentEnvironment(std::move(environment));
    // The value editors made by their layout names (the paint editor's
    // gradient editor, the universal editor's rows).
    installKesEditorLayouts();
    // The window's panels enter here, each through its factory role
    // (the others of KesUIControllerParts.h) as its library lands; until
    // then the window shows their placeholders.
    kesServicesProvide<KesInspectorPanelFactory>([] { return std::make_shared<KesInspectorPanelMaker>(); });
    // Each panel has a role of its own, so one can be replaced by a double while the others stay
    // real. What is installed is a maker, and the panel itself is made through it later.
    kesServicesProvide<KesBrowserPanelFactory>([] { return std::make_shared<KesBrowserPanelMaker>(); });
    kesServicesProvide<KesHistoryPanelFactory>([] { return std::make_shared<KesHistoryPanelMaker>(); });
    kesServicesProvide<KesTransitionEditorPanelFactory>([] { return std::make_shared<KesTransitionEditorPanelMaker>(); });
    kesServicesProvide<KesTimelinePanelFactory>([] { return std::make_shared<KesTimelinePanelMaker>(); });
    kesServicesProvide<KesSimulatorPanelFactory>([] { return std::make_shared<KesSimulatorPanelMaker>(); });
    // The simulator turns to this role when a recording fails and is led to the delegate's alert,
    // so it does not have to know the delegate itself.
    kesServicesProvide<KesScreenRecordingPreferences>([] { return std::make_shared<KesAppScreenRecordingPreferences>(); });
    // Last: the windows use every role above.
    // Each Tirra document's mirror controller comes with its window.
    kesServicesProvide<KesDocumentWindowMaker>([] { return std::make_shared<KesMirrorWindowMaker>(std::make_shared<KesTirraWindowMaker>()); });
}

// A snapshot: each call builds the rows anew from the state it finds. The provision names the step
// responsible for a role, not whether that step has run; before installDocumentRoles() its rows
// normally show nothing installed.
std::vector<KesServiceRole> KesApplicationServices::roleTable()
{
    using P = KesServiceProvision;
    // The rows of the three steps come first, in the order of the steps. For the BuiltIn and
    // NoneNeeded rows no step installs anything, so "not installed" is their normal state. The row
    // for KesLogSink, for example, expands to kesServicesRole<KesLogSink>("KesLogSink",
    // P::BuiltIn, "standard error").
    return {
        KES_SERVICE_ROLE(KesAlertPresenter, P::BeforeDeviceCheck, "message boxes (KesMessageBoxAlertPresenter)"),

        KES_SERVICE_ROLE(KesUsageEventSink, P::BeforeLaunchFinishes, "the analytics service"),
        KES_SERVICE_ROLE(KesUserNotificationCenter, P::BeforeLaunchFinishes, "the desktop's notifications over D-Bus"),
        KES_SERVICE_ROLE(KesFileRevealer, P::BeforeLaunchFinishes, "the desktop's file manager over D-Bus"),
        KES_SERVICE_ROLE(KesDesktopColorPicker, P::BeforeLaunchFinishes, "the desktop's colour picker over D-Bus"),
        KES_SERVICE_ROLE(KesLaunchEnvironment, P::BeforeLaunchFinishes, "Qt's screens and the settings portal"),
        KES_SERVICE_ROLE(KesWelcomeWindowMaker, P::BeforeLaunchFinishes, "the welcome window with the help links' cards"),
        KES_SERVICE_ROLE(VyneBrowserMaker, P::BeforeLaunchFinishes, "mirror devices found over the Avahi daemon (KesAvahiBrowserMaker)"),
        KES_SERVICE_ROLE(KesMirrorDiscovery, P::BeforeLaunchFinishes, "the mirror service provider (KesMirrorDiscoveryFromProvider)"),

        KES_SERVICE_ROLE(KesCanvasRendererFactory, P::DocumentRoles, "the GPU renderer"),
        KES_SERVICE_ROLE(KesCanvasLayerComposerFactory, P::DocumentRoles, "the layer renderer's composer"),
        KES_SERVICE_ROLE(KesSceneRasterizerFactory, P::DocumentRoles, "the GPU rasterizer"),
        KES_SERVICE_ROLE(KesInspectorPanelFactory, P::DocumentRoles, "the attribute inspector (KesInspectorPanelMaker)"),
        KES_SERVICE_ROLE(KesBrowserPanelFactory, P::DocumentRoles, "the layer browser (KesBrowserPanelMaker)"),
        KES_SERVICE_ROLE(KesHistoryPanelFactory, P::DocumentRoles, "the version history (KesHistoryPanelMaker)"),
        KES_SERVICE_ROLE(KesTransitionEditorPanelFactory, P::DocumentRoles, "the transition canvas (KesTransitionEditorPanelMaker)"),
        KES_SERVICE_ROLE(KesSimulatorPanelFactory, P::DocumentRoles, "the prototype player's window (KesSimulatorPanelMaker)"),
        KES_SERVICE_ROLE(KesScreenRecordingPreferences, P::DocumentRoles, "the application delegate's screen-recording alert"),
        KES_SERVICE_ROLE(KesTimelinePanelFactory, P::DocumentRoles, "the timelines and the driver editor under the canvas (KesTimelinePanelMaker)"),
        KES_SERVICE_ROLE(KesGradientGizmoFactory, P::DocumentRoles, "the gradient handles"),
        KES_SERVICE_ROLE(KesBezierGizmoFactory, P::DocumentRoles, "the path handles"),
        KES_SERVICE_ROLE(KesGizmoListSource, P::DocumentRoles, "the navigators' handle lists"),
        KES_SERVICE_ROLE(KesLayerCreationPlacement, P::DocumentRoles, "the layer-creating command's placement"),
        KES_SERVICE_ROLE(KesTransitionTimelineGizmoFactory, P::DocumentRoles, "the timelines' transition handles"),
        KES_SERVICE_ROLE(KesSymbolBadgeDrawer, P::DocumentRoles, "the editor artwork's badge"),
        KES_SERVICE_ROLE(KesMagnetGuideColors, P::DocumentRoles, "the editor artwork's palette"),
        KES_SERVICE_ROLE(KesCursorArtwork, P::DocumentRoles, "the cursor artwork"),
        KES_SERVICE_ROLE(KesKeyframeRecorder, P::DocumentRoles, "keyframed values"),
        KES_SERVICE_ROLE(KesMagicMoveBuildFactory, P::DocumentRoles, "the interactions' magic-move builds"),
        KES_SERVICE_ROLE(KesMagicMoveSceneDiffUpdater, P::DocumentRoles, "the navigators' scene-diff updater"),
        KES_SERVICE_ROLE(KesLayerNavigatorProvider, P::DocumentRoles, "the layer navigators"),
        KES_SERVICE_ROLE(KesHapticFeedbackPerformer, P::DocumentRoles, "no force-feedback trackpad here: does nothing"),
        KES_SERVICE_ROLE(KesPasteboard, P::DocumentRoles, "the desktop's clipboard"),
        KES_SERVICE_ROLE(KesSketchImportProvider, P::DocumentRoles, "the Sketch importer (SketchImportProvider)"),
        KES_SERVICE_ROLE(KesSceneImageExporter, P::DocumentRoles, "copied scenes carry a PNG at twice their size (the PNG kind)"),
        KES_SERVICE_ROLE(KesSceneThumbnailProviderFactory, P::DocumentRoles, "scene pictures rendered on the GPU (KesSceneThumbnailProviderMaker)"),
        KES_SERVICE_ROLE(KesResourcesProviderFactory, P::DocumentRoles, "the exporters of each kind (KesSceneExporterResourcesProviderMaker)"),
        KES_SERVICE_ROLE(KesExportProgressControllerFactory, P::DocumentRoles, "the export's progress sheet with Cancel (KesExportProgressControllerMaker)"),
        KES_SERVICE_ROLE(KesExportAccessorySourceFactory, P::DocumentRoles, "the export panel's settings (KesExportAccessoryViewMaker)"),
        KES_SERVICE_ROLE(KesDocumentWindowMaker, P::DocumentRoles, "the document window with its controller and mirroring (KesTirraWindowMaker in KesMirrorWindowMaker)"),

        KES_SERVICE_ROLE(KesLogSink, P::BuiltIn, "standard error"),
        KES_SERVICE_ROLE(KesDefaults, P::BuiltIn, "the preferences file"),
        KES_SERVICE_ROLE(KesEventSource, P::BuiltIn, "the application's event queue"),
        KES_SERVICE_ROLE(KesInputStateSource, P::BuiltIn, "the window system's keys and buttons"),
        KES_SERVICE_ROLE(KesMenuPresenter, P::BuiltIn, "Qt's pop-up menus"),
        KES_SERVICE_ROLE(KesAudioOutput, P::BuiltIn, "the default audio device"),
        KES_SERVICE_ROLE(KesReachabilityProbe, P::BuiltIn, "the network's reachability"),
        KES_SERVICE_ROLE(KesBeepSink, P::BuiltIn, "the desktop's alert sound"),
        KES_SERVICE_ROLE(KesFilePanel, P::BuiltIn, "Qt's file dialogs (the desktop's own through its platform theme)"),
        KES_SERVICE_ROLE(KesExportPanel, P::BuiltIn, "Qt's own directory dialog with the accessory view in it"),
        KES_SERVICE_ROLE(KesAssertionHandler, P::NoneNeeded, "none: a failed assertion aborts the process"),
        KES_SERVICE_ROLE(KesKeyboardLayout, P::NoneNeeded, "the X server's core keyboard when there is one; else key events keep Qt's text"),

    };
}
