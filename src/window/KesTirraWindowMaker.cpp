#include "window/KesTirraWindowMaker.h"

#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowNib.h"
#include "window/KesUIController.h"

#include "document/KesDocument.h"

#include <type_traits>

namespace {

// LOCAL STUB until the window controller's own branch is merged: its
// controller does not implement its roles yet, so it cannot be made. Delete
// this template (and make the controller directly) after that merge.
template <class Controller>
std::shared_ptr<Controller> kesMakeWindowController(KesUIControllerParts parts)
{
    if constexpr (std::is_abstract_v<Controller>)
        return nullptr;
    else
        return std::make_shared<Controller>(std::move(parts));
}

} // namespace

std::vector<QWidget *> KesTirraWindowMaker::makeWindows(KesPlatformDocument &document)
{
    auto *tirraDocument = dynamic_cast<KesDocument *>(&document);
    if (!tirraDocument) return {};
    const std::shared_ptr<KesDocumentWindowNib> nib = KesDocumentWindowNib::load(tirraDocument->shared_from_this());
    const std::shared_ptr<KesUIController> controller = kesMakeWindowController<KesUIController>(nib->controllerParts());
    // The window's buttons send their actions to the controller once it
    // answers them as a target.
    nib->awakeFromNib(std::dynamic_pointer_cast<KesActionTarget>(controller));
    nib->window->setWindowTitle(document.displayName());
    if (controller) {
        nib->window->keepAlive(controller);
        controller->initialize();
    }
    return {nib->window.data()};
}
