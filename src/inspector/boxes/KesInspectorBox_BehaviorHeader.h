#pragma once
// The title row of the selected layers' prototype behaviour: a pop-up of
// the five behaviours (tags 0 to 4) without disclosure. It reads the
// binder's "behavior" and its "__MULTI" twin at every context, titles
// itself by the behaviour ("Multiple Behavior" when the layers differ), and
// writes a chosen behaviour through the binder. Shown outside the
// transition editor for layers that are not path-edited.

#include "inspector/KesInspectorBox.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>

class KesPopUpButton;

class KesInspectorBox_BehaviorHeader : public KesInspectorBox, public KesMenuActionTarget {
public:
    KesInspectorBox_BehaviorHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_BehaviorHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;

    long behavior() const { return m_behavior; }
    void setBehavior(long behavior);
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);
    void updatePopUpForBehavior(long behavior);
    // The chosen item's tag is written as the layers' behaviour.
    void menuItemSelected(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesPopUpButton *sectionPopUpButton() const;

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesPopUpButton> m_popUp;
    long m_behavior = 0;
    bool m_isMultiple = false;
};
