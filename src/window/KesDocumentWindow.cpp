/*
 * Runs a document's main window: its colours, its remembered frame, the panel that has the focus,
 * the Space state for panning and the canvas's key commands. Focus reaches setFocusedUIPart either
 * from makeFirstResponder or from Qt's focusChanged signal, and a flag keeps one change from being
 * handled twice. The frame is named after the document's model in awakeFromNib, and from then on
 * moves, resizes and closing store it. The destructor relies on its order: signals and observers
 * go first, then the road's controller, then the kept objects.
 */
#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowView.h"

#include "artwork/KesArtSheetEditor.h"
#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesModel.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/KesGrabsEvent.h"
#include "platform/ui/KesKeyBindings.h"
#include "platform/ui/KesMenuItems.h"
#include "canvas/KesCanvasWidget.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

// The window's Space flag as the canvas sees it; the window outlives no
// canvas, but the flag may outlive the window in a view that keeps it.
class KesDocumentWindow::SpaceFlag final : public KesCanvasWindow {
public:
    explicit SpaceFlag(KesDocumentWindow *window) : m_window(window) {}
    // The QPointer turns null when the window is destroyed, so a view still holding the flag reads
    // false and its writes do nothing.
    bool isSpacePressed() const override { return m_window && m_window->isSpacePressed(); }
    void setIsSpacePressed(bool pressed) override
    {
        if (m_window) m_window->setIsSpacePressed(pressed);
    }

private:
    QPointer<KesDocumentWindow> m_window;
};

KesDocumentWindow::KesDocumentWindow(QWidget *parent)
    : QMainWindow(parent), m_canvasWindow(std::make_shared<SpaceFlag>(this))
{
    // The signal covers the whole application, so focusDidChange has to sort out changes in other
    // windows.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { focusDidChange(old, now); });
}

KesDocumentWindow::~KesDocumentWindow()
{
    // The children go after this object's fields, and their focus changes
    // must not reach it then.
    disconnect(m_focusConnection);
    WDMNotificationCenter::removeObserver(this);
    // Off the road before the controller goes; then the last kept goes
    // first: a controller before the nib it reaches.
    KesActionRoad::setWindowController(this, nullptr);
    while (!m_keptAlive.empty()) m_keptAlive.pop_back();
}

QPalette KesDocumentWindow::windowPalette()
{
    // Starting from the content palette leaves the roles not set below at the style's own colours.
    QPalette palette = contentPalette();
    const QColor dark = kesWindowQColor(KesArtSheetEditor::tirraWindowColor());
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        palette.setColor(role, dark);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QColor(230, 230, 230));
    return palette;
}

QPalette KesDocumentWindow::contentPalette() { return QApplication::style()->standardPalette(); }

void KesDocumentWindow::awakeFromNib()
{
    setPalette(windowPalette());
    setAutoFillBackground(true);
    // Child widgets inherit the window's palette, so the content and the menus are given the
    // standard one back; otherwise they would turn dark too.
    if (QWidget *content = centralWidget()) {
        content->setPalette(contentPalette());
        content->setAutoFillBackground(true);
    }
    if (QWidget *menus = menuWidget()) menus->setPalette(contentPalette());
    // The document must be set before this runs; without a model there is no name, and the frame
    // is neither restored nor stored.
    if (m_document && m_document->documentContext() && m_document->documentContext()->model())
        setFrameAutosaveName(m_document->documentContext()->model()->uniqueIdentifier());
}

// ---- the remembered frame

QString KesDocumentWindow::frameDefaultsKey(const QString &name) { return QStringLiteral("KesWindow Frame ") + name; }

void KesDocumentWindow::setFrameAutosaveName(const QString &name)
{
    m_frameAutosaveName = name;
    // An empty name turns the remembering off, as saveFrameUsingName checks for it.
    if (name.isEmpty()) return;
    const std::optional<QString> saved = KesInstalled<KesDefaults>::current()->stringForKey(frameDefaultsKey(name));
    if (!saved) return;
    // Restoring moves and resizes the window, and those events would store a half-restored frame
    // over the saved one.
    m_restoringFrame = true;
    restoreGeometry(QByteArray::fromBase64(saved->toLatin1()));
    m_restoringFrame = false;
}

void KesDocumentWindow::saveFrameUsingName() const
{
    if (m_frameAutosaveName.isEmpty() || m_restoringFrame) return;
    // The geometry is raw bytes and the defaults take a string, hence Base64; setFrameAutosaveName
    // decodes it the same way.
    KesInstalled<KesDefaults>::current()->setString(QString::fromLatin1(saveGeometry().toBase64()), frameDefaultsKey(m_frameAutosaveName));
}

void KesDocumentWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    saveFrameUsingName();
}

void KesDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    saveFrameUsingName();
}

// ---- the focused panel

QWidget *KesDocumentWindow::focusablePartForResponder(QWidget *responder)
{
    // The responder itself is tested first, then its parents up to and including the window, so
    // the innermost focusable part wins.
    for (QWidget *view = responder; view; view = view->isWindow() ? nullptr : view->parentWidget())
        if (dynamic_cast<KesFocusableUIPart *>(view)) return view;
    return nullptr;
}

void KesDocumentWindow::setFocusedUIPart(QWidget *part)
{
    // The part is stored before the notification goes out, so observers that ask the window
    // already get the new one.
    m_focusedUIPart = part;
    if (part)
        WDMNotificationCenter::postNotificationName(KesFocusedViewBecomeFirstResponder, this);
    else
        WDMNotificationCenter::postGlobalNotificationName(KesFocusedViewIsNotFirstResponder);
}

bool KesDocumentWindow::makeFirstResponder(QWidget *responder)
{
    // A widget of another window is refused before anything changes.
    if (responder && responder != this && responder->window() != this) return false;
    setFocusedUIPart(focusablePartForResponder(responder == this ? nullptr : responder));
    // Setting the focus emits focusChanged, which would set the part and notify a second time.
    m_makingFirstResponder = true;
    if (!responder || responder == this) {
        if (QWidget *focus = focusWidget()) focus->clearFocus();
        setFocus(Qt::OtherFocusReason);
    } else {
        responder->setFocus(Qt::OtherFocusReason);
    }
    m_makingFirstResponder = false;
    if (!responder || responder == this) return true;
    // In an inactive window Qt grants the focus only on activation, so there an enabled widget
    // counts as success.
    return responder->hasFocus() || (!isActiveWindow() && responder->isEnabled());
}

void KesDocumentWindow::focusDidChange(QWidget *old, QWidget *now)
{
    if (m_makingFirstResponder) return;
    if (now) {
        if (now->window() != this) return;
        setFocusedUIPart(focusablePartForResponder(now == this ? nullptr : now));
    } else if (old && old->window() == this && isActiveWindow()) {
        setFocusedUIPart(nullptr);
    }
}

// ---- main window

bool KesDocumentWindow::canBecomeMainWindow()
{
    // Besides answering, this announces the focused view again, which is why changeEvent calls it
    // on activation and ignores the result.
    WDMNotificationCenter::postNotificationName(KesFocusedViewBecomeFirstResponder, this);
    return true;
}

void KesDocumentWindow::resignMainWindow() { WDMNotificationCenter::postGlobalNotificationName(KesFocusedViewIsNotFirstResponder); }

void KesDocumentWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow())
        canBecomeMainWindow();
    else
        resignMainWindow();
}

// ---- Space for panning

void KesDocumentWindow::setIsSpacePressed(bool pressed)
{
    // Repeated calls with the same state leave the cursors alone.
    if (pressed == m_spacePressed) return;
    m_spacePressed = pressed;
    const QCursor cursor = (pressed ? KesCursor::openHandCursor() : KesCursor::arrowCursor())->qtCursor();
    setCursor(cursor);
    // The view Space went to shows its own cursor over the window's.
    if (QWidget *focus = focusWidget(); focus && focus != this) focus->setCursor(cursor);
}

// ---- the canvas's letters

void KesDocumentWindow::keyPressEvent(QKeyEvent *event)
{
    QWidget *canvas = focusWidget();
    // A held key acts once, as repeats get no binding. Without a focused widget the cast yields
    // null, and the key goes to the base class.
    const std::optional<KesKeyBindings::Binding> binding =
        dynamic_cast<KesCanvasWidget *>(canvas) && !event->isAutoRepeat() ? KesKeyBindings::canvasBindingForKey(event->key(), event->modifiers())
                                                                           : std::nullopt;
    if (!binding) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // The sender carries the tool as a tool entry of a menu does.
    QAction entry;
    KesMenuItemSetTag(entry, binding->tag);
    // The entry lives on the stack, so a target may use the sender only during this call. A key
    // that no target takes goes on to the base class.
    if (KesActionRoad::sendAction(binding->action, canvas, &entry)) event->accept();
    else QMainWindow::keyPressEvent(event);
}

// ---- closing

void KesDocumentWindow::closeEvent(QCloseEvent *event)
{
    // The simulator window goes along with its document window.
    if (m_simulatorWindow) m_simulatorWindow->close();
    saveFrameUsingName();
    QMainWindow::closeEvent(event);
}
