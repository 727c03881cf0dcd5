#pragma once
// The common half of the symbol argument boxes (section "arguments"): the
// parameter's name and value type, set by the inspector right after making
// the box; the argument's name from them; and the edit, sent as one
// attribute event of the argument for every selected instance, continuous
// while the control tracks. A box is equal only to one of the same
// parameter name. The number and text boxes open no popover.

#include "inspector/KesInspectorBox_WithPopover.h"

#include "animation/KesAttribute.h"
#include "values/KesValueProvider.h"

class KesInspectorBox_Argument : public KesInspectorBox_WithPopover {
public:
    const QString &parameterName() const { return m_parameterName; }
    void setParameterName(const QString &name) { m_parameterName = name; }
    long parameterType() const { return m_parameterType; }
    void setParameterType(long type) { m_parameterType = type; }
    QString argumentName() const;
    // The upper-case display name of the argument (the parameter's name).
    QString label() const;

    bool isCompatibleWithObject(const KesObjectPtr &, const KesContext *) const override { return true; }
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    KesAttributePtr someAttribute() const;
    std::vector<KesAttributePtr> allAttributes() const;
    void changeArgumentValue(const KesValueProviderPtr &value, bool isContinuous);

    bool shouldPopoverBeVisibleInContext(const KesContext &context) const override;
    void updateDisplayedContent() override {}

protected:
    KesInspectorBox_Argument() = default;

private:
    QString m_parameterName;
    long m_parameterType = 0;
};
