#pragma once
// The window of one document: a QMainWindow with the shell's look (the dark
// window colour behind the toolbar and sidebar, the content and the menus in
// the light palette), a frame remembered for each document's model, the panel
// that holds the keyboard focus with a notification whenever it is decided,
// the Space flag that canvas-like views pan with (and its cursor), and the
// simulator window that closes with it.
//
// Focus is followed through QApplication::focusChanged: the walk from the new
// focus widget up to the window takes the first KesFocusableUIPart.

#include "canvas/KesEditorView.h"
#include "platform/ui/KesSpacePressedReceiver.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtWidgets/QMainWindow>

#include <memory>
#include <vector>

class KesDocument;
class QAction;

// Posted with the window as object when a focusable panel (or the window
// itself, when it becomes main) takes the focus; the global one when no panel
// holds it.
inline const QString KesFocusedViewBecomeFirstResponder = QStringLiteral("KesFocusedViewBecomeFirstResponder");
inline const QString KesFocusedViewIsNotFirstResponder = QStringLiteral("KesFocusedViewIsNotFirstResponder");

class KesDocumentWindow : public QMainWindow, public KesSpacePressedReceiver {
public:
    explicit KesDocumentWindow(QWidget *parent = nullptr);
    ~KesDocumentWindow() override;

    // The palettes of the window (dark, behind the toolbar and the sidebar)
    // and of its content and menus (light).
    static QPalette windowPalette();
    static QPalette contentPalette();
    // The look, then the frame remembered under the document model's
    // identifier (restored when one was saved). Call once the document and
    // the content are set.
    void awakeFromNib();

    KesDocument *document() const { return m_document; }
    void setDocument(KesDocument *document) { m_document = document; }
    QWidget *simulatorWindow() const { return m_simulatorWindow; }
    void setSimulatorWindow(QWidget *window) { m_simulatorWindow = window; }

    // ---- the remembered frame
    // The name the frame is kept under ("" keeps none); setting a name
    // restores the frame saved under it.
    const QString &frameAutosaveName() const { return m_frameAutosaveName; }
    void setFrameAutosaveName(const QString &name);
    // The preference key of a name's frame.
    static QString frameDefaultsKey(const QString &name);
    void saveFrameUsingName() const;

    // ---- the focused panel
    QWidget *focusedUIPart() const { return m_focusedUIPart; }
    // Stores the part and posts: KesFocusedViewBecomeFirstResponder with the
    // window for a part, the global KesFocusedViewIsNotFirstResponder for
    // none; on every call.
    void setFocusedUIPart(QWidget *part);
    // The first view from the responder up that is a focusable panel.
    static QWidget *focusablePartForResponder(QWidget *responder);
    // Decides the focused part, then gives the responder the focus (the
    // window itself, or nullptr, clears it); answers whether the responder
    // now holds the focus or can take it once the window is active.
    bool makeFirstResponder(QWidget *responder);

    // ---- main window
    // Posts KesFocusedViewBecomeFirstResponder with the window, then answers
    // yes. Asked whenever the window becomes active.
    bool canBecomeMainWindow();
    // Posts the global KesFocusedViewIsNotFirstResponder; whenever the window
    // stops being active.
    void resignMainWindow();

    // ---- Space for panning
    bool isSpacePressed() const { return m_spacePressed; }
    // A change shows the open hand (pressed) or the arrow (released) on the
    // window and the view holding the focus; the same value does nothing.
    void setIsSpacePressed(bool pressed) override;
    // The flag as the canvas reads and sets it.
    std::shared_ptr<KesCanvasWindow> canvasWindow() const { return m_canvasWindow; }

    // Objects that live as long as the window (the controller, the objects
    // of its nib).
    void keepAlive(std::shared_ptr<void> object) { m_keptAlive.push_back(std::move(object)); }

    // ---- toolbar item labels
    // A key that stays the same for the same toolbar item object: its
    // identity as a number.
    static qint64 keyForToolbarItem(const QAction *item) { return qint64(reinterpret_cast<quintptr>(item)); }
    // Labels of toolbar items by that key; nothing in the window fills or
    // reads them yet.
    QHash<qint64, QString> &toolbarItemLabels() { return m_toolbarItemLabels; }
    void setToolbarItemLabels(QHash<qint64, QString> labels) { m_toolbarItemLabels = std::move(labels); }

    bool isInFullscreenMode() const { return isFullScreen(); }
    // The frame view: the superview of the content.
    QWidget *windowThemeView() { return this; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A letter the canvas passed on while it holds the focus: the tool the
    // key bindings give it (KesKeyBindings), sent down the road from the canvas.
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class SpaceFlag;
    void focusDidChange(QWidget *old, QWidget *now);

    QPointer<QWidget> m_focusedUIPart;
    QPointer<QWidget> m_simulatorWindow;
    KesDocument *m_document = nullptr;
    QString m_frameAutosaveName;
    bool m_spacePressed = false;
    bool m_restoringFrame = false;
    bool m_makingFirstResponder = false;
    std::shared_ptr<KesCanvasWindow> m_canvasWindow;
    QMetaObject::Connection m_focusConnection;
    std::vector<std::shared_ptr<void>> m_keptAlive;
    QHash<qint64, QString> m_toolbarItemLabels;
};
