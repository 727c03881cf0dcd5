/*
 * Connects one on-canvas text editor to the canvas and to the context bridge. Contexts flow in
 * through contextDidChange to the editor's updateUsingContext, while typed text flows out through
 * textEditorDidChange as an event for the bridge, and the editor picks up the result with a later
 * context. Camera moves run the same editor update without a new context. The bridge is held
 * weakly and the editor through a QPointer, so either may go first, and the methods here check for
 * that before they use them.
 */
#include "canvas/KesTextEditorController.h"

#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "foundation/WDMNotificationCenter.h"
#include "platform/core/NSScalars.h"

namespace {

// The editor as the canvas's overlay; it claims nothing, and once the
// container has destroyed it, nothing at all.
class KesTextEditorOverlay final : public KesGrabsEvent {
public:
    explicit KesTextEditorOverlay(KesTextEditorView *editor) : m_editor(editor) {}
    bool grabsEvent(const KesPlatformEvent &event) const override { return m_editor && m_editor->grabsEvent(event); }

private:
    QPointer<KesTextEditorView> m_editor;
};

} // namespace

// Only builds the editor. The delegates need a shared_ptr to the controller, which does not exist
// until construction is over, so controllerWithCanvas does the wiring.
KesTextEditorController::KesTextEditorController(Key, KesEditorViewPtr canvas, KesTextEditorContainer *container) : m_canvas(std::move(canvas))
{
    m_editor = new KesTextEditorView(cg::Rect(0, 0, 100, 100), container);
}

std::shared_ptr<KesTextEditorController> KesTextEditorController::controllerWithCanvas(const KesEditorViewPtr &canvas, KesTextEditorContainer *container,
                                                                                       const std::shared_ptr<KesContextBridge> &bridge,
                                                                                       std::vector<std::shared_ptr<const KesGrabsEvent>> otherOverlays)
{
    auto controller = std::make_shared<KesTextEditorController>(Key{}, canvas, container);
    // The editor stores both roles as weak pointers, so it does not keep the controller alive.
    // Both are set before the bridge, because an update with an edited text asks the UI controller
    // for the canvas and asserts that there is one.
    controller->m_editor->setEditingDelegate(controller);
    controller->m_editor->setUIController(controller);
    controller->setContextBridge(bridge);
    otherOverlays.push_back(std::make_shared<const KesTextEditorOverlay>(controller->m_editor.data()));
    canvas->setEventGrabbingOverlays(std::move(otherOverlays));
    canvas->setCameraDelegate(controller);
    return controller;
}

// The observation's callback captures a plain this, so it must not outlive the controller.
KesTextEditorController::~KesTextEditorController() { WDMNotificationCenter::removeObserver(this); }

void KesTextEditorController::setContextBridge(const std::shared_ptr<KesContextBridge> &bridge)
{
    const KesContextBridge *previous = m_observedBridge;
    // Set before the observation starts, since contextDidChange reads its context through m_bridge
    // and not from the notification.
    m_bridge = bridge;
    // The raw pointer still tells the next call which bridge was observed, even when the weak one
    // has expired by then.
    m_observedBridge = bridge.get();
    KesContextBridgeChangeObservation(this, previous, bridge.get(), [this](const KesNotification *) { contextDidChange(); });
}

// Null when the bridge is gone or its context is not a KesContext; the editor answers a null
// context by hiding.
KesContextPtr KesTextEditorController::currentContext() const
{
    const std::shared_ptr<KesContextBridge> bridge = m_bridge.lock();
    return bridge ? std::dynamic_pointer_cast<const KesContext>(bridge->context()) : nullptr;
}

void KesTextEditorController::contextDidChange()
{
    const KesContextPtr context = currentContext();
    // The select-all request first, so the update keeps that selection.
    if (context && context->interfaces())
        for (const KesInterfacePtr &interface : *context->interfaces())
            if (dynamic_cast<const KesInterface_SelectAllInTextEditor *>(interface.get())) selectAllInTextEditor();
    if (m_editor) m_editor->updateUsingContext(context);
}

void KesTextEditorController::selectAllInTextEditor()
{
    // The length is that of the editor's present string, before the update that follows in
    // contextDidChange: with "Hello" the range is {0, 5}, with an empty text {0, 0}.
    if (m_editor) m_editor->setSelectedRange({0, static_cast<long>(m_editor->string().size())});
}

// Sends the full string and not the edit, so the receiver needs no earlier state. Without a bridge
// the change goes nowhere and the editor simply keeps its text.
void KesTextEditorController::textEditorDidChange(KesTextEditorView *editor)
{
    const std::shared_ptr<KesContextBridge> bridge = m_bridge.lock();
    if (!bridge) return;
    bridge->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_EditText, ns::String::string(editor->string()))->stream());
}

void KesTextEditorController::editorViewDidChangeCamera(KesEditorView *)
{
    // Scale and frame depend on the canvas's zoom and transform, so a camera move needs the update
    // too. It does not go through contextDidChange, so a select-all request still present in the
    // context is not carried out again on each move.
    if (m_editor) m_editor->updateUsingContext(currentContext());
}
