#pragma once
// The header of the selected scene's parameters (section "parameters"),
// for one scene outside the transition editor: its section button opens
// and closes the parameters-and-arguments section and shows its arrow only
// when the scene has parameters; its add button offers the scene's layers'
// free attributes as a floating menu ("Add Parameter to " and the scene's
// name as its tool tip).

#include "inspector/KesInspectorBox.h"

#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesSectionButton.h"

#include <QtCore/QPointer>

class KesInspectorBox_ParametersHeader : public KesInspectorBox {
public:
    KesInspectorBox_ParametersHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ParametersHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isCompatibleWithMultiselection() const override { return false; }
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    void setContext(const KesContextPtr &context) override;
    std::uint64_t disclosedSectionType() const { return 0x10000; }
    void setLabel(const QString &label);
    void sectionButtonClicked();
    void addButtonClicked();

    KesSectionButton *sectionButton() const { return m_sectionButton; }
    KesAddButton *addButton() const { return m_addButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSectionButton> m_sectionButton;
    QPointer<KesAddButton> m_addButton;
};
