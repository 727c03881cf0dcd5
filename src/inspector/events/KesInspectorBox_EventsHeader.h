#pragma once
// The header of an events section ("layerEvents" or "sceneEvents"): its
// section button shows whether the section is open and opens or closes it,
// and its add button offers the causes the inspected layer (or the scene's
// background) can have, as a floating menu; it is the section button's
// proxy view. The controller makes the two headers once and sets their
// labels, disclosure arrows and proxies at every update.

#include "inspector/KesInspectorBox.h"
#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesSectionButton.h"

#include <QtCore/QPointer>

class KesInspectorBox_EventsHeader : public KesInspectorBox {
public:
    KesInspectorBox_EventsHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventsHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isCompatibleWithMultiselection() const override { return false; }
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    void setContext(const KesContextPtr &context) override;

    std::uint64_t disclosedSectionType() const;
    void setLabel(const QString &label);
    void sectionButtonClicked();
    void addButtonClicked();
    // Sends the floating menu of the causes the layer can have, one per item
    // adding an event, from the box's controller.
    static void sendAddEventMenu(KesInspectorBox &box, const KesLayerNavigatorPtr &layer);

    KesSectionButton *sectionButton() const { return m_sectionButton; }
    KesAddButton *addButton() const { return m_addButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSectionButton> m_sectionButton;
    QPointer<KesAddButton> m_addButton;
};
