/*
 * Supplies the fallbacks of the cause hierarchy. Methods that a kind has to answer for itself go
 * through KES_ABSTRACT and then return an empty value; the others give the neutral answer of a
 * cause that follows no layer.
 */
#include "interaction/KesCause.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

QString KesCause::title() const
{
    KES_ABSTRACT(this);
    return {};
}

QString KesCause::explanation() const
{
    KES_ABSTRACT(this);
    return {};
}

std::optional<QString> KesCause::layerName() const
{
    KES_ABSTRACT(this);
    return std::nullopt;
}

bool KesCause::isCompatibleWithScene(const KesScene &) const
{
    KES_ABSTRACT(this);
    return false;
}

bool KesCause::dependsOnObjectWithName(const std::optional<QString> &) const { return false; }

// Answers the receiver itself, not a duplicate: causes have no value equality, so a copy would
// compare as a different cause.
KesCausePtr KesCause::updatingForSceneDiff(const KesSceneDiff &, const KesEvent &) const { return selfCause(); }

KesObjectPtr KesCause::duplicate() const
{
    KES_ABSTRACT(this);
    return nullptr;
}

// The base stores nothing of its own.
void KesCause::encodeWithCoder(KesCoder &) const {}

QString KesCause::description() const { return KesDescription::descriptionOfObject(this, {ns::String::string(QStringLiteral("Cause"))}); }
