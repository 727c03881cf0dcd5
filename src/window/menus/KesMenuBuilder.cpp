/*
 * Builds a tree of menus from a list of item values and gives each entry the look of its
 * decoration. menuFromKesMenuItems makes the outer menu, and kesMenuBuilderFill walks the list,
 * calling itself for submenus. For an entry it chooses between a plain action and a row that
 * paints itself, sets target, image, item and check state, then has setMenuItem apply the
 * decoration. A row may call setMenuItem again as the pointer enters or leaves it. Menus, actions
 * and rows hang off the outer menu through Qt ownership, so destroying it frees the tree.
 */
#include "window/menus/KesMenuBuilder.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/buttons/KesButtonFonts.h"
#include "platform/graphics/NSImage.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesMenuPopUp.h"
#include "window/menus/KesMenu.h"
#include "window/menus/KesMenuItemView.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidgetAction>

#include <cmath>

namespace {

QFont kesMenuBuilderFont(const QString &name)
{
    return KesQtFontForFont(ct::Font::create(name, 12));
}

// The row drawn in place of the entry, when it is one.
KesMenuItemView *kesMenuBuilderRowOf(QAction &entry)
{
    // The row class declares no Q_OBJECT, so Qt's cast cannot pick it out and dynamic_cast does. A
    // plain action, or a widget action holding some other widget, gives nullptr.
    auto *widgetAction = qobject_cast<QWidgetAction *>(&entry);
    return widgetAction ? dynamic_cast<KesMenuItemView *>(widgetAction->defaultWidget()) : nullptr;
}

// A row takes the whole title, while a plain entry takes just the text and the font. A submenu's
// head with the header decoration therefore turns demi-bold but gets neither the colour nor a
// pattern.
void kesMenuBuilderApplyTitle(QAction &entry, KesMenuTitle title)
{
    entry.setText(title.text);
    if (KesMenuItemView *row = kesMenuBuilderRowOf(entry)) {
        row->setTitle(std::move(title));
        return;
    }
    // A plain entry keeps the menu's font unless the decoration has its own.
    if (title.font != KesMenuBuilder::menuFont()) entry.setFont(title.font);
}

void kesMenuBuilderApplyImage(QAction &entry, const ns::ImagePtr &image)
{
    if (KesMenuItemView *row = kesMenuBuilderRowOf(entry)) row->setImage(image);
    else KesMenuItemSetImage(entry, image);
}

// The markers' image forms come out upright here (the bell's knob on top), so
// an entry shows the picture as drawn; mirrored it would hang upside down.
ns::ImagePtr kesMenuBuilderMarker(const KesArtImagePtr &marker) { return KesArtImage::nsImage(marker); }

ns::ImagePtr kesMenuBuilderImageSpace()
{
    // The drawing handler reports success without painting, so the image is transparent and merely
    // takes up room. In a row at level 0 it pushes the title to x = 19 + 20 + 4 = 43.
    return ns::Image::imageWithSize({20, 20}, false, [](cg::Context &, const cg::Rect &) { return true; });
}

// The image a decoration shows in place of the item's own, for telling
// whether the entry needs a row.
ns::ImagePtr kesMenuBuilderShownImage(const KesMenuItem &item)
{
    // These cases have to agree with the images setMenuItem applies. If they drift apart, the
    // choice of a row is made for a picture the entry does not show.
    switch (item.decoration()) {
    case KesMenuItemDecoration_Notification: return kesMenuBuilderMarker(KesArtSheetEditor::imageOfNotification());
    case KesMenuItemDecoration_Command: return kesMenuBuilderMarker(KesArtSheetEditor::imageOfCommand());
    case KesMenuItemDecoration_ImageSpace: return kesMenuBuilderImageSpace();
    default: return item.image();
    }
}

// Qt's own entries cannot draw styled titles or indentation, nor an image
// larger than the style's menu icon; a submenu's head stays Qt's so the
// submenu opens.
bool kesMenuBuilderNeedsRow(const KesMenuItem &item, long indentation, bool isSubmenu)
{
    if (isSubmenu) return false;
    if (item.decoration() == KesMenuItemDecoration_FancyEmphasis || item.decoration() == KesMenuItemDecoration_Header) return true;
    // Without a state column the indentation passed in is already one higher, so an item at level
    // 0 arrives as 1 and becomes a row.
    if (indentation > 0) return true;
    const ns::ImagePtr image = kesMenuBuilderShownImage(item);
    if (!image) return false;
    // With a style metric of 16, a 16 × 16 image stays on a plain entry, while the 20 × 20 image
    // space needs a row.
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    return image->size().width > icon || image->size().height > icon;
}

// Appends the items to the menu in list order. Null items are skipped, and separators are added
// bare, with no represented object, target or decoration. The delegate, target, action and state
// column setting go down unchanged to each nested menu.
void kesMenuBuilderFill(KesMenu &menu, const std::vector<KesMenuItemPtr> &items, const std::shared_ptr<KesMenuDelegate> &delegate,
                        const std::shared_ptr<KesMenuActionTarget> &target, const QString &action, bool showsStateColumn)
{
    for (const KesMenuItemPtr &item : items) {
        if (!item) continue;
        if (item->isSeparator()) {
            menu.addSeparator();
            continue;
        }
        const auto submenuItem = std::dynamic_pointer_cast<const class KesMenuItemSubmenu>(item);
        const long indentation = item->indentationLevel() + (showsStateColumn ? 0 : 1);
        const QString title = item->title().value_or(QString());
        QAction *entry = nullptr;
        // The kind of entry is settled here, before anything is set on it, because
        // kesMenuBuilderApplyTitle and kesMenuBuilderApplyImage look for the row to decide where
        // their values go.
        if (kesMenuBuilderNeedsRow(*item, indentation, bool(submenuItem))) {
            auto *rowAction = new QWidgetAction(&menu);
            // The row is made without a parent; setDefaultWidget hands it to the action, which
            // then owns it.
            auto *row = new KesMenuItemView(rowAction);
            row->setIndentationLevel(indentation);
            rowAction->setDefaultWidget(row);
            entry = rowAction;
            entry->setText(title);
        } else {
            entry = new QAction(title, &menu);
        }
        // An entry without a command has no action, so it shows disabled;
        // a submenu's head stays enabled so that its submenu opens.
        if (item->event()) KesMenuItemSetTarget(*entry, target, action);
        else KesMenuItemSetTarget(*entry, target, QString());
        entry->setEnabled(item->event() || submenuItem);
        // The item's own image goes on first so that setMenuItem below can replace it with a
        // marker or the image space. In the other order the item's image would cover the marker.
        kesMenuBuilderApplyImage(*entry, item->image());
        KesMenuItemSetRepresentedObject(*entry, item);
        // Qt draws an empty check box for every entry in the off state;
        // without a state column only a ticked entry keeps one.
        if (showsStateColumn || item->isChecked()) KesMenuItemSetState(*entry, item->isChecked() ? 1 : 0);
        if (item->explanation()) entry->setToolTip(*item->explanation());
        KesMenuBuilder::setMenuItem(*entry, title, item->decoration(), false);
        if (submenuItem) {
            // The submenu is a child of the menu being filled, so it is freed with that menu. It
            // gets the same delegate, which thus hears nested menus open and close as well as the
            // outer one.
            auto *submenu = new KesMenu(title, &menu);
            submenu->setShowsStateColumn(showsStateColumn);
            submenu->setFont(KesMenuBuilder::menuFont());
            submenu->setDelegate(delegate);
            kesMenuBuilderFill(*submenu, submenuItem->subitems(), delegate, target, action, showsStateColumn);
            // The open and close commands belong to submenu items, so they are set here for nested
            // menus; the outer menu gets none from this builder.
            submenu->setMenuOpenEvent(submenuItem->openEvent());
            submenu->setMenuCloseEvent(submenuItem->closeEvent());
            KesMenuItemSetSubmenu(*entry, submenu);
        }
        // QMenu asks a widget action for its widget when the action is added, and makes the menu
        // the widget's parent. The row must be in place by then, and its isHighlighted relies on
        // that parent.
        menu.addAction(entry);
    }
}

} // namespace

