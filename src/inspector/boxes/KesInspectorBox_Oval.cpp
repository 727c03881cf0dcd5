/*
 * Adds a check box for closing the arc to the bound angle fields that KesInspectorFieldsBox
 * builds. setContext merges the closed state of the selected ovals into the check box, and a click
 * comes back through closeCheckboxChanged and leaves as one isClosed event.
 */
#include "inspector/boxes/KesInspectorBox_Oval.h"

#include "controls/buttons/KesAttributeCheckBox.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesTriState.h"
#include "geometry/KesGeometryShapes.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_Oval::KesInspectorBox_Oval()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Oval,
                            {
                                {QStringLiteral("Start"), QStringLiteral("startAngle"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
                                {QStringLiteral("End"), QStringLiteral("endAngle"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
                            },
                            3)
{
    // buildView gives the check box the same action name; the two must change together.
    addAction(QStringLiteral("closeCheckboxChanged:"), [this](QObject *) { closeCheckboxChanged(); });
}

void KesInspectorBox_Oval::setContext(const KesContextPtr &context)
{
    KesInspectorFieldsBox::setContext(context);
    // None is the starting value and survives only when no oval is found, which is what disables
    // the check box at the end. One closed and one open oval merge to mixed.
    KesTriState closed = KesTriState_None;
    // A layer must have both the oval geometry and the oval kind to count; others are passed over
    // without changing the result.
    for (const KesLayerPtr &layer : selectedSublayersOfDeepestEditedLayer())
        if (const auto *oval = dynamic_cast<const KesGeometryOval *>(layer->geometry().get()); oval && layer->kind() == KesLayerKind_Oval)
            closed = KesTriStateMerge(closed, oval->isClosed() ? KesTriState_On : KesTriState_Off);
    if (!m_closeCheckbox) return;
    m_closeCheckbox->setState(int(KesControlStateFromTriState(closed)));
    m_closeCheckbox->setEnabled(closed != KesTriState_None);
}

void KesInspectorBox_Oval::closeCheckboxChanged()
{
    // A test against 0 rather than for 1 makes the mixed state count as closed too.
    const bool closed = m_closeCheckbox && m_closeCheckbox->state() != 0;
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithAttributeName(QStringLiteral("isClosed"), ns::Number::numberWithBool(closed))));
}

KesInspectorBoxView *KesInspectorBox_Oval::buildView()
{
    // The base class builds the view with the angle fields first, as the check box needs that view
    // for its parent.
    KesInspectorBoxView *view = KesInspectorFieldsBox::buildView();
    m_closeCheckbox = new KesAttributeCheckBox(view);
    m_closeCheckbox->setFrame(cg::Rect(122, 5, 53, 40));
    m_closeCheckbox->setLabel(QStringLiteral("Closed"));
    // On and mixed draw the alternate title, so both are given: without
    // them the first closed oval selected fails while the box draws.
    m_closeCheckbox->setTitle(QStringLiteral("Closed"));
    m_closeCheckbox->setAlternateTitle(QStringLiteral("Closed"));
    m_closeCheckbox->setKerning(0.5);
    m_closeCheckbox->setButtonType(KesButtonType::Toggle);
    m_closeCheckbox->setAction(QStringLiteral("closeCheckboxChanged:"));
    m_closeCheckbox->setTarget(actionTarget());
    m_closeCheckbox->awakeFromNib();
    return view;
}
