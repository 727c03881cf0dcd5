#pragma once
// Stroke patterns: dashed (dash, gap and phase lengths in points) and partial
// (the stretch from start to end, fractions of the outline's length). Both
// reduce to a two-length dash (values/KesStrokeGeometry.h), which cuts a
// path or sets a drawing context's dash. A solid stroke has no pattern.

#include "styles/KesAttributeContainer.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "platform/geometry/CGPath.h"
#include "values/KesStrokeGeometry.h"

#include <vector>

class KesStrokePattern;
class KesStrokePatternDashed;
class KesStrokePatternPartial;
using KesStrokePatternPtr = std::shared_ptr<const KesStrokePattern>;
using KesStrokePatternDashedPtr = std::shared_ptr<const KesStrokePatternDashed>;
using KesStrokePatternPartialPtr = std::shared_ptr<const KesStrokePatternPartial>;
namespace cg { class Context; }

enum KesStrokePatternKind : long {
    KesStrokePatternKind_Solid = 0,
    KesStrokePatternKind_Dashed = 1,
    KesStrokePatternKind_Partial = 2,
};

class KesStrokePattern : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer {
public:
    // One provider field: its name after the prefix (also its stored key),
    // its attribute kind and whether a missing stored key reads 0.
    struct Field {
        QString name;
        KesAttributeKind kind;
        bool defaultsToZero;
    };

    virtual KesStrokePatternKind kind() const = 0;
    virtual const std::vector<Field> &fields() const = 0;
    const QString &attributePrefix() const { return m_attributePrefix; }
    // The providers in the order of fields().
    const std::vector<KesValueProviderPtr> &providers() const { return m_providers; }

    // The two-length dash of the pattern on the path, evaluated in the context.
    virtual KesStrokeDash dashForPath(const cg::Path &path, const KesEvaluationContext *context) const = 0;
    cg::PathRef dashedPathFromPath(const cg::Path &path, const KesEvaluationContext *context) const;
    static cg::PathRef dashedPathFromPath(const cg::Path &path, double dash, double gap, double phase);
    void applyPatternSettingsWithPath(const cg::Path &path, cg::Context &context, const KesEvaluationContext *evaluationContext) const;
    static void applyDash(double dash, double gap, double phase, cg::Context &context);

    KesStrokePatternPtr clone() const;
    KesObjectPtr duplicate() const override;
    // The pattern with each provider replaced by its value in the context.
    KesStrokePatternPtr evaluateInContext(const KesEvaluationContext *context) const;

    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesStrokePatternPtr changingAttributes(const ns::Dictionary &changes) const;
    KesStrokePatternPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;

    KesStrokePatternPtr selfPattern() const { return std::static_pointer_cast<const KesStrokePattern>(self()); }

protected:
    KesStrokePattern(std::vector<KesValueProviderPtr> providers, QString attributePrefix);
    virtual KesStrokePatternPtr make(const std::vector<KesValueProviderPtr> &providers, const QString &prefix) const = 0;
    static double evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context);
    // The stored prefix and providers of a class; false after decoder.fail(…).
    static bool decodeFields(KesDecoder &decoder, const std::vector<Field> &fields, QString *prefix, std::vector<KesValueProviderPtr> *providers);

private:
    std::vector<KesValueProviderPtr> m_providers;
    QString m_attributePrefix;
};

class KesStrokePatternDashed final : public KesStrokePattern {
public:
    static KesStrokePatternDashedPtr patternWithDash(const KesValueProviderPtr &dash, const KesValueProviderPtr &gap, const KesValueProviderPtr &phase,
                                                     const QString &attributePrefix);
    // Dash 10, gap 10, phase 0, "stroke_".
    static KesStrokePatternPtr defaultPattern();
    KesStrokePatternDashed(std::vector<KesValueProviderPtr> providers, QString attributePrefix);

    const KesValueProviderPtr &dash() const { return providers()[0]; }
    const KesValueProviderPtr &gap() const { return providers()[1]; }
    const KesValueProviderPtr &phase() const { return providers()[2]; }

    KesStrokePatternKind kind() const override { return KesStrokePatternKind_Dashed; }
    const std::vector<Field> &fields() const override;
    // The lengths as they are, unclamped.
    KesStrokeDash dashForPath(const cg::Path &path, const KesEvaluationContext *context) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesStrokePatternDashed"); }
    QString description() const override;

protected:
    KesStrokePatternPtr make(const std::vector<KesValueProviderPtr> &providers, const QString &prefix) const override;
};

class KesStrokePatternPartial final : public KesStrokePattern {
public:
    static KesStrokePatternPartialPtr patternWithStart(const KesValueProviderPtr &start, const KesValueProviderPtr &end, const QString &attributePrefix);
    // Start 0, end 0.85, "stroke_".
    static KesStrokePatternPtr defaultPattern();
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    KesStrokePatternPartial(std::vector<KesValueProviderPtr> providers, QString attributePrefix);

    const KesValueProviderPtr &start() const { return providers()[0]; }
    const KesValueProviderPtr &end() const { return providers()[1]; }
    // getDash:gap:phase:fromPath:context:.
    KesStrokeDash dashForPath(const cg::Path &path, const KesEvaluationContext *context) const override;

    KesStrokePatternKind kind() const override { return KesStrokePatternKind_Partial; }
    const std::vector<Field> &fields() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesStrokePatternPartial"); }
    QString description() const override;

protected:
    KesStrokePatternPtr make(const std::vector<KesValueProviderPtr> &providers, const QString &prefix) const override;
};
