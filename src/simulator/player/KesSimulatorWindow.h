#pragma once
// The prototype player's floating window: frameless, with the player's own
// title bar above the content view, resize edges of its own, and the two
// commands it carries while it is key (close, Ctrl+W; and hide, Ctrl+Alt+3,
// the View menu's Simulator, since the menu bar belongs to the document
// window). Every other key goes to the prototype.
//
// Sizes are the platform's: the frame is the whole window, the content the
// part below the title bar; both rectangles differ by the bar's height.
// Levels: 3 floats (stays on top), 0 is normal. The window floats while the
// application is in front and goes back to normal when it is not.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>

class KesSimulatorWindowDelegate;
class QAction;

class KesSimulatorWindow final : public QWidget {
public:
    static constexpr long floatingLevel = 3;
    static constexpr long normalLevel = 0;

    explicit KesSimulatorWindow(QWidget *parent = nullptr);
    ~KesSimulatorWindow() override;

    // The background colour (0.945, 0.941, 0.961), the floating level; the
    // title bar placed along the top edge at its own height.
    void awakeFromNib();
    QWidget *simulatorTitleBarView() const { return m_titleBar; }
    void setSimulatorTitleBarView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    void setContentView(QWidget *view);
    KesSimulatorWindowDelegate *delegate() const { return m_delegate; }
    void setDelegate(KesSimulatorWindowDelegate *delegate) { m_delegate = delegate; }
    double titleBarHeight() const;

    cg::Rect frameRectForContentRect(const cg::Rect &content) const;
    cg::Rect contentRectForFrameRect(const cg::Rect &frame) const;
    cg::Size contentMinSize() const { return m_contentMinSize; }
    void setContentMinSize(cg::Size size);
    // The content's size now, and a new one set at once (the frame grows by
    // the title bar's height).
    cg::Size contentSize() const;
    void setContentSize(cg::Size size);
    // Screen coordinates (Qt's: y down); made in one step.
    cg::Rect frameRect() const;
    void setFrame(const cg::Rect &frame, bool display, bool animate);

    long level() const { return m_level; }
    void setLevel(long level);
    bool isKeyWindow() const;
    bool isWindowVisible() const { return isVisible(); }

    void makeKeyAndOrderFront();
    void orderOut();
    void moveWindowFront();
    void moveWindowBack();
    // Closes at once.
    void performClose();
    // Closes and ends the observation of the application's activation.
    void closeAction();
    // Does nothing: the size follows the scene.
    void zoom() {}
    // What the window's commands answer: "performClose:" while key,
    // "zoom:" never while key, "zoomToDefault:" while visible.
    bool validateMenuItem(const QString &action) const;
    bool showsResizeIndicator() const { return false; }

    QAction *closeCommand() const { return m_closeCommand; }
    QAction *hideCommand() const { return m_hideCommand; }
    // Runs instead of a plain hide for Ctrl+Alt+3 (the document window's
    // toggle, with its usage event), when set.
    void setHideHandler(std::function<void()> handler) { m_hideHandler = std::move(handler); }

    // The window drag of the title bar and the background: the window
    // manager's move, or the window following the pointer where none moves it.
    void beginWindowDrag(QPoint globalPress);
    void continueWindowDrag(QPoint globalPointer);
    void endWindowDrag();

    // A live resize as the edges make it, in screen points: the start, a
    // proposed frame size (the delegate's answer is applied), the end.
    void beginLiveResize();
    void liveResizeTo(cg::Size proposedFrameSize);
    void endLiveResize();
    bool inLiveResize() const { return m_inLiveResize; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutParts();
    Qt::Edges edgesAt(QPoint local) const;

    QPointer<QWidget> m_titleBar;
    QPointer<QWidget> m_contentView;
    KesSimulatorWindowDelegate *m_delegate = nullptr;
    cg::Size m_contentMinSize{240, 160};
    long m_level = floatingLevel;
    bool m_observing = false;
    bool m_inLiveResize = false;
    bool m_following = false;
    Qt::Edges m_resizeEdges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    QPoint m_dragOffset;
    QAction *m_closeCommand = nullptr;
    QAction *m_hideCommand = nullptr;
    std::function<void()> m_hideHandler;
};
