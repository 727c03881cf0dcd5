#pragma once
// The blur of the selected layers, shown while every one has a blur: its
// kind (0 layer blur, 1 background blur) and its radius ("blurRadius"). The
// box binds its own isMultiple to the binder's "blurKind__MULTI": when the
// kinds differ the pop-up selects nothing and reads "Multiple"; otherwise it
// shows the kind of one selected layer's blur. A chosen kind leaves as an
// attribute change of "blurKind".

#include "inspector/KesInspectorBox.h"
#include "platform/ui/KesMenuItems.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>


class KesInspectorBox_Blur : public KesInspectorBox, public KesMenuActionTarget, public KesBindable {
public:
    KesInspectorBox_Blur() = default;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Blur)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);
    void kindChanged(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesAttributePopUpButton *kindButton() const { return m_kindButton; }

protected:
    KesInspectorBoxView *buildView() override;
    void bindingValueDidChange(const QString &binding, const KesObjectPtr &value) override;

private:
    void awakeFromNib();
    QPointer<KesAttributePopUpButton> m_kindButton;
    QPointer<KesAttributeTextField> m_radiusField;
    bool m_isMultiple = false;
};
