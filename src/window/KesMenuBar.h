#pragma once
// The menu bar of one document window (this desktop has no menu bar shared
// by every window). Every entry is an action of the road
// (platform/ui/KesActionRoad.h): it goes to whoever answers its name from
// the window's focus widget on, and it is validated when its menu opens and
// again just before it runs, chosen or by its shortcut.
//
// The whole bar is one table in KesMenuBar.cpp: File, Edit, Insert,
// Arrange, View, Play, Window, Help. Tool entries carry their tool as tag,
// export entries their kind; the new-scene entry opens the scene-size
// presets; Insert's "Symbol" opens the menu of symbols its source makes
// (the symbol tool always comes with a scene, never as a bare tool number).
// The entries use "AvenirNext-Medium" 12 (through the font substitution
// table), sized in pixels like the rest of the artwork's text.

#include <QtGui/QFont>
#include <QtWidgets/QMenuBar>

#include <functional>
#include <vector>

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

    // The menu of that title, nullptr when none.
    QMenu *menuTitled(const QString &title) const;
    // The first entry that sends the action, in submenus too; nullptr when the bar has none.
    QAction *itemForAction(const QString &action) const;
    // Every entry that sends an action, submenus included, in the bar's order.
    std::vector<QAction *> allItems() const;

    // Makes the menu of symbols that Insert's "Symbol" entry opens, anew
    // each time Insert opens; the bar takes the menu. Without a source the
    // entry opens an empty menu.
    void setSymbolsMenuSource(std::function<QMenu *()> source);
    QAction *symbolsEntry() const { return m_symbolsEntry; }

    // The font of the bar and its menus.
    static QFont menuFont();

private:
    // Ends the bar's keyboard travel that a menu closed with Escape leaves,
    // once no menu of the bar shows; the focus goes back where it was.
    void leaveKeyboardTravel();

    std::vector<QMenu *> m_menus;
    QMenu *m_file = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_window = nullptr;
    QMenu *m_help = nullptr;
    QAction *m_symbolsEntry = nullptr;
    std::function<QMenu *()> m_symbolsSource;
};
