/*
 * Shows four fields whose meaning changes with the selection: the resizing configuration of the
 * selected layers names the attribute, title and number format of each. Every setContext runs
 * updateResizingControls, which relabels and reformats the fields, rebinds those whose attribute
 * changed, and then decides whether the second horizontal and second vertical field can be edited.
 * buildView only lays the fields out, still without an attribute.
 */
#include "inspector/boxes/KesInspectorBox_PositionDimensions.h"

#include "controls/text/KesAttributeTextField.h"
#include "geometry/KesResizingConfiguration.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"

#include <cmath>

// The four formatters are made once and kept, so an update only picks among them and creates none.
KesInspectorBox_PositionDimensions::KesInspectorBox_PositionDimensions()
    : m_pointFormatter(KesInspectorBoxLayout::pointFormatter(false)),
      m_percentFormatter(KesInspectorBoxLayout::percentFormatter(false)),
      m_pointFormatterPositive(KesInspectorBoxLayout::pointFormatter(true)),
      m_percentFormatterPositive(KesInspectorBoxLayout::percentFormatter(true))
{
}

bool KesInspectorBox_PositionDimensions::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::PositionDimensions, object, *context);
}

void KesInspectorBox_PositionDimensions::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    updateResizingControls();
}

KesNumberFormatterPtr KesInspectorBox_PositionDimensions::numberFormatter(bool percentual, bool alwaysPositive) const
{
    if (percentual) return alwaysPositive ? m_percentFormatterPositive : m_percentFormatter;
    return alwaysPositive ? m_pointFormatterPositive : m_pointFormatter;
}

void KesInspectorBox_PositionDimensions::bindTextField(KesAttributeTextField *field, const QString &attribute)
{
    if (!field) return;
    // A field that already has the right attribute keeps its binding, which spares a rebind on
    // each context change. An empty attribute skips this shortcut, so such a field always goes on
    // to be hidden below.
    if (!attribute.isEmpty() && KesInspectorBoxLayout::isFieldBoundTo(field, attribute)) return;
    // Counts the calls that got past the shortcut, not those that found the binding in place.
    ++m_rebindCount;
    KesInspectorBoxLayout::bindField(field, *this, attribute);
    field->setHidden(attribute.isEmpty());
}

void KesInspectorBox_PositionDimensions::updateResizingControls()
{
    const KesLayerNavigatorPtr navigator = deepestEditedLayerNavigator();
    // m_x1 stands for all four fields here, since buildView creates them together.
    if (!navigator || !m_x1) return;
    const KesResizingConfigurationPtr configuration = navigator->resizingConfigurationForSelectedLayers();
    if (!configuration) return;
    struct Row {
        KesAttributeTextField *field;
        QString attribute;
        QString title;
        bool percentual;
        bool positive;
    };
    const Row rows[] = {
        {m_x1, configuration->attributeX1(), configuration->titleX1(), configuration->isPercentualX1(), configuration->isAlwaysPositiveX1()},
        {m_x2, configuration->attributeX2(), configuration->titleX2(), configuration->isPercentualX2(), configuration->isAlwaysPositiveX2()},
        {m_y1, configuration->attributeY1(), configuration->titleY1(), configuration->isPercentualY1(), configuration->isAlwaysPositiveY1()},
        {m_y2, configuration->attributeY2(), configuration->titleY2(), configuration->isPercentualY2(), configuration->isAlwaysPositiveY2()},
    };
    for (const Row &row : rows) {
        // Title and formatter are set even when the binding stays, because the same attribute may
        // come with another title or format. They come before the binding, so a newly bound value
        // meets the right formatter.
        row.field->setLabel(row.title.toUpper());
        row.field->setFormatter(numberFormatter(row.percentual, row.positive));
        bindTextField(row.field, row.attribute);
    }
    bool x2Enabled = true;
    bool y2Enabled = true;
    const KesContext &context = *this->context();
    // Both flags start true and can only be cleared, so a single unsuitable layer disables the
    // field for the whole selection.
    for (const KesLayerPtr &layer : navigator->layer()->selectedSublayers()) {
        // A Group loses both fields if it is not coplanar with its parent or if its selected
        // sublayers require uniform resizing, as two independent sizes would not fit either case.
        if (layer->kind() == KesLayerKind_Group
            && (!layer->isCoplanarWithParentInContext(context, true) || layer->selectedSublayersRequireUniformResizingInContext(context))) {
            x2Enabled = false;
            y2Enabled = false;
        }
        const cg::Rect bounds = layer->contentBoundsInContext(context, 1.0);
        // An extent of zero cannot be scaled to another size. A layer of 100 by 0 keeps m_x2
        // enabled and disables m_y2.
        if (bounds.size.width == 0) x2Enabled = false;
        if (bounds.size.height == 0) y2Enabled = false;
    }
    m_x2->setEnabled(x2Enabled);
    m_y2->setEnabled(y2Enabled);
}

KesInspectorBoxView *KesInspectorBox_PositionDimensions::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(94);
    // The empty attribute leaves the field without one until updateResizingControls supplies it;
    // the titles and formatters given here are starting values that it replaces.
    m_x1 = field(view, cg::Rect(5, 50, 82, 40), QStringLiteral("LEFT"), *this, QString(), m_pointFormatter);
    m_x2 = field(view, cg::Rect(93, 50, 82, 40), QStringLiteral("WIDTH"), *this, QString(), m_pointFormatterPositive);
    m_y1 = field(view, cg::Rect(5, 5, 82, 40), QStringLiteral("TOP"), *this, QString(), m_pointFormatter);
    m_y2 = field(view, cg::Rect(93, 5, 82, 40), QStringLiteral("HEIGHT"), *this, QString(), m_pointFormatterPositive);
    return view;
}
