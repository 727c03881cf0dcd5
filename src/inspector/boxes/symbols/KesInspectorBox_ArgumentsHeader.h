#pragma once
// The header of the selected instances' arguments (section "arguments"):
// its section button opens and closes the parameters-and-arguments section
// and shows its arrow only for one selected instance with arguments; its
// reset button shows while some instance overrides an argument and puts
// every argument back to the symbol scene's values.

#include "inspector/KesInspectorBox.h"

#include "controls/buttons/KesSectionButton.h"
#include "inspector/boxes/symbols/KesResetArgumentsButton.h"

#include <QtCore/QPointer>

class KesInspectorBox_ArgumentsHeader : public KesInspectorBox {
public:
    KesInspectorBox_ArgumentsHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ArgumentsHeader)

    bool isCompatibleWithObject(const KesObjectPtr &, const KesContext *) const override { return true; }
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    void setContext(const KesContextPtr &context) override;
    std::uint64_t disclosedSectionType() const { return 0x10000; }
    void setLabel(const QString &label);
    std::vector<KesAttributePtr> arguments() const;
    void sectionButtonClicked();
    void resetButtonClicked();

    KesSectionButton *sectionButton() const { return m_sectionButton; }
    KesResetArgumentsButton *resetArgumentsButton() const { return m_resetArgumentsButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesSectionButton> m_sectionButton;
    QPointer<KesResetArgumentsButton> m_resetArgumentsButton;
};
