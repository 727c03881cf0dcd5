#pragma once
// The immutable model of a menu entry, as commands, navigators and the
// window controller build menus: a title, a tool tip, an image, the command
// it sends when chosen, its indentation, tick and decoration; a separator
// has neither title nor command. Entries with subitems open a submenu and may send
// commands while it opens and closes. The window turns these into platform
// menus and the commands into command events of the event pipeline.

#include "platform/core/KesObject.h"
#include "platform/graphics/NSImage.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

class KesInteractionSpaceTransformer;
class KesMenuItem;
class KesMenuItemSubmenu;
class KesSystemEventOrigin;
using KesMenuItemPtr = std::shared_ptr<const KesMenuItem>;
using KesMenuItemSubmenuPtr = std::shared_ptr<const KesMenuItemSubmenu>;

enum KesMenuItemDecoration : long {
    KesMenuItemDecoration_Plain = 0,
    KesMenuItemDecoration_FancyEmphasis = 1,
    KesMenuItemDecoration_Notification = 2,
    KesMenuItemDecoration_Command = 3,
    KesMenuItemDecoration_Header = 4,
    KesMenuItemDecoration_ImageSpace = 5,
};

// The command event an entry sends: a command number and its data (nullptr for none).
struct KesMenuCommandEvent {
    KesMenuCommandEvent(long command = 0, KesObjectPtr data = nullptr, std::shared_ptr<const KesSystemEventOrigin> origin = nullptr,
                        std::shared_ptr<const KesInteractionSpaceTransformer> transformer = nullptr)
        : command(command), data(std::move(data)), origin(std::move(origin)), transformer(std::move(transformer))
    {
    }
    long command = 0;
    KesObjectPtr data;
    // The view the menu was opened from and its model/view mapping, when the
    // menu's builder was given them (the window makes the event anew with
    // the view that shows the menu otherwise).
    std::shared_ptr<const KesSystemEventOrigin> origin;
    std::shared_ptr<const KesInteractionSpaceTransformer> transformer;
};

class KesMenuItem : public KesObject {
public:
    struct Parts {
        std::optional<QString> title;
        // The tool tip.
        std::optional<QString> explanation;
        // Shown beside the title as it is (nullptr for none).
        ns::ImagePtr image;
        // Without one the entry cannot be chosen and serves as a label.
        std::optional<KesMenuCommandEvent> event;
        long indentationLevel = 0;
        bool isChecked = false;
        KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain;
    };

    explicit KesMenuItem(Parts parts) : m_parts(std::move(parts)) {}
    static KesMenuItemPtr itemWithTitle(const QString &title, const std::optional<QString> &explanation, const std::optional<KesMenuCommandEvent> &event,
                                        long indentationLevel = 0, bool checked = false, KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain);
    // An enabled entry with an image and nothing else set.
    static KesMenuItemPtr itemWithTitle(const QString &title, const std::optional<QString> &explanation, const ns::ImagePtr &image,
                                        const std::optional<KesMenuCommandEvent> &event);
    static KesMenuItemPtr itemSeparator();
    // The receiver itself when the title is equal to its own; otherwise a new
    // item of the receiver's class with that title and everything else of the
    // receiver's item (a submenu's subitems and open and close commands are
    // not carried over).
    KesMenuItemPtr replacingTitle(const QString &title) const;
    // Whether an entry of the decoration is drawn otherwise while the pointer
    // is over it: the gradient title turns white. Values past the known ones
    // answer yes, so whatever draws them is asked again.
    static bool decorationIsDifferentWhenHovered(long decoration);

    const Parts &parts() const { return m_parts; }
    const std::optional<QString> &title() const { return m_parts.title; }
    const std::optional<QString> &explanation() const { return m_parts.explanation; }
    const ns::ImagePtr &image() const { return m_parts.image; }
    const std::optional<KesMenuCommandEvent> &event() const { return m_parts.event; }
    long indentationLevel() const { return m_parts.indentationLevel; }
    bool isChecked() const { return m_parts.isChecked; }
    KesMenuItemDecoration decoration() const { return m_parts.decoration; }
    // No title and no command.
    bool isSeparator() const { return !m_parts.title && !m_parts.event; }

    QString className() const override { return QStringLiteral("KesMenuItem"); }
    QString description() const override;

private:
    Parts m_parts;
};

class KesMenuItemSubmenu final : public KesMenuItem {
public:
    KesMenuItemSubmenu(Parts parts, std::vector<KesMenuItemPtr> subitems, std::optional<KesMenuCommandEvent> openEvent,
                       std::optional<KesMenuCommandEvent> closeEvent)
        : KesMenuItem(std::move(parts)), m_subitems(std::move(subitems)), m_openEvent(std::move(openEvent)), m_closeEvent(std::move(closeEvent))
    {
    }
    static KesMenuItemSubmenuPtr itemWithSubitems(std::vector<KesMenuItemPtr> subitems, const QString &title, const std::optional<QString> &explanation,
                                                  const std::optional<KesMenuCommandEvent> &event, long indentationLevel = 0,
                                                  KesMenuItemDecoration decoration = KesMenuItemDecoration_Plain,
                                                  const std::optional<KesMenuCommandEvent> &openEvent = std::nullopt,
                                                  const std::optional<KesMenuCommandEvent> &closeEvent = std::nullopt);

    const std::vector<KesMenuItemPtr> &subitems() const { return m_subitems; }
    // Sent when the submenu opens and when it closes.
    const std::optional<KesMenuCommandEvent> &openEvent() const { return m_openEvent; }
    const std::optional<KesMenuCommandEvent> &closeEvent() const { return m_closeEvent; }

    QString className() const override { return QStringLiteral("KesMenuItemSubmenu"); }

private:
    std::vector<KesMenuItemPtr> m_subitems;
    std::optional<KesMenuCommandEvent> m_openEvent;
    std::optional<KesMenuCommandEvent> m_closeEvent;
};
