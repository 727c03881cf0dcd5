#pragma once
// A number argument of the selected instances: one field labelled with the
// parameter's name, stepping by the linked attribute's kind (0.01 for
// scales, ratios and normalised values, 1 for the others) inside its range,
// the first value shown in the mixed colour and font when they differ.
// Dragging the label sends continuous edits and one final one.

#include "inspector/boxes/symbols/KesInspectorBox_Argument.h"

#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>

class KesInspectorBox_ArgumentNumber : public KesInspectorBox_Argument {
public:
    KesInspectorBox_ArgumentNumber();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ArgumentNumber)

    void setContext(const KesContextPtr &context) override;
    void didChangeValueOfAttributeTextField();
    KesAttributeTextField *textField() const { return m_textField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributeTextField> m_textField;
};
