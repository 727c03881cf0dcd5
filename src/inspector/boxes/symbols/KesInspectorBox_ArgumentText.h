#pragma once
// A text argument of the selected instances: the parameter's name as the
// label and the text in a rounded area; differing texts show the first in
// the mixed colour and font. The text leaves, for every instance at once,
// when the text view gives up the keyboard (Return does too).

#include "inspector/boxes/symbols/KesInspectorBox_Argument.h"

#include "controls/containers/KesScrollView.h"
#include "controls/text/KesInspectorTextView.h"
#include "inspector/KesInspectorAttributeLabel.h"

#include <QtCore/QPointer>

class KesInspectorBox_ArgumentText : public KesInspectorBox_Argument, public KesInspectorTextViewChangeDelegate {
public:
    KesInspectorBox_ArgumentText() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ArgumentText)

    void setContext(const KesContextPtr &context) override;
    void didChangeValueOfInspectorTextView(KesInspectorTextView *textView) override;
    // Whether the shown text is mixed.
    bool isMixed() const { return m_isMixed; }

    KesScrollView *textArea() const { return m_textArea; }
    KesInspectorTextView *textView() const { return m_textView; }
    KesInspectorAttributeLabel *labelView() const { return m_labelView; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesScrollView> m_textArea;
    QPointer<KesInspectorTextView> m_textView;
    QPointer<KesInspectorAttributeLabel> m_labelView;
    bool m_isMixed = false;
};
