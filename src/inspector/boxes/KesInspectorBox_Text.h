#pragma once
// The text of the selected text layers while the text section is open
// (section "text"): the text itself, the font family and face pop-ups, the
// size, character and line spacing fields, wrapping, truncation, and the
// horizontal and vertical alignment. The fields are bound to the binder;
// the other controls send their attribute as one edit. The pop-ups show
// the first text's font and are marked when the selection mixes families
// or faces; the family pop-up lists the document's own families first. A
// new family converts the face into it, and the new face leaves as one
// "fontName" edit.

#include "inspector/KesInspectorBox.h"

#include "controls/buttons/KesFontFacePopUpButton.h"
#include "controls/buttons/KesFontFamilyPopUpButton.h"
#include "controls/text/KesInspectorTextViewRoles.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>

class KesAttributeCheckBox;
class KesAttributePopUpButton;
#include "controls/text/KesInspectorTextView.h"
#include "controls/containers/KesScrollView.h"
#include "controls/buttons/KesSegmentedControl.h"

class KesInspectorBox_Text : public KesInspectorBox,
                             public KesFontFamilyPopUpButtonFontFamilyProvider,
                             public KesInspectorTextViewChangeDelegate,
                             public KesMenuActionTarget {
public:
    KesInspectorBox_Text();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Text)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateControls();

    void didSelectFontFamily();
    void didSelectFontFace();
    std::vector<KesFontFamilyPtr> fontFamiliesForButton(KesFontFamilyPopUpButton &button) override;
    void didChangeValueOfInspectorTextView(KesInspectorTextView *textView) override;
    void performMenuAction(const QString &action, QAction &item) override;
    void horizontalAlignChanged();
    void verticalAlignChanged();
    void wrapChanged();

    static constexpr double textAreaCornerRadius = 4;

    KesScrollView *textArea() const { return m_textArea; }
    KesInspectorTextView *textView() const { return m_textView; }
    KesFontFamilyPopUpButton *fontFamilyPopUp() const { return m_fontFamilyPopUp; }
    KesFontFacePopUpButton *fontFacePopUp() const { return m_fontFacePopUp; }
    KesSegmentedControl *horizontalAlignControl() const { return m_horizontalAlignControl; }
    KesSegmentedControl *verticalAlignControl() const { return m_verticalAlignControl; }
    KesAttributeCheckBox *wrapCheckBox() const { return m_wrapCheckBox; }
    KesAttributePopUpButton *truncationPopUp() const { return m_truncationPopUp; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    void sendAttribute(const QString &name, const KesObjectPtr &value);
    void showBoundChoices();

    QPointer<KesScrollView> m_textArea;
    QPointer<KesInspectorTextView> m_textView;
    QPointer<KesFontFamilyPopUpButton> m_fontFamilyPopUp;
    QPointer<KesFontFacePopUpButton> m_fontFacePopUp;
    QPointer<KesSegmentedControl> m_horizontalAlignControl;
    QPointer<KesSegmentedControl> m_verticalAlignControl;
    QPointer<KesAttributeCheckBox> m_wrapCheckBox;
    QPointer<KesAttributePopUpButton> m_truncationPopUp;
};
