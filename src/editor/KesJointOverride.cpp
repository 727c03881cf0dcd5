/*
 * Answers value queries by passing them on to other overrides. One class stops at the first part
 * that gives a value, the other asks both of its sides and blends what comes back. In both, a null
 * value means "no answer", so these overrides can be nested inside each other and still fall
 * through. Affected scene names are the union over the parts, whichever of them ends up supplying
 * a value.
 */
#include "editor/KesJointOverride.h"

#include "foundation/KesDescription.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesValue.h"

namespace {

// Puts a null object in place of a missing side, so the description still lists two components,
// source first.
KesObjectPtr objectOrNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

} // namespace

KesValuePtr KesJointOverride::valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const
{
    // Order is priority: a later override is asked only when the earlier ones return null. Entries
    // are dereferenced unchecked, so none may be null.
    for (const KesContextOverridePtr &o : m_overrides)
        if (KesValuePtr value = o->valueForAttribute(attributeName, layerName, sceneName)) return value;
    return nullptr;
}

KesValuePtr KesJointOverride::valueForValueProvider(const KesValueProvider *provider) const
{
    for (const KesContextOverridePtr &o : m_overrides)
        if (KesValuePtr value = o->valueForValueProvider(provider)) return value;
    return nullptr;
}

QSet<QString> KesJointOverride::affectedSceneNames() const
{
    QSet<QString> names;
    for (const KesContextOverridePtr &o : m_overrides) names.unite(o->affectedSceneNames());
    return names;
}

QString KesJointOverride::description() const
{
    std::vector<KesObjectPtr> components;
    for (const KesContextOverridePtr &o : m_overrides) components.push_back(o);
    return KesDescription::descriptionOfObject(this, components, true);
}

KesValuePtr KesInterpolatedOverride::mix(const KesValuePtr &a, const KesValuePtr &b) const
{
    // The phase counts only when both sides answer: at phase 0.25, a value only the target gives
    // comes back whole. With neither, b is returned, itself null.
    if (!a) return b;
    if (!b) return a;
    return a->interpolateToValue(b, m_phase);
}

KesValuePtr KesInterpolatedOverride::valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const
{
    // Both are always asked, as the mix needs both answers.
    const KesValuePtr a = m_source ? m_source->valueForAttribute(attributeName, layerName, sceneName) : nullptr;
    const KesValuePtr b = m_target ? m_target->valueForAttribute(attributeName, layerName, sceneName) : nullptr;
    return mix(a, b);
}

KesValuePtr KesInterpolatedOverride::valueForValueProvider(const KesValueProvider *provider) const
{
    const KesValuePtr a = m_source ? m_source->valueForValueProvider(provider) : nullptr;
    const KesValuePtr b = m_target ? m_target->valueForValueProvider(provider) : nullptr;
    return mix(a, b);
}

QSet<QString> KesInterpolatedOverride::affectedSceneNames() const
{
    QSet<QString> names;
    if (m_source) names.unite(m_source->affectedSceneNames());
    if (m_target) names.unite(m_target->affectedSceneNames());
    return names;
}

QString KesInterpolatedOverride::description() const
{
    return KesDescription::descriptionOfObject(this, {objectOrNull(m_source), objectOrNull(m_target)}, true);
}