QFont KesMenuBuilder::menuFont()
{
    // Made on the first call and then kept, so the comparison in kesMenuBuilderApplyTitle is with
    // one unchanging font.
    static const QFont font = kesMenuBuilderFont(QStringLiteral("AvenirNext-Medium"));
    return font;
}

std::unique_ptr<KesMenu> KesMenuBuilder::menuFromKesMenuItems(const std::vector<KesMenuItemPtr> &items, const std::shared_ptr<KesMenuDelegate> &delegate,
                                                              const std::shared_ptr<KesMenuActionTarget> &target, const QString &action,
                                                              bool showsStateColumn)
{
    auto menu = std::make_unique<KesMenu>(QString());
    menu->setShowsStateColumn(showsStateColumn);
    menu->setFont(menuFont());
    // The menu holds the delegate weakly, so the caller has to keep it alive for as long as it
    // should hear from the menu.
    menu->setDelegate(delegate);
    kesMenuBuilderFill(*menu, items, delegate, target, action, showsStateColumn);
    KesMenuPrepareItems(*menu);
    return menu;
}

KesMenuItemPtr KesMenuBuilder::menuItemOfEntry(const QAction &entry)
{
    return std::dynamic_pointer_cast<const KesMenuItem>(KesMenuItemRepresentedObject(entry));
}

