#include "simulator/player/KesSimulatorPlayer.h"

#include "simulator/player/KesSimulatorView.h"
#include "simulator/player/KesSimulatorWindow.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

KesSimulatorPlayer::KesSimulatorPlayer(const std::shared_ptr<KesContextBridge> &bridge, std::function<QString()> documentDisplayName)
    : m_parts(KesSimulatorWindowBuilder::makeWindow()), m_window(m_parts.window)
{
    m_parts.view->documentDisplayName = std::move(documentDisplayName);
    m_parts.view->setContextBridge(bridge);
    // Ctrl+Alt+3 in the player closes it, as the View menu's item does.
    const QPointer<KesSimulatorWindow> window = m_window;
    m_window->setHideHandler([window] {
        if (window) window->closeAction();
    });
}

KesSimulatorPlayer::~KesSimulatorPlayer()
{
    if (m_window) {
        if (m_window->isVisible()) m_window->closeAction();
        delete m_window.data();
    }
}

KesSimulatorWindow *KesSimulatorPlayer::window() const { return m_window.data(); }

bool KesSimulatorPlayer::isVisible() const { return m_window && m_window->isVisible(); }

void KesSimulatorPlayer::makeKeyAndOrderFront()
{
    if (!m_window) return;
    if (!m_placed) {
        // The first showing: in the middle of the screen of the window in
        // front (the document's), not over its menus in a corner.
        m_placed = true;
        QWidget *front = QApplication::activeWindow();
        QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            m_window->move(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
        }
    }
    m_window->makeKeyAndOrderFront();
}

void KesSimulatorPlayer::orderOut()
{
    // Hidden is closed for the player: the engine goes and the next showing
    // sizes the window afresh.
    if (m_window && m_window->isVisible()) m_window->closeAction();
}

void KesSimulatorPlayer::close()
{
    if (m_window) m_window->closeAction();
}
