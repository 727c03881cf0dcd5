#pragma once
// Turns lists of menu item values into menus: each entry keeps its item as
// its represented object (so the chosen entry's command can run later),
// gets its tool tip, check mark, indentation and decoration, and submenus
// are built the same way to any depth.
//
// Qt keeps a check column for every entry once one is checkable and has no
// indentation or styled titles, so an entry that needs them (the gradient
// and header titles, an indentation, an image larger than the style's menu
// icon) is a row that paints itself (KesMenuItemView); the other entries are
// plain actions with the menu's font and an icon.

#include "model/KesMenuItem.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <memory>
#include <optional>
#include <vector>

class KesMenu;
class KesMenuActionTarget;
class KesMenuDelegate;
class QAction;
class QMenu;
class QWidget;

// A decorated title: the text, its font and either a colour (none: the
// menu's text colour) or a picture its letters are filled with.
struct KesMenuTitle {
    QString text;
    QFont font;
    std::optional<QColor> color;
    QImage pattern;
};

class KesMenuBuilder {
public:
    // The menu of the items, with the delegate; every entry with a command
    // sends the action to the target, the others send nothing. Without a
    // state column every entry is one level further in.
    static std::unique_ptr<KesMenu> menuFromKesMenuItems(const std::vector<KesMenuItemPtr> &items, const std::shared_ptr<KesMenuDelegate> &delegate,
                                                         const std::shared_ptr<KesMenuActionTarget> &target, const QString &action,
                                                         bool showsStateColumn);
    // The item an entry of such a menu was made from; nullptr for other entries.
    static KesMenuItemPtr menuItemOfEntry(const QAction &entry);

    // Gives the entry its title and image as the decoration draws them,
    // hovered or not; an unknown decoration changes nothing.
    static void setMenuItem(QAction &entry, const QString &title, long decoration, bool hovered);

    // The decorations' titles (each call makes a new one).
    static KesMenuTitle attributedTitleWithTitle(const QString &title, std::optional<QColor> color, bool hovered);
    static KesMenuTitle attributedTitleForNotificationWithTitle(const QString &title, bool hovered);
    static KesMenuTitle attributedTitleForCommandWithTitle(const QString &title, bool hovered);
    static KesMenuTitle attributedTitleForHeaderWithTitle(const QString &title, bool hovered);
    static KesMenuTitle attributedTitleForFancyEmphasisWithTitle(const QString &title, bool hovered);

    // Pops the menu up beside a rectangle of the view (the view's own
    // coordinates): below or above it, whichever the menu prefers and fits
    // on the screen's available area.
    static void popUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown);

    // "AvenirNext-Medium" 12, sized in pixels.
    static QFont menuFont();
};
