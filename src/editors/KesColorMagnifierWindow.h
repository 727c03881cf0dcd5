#pragma once
// The loupe's window: frameless, see-through, above every other window (the
// window manager is bypassed, as a shielding window is), holding the pointer
// while it is shown so that moves anywhere on the screen reach it. It
// passes a release and Escape on to its magnifier, hides the cursor while it
// is the key window and shows it again when it is not, and, when the
// application becomes active again ("NSApplicationDidBecomeActiveNotification"
// or Qt's application state), becomes the key window 0.1 s later if it is
// still visible (on the run loop's clock).

#include <QtWidgets/QWidget>
#include <functional>

class KesColorMagnifierView;

class KesColorMagnifierWindow : public QWidget {
public:
    static const QString applicationDidBecomeActiveNotification;
    // The loupe artwork's size.
    static constexpr int kWidth = 232;
    static constexpr int kHeight = 228;

    explicit KesColorMagnifierWindow(QWidget *parent = nullptr);
    ~KesColorMagnifierWindow() override;

    KesColorMagnifierView *view() const { return m_view; }
    // Where the window passes a release, Escape and its closing.
    std::function<void()> onMouseUp, onCancel, onWillClose, onMoved;

    void makeKeyWindowIfVisible();
    // Whether the cursor is hidden now (while the window is key).
    bool hidesCursor() const { return m_hidesCursor; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void becameKey(bool key);
    KesColorMagnifierView *m_view;
    bool m_hidesCursor = false;
};
