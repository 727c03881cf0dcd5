#pragma once
// How the selected layers follow a resize of their parent (section
// "resizing_constraints"): four edge toggles and two dimension toggles
// around a small frame, each showing its flexibility over the selection
// (on flexible, off rigid, mixed). A click sends 122 (make flexible) when the
// toggle lands on on or mixed, 123 (make rigid) when it lands on off, with
// the toggle's number (1 left, 2 right, 3 top, 4 bottom, 5 width, 6 height),
// then the toggles show the current configuration again until the next
// context. In the transition editor all six are disabled and say why.

#include "inspector/KesInspectorBox.h"

#include "inspector/KesConstraintButton.h"
#include "inspector/KesConstraintDimensionButton.h"
#include "inspector/KesConstraintBackgroundButton.h"

#include <QtCore/QPointer>


class KesInspectorBox_ResizingConstraints : public KesInspectorBox {
public:
    KesInspectorBox_ResizingConstraints();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ResizingConstraints)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateResizingControls();
    void toggleConstraintButton(KesConstraintButton *sender);

    KesConstraintButton *constraintTopButton() const { return m_top; }
    KesConstraintButton *constraintBottomButton() const { return m_bottom; }
    KesConstraintButton *constraintLeftButton() const { return m_left; }
    KesConstraintButton *constraintRightButton() const { return m_right; }
    KesConstraintDimensionButton *constraintWidthButton() const { return m_width; }
    KesConstraintDimensionButton *constraintHeightButton() const { return m_height; }
    KesConstraintBackgroundButton *backgroundButton() const { return m_background; }
    // The toggle's number of a button (its tag).
    static long tagOfButton(const KesConstraintButton *button);

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesConstraintButton> m_top, m_bottom, m_left, m_right;
    QPointer<KesConstraintDimensionButton> m_width, m_height;
    QPointer<KesConstraintBackgroundButton> m_background;
};
