#pragma once
// The title row of the scroll section: a pop-up of the six scrolling kinds
// (0 X, 1 Y, 2 both by dimension; 3 X, 4 Y, 5 both paged) of the selected
// scroll layers. Kinds that differ read "Multiple Scrolling Direction" with
// no item on. A chosen kind leaves as command 125 (Toggle Scrolling).

#include "inspector/KesInspectorBox.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesPopUpButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_ScrollHeader : public KesInspectorBox, public KesMenuActionTarget {
public:
    KesInspectorBox_ScrollHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ScrollHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateControls();
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);
    void menuItemSelected(long tag);
    void performMenuAction(const QString &action, QAction &item) override;
    static QString titleForScrollingKind(long kind);

    KesPopUpButton *sectionPopUpButton() const { return m_popUp; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesPopUpButton> m_popUp;
    bool m_isMultiple = false;
};
