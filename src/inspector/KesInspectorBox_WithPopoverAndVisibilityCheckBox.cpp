/*
 * Keeps a check box in step with the binder's visibility attribute and lets that attribute decide
 * whether the popover may show. An update reads the attribute into the check box, and a click
 * writes the check box's state back through the binder. Both directions use the key that a
 * subclass returns. The popover test reads the binder rather than the check box, so it also works
 * when no check box has been set.
 */
#include "inspector/KesInspectorBox_WithPopoverAndVisibilityCheckBox.h"

#include "controls/buttons/KesCheckBox.h"
#include "platform/core/NSScalars.h"

// A subclass has to override this: the update, the click and the popover test all look up their
// value by this key.
QString KesInspectorBox_WithPopoverAndVisibilityCheckBox::checkboxBindingAttributeName() const { KES_ABSTRACT(this); }

bool KesInspectorBox_WithPopoverAndVisibilityCheckBox::visibilityFlag() const
{
    const KesBinderPtr b = binder();
    if (!b) return false;
    const KesMultivaluePtr m = b->multivalueForKey(checkboxBindingAttributeName());
    switch (m->kind()) {
    case KesMultivalueKind_Mixed: return true;
    case KesMultivalueKind_Single: {
        // A single value that is not a number counts as hidden.
        const auto number = kes_cast<ns::Number>(m->value());
        return number && number->boolValue();
    }
    case KesMultivalueKind_None: return false;
    }
    return false;
}

bool KesInspectorBox_WithPopoverAndVisibilityCheckBox::shouldPopoverBeVisibleInContext(const KesContext &context) const
{
    return visibilityFlag() && KesInspectorBox_WithPopover::shouldPopoverBeVisibleInContext(context);
}

void KesInspectorBox_WithPopoverAndVisibilityCheckBox::beginUpdateWithContext(const KesContextPtr &context)
{
    // The base class's update runs even when there is no binder or check box to bring up to date.
    KesInspectorBox_WithPopover::beginUpdateWithContext(context);
    const KesBinderPtr b = binder();
    if (!b || !m_checkBox) return;
    const KesMultivaluePtr m = b->multivalueForKey(checkboxBindingAttributeName());
    KES_ASSERT(m->kind() != KesMultivalueKind_None, "There should always be value in multiIsVisible multivalue");
    if (m->kind() == KesMultivalueKind_Mixed) {
        // -1 is the mixed state, beside 1 for ticked and 0 for clear.
        m_checkBox->setState(-1);
    } else {
        const auto number = kes_cast<ns::Number>(m->value());
        m_checkBox->setState(number && number->boolValue() ? 1 : 0);
    }
}

void KesInspectorBox_WithPopoverAndVisibilityCheckBox::makeModelChangesRequiredToOpenPopover()
{
    // Clear (0) and mixed (-1) both take the click path; a ticked box already allows the popover,
    // so nothing is written.
    if (m_checkBox && m_checkBox->state() != 1) {
        // As a click would: the state advances, then the action runs.
        m_checkBox->setState(m_checkBox->nextState());
        checkboxClicked();
    }
}

void KesInspectorBox_WithPopoverAndVisibilityCheckBox::checkboxClicked()
{
    // Just state 1 writes 1. A mixed state writes 0, and so does a check box that is gone, since
    // the QPointer is then null.
    if (const KesBinderPtr b = binder())
        b->setValueForKey(ns::Number::numberWithInteger(m_checkBox && m_checkBox->state() == 1 ? 1 : 0), checkboxBindingAttributeName());
}

KesCheckBox *KesInspectorBox_WithPopoverAndVisibilityCheckBox::makeCheckBox(QWidget *view, const cg::Rect &frame, const QString &title)
{
    auto *checkBox = new KesCheckBox(view);
    checkBox->setFrame(frame);
    checkBox->setTitle(title);
    checkBox->setAlternateTitle(title);
    checkBox->setButtonType(KesButtonType::Toggle);
    checkBox->setAction(QStringLiteral("checkboxClicked:"));
    checkBox->setTarget(actionTarget());
    checkBox->awakeFromNib();
    // The name has to match the one given to setAction above, or a click finds no handler.
    addAction(QStringLiteral("checkboxClicked:"), [this](QObject *) { checkboxClicked(); });
    m_checkBox = checkBox;
    return checkBox;
}
