#pragma once
// The base of the inspector's disclosure headers: a title row whose section
// button (on for open) follows the header's bit in the document's open
// sections at every context, and whose click sends DiscloseSection (the
// button now on) or CloseSection with that bit. Whom a header shows for
// and its bit come from the header table of the inspector's core. A header
// never tests its own bit: it stays while its section is closed.

#include "inspector/KesInspectorBox.h"
#include "inspector/core/KesInspectorSectionHeaders.h"

#include <QtCore/QPointer>

class KesSectionButton;

class KesInspectorDisclosureHeader : public KesInspectorBox {
public:
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void sectionButtonClicked(KesSectionButton *sender);

    KesSectionButton *sectionButton() const;
    KesDisclosedSection bit() const;

protected:
    KesInspectorDisclosureHeader();
    // The section's title in the header.
    virtual QString title() const = 0;
    KesInspectorBoxView *buildView() override;
    const KesInspectorSectionHeaderEntry &entry() const;

private:
    QPointer<KesSectionButton> m_sectionButton;
};
