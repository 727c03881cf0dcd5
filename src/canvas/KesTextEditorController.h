#pragma once
// The document window controller's side of the on-canvas text editor: it
// owns the editor inside its container, is its editing delegate, sends each
// change of its text to the current context bridge as command 54 (a
// one-event stream holding a copy of the whole string), selects the whole
// text when a context asks for it, and updates the editor after every
// context change and camera move. It registers the editor, with the window's
// other overlays, as the canvas's event-grabbing overlays.

#include "canvas/KesTextEditorView.h"

#include <QtCore/QPointer>

#include <memory>
#include <vector>

class KesTextEditorController final : public std::enable_shared_from_this<KesTextEditorController>,
                                      public KesTextEditorViewDelegate,
                                      public KesTextEditorUIController,
                                      public KesEditorViewCameraDelegate {
    struct Key {};

public:
    KesTextEditorController(Key, KesEditorViewPtr canvas, KesTextEditorContainer *container);
    // Creates the editor (frame 0, 0, 100, 100) in the container, updates it
    // with the bridge's context and registers it, after the other overlays,
    // with the canvas, whose camera delegate the controller becomes.
    static std::shared_ptr<KesTextEditorController> controllerWithCanvas(const KesEditorViewPtr &canvas, KesTextEditorContainer *container,
                                                                         const std::shared_ptr<KesContextBridge> &bridge,
                                                                         std::vector<std::shared_ptr<const KesGrabsEvent>> otherOverlays = {});
    ~KesTextEditorController() override;

    KesTextEditorView *textEditor() const { return m_editor; }
    // Follows the bridge (weakly) and takes its context at once.
    void setContextBridge(const std::shared_ptr<KesContextBridge> &bridge);
    // The user-interface update of a context change.
    void contextDidChange();
    // The whole text selected.
    void selectAllInTextEditor();

    void textEditorDidChange(KesTextEditorView *editor) override;
    void textEditorDidEndEditing(KesTextEditorView *) override {}
    KesEditorViewPtr activeEditorView() const override { return m_canvas; }
    void editorViewDidChangeCamera(KesEditorView *view) override;

private:
    KesContextPtr currentContext() const;

    KesEditorViewPtr m_canvas;
    // The container owns the editor.
    QPointer<KesTextEditorView> m_editor;
    std::weak_ptr<KesContextBridge> m_bridge;
    const KesContextBridge *m_observedBridge = nullptr;
};
