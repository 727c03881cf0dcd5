#pragma once
// The arc of the selected ovals (section "oval"): start and end angle
// ("startAngle", "endAngle") and the check box that closes the arc. The check
// box shows whether the ovals are closed (mixed when they differ) and is
// enabled while an oval is selected; a click sends "isClosed" YES unless the
// check box lands on off.

#include "inspector/KesInspectorFieldsBox.h"

#include "controls/buttons/KesAttributeCheckBox.h"

#include <QtCore/QPointer>


class KesInspectorBox_Oval : public KesInspectorFieldsBox {
public:
    KesInspectorBox_Oval();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Oval)

    void setContext(const KesContextPtr &context) override;
    void closeCheckboxChanged();
    KesAttributeCheckBox *closeCheckbox() const { return m_closeCheckbox; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributeCheckBox> m_closeCheckbox;
};