// Runs once while the menu is built, with hovered false, and again from a row whose hover state
// changes. That row passes its own title text, which is copied into a new KesMenuTitle before the
// row's title is replaced.
void KesMenuBuilder::setMenuItem(QAction &entry, const QString &title, long decoration, bool hovered)
{
    switch (decoration) {
    case KesMenuItemDecoration_Plain: kesMenuBuilderApplyTitle(entry, attributedTitleWithTitle(title, std::nullopt, hovered)); break;
    case KesMenuItemDecoration_FancyEmphasis: kesMenuBuilderApplyTitle(entry, attributedTitleForFancyEmphasisWithTitle(title, hovered)); break;
    case KesMenuItemDecoration_Notification:
        kesMenuBuilderApplyTitle(entry, attributedTitleForNotificationWithTitle(title, hovered));
        kesMenuBuilderApplyImage(entry, kesMenuBuilderMarker(KesArtSheetEditor::imageOfNotification()));
        break;
    case KesMenuItemDecoration_Command:
        kesMenuBuilderApplyTitle(entry, attributedTitleForCommandWithTitle(title, hovered));
        kesMenuBuilderApplyImage(entry, kesMenuBuilderMarker(KesArtSheetEditor::imageOfCommand()));
        break;
    case KesMenuItemDecoration_Header: kesMenuBuilderApplyTitle(entry, attributedTitleForHeaderWithTitle(title, hovered)); break;
    case KesMenuItemDecoration_ImageSpace:
        kesMenuBuilderApplyTitle(entry, attributedTitleWithTitle(title, std::nullopt, hovered));
        kesMenuBuilderApplyImage(entry, kesMenuBuilderImageSpace());
        break;
    // Leaving here skips the line after the switch as well, so a row never records a decoration
    // this switch does not know.
    default: return;
    }
    if (KesMenuItemView *row = kesMenuBuilderRowOf(entry)) row->setDecoration(decoration);
}

KesMenuTitle KesMenuBuilder::attributedTitleWithTitle(const QString &title, std::optional<QColor>, bool)
{
    // The colour is not applied: the notification and command titles carry
    // none of their own, their markers tell them apart.
    return KesMenuTitle{title, menuFont(), std::nullopt, QImage()};
}

KesMenuTitle KesMenuBuilder::attributedTitleForNotificationWithTitle(const QString &title, bool hovered)
{
    return attributedTitleWithTitle(title, std::nullopt, hovered);
}

KesMenuTitle KesMenuBuilder::attributedTitleForCommandWithTitle(const QString &title, bool hovered)
{
    return attributedTitleWithTitle(title, std::nullopt, hovered);
}

KesMenuTitle KesMenuBuilder::attributedTitleForHeaderWithTitle(const QString &title, bool)
{
    // The colour is fixed, so a row draws the header black even when it is disabled or
    // highlighted, rather than following the palette.
    return KesMenuTitle{title, kesMenuBuilderFont(QStringLiteral("AvenirNext-DemiBold")), QColor(Qt::black), QImage()};
}

KesMenuTitle KesMenuBuilder::attributedTitleForFancyEmphasisWithTitle(const QString &title, bool hovered)
{
    // The letters are later filled from this picture. Normally the colour at x = 50 is the even
    // mix of both ends, about (0.23, 0.41, 0.85); hovered, the picture is plain white to stand out
    // on the highlight.
    QImage pattern(100, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&pattern);
    if (hovered) {
        painter.fillRect(pattern.rect(), Qt::white);
    } else {
        // Left to right across the whole picture.
        QLinearGradient gradient(0, 0, 100, 0);
        gradient.setColorAt(0, QColor::fromRgbF(0.459f, 0.055f, 0.882f, 1.0f));
        gradient.setColorAt(1, QColor::fromRgbF(0.0f, 0.76f, 0.823f, 1.0f));
        painter.fillRect(pattern.rect(), gradient);
    }
    // The painter is ended before the image is passed on, so that the copy in the title is not
    // shared with a painter still active on it.
    painter.end();
    return KesMenuTitle{title, kesMenuBuilderFont(QStringLiteral("AvenirNext-DemiBold")), std::nullopt, pattern};
}

void KesMenuBuilder::popUpMenuAtRectangle(QMenu &menu, const QRect &rectangle, QWidget &view, bool prefersShowingDown)
{
    KesPopUpMenuAtRectangle(menu, rectangle, view, prefersShowingDown);
}
