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

template <class P>
class KesFieldTable;

class KesStrokePattern : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer {
public:
    // The fields of both kinds; each kind's field table names its own (the
    // others stay nil).
    struct Parts {
        // Dashed: lengths in points.
        KesValueProviderPtr dash = nullptr;
        KesValueProviderPtr gap = nullptr;
        KesValueProviderPtr phase = nullptr;
        // Partial: fractions of the outline's length.
        KesValueProviderPtr start = nullptr;
        KesValueProviderPtr end = nullptr;
    };

    virtual KesStrokePatternKind kind() const = 0;
    // The kind's provider fields: names after the prefix (also the stored
    // keys), attribute kinds and stored defaults.
    virtual const KesFieldTable<Parts> &fieldTable() const = 0;
    const Parts &parts() const { return m_parts; }
    const QString &attributePrefix() const { return m_attributePrefix; }
    // The providers in the order of the kind's field table.
    std::vector<KesValueProviderPtr> providers() const;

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
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesStrokePatternPtr changingAttributes(const ns::Dictionary &changes) const;
    KesStrokePatternPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;

    KesStrokePatternPtr selfPattern() const { return std::static_pointer_cast<const KesStrokePattern>(self()); }

protected:
    // Every field of the kind's table must be set (asserted).
    KesStrokePattern(Parts parts, QString attributePrefix);
    virtual KesStrokePatternPtr make(const Parts &parts, const QString &prefix) const = 0;
    static double evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context);
    // The stored prefix and the fields of the table; false after decoder.fail(…).
    static bool decodeParts(KesDecoder &decoder, const KesFieldTable<Parts> &table, QString *prefix, Parts *parts);

private:
    Parts m_parts;
    QString m_attributePrefix;
};

class KesStrokePatternDashed final : public KesStrokePattern {
public:
    static KesStrokePatternDashedPtr patternWithDash(const KesValueProviderPtr &dash, const KesValueProviderPtr &gap, const KesValueProviderPtr &phase,
                                                     const QString &attributePrefix);
    // Dash 10, gap 10, phase 0, "stroke_".
    static KesStrokePatternPtr defaultPattern();
    KesStrokePatternDashed(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &dash() const { return parts().dash; }
    const KesValueProviderPtr &gap() const { return parts().gap; }
    const KesValueProviderPtr &phase() const { return parts().phase; }

    KesStrokePatternKind kind() const override { return KesStrokePatternKind_Dashed; }
    const KesFieldTable<Parts> &fieldTable() const override;
    // The lengths as they are, unclamped.
    KesStrokeDash dashForPath(const cg::Path &path, const KesEvaluationContext *context) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesStrokePatternDashed"); }
    QString description() const override;

protected:
    KesStrokePatternPtr make(const Parts &parts, const QString &prefix) const override;
};

class KesStrokePatternPartial final : public KesStrokePattern {
public:
    static KesStrokePatternPartialPtr patternWithStart(const KesValueProviderPtr &start, const KesValueProviderPtr &end, const QString &attributePrefix);
    // Start 0, end 0.85, "stroke_".
    static KesStrokePatternPtr defaultPattern();
    static KesObjectPtr defaultValueForKey(const QString &key, long version);
    KesStrokePatternPartial(Parts parts, QString attributePrefix);

    const KesValueProviderPtr &start() const { return parts().start; }
    const KesValueProviderPtr &end() const { return parts().end; }
    // getDash:gap:phase:fromPath:context:.
    KesStrokeDash dashForPath(const cg::Path &path, const KesEvaluationContext *context) const override;

    KesStrokePatternKind kind() const override { return KesStrokePatternKind_Partial; }
    const KesFieldTable<Parts> &fieldTable() const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesStrokePatternPartial"); }
    QString description() const override;

protected:
    KesStrokePatternPtr make(const Parts &parts, const QString &prefix) const override;
};
