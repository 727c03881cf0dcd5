/*
 * Lays out a grid of bound fields from a list of wanted ones and finds them again by attribute.
 * buildView fills m_fields in the order of m_wantedFields, and the lookup relies on that shared
 * index.
 */
#include "inspector/KesInspectorFieldsBox.h"

#include "controls/text/KesAttributeTextField.h"
#include "inspector/KesInspectorBoxView.h"

#include <cmath>

KesInspectorFieldsBox::KesInspectorFieldsBox(KesInspectorBoxRule rule, std::vector<Field> fields, int perRow)
    : m_rule(rule), m_wantedFields(std::move(fields)), m_perRow(perRow)
{
}

bool KesInspectorFieldsBox::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(m_rule, object, *context);
}

KesAttributeTextField *KesInspectorFieldsBox::fieldForAttribute(const QString &attribute) const
{
    // Bounded by m_fields, which is empty until buildView has run, so an early lookup gives null.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_wantedFields[i].attribute == attribute) return m_fields[i];
    return nullptr;
}

std::vector<KesAttributeTextField *> KesInspectorFieldsBox::fields() const
{
    std::vector<KesAttributeTextField *> fields;
    // An entry whose widget has been destroyed comes out as null.
    for (const auto &field : m_fields) fields.push_back(field);
    return fields;
}

KesInspectorBoxView *KesInspectorFieldsBox::buildView()
{
    using namespace KesInspectorBoxLayout;
    // Rounds up so a part-filled last row gets its height: 7 fields at 3 per row make 3 rows, and
    // a view 3 * 44 + 6 = 138 high.
    const int rows = int(std::ceil(double(m_wantedFields.size()) / m_perRow));
    constexpr double rowHeight = 44;
    KesInspectorBoxView *view = boxView(rows * rowHeight + 6);
    // Takes off 5 at each side and 5 between neighbours; three per row share boxWidth - 20.
    const double width = (boxWidth - 10 - 5 * (m_perRow - 1)) / m_perRow;
    m_fields.clear();
    for (std::size_t i = 0; i < m_wantedFields.size(); ++i) {
        const int row = int(i) / m_perRow;
        const int column = int(i) % m_perRow;
        // Rows go down from the top; the view is y up.
        const cg::Rect frame(5 + column * (width + 5), view->height() - 3 - (row + 1) * rowHeight + 2, width, rowHeight - 4);
        const Field &wanted = m_wantedFields[i];
        m_fields.emplace_back(KesInspectorBoxLayout::field(view, frame, wanted.label, *this, wanted.attribute, wanted.formatter ? wanted.formatter() : nullptr));
    }
    return view;
}
