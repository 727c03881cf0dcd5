/*
 * Implements what pointer causes share whatever their kind: renaming, following a layer through a
 * scene diff, validation, storage and description. Changes of name end in cloneWithLayerName,
 * which each kind supplies, so the concrete class survives. Causes are handled through const
 * pointers, and an update answers with a cause instead of altering the receiver.
 */
#include "interaction/KesCausePointer.h"

#include "foundation/KesDescription.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionCoding.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "model/KesSceneDiff.h"
#include "platform/core/KesAssert.h"

namespace {
const QString kLayerNameKey = QStringLiteral("layerName");
}

KesCausePointerPtr KesCausePointer::replacingLayerName(const std::optional<QString> &layerName) const
{
    if (layerName == m_layerName) return std::static_pointer_cast<const KesCausePointer>(self());
    return cloneWithLayerName(layerName);
}

// A cause without a name fits no scene; testing the name first also guards the dereference.
bool KesCausePointer::isCompatibleWithScene(const KesScene &scene) const { return m_layerName && scene.layerWithName(*m_layerName) != nullptr; }

// Nil comes back when the diff has no layer diff for the event or that layer diff yields no name.
// If "Button" became "Ok", the result is a new cause of the same kind on "Ok"; if the name stayed
// "Button", it is the receiver itself.
KesCausePtr KesCausePointer::updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const
{
    const std::shared_ptr<const KesLayerDiff> layerDiff = diff.layerDiffForEvent(event);
    if (!layerDiff) return nullptr;
    const std::optional<QString> newName = layerDiff->updateLayerNameForCauseWithLayerReference(self());
    if (!newName) return nullptr;
    return replacingLayerName(newName);
}

void KesCausePointer::validateUsingValidator(KesValidator &validator) const
{
    kes::interaction::validateLayerReference(m_layerName, validator);
}

void KesCausePointer::encodeWithCoder(KesCoder &coder) const { kes::interaction::encodeString(m_layerName, kLayerNameKey, coder); }

// The outer optional tells whether decoding worked, the inner one whether a name was present.
// Flattening them would make a cause without a layer look like a failed read.
std::optional<std::optional<QString>> KesCausePointer::decodeLayerName(KesDecoder &decoder, const QString &className)
{
    std::optional<QString> name = kes::interaction::decodeString(kLayerNameKey, decoder, className);
    if (decoder.failed()) return std::nullopt;
    return name;
}

QString KesCausePointer::description() const
{
    return KesDescription::descriptionOfObject(this, {kes::interaction::descriptionComponent(m_layerName, "<layerName?>")});
}
