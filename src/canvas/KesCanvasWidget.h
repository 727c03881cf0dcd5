#pragma once
// The scene canvas on screen: the widget that hosts a KesEditorView. It
// converts Qt's input (KesInputConverter) and hands it to the view's entry
// points: presses, releases and moves (with mouse tracking, so hovering
// needs no button), keys and modifier keys, the wheel and trackpad scrolling
// with their phases and momentum, pinches (native gestures; where the
// system has none, Command-wheel, which is Ctrl-wheel here, zooms through
// the camera), and drags of files (text/uri-list) and TIFF images with the
// copy, move and none operations. It shows the cursor the view chooses,
// gives the view its size, screen position and backing scale, carries the
// two scrollers bound to the camera, and paints the workspace, the scenes
// (through a painter the GPU renderer provides, when there is one) and the
// layer tree with its overlay. It counts as one panel for keyboard focus.
// While the renderer draws the scenes of a large document in steps, the
// canvas shows the busy cursor (pointer and hourglass: it still takes input)
// instead of the view's.
//
// Qt repeats a held key as release-press pairs; the platform repeats
// presses only, so repeated releases never reach the view (a held Space or
// Z would otherwise toggle playback or leave the Zoom tool on every repeat).

#include "canvas/KesEditorView.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesLayerAnimationRepaint.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

class QMimeData;
class QScrollBar;

// Paints what the GPU renderer composed, under the overlay, in view points.
class KesCanvasScenePainter {
public:
    virtual ~KesCanvasScenePainter() = default;
    virtual void paintScenes(QPainter &painter, const QRectF &bounds) = 0;
};

class KesCanvasWidget final : public QWidget, public KesEditorViewHost, public KesFocusableUIPart {
public:
    // A null view makes one of the widget's size.
    explicit KesCanvasWidget(KesEditorViewPtr view = nullptr, QWidget *parent = nullptr);
    ~KesCanvasWidget() override;

    const KesEditorViewPtr &editorView() const { return m_view; }
    void setScenePainter(std::shared_ptr<KesCanvasScenePainter> painter);
    QScrollBar *horizontalScroller() const { return m_horizontalScroller; }
    QScrollBar *verticalScroller() const { return m_verticalScroller; }

    // The drag types the canvas takes: local files or a TIFF image.
    static bool acceptsMimeData(const QMimeData *data);
    // The content a drag carries: one object per local file, or else one
    // for the TIFF image. A drop copies the bytes at once, since its
    // processing comes a main-loop turn later, when the drag's data is gone;
    // updates read them only when asked, while the drag lasts.
    static std::vector<KesContentObjectPtr> contentObjectsFromMimeData(const QMimeData *data, bool copyData);
    // The Qt action of a platform drag operation (copy 1, move 16, else none).
    static Qt::DropAction dropActionForOperation(unsigned operation);

    // ---- host of the view
    void editorViewNeedsDisplay() override;
    void editorViewDidSetCursor(const KesCursorPtr &cursor) override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Tab is a key for the canvas's commands, not a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    class Window;
    void press(QMouseEvent *event);
    // Modifier changes go to the view through here, which keeps what it told.
    void flagsChanged(const KesPlatformEvent &event);
    void tellModifierFlagsHeldNow();
    void syncGeometry();
    void syncBackingScale();
    void syncScrollers();
    void layOutScrollers();
    cg::Point screenPoint(QPointF local) const;
    // The busy cursor while the renderer draws in steps, the view's otherwise.
    void syncBusyCursor();

    KesEditorViewPtr m_view;
    std::shared_ptr<Window> m_window;
    std::shared_ptr<KesCanvasScenePainter> m_scenePainter;
    QScrollBar *m_horizontalScroller = nullptr;
    QScrollBar *m_verticalScroller = nullptr;
    bool m_syncingScrollers = false;
    KesLayerAnimationRepaint m_animationRepaint;
    QWidget *m_shownInWindow = nullptr;
    double m_backingScale = 0;
    unsigned m_dragOperation = 0;
    bool m_showsBusyCursor = false;
    std::uint64_t m_toldModifierFlags = 0;
};
