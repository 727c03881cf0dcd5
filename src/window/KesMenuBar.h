#pragma once
// The menu bar of one document window (this desktop has no menu bar shared
// by every window). Every entry is an action of the road
// (platform/ui/KesActionRoad.h): it goes to whoever answers its name from
// the window's focus widget on, and it is validated when its menu opens and
// again just before it runs, chosen or by its shortcut.
//
// The whole bar is one table in KesMenuBar.cpp: File, Edit, Window, Help.
// The entries use "AvenirNext-Medium" 12 (through the font substitution
// table), sized in pixels like the rest of the artwork's text.

#include <QtGui/QFont>
#include <QtWidgets/QMenuBar>

class QAction;
class QMenu;

class KesMenuBar final : public QMenuBar {
public:
    // The bar of the window (a QMainWindow takes it with setMenuBar).
    explicit KesMenuBar(QWidget *window);
    ~KesMenuBar() override;

    QMenu *fileMenu() const { return m_file; }
    QMenu *editMenu() const { return m_edit; }
    QMenu *windowMenu() const { return m_window; }
    QMenu *helpMenu() const { return m_help; }

    // The entry that sends the action, nullptr when the bar has none.
    QAction *itemForAction(const QString &action) const;

    // The font of the bar and its menus.
    static QFont menuFont();

private:
    QMenu *m_file = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_window = nullptr;
    QMenu *m_help = nullptr;
};
