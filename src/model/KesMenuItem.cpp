/*
 * Builds menu entries as immutable objects from a single set of parts, and retitles or describes
 * them. What an entry is follows from which parts are set: without title and command it is a
 * separator. A submenu carries the same parts plus its subitems and the commands for opening and
 * closing, so code that copies an entry has to pick the class as well as the parts.
 */
#include "model/KesMenuItem.h"

#include "foundation/KesDescription.h"
#include "platform/core/NSScalars.h"

KesMenuItemPtr KesMenuItem::itemWithTitle(const QString &title, const std::optional<QString> &explanation,
                                          const std::optional<KesMenuCommandEvent> &event, long indentationLevel, bool checked,
                                          KesMenuItemDecoration decoration)
{
    return std::make_shared<const KesMenuItem>(Parts{.title = title,
                                                     .explanation = explanation,
                                                     .image = nullptr,
                                                     .event = event,
                                                     .indentationLevel = indentationLevel,
                                                     .isChecked = checked,
                                                     .decoration = decoration});
}

KesMenuItemPtr KesMenuItem::itemWithTitle(const QString &title, const std::optional<QString> &explanation, const ns::ImagePtr &image,
                                          const std::optional<KesMenuCommandEvent> &event)
{
    return std::make_shared<const KesMenuItem>(Parts{.title = title, .explanation = explanation, .image = image, .event = event});
}

KesMenuItemPtr KesMenuItem::replacingTitle(const QString &title) const
{
    // An unset title differs from any string, even an empty one, so giving a separator a title
    // yields a new entry that no longer counts as a separator.
    if (m_parts.title == title) return std::static_pointer_cast<const KesMenuItem>(self());
    Parts parts = m_parts;
    parts.title = title;
    // The class has to be chosen by hand, because constructing a plain item from a submenu's parts
    // would lose its kind.
    if (dynamic_cast<const KesMenuItemSubmenu *>(this))
        return std::make_shared<const KesMenuItemSubmenu>(std::move(parts), std::vector<KesMenuItemPtr>{}, std::nullopt, std::nullopt);
    return std::make_shared<const KesMenuItem>(std::move(parts));
}

bool KesMenuItem::decorationIsDifferentWhenHovered(long decoration)
{
    // Of the known values only 1 answers yes; 0 and 2 to 5 answer no, while 6 lies past the last
    // known value, 5, and answers yes.
    return decoration == KesMenuItemDecoration_FancyEmphasis || decoration > KesMenuItemDecoration_ImageSpace;
}

// Default parts leave title and event unset, which is exactly what isSeparator() tests.
KesMenuItemPtr KesMenuItem::itemSeparator() { return std::make_shared<const KesMenuItem>(Parts{}); }

QString KesMenuItem::description() const
{
    if (isSeparator()) return KesDescription::descriptionOfObject(this, {ns::String::string(QStringLiteral("separator"))});
    // The placeholder appears for an entry that has a command but no title, since one lacking both
    // has already returned as a separator.
    std::vector<KesObjectPtr> components{ns::String::string(m_parts.title.value_or(QStringLiteral("<title?>")))};
    if (m_parts.event) components.push_back(ns::Number::numberWithInteger(m_parts.event->command));
    if (m_parts.isChecked) components.push_back(ns::String::string(QStringLiteral("checked")));
    return KesDescription::descriptionOfObject(this, components);
}

KesMenuItemSubmenuPtr KesMenuItemSubmenu::itemWithSubitems(std::vector<KesMenuItemPtr> subitems, const QString &title,
                                                           const std::optional<QString> &explanation, const std::optional<KesMenuCommandEvent> &event,
                                                           long indentationLevel, KesMenuItemDecoration decoration,
                                                           const std::optional<KesMenuCommandEvent> &openEvent,
                                                           const std::optional<KesMenuCommandEvent> &closeEvent)
{
    // The tick is fixed to off and the image to none; a submenu needing either must be constructed
    // from its parts directly.
    return std::make_shared<const KesMenuItemSubmenu>(
        Parts{.title = title, .explanation = explanation, .image = nullptr, .event = event, .indentationLevel = indentationLevel, .isChecked = false, .decoration = decoration},
        std::move(subitems), openEvent, closeEvent);
}
