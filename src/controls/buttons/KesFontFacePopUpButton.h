#pragma once
// The text inspector's font face pop-up: the faces of one family in three
// groups, upright, italic and other scripts (faces without Latin letters in
// a Latin family), with a separator between groups. Each face is drawn in
// itself. The owner reads `selectedFace` when the action arrives.
//
// Showing a face never sends the action, even when it belongs to another
// family (the owner shows the selection's face on every refresh, inside its
// own notifications); choosing a face or setting a family does. A face or
// family equal to the shown one counts as the same, since a face that is not
// installed comes back as a new object from every lookup.

#include "controls/buttons/KesAttributePopUpButton.h"
#include "platform/ui/KesMenuItems.h"
#include "values/KesFontFace.h"

#include <array>
#include <vector>

class KesFontFacePopUpButton : public KesAttributePopUpButton {
public:
    explicit KesFontFacePopUpButton(QWidget *parent = nullptr);
    ~KesFontFacePopUpButton() override;

    const KesFontFamilyPtr &family() const { return m_family; }
    // A new family rebuilds the menu, shows the current face converted to
    // it (the same traits) and sends the action.
    void setFamily(const KesFontFamilyPtr &family);
    const KesFontFacePtr &selectedFace() const { return m_selectedFace; }
    // Shows the face, switching to its family without sending the action.
    void setSelectedFace(const KesFontFacePtr &face);

    // The family's faces in their order: upright, italic, other scripts.
    static std::array<std::vector<KesFontFacePtr>, 3> faceGroupsOfFamily(const KesFontFamily &family);
    void updateMenuForFamily();
    // The action of every face item.
    void menuItemWasSelected(QAction *item);
    void notifyTarget();

private:
    void storeFamily(const KesFontFamilyPtr &family);
    void selectItemShowingFace();

    KesFontFamilyPtr m_family;
    KesFontFacePtr m_selectedFace;
    // The face items' target: hands their action to the button.
    std::shared_ptr<KesMenuActionTarget> m_itemTarget;
};
