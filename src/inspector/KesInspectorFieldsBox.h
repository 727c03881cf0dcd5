#pragma once
// The manner of the boxes that are only bound numeric fields (transform,
// anchor, perspective, polygon, star, path point, scrolling): the box's
// fields, in rows of up to three, each bound to its binder attribute, and
// the box's show rule from the core's table. A box class names its fields
// and its rule; nothing else.

#include "inspector/KesInspectorBox.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/core/KesInspectorBoxRules.h"

#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>
#include <functional>
#include <vector>


class KesInspectorFieldsBox : public KesInspectorBox {
public:
    struct Field {
        QString label;
        QString attribute;
        std::function<KesNumberFormatterPtr()> formatter;
    };

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    // The field bound to the attribute, when the box has one.
    KesAttributeTextField *fieldForAttribute(const QString &attribute) const;
    std::vector<KesAttributeTextField *> fields() const;

protected:
    KesInspectorFieldsBox(KesInspectorBoxRule rule, std::vector<Field> fields, int perRow);
    KesInspectorBoxView *buildView() override;

private:
    KesInspectorBoxRule m_rule;
    std::vector<Field> m_wantedFields;
    int m_perRow;
    std::vector<QPointer<KesAttributeTextField>> m_fields;
};
