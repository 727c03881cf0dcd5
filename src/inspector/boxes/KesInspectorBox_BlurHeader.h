#pragma once
// The title row of the blur section: a check box that shows whether the
// selected layers have a blur (mixed when some have) and gives them one or
// removes it (command 180, Toggle Blur, with 1 when the check box lands on,
// else 0). Disabled in the transition editor. It opens and closes nothing:
// the blur section shows whenever its boxes accept the selection.

#include "inspector/KesInspectorBox.h"

#include "controls/buttons/KesCheckBox.h"

#include <QtCore/QPointer>


class KesInspectorBox_BlurHeader : public KesInspectorBox {
public:
    KesInspectorBox_BlurHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_BlurHeader)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void checkBoxClicked();

    KesCheckBox *checkBox() const { return m_checkBox; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesCheckBox> m_checkBox;
};
