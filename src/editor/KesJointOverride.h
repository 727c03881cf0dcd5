#pragma once
// The two ways of composing overrides of evaluated values: asked in order,
// or mixed at a phase.

#include "values/KesContextOverride.h"

#include <vector>

// Overrides asked in order; the first answer wins.
class KesJointOverride final : public KesContextOverride {
public:
    KesJointOverride() = default;
    explicit KesJointOverride(std::vector<KesContextOverridePtr> overrides) : m_overrides(std::move(overrides)), m_hasOverrides(true) {}
    static std::shared_ptr<const KesJointOverride> overrideWithOverrides(std::vector<KesContextOverridePtr> overrides)
    {
        return std::make_shared<const KesJointOverride>(std::move(overrides));
    }
    // Empty when made without overrides.
    const std::vector<KesContextOverridePtr> &overrides() const { return m_overrides; }
    bool hasOverrides() const { return m_hasOverrides; }

    KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const override;
    KesValuePtr valueForValueProvider(const KesValueProvider *provider) const override;
    QSet<QString> affectedSceneNames() const override;
    QString className() const override { return QStringLiteral("KesJointOverride"); }
    QString description() const override;

private:
    std::vector<KesContextOverridePtr> m_overrides;
    bool m_hasOverrides = false;
};

// The answers of a source and a target mixed at a phase (0 the source's end,
// 1 the target's); where only one answers, its value unchanged.
class KesInterpolatedOverride final : public KesContextOverride {
public:
    KesInterpolatedOverride() = default;
    KesInterpolatedOverride(KesContextOverridePtr source, KesContextOverridePtr target, double phase)
        : m_source(std::move(source)), m_target(std::move(target)), m_phase(phase) {}
    const KesContextOverridePtr &source() const { return m_source; }
    const KesContextOverridePtr &target() const { return m_target; }
    double phase() const { return m_phase; }

    KesValuePtr valueForAttribute(const QString &attributeName, const QString &layerName, const QString &sceneName) const override;
    KesValuePtr valueForValueProvider(const KesValueProvider *provider) const override;
    QSet<QString> affectedSceneNames() const override;
    QString className() const override { return QStringLiteral("KesInterpolatedOverride"); }
    QString description() const override;

private:
    KesValuePtr mix(const KesValuePtr &a, const KesValuePtr &b) const;

    KesContextOverridePtr m_source;
    KesContextOverridePtr m_target;
    double m_phase = 0;
};
