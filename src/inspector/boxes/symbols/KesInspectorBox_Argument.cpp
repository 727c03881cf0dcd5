/*
 * Gives the argument boxes one way to name, read and write their argument. The parameter's name
 * and type combine into the argument name, which is the key for reading attributes from the
 * selected layers and for the event that changes them. Both must therefore be set before the box
 * reads or sends a value.
 */
#include "inspector/boxes/symbols/KesInspectorBox_Argument.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/core/KesInspectorArgumentValues.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

QString KesInspectorBox_Argument::argumentName() const { return KesInspectorArgumentValues::argumentName(m_parameterName, m_parameterType); }

QString KesInspectorBox_Argument::label() const { return KesAttribute::displayNameForAttributeName(argumentName()).toUpper(); }

bool KesInspectorBox_Argument::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    const auto *argument = dynamic_cast<const KesInspectorBox_Argument *>(&other);
    // The type is not compared here: two boxes for a parameter Title with types 1 and 2 are equal
    // if the base finds them so.
    return KesInspectorBox::isEqualToBox(other) && argument && argument->m_parameterName == m_parameterName;
}

KesAttributePtr KesInspectorBox_Argument::someAttribute() const { return KesInspectorArgumentValues::someAttribute(selectedLayers(), argumentName()); }

std::vector<KesAttributePtr> KesInspectorBox_Argument::allAttributes() const
{
    // The context is dereferenced below, so without one there are no attributes to give.
    if (!context()) return {};
    return KesInspectorArgumentValues::allAttributes(selectedLayers(), argumentName(), m_parameterName, *context());
}

void KesInspectorBox_Argument::changeArgumentValue(const KesValueProviderPtr &value, bool isContinuous)
{
    const QString actionName = QStringLiteral("Change Value of ") + KesAttribute::displayNameForAttributeName(argumentName());
    // The dictionary is keyed by the full argument name; the display name serves only the wording
    // of the action.
    const auto attributes = ns::Dictionary::dictionaryWithPairs({{ns::str(argumentName()), value}});
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithAttributes(attributes, actionName);
    event->setIsContinuous(isContinuous);
    processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

bool KesInspectorBox_Argument::shouldPopoverBeVisibleInContext(const KesContext &) const { return false; }
