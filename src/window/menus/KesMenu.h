#pragma once
// The menu built from a list of menu item values. It remembers whether any
// of its entries has sent its action (heard from the item dispatcher's
// did-send notice, which comes after the target's action; Qt's own
// triggered signals come in another order), and its delegate hears it open
// and close (Qt's aboutToShow and aboutToHide), which is when the commands
// that open and close a submenu run. Tool tips of the entries show.

#include "model/KesMenuItem.h"

#include <QtWidgets/QMenu>

#include <memory>
#include <optional>

class KesMenu;

// Told when a menu opens and closes.
class KesMenuDelegate {
public:
    virtual ~KesMenuDelegate();
    virtual void menuWillOpen(KesMenu &menu);
    virtual void menuDidClose(KesMenu &menu);
};

class KesMenu : public QMenu {
public:
    explicit KesMenu(const QString &title = QString(), QWidget *parent = nullptr);
    ~KesMenu() override;

    // No until the first of the menu's entries has sent its action; never reset.
    bool didSendAction() const { return m_didSendAction; }

    // The commands run when the menu opens and when it closes (none by default).
    const std::optional<KesMenuCommandEvent> &menuOpenEvent() const { return m_openEvent; }
    const std::optional<KesMenuCommandEvent> &menuCloseEvent() const { return m_closeEvent; }
    void setMenuOpenEvent(std::optional<KesMenuCommandEvent> event) { m_openEvent = std::move(event); }
    void setMenuCloseEvent(std::optional<KesMenuCommandEvent> event) { m_closeEvent = std::move(event); }

    // Held weakly, as the menu does not own whoever listens to it.
    std::shared_ptr<KesMenuDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesMenuDelegate> &delegate) { m_delegate = delegate; }

    // Whether the entries keep a column for their check marks; without it
    // the builder moves every entry one level in.
    bool showsStateColumn() const { return m_showsStateColumn; }
    void setShowsStateColumn(bool shows) { m_showsStateColumn = shows; }

private:
    bool m_didSendAction = false;
    bool m_showsStateColumn = true;
    std::optional<KesMenuCommandEvent> m_openEvent;
    std::optional<KesMenuCommandEvent> m_closeEvent;
    std::weak_ptr<KesMenuDelegate> m_delegate;
};
