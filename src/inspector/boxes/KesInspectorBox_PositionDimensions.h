#pragma once
// Where the selected layers sit and how big they are (section
// "position_dimensions"): two fields per axis whose attributes follow the
// layers' resizing layouts (left or right, a fixed width or margins, points
// or percent), as their resizing configuration names them. A field whose
// attribute the layouts disagree on is hidden. Labels are the titles upper
// cased; relative attributes use the percent formatter, dimensions the
// positive one. A field already bound to its attribute keeps its binding.
// The second field of an axis is disabled for a selected layer without
// extent along it (a line), and both for a Group out of its parent's plane
// or one whose selected sublayers keep their proportions.

#include "inspector/KesInspectorBox.h"
#include "controls/core/KesNumberFormatter.h"

#include "controls/text/KesAttributeTextField.h"

#include <QtCore/QPointer>


class KesInspectorBox_PositionDimensions : public KesInspectorBox {
public:
    KesInspectorBox_PositionDimensions();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_PositionDimensions)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateResizingControls();
    // Binds the field to the attribute, or hides it for none (an empty name).
    void bindTextField(KesAttributeTextField *field, const QString &attribute);
    KesNumberFormatterPtr numberFormatter(bool percentual, bool alwaysPositive) const;

    KesAttributeTextField *textFieldX1() const { return m_x1; }
    KesAttributeTextField *textFieldX2() const { return m_x2; }
    KesAttributeTextField *textFieldY1() const { return m_y1; }
    KesAttributeTextField *textFieldY2() const { return m_y2; }
    // How many times a field's bindings were replaced (a rebind), for the
    // rule that an unchanged attribute keeps its binding.
    int rebindCount() const { return m_rebindCount; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributeTextField> m_x1, m_x2, m_y1, m_y2;
    KesNumberFormatterPtr m_pointFormatter, m_percentFormatter, m_pointFormatterPositive, m_percentFormatterPositive;
    int m_rebindCount = 0;
};
