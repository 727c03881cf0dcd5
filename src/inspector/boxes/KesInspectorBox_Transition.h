#pragma once
// The duration of the selected transition (section "name"), shown for the
// transition's event: a field of the effect's duration, enabled only when
// the effect can change it; a finished edit sends the new duration. A key
// the box does not know reads nil with one log line instead of failing.

#include "inspector/KesInspectorBox.h"

#include "interaction/KesInteractionForward.h"

#include <QtCore/QPointer>

class KesAttributeTextField;

class KesInspectorBox_Transition : public KesInspectorBox {
public:
    KesInspectorBox_Transition();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Transition)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    KesEffectPtr effect() const;
    double duration() const;
    void setDuration(double duration);
    void controlTextDidEndEditing();
    KesObjectPtr valueForKey(const QString &key) const override;

    KesAttributeTextField *durationField() const { return m_durationField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributeTextField> m_durationField;
};
