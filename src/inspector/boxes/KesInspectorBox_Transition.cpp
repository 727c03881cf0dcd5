/*
 * Shows and edits the duration of the selected transition's effect. The effect is not stored but
 * looked up from the context at each call, so setContext and duration() follow the current
 * selection. A finished edit runs from the field's action through controlTextDidEndEditing to
 * setDuration, which sends a command.
 */
#include "inspector/boxes/KesInspectorBox_Transition.h"

#include "controls/text/KesAttributeTextField.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "inspector/core/KesInspectorSceneTime.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_Transition::KesInspectorBox_Transition()
{
    addAction(QStringLiteral("durationDidEndEditing:"), [this](QObject *) { controlTextDidEndEditing(); });
}

bool KesInspectorBox_Transition::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return kes_isKind<KesEvent>(object.get());
}

KesEffectPtr KesInspectorBox_Transition::effect() const
{
    return KesInspectorSceneTime::selectedTransitionEffect(context() ? context()->model() : nullptr);
}

double KesInspectorBox_Transition::duration() const { return KesInspectorSceneTime::duration(effect().get()); }

// Changes nothing locally: the value leaves as a bare number in a command, sent through the
// inspector controller. With no controller the edit is dropped.
void KesInspectorBox_Transition::setDuration(double duration)
{
    if (KesInspectorController *inspector = inspectorController())
        inspector->processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ChangeTransitionDuration, ns::num(duration))->stream());
}

void KesInspectorBox_Transition::controlTextDidEndEditing()
{
    if (m_durationField) setDuration(m_durationField->doubleValue());
}

KesObjectPtr KesInspectorBox_Transition::valueForKey(const QString &key) const
{
    // Only "binder" reaches the base class; any other key is logged and read as null.
    if (key == QLatin1String("binder")) return KesInspectorBox::valueForKey(key);
    KesLog("undefinedKey: %@", key);
    return nullptr;
}

void KesInspectorBox_Transition::setContext(const KesContextPtr &context)
{
    // The base class goes first, because effect() and duration() read context() and not the
    // argument.
    KesInspectorBox::setContext(context);
    if (!m_durationField) return;
    m_durationField->setDoubleValue(duration());
    m_durationField->setEnabled(KesInspectorSceneTime::canChangeDuration(effect().get()));
}

KesInspectorBoxView *KesInspectorBox_Transition::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    // A duration of 0 is accepted here, while the timeline box starts at 0.01.
    formatter->setMinimum(0.0);
    m_durationField = field(view, cg::Rect(5, 5, 80, 40), QStringLiteral("Duration"), *this, QString(), formatter);
    m_durationField->setAction(QStringLiteral("durationDidEndEditing:"));
    m_durationField->setTarget(actionTarget());
    return view;
}
