#pragma once
// Whether the selected scenes can be used as symbols (section "symbol"):
// one check box "Usable as Symbol", mixed when the scenes differ, whose
// click sets the attribute on all of them in one edit. Not shown in the
// transition editor.

#include "inspector/KesInspectorBox.h"

#include <QtCore/QPointer>

class KesCheckBox;

class KesInspectorBox_SymbolScene : public KesInspectorBox {
public:
    KesInspectorBox_SymbolScene();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_SymbolScene)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void checkBoxClicked();
    KesCheckBox *checkBox() const { return m_checkBox; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesCheckBox> m_checkBox;
};
