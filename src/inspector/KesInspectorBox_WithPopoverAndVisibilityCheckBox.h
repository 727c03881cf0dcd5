#pragma once
// A popover box with a check box that switches its style on and off. The
// check box shows the binder's value of the visibility attribute (mixed when
// the selected layers differ) and writes 1 or 0 to it through the binder; the
// popover shows only while the style is visible on some selected layer. A
// click on the sample button of a hidden style first ticks the check box,
// then asks for the popover, each followed by an update.

#include "inspector/KesInspectorBox_WithPopover.h"

#include "controls/buttons/KesCheckBox.h"

#include <QtCore/QPointer>


class KesInspectorBox_WithPopoverAndVisibilityCheckBox : public KesInspectorBox_WithPopover {
public:
    // The binder key of the visibility flag (abstract).
    virtual QString checkboxBindingAttributeName() const;
    bool shouldPopoverBeVisibleInContext(const KesContext &context) const override;
    void beginUpdateWithContext(const KesContextPtr &context) override;
    void makeModelChangesRequiredToOpenPopover() override;
    void checkboxClicked();

    KesCheckBox *checkBox() const { return m_checkBox; }
    void setCheckBox(KesCheckBox *checkBox) { m_checkBox = checkBox; }

protected:
    KesInspectorBox_WithPopoverAndVisibilityCheckBox() = default;
    // The check box of a title row at the frame, wired to checkboxClicked.
    KesCheckBox *makeCheckBox(QWidget *view, const cg::Rect &frame, const QString &title);

private:
    // YES when mixed, the value when single, NO when nothing is selected.
    bool visibilityFlag() const;
    QPointer<KesCheckBox> m_checkBox;
};
