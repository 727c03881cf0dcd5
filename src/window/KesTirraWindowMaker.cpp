#include "window/KesTirraWindowMaker.h"

#include "window/KesDocumentActions.h"
#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowNib.h"
#include "window/KesMenuBar.h"
#include "window/KesUIController.h"
#include "window/menus/KesSymbolsMenu.h"

#include "document/KesDocument.h"
#include "foundation/KesStartUpMarks.h"
#include "platform/ui/KesActionRoad.h"

std::vector<QWidget *> KesTirraWindowMaker::makeWindows(KesPlatformDocument &document)
{
    auto *tirraDocument = dynamic_cast<KesDocument *>(&document);
    if (!tirraDocument) return {};
    KesStartUpMarks::mark("window-build-begin");
    const KesDocumentPtr shared = tirraDocument->shared_from_this();
    const std::shared_ptr<KesDocumentWindowNib> nib = KesDocumentWindowNib::load(shared);
    KesDocumentWindow *window = nib->window;
    auto *menuBar = new KesMenuBar(window);
    window->setMenuBar(menuBar);
    const auto controller = std::make_shared<KesUIController>(nib->controllerParts());
    // The controller lives as long as the window, after the window itself on
    // the road and as the target of the window's buttons.
    window->keepAlive(controller);
    KesActionRoad::setWindowController(window, controller.get());
    KesDocumentActions::install(shared, window);
    nib->awakeFromNib(controller);
    KesStartUpMarks::mark("window-built");
    // The controller's first interface update happens inside: it observes the document at once.
    controller->initialize();
    KesStartUpMarks::mark("controller-first-update");
    menuBar->setSymbolsMenuSource([weak = std::weak_ptr<KesUIController>(controller)]() -> QMenu * {
        const std::shared_ptr<KesUIController> owner = weak.lock();
        return owner ? owner->menuOfSymbols() : nullptr;
    });
    // Floating menus pop up over this window's canvas.
    controller->setFloatingMenuPresenter([weak = std::weak_ptr<KesUIController>(controller)](const auto &menu) {
        if (const std::shared_ptr<KesUIController> owner = weak.lock()) owner->presentFloatingMenu(menu);
    });
    return {window};
}
