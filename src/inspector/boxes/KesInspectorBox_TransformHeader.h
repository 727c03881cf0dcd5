#pragma once
// The header of the inspector's "Transform" section: a disclosure header
// that also shows a summary field (the layers' rotation) while its section
// is closed. Opening the section fades the field out over 0.5 s and then
// takes it away; closing brings it back and fades it in.

#include "inspector/boxes/KesInspectorDisclosureHeader.h"

class KesAttributeTextField;

class KesInspectorBox_TransformHeader : public KesInspectorDisclosureHeader {
public:
    KesInspectorBox_TransformHeader() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_TransformHeader)

    void setContext(const KesContextPtr &context) override;
    KesAttributeTextField *attributeButton() const;

protected:
    QString title() const override;
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributeTextField> m_attributeButton;
    bool m_sectionOpen = false;
};
