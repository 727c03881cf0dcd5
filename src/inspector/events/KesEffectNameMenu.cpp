/*
 * Assembles the name field and the icon an effect editor puts in its card, and pops up a list of
 * names over such a field. The widgets belong to the parent they are given, by Qt's rule, while
 * the targets and delegates stay with the caller. popUp remembers nothing between calls: the
 * caller stores the menu it returns and hands it back at the next opening, when it is disposed of.
 */
#include "inspector/events/KesEffectNameMenu.h"

#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>

namespace {

// If no font of that name can be made, the system font in the same size, 12, stands in.
ct::FontRef fontNamed(const char *name)
{
    ct::FontRef font = ct::Font::create(QString::fromLatin1(name), 12);
    return font ? font : ct::Font::createSystemFont(12);
}

} // namespace

KesNameTextField *KesEffectNameMenu::makeNameField(QWidget *parent, const cg::Rect &frame, const QString &initialText,
                                                   const std::shared_ptr<KesControlTextEditingDelegate> &delegate)
{
    auto *field = new KesNameTextField(parent);
    field->setCell(std::make_unique<KesNameTextFieldCell>());
    field->setFrame(frame);
    field->awakeFromNib();
    field->setStringValue(initialText);
    field->setFont(fontNamed("AvenirNext-DemiBold"));
    field->setTextColor(KesInspectorArtSheet::accentColor()->rgba());
    field->setEditable(true);
    field->setDelegate(delegate);
    return field;
}

KesClickableImageView *KesEffectNameMenu::makeIcon(QWidget *parent, const cg::Rect &frame, const KesArtImagePtr &image,
                                                   const std::shared_ptr<KesActionTarget> &target, const QString &action,
                                                   const std::shared_ptr<KesClickableImageViewDelegate> &delegate)
{
    auto *icon = new KesClickableImageView(parent);
    icon->setFrame(frame);
    icon->setImage(KesArtImage::nsImage(image));
    icon->setTarget(target);
    icon->setAction(action);
    icon->setDelegate(delegate);
    return icon;
}

QMenu *KesEffectNameMenu::popUp(KesNameTextField &field, const QString &title, const QStringList &names, const QString &current,
                                const QString &action, const std::shared_ptr<KesMenuActionTarget> &target, QMenu *previous)
{
    // The old menu lives until control returns to the event loop, as it may still be handling the
    // click that closed it.
    if (previous) previous->deleteLater();
    // As a child of the field, the menu goes with the field at the latest.
    auto *menu = new QMenu(title, &field);
    menu->setFont(KesQtFontForFont(fontNamed("AvenirNext-Medium")));
    // Stays null when no name equals the current one, as for an effect without a name. With names
    // A, B, B and current B it ends at the third item.
    QAction *positioned = nullptr;
    for (const QString &name : names) {
        QAction *item = KesMenuAddItem(*menu, name, action, target);
        // A choice is read back from this object, not from the item's text.
        KesMenuItemSetRepresentedObject(*item, ns::str(name));
        if (name == current) positioned = item; // the last of equal names
    }
    KesMenuAdditions::selectOnlyItem(*menu, nullptr);
    KesPopUpMenuPositioningItem(*menu, positioned, positioningLocation(), field);
    return menu;
}
