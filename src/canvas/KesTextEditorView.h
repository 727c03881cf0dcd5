#pragma once
// The on-canvas text editor: a text view lying exactly over the text layer
// that the editor settings name as `editedText`, drawn with the layer's own
// font attributes and scaled with the camera. It never changes the model:
// each change of its text goes to its editing delegate (the window
// controller sends it on as command 54), and the model, once changed, comes
// back with the next context. While shown, every context and camera move
// recomputes text, attributes, scale and frame from the model.
//
// Its container is a plain view over the canvas, sharing the canvas's origin
// and size; only the editor inside it takes clicks, so a click elsewhere
// reaches the canvas beneath.

#include "canvas/KesEditorView.h"
#include "platform/ui/KesPlatformTextView.h"

#include <memory>
#include <optional>

class KesTextEditorView;

class KesTextEditorViewDelegate {
public:
    virtual ~KesTextEditorViewDelegate() = default;
    virtual void textEditorDidChange(KesTextEditorView *editor) = 0;
    virtual void textEditorDidEndEditing(KesTextEditorView *editor) = 0;
};

// What the editor asks of the document window's controller: the canvas in use.
class KesTextEditorUIController {
public:
    virtual ~KesTextEditorUIController() = default;
    virtual KesEditorViewPtr activeEditorView() const = 0;
};

class KesTextEditorView final : public KesPlatformTextView, public KesGrabsEvent {
public:
    // The smallest depth factor used: a layer at or behind the viewer's
    // plane (z ≤ −500) would otherwise scale the editor by zero or less.
    static constexpr double minimumDepthFactor = 1.0 / 64;

    // Scale 1, set up and hidden.
    explicit KesTextEditorView(cg::Rect frame, QWidget *parent = nullptr);
    ~KesTextEditorView() override;

    void setEditingDelegate(const std::weak_ptr<KesTextEditorViewDelegate> &delegate) { m_editingDelegate = delegate; }
    void setUIController(const std::weak_ptr<KesTextEditorUIController> &controller) { m_uiController = controller; }
    KesEditorViewPtr editorView() const;

    double currentScale() const { return m_currentScale; }
    double textOffsetY() const { return m_textOffsetY; }
    // The frame as the container counts it (y upwards from its bottom edge).
    cg::Rect frameInContainer() const { return m_frameInContainer; }

    // Shows the editor over the edited text of the context's settings, or hides it.
    void updateUsingContext(const KesContextPtr &context);
    void updateTextUsingContext(const KesContextPtr &context);
    void updateRectUsingContext(const KesContextPtr &context);
    void setScale(double scale);
    // The middle of the layer box in canvas view space, with its depth.
    KesPoint3D middleOfLayerInViewSpaceUsingContext(const KesContextPtr &context) const;
    double finalScaleForPoint(KesPoint3D point, const KesContextPtr &context) const;

    bool grabsEvent(const KesPlatformEvent &) const override { return false; }

protected:
    void keyDown(QKeyEvent *event) override;
    bool doCommandBySelector(const char *selector) override;
    void textDidChange() override;
    void resignFirstResponder() override;

private:
    // The layer navigator of the edited text; asserted to be one.
    std::shared_ptr<const class KesLayerNavigator> editedTextNavigator(const KesContextPtr &context) const;
    void becomeFirstResponderSelectingWord(bool selectWord);

    std::weak_ptr<KesTextEditorViewDelegate> m_editingDelegate;
    std::weak_ptr<KesTextEditorUIController> m_uiController;
    double m_currentScale = 1;
    double m_textOffsetY = 0;
    cg::Rect m_frameInContainer;
    // Where the text's pattern tiles start in the layer, when it is filled with a pattern.
    std::optional<cg::Point> m_patternTileOrigin;
    // Guards the next-turn focus step against a destroyed editor.
    std::shared_ptr<KesTextEditorView *> m_alive;
};

// The plain view over the canvas that holds the editor as its first child.
class KesTextEditorContainer final : public QWidget {
public:
    explicit KesTextEditorContainer(QWidget *parent = nullptr);
    // The editor's own hit test of the point (container coordinates, y down):
    // the editor where it lies and is shown, else nullptr, never the container.
    QWidget *hitTest(QPointF point) const;
    KesTextEditorView *editor() const;

protected:
    bool event(QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Follows the editor's place and visibility into the mask.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateMask();
};
