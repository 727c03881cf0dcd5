/*
 * Keeps a font family and one of its faces in step with a menu of that family's faces, and sends
 * the action when a choice is made. storeFamily replaces the family and rebuilds the menu quietly;
 * setFamily and setSelectedFace both build on it, and setFamily and menuItemWasSelected then call
 * notifyTarget. Equal values are stopped early by kesSameFontObject, so showing an equal face
 * again leaves the menu alone.
 */
#include "controls/buttons/KesFontFacePopUpButton.h"

#include "controls/buttons/NSMenuItem+KesFont.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

namespace {

// Two nulls are the same, and a null differs from any object.
bool kesSameFontObject(const KesObjectPtr &a, const KesObjectPtr &b)
{
    if (a == b) return true;
    return a && b && a->isEqual(b.get());
}

} // namespace

KesFontFacePopUpButton::KesFontFacePopUpButton(QWidget *parent)
    : KesAttributePopUpButton(parent), m_itemTarget(std::make_shared<KesFontMenuItemTarget>([this](const QString &, QAction &item) {
          menuItemWasSelected(&item);
      }))
{
}

KesFontFacePopUpButton::~KesFontFacePopUpButton() = default;

std::array<std::vector<KesFontFacePtr>, 3> KesFontFacePopUpButton::faceGroupsOfFamily(const KesFontFamily &family)
{
    std::array<std::vector<KesFontFacePtr>, 3> groups;
    for (const KesFontFacePtr &face : family.faces()) {
        // The script test comes first, so an italic face without Latin letters in a Latin family
        // lands in the third group, not the second. In a family that is not Latin the third group
        // stays empty.
        if (family.isLatin() && !face->isLatin()) groups[2].push_back(face);
        else if (face->isItalic()) groups[1].push_back(face);
        else groups[0].push_back(face);
    }
    return groups;
}

void KesFontFacePopUpButton::updateMenuForFamily()
{
    auto *menu = new QMenu(this);
    KesFontMenuItems::prepareMenu(*menu);
    if (m_family) {
        for (const std::vector<KesFontFacePtr> &group : faceGroupsOfFamily(*m_family)) {
            if (group.empty()) continue;
            // Groups of 0, 2 and 1 faces give two items, a separator and one item, with no
            // separator at the top.
            if (!menu->actions().isEmpty()) menu->addSeparator();
            for (QAction *item : KesFontMenuItems::menuItemsForFontFaces(group, m_itemTarget, QStringLiteral("menuItemWasSelected:"))) {
                item->setParent(menu);
                menu->addAction(item);
            }
        }
    }
    QMenu *previous = this->menu();
    setMenu(menu);
    if (previous && previous != menu) previous->deleteLater();
    if (!m_family) return;
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        if (kesSameFontObject(KesMenuItemRepresentedObject(*item), m_family->primaryFace())) {
            selectItem(item);
            break;
        }
}

void KesFontFacePopUpButton::storeFamily(const KesFontFamilyPtr &family)
{
    m_family = family;
    updateMenuForFamily();
}

void KesFontFacePopUpButton::setFamily(const KesFontFamilyPtr &family)
{
    if (kesSameFontObject(family, m_family)) return;
    storeFamily(family);
    // The family is stored first, so setSelectedFace has no switch to make for a face of that
    // family and the menu is built once.
    if (m_family) setSelectedFace(m_selectedFace ? m_selectedFace->convertingToFamily(m_family) : m_family->primaryFace());
    notifyTarget();
}

void KesFontFacePopUpButton::setSelectedFace(const KesFontFacePtr &face)
{
    if (kesSameFontObject(face, m_selectedFace)) return;
    m_selectedFace = face;
    // Showing a face of another family switches the family quietly: only the
    // owner's own choices send the action.
    if (face) {
        const KesFontFamilyPtr family = face->family();
        if (!kesSameFontObject(family, m_family)) storeFamily(family);
    }
    selectItemShowingFace();
}

void KesFontFacePopUpButton::selectItemShowingFace()
{
    // Cleared first, so that a face without an item leaves nothing selected instead of the
    // previous item.
    selectItem(nullptr);
    if (!m_selectedFace || !menu()) return;
    const QList<QAction *> items = menu()->actions();
    for (QAction *item : items)
        if (kesSameFontObject(KesMenuItemRepresentedObject(*item), m_selectedFace)) {
            selectItem(item);
            return;
        }
}

void KesFontFacePopUpButton::menuItemWasSelected(QAction *item)
{
    const KesObjectPtr object = KesMenuItemRepresentedObject(*item);
    // An object that is not a face casts to null and clears the selection. Choosing the face
    // already shown changes nothing but still sends the action.
    setSelectedFace(std::dynamic_pointer_cast<const KesFontFace>(object));
    notifyTarget();
}

void KesFontFacePopUpButton::notifyTarget() { sendActionTo(action(), target()); }
