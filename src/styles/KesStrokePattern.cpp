#include "styles/KesStrokePattern.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

KesObjectPtr zeroDefault(const QString &key)
{
    static const KesObjectPtr zero = KesNumber::numberWithValue(0);
    return key == QLatin1String("start") ? zero : nullptr;
}

const KesDefaultProvider &partialDefaults()
{
    static const KesDefaultProvider provider = [](const QString &key, long) { return zeroDefault(key); };
    return provider;
}

KesObjectPtr orNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

const std::vector<KesStrokePattern::Field> &dashedFields()
{
    static const std::vector<KesStrokePattern::Field> table{{QStringLiteral("dash"), KesAttributeKind_Magnitude, false},
                                                           {QStringLiteral("gap"), KesAttributeKind_Magnitude, false},
                                                           {QStringLiteral("phase"), KesAttributeKind_Position, false}};
    return table;
}

const std::vector<KesStrokePattern::Field> &partialFields()
{
    static const std::vector<KesStrokePattern::Field> table{{QStringLiteral("start"), KesAttributeKind_Ratio, true},
                                                           {QStringLiteral("end"), KesAttributeKind_Ratio, false}};
    return table;
}
} // namespace

KesStrokePattern::KesStrokePattern(std::vector<KesValueProviderPtr> providers, QString attributePrefix)
    : m_providers(std::move(providers)), m_attributePrefix(std::move(attributePrefix))
{
    for (const auto &provider : m_providers) KES_ASSERT(provider != nullptr, "");
}

double KesStrokePattern::evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return kes_styles::numberOf(provider, context);
}

cg::PathRef KesStrokePattern::dashedPathFromPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    return KesStrokePatternDashedPath(path, dashForPath(path, context));
}

cg::PathRef KesStrokePattern::dashedPathFromPath(const cg::Path &path, double dash, double gap, double phase)
{
    return KesStrokePatternDashedPath(path, KesStrokeDash{dash, gap, phase});
}

void KesStrokePattern::applyPatternSettingsWithPath(const cg::Path &path, cg::Context &context, const KesEvaluationContext *evaluationContext) const
{
    KesStrokePatternApplyDash(dashForPath(path, evaluationContext), context);
}

void KesStrokePattern::applyDash(double dash, double gap, double phase, cg::Context &context)
{
    KesStrokePatternApplyDash(KesStrokeDash{dash, gap, phase}, context);
}

KesStrokePatternPtr KesStrokePattern::clone() const
{
    return make(m_providers, m_attributePrefix);
}

KesObjectPtr KesStrokePattern::duplicate() const
{
    std::vector<KesValueProviderPtr> providers;
    for (const auto &provider : m_providers) providers.push_back(std::static_pointer_cast<const KesValueProvider>(provider->duplicate()));
    return make(providers, m_attributePrefix);
}

KesStrokePatternPtr KesStrokePattern::evaluateInContext(const KesEvaluationContext *context) const
{
    std::vector<KesValueProviderPtr> providers;
    for (const auto &provider : m_providers) {
        const KesValuePtr value = kes_styles::valueOf(provider, context);
        providers.push_back(value ? KesValueProviderPtr(value) : provider);
    }
    return make(providers, m_attributePrefix);
}

std::vector<KesAttributePtr> KesStrokePattern::attributes() const
{
    std::vector<KesAttributePtr> result;
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i)
        result.push_back(KesAttribute::attributeWithName(m_attributePrefix + table[i].name, m_providers[i], table[i].kind, KesAttributeGroup_Stroke, true,
                                                         KesAttributeEffect_Path));
    return result;
}

KesObjectPtr KesStrokePattern::attributeValueForName(const QString &name) const
{
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (name == m_attributePrefix + table[i].name) return m_providers[i];
    return nullptr;
}

KesStrokePatternPtr KesStrokePattern::changingAttributes(const ns::Dictionary &changes) const
{
    std::vector<KesValueProviderPtr> providers = m_providers;
    bool changed = false;
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, m_attributePrefix + table[i].name, m_providers[i])) {
            providers[i] = provider;
            changed = true;
        }
    }
    return changed ? make(providers, m_attributePrefix) : selfPattern();
}

KesStrokePatternPtr KesStrokePattern::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    std::vector<KesValueProviderPtr> providers = m_providers;
    bool changed = false;
    for (std::size_t i = 0; i < providers.size(); ++i) {
        if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_providers[i], mapping, prune)) {
            providers[i] = mapped;
            changed = true;
        }
    }
    return changed ? make(providers, m_attributePrefix) : selfPattern();
}

void KesStrokePattern::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_attributePrefix, AttributePrefixKey);
    const std::vector<Field> &table = fields();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].defaultsToZero) KesDefaultCoding::encodeValueProvider(m_providers[i], table[i].name, coder, partialDefaults());
        else coder.encodeValueProvider(m_providers[i], table[i].name);
    }
}

bool KesStrokePattern::decodeFields(KesDecoder &decoder, const std::vector<Field> &fields, QString *prefix, std::vector<KesValueProviderPtr> *providers)
{
    const std::optional<QString> storedPrefix = kes_styles::decodeString(decoder, AttributePrefixKey);
    if (!storedPrefix) return false;
    *prefix = *storedPrefix;
    for (const Field &field : fields) {
        KesValueProviderPtr provider;
        if (field.defaultsToZero && !decoder.containsValueForKey(field.name))
            provider = std::dynamic_pointer_cast<const KesValueProvider>(KesDefaultCoding::decodeValueProvider(field.name, decoder, partialDefaults()));
        else
            provider = kes_styles::decodeProvider(decoder, field.name, KesTypeNumber);
        if (!provider) {
            if (!decoder.failed()) decoder.fail(KesCodingError_Malformed, KesFormat("No JSON object for key: %@", field.name));
            return false;
        }
        providers->push_back(provider);
    }
    return true;
}

// Dashed

KesStrokePatternDashed::KesStrokePatternDashed(std::vector<KesValueProviderPtr> providers, QString attributePrefix)
    : KesStrokePattern(std::move(providers), std::move(attributePrefix))
{
    KES_ASSERT(this->providers().size() == 3, "");
}

KesStrokePatternDashedPtr KesStrokePatternDashed::patternWithDash(const KesValueProviderPtr &dash, const KesValueProviderPtr &gap,
                                                                  const KesValueProviderPtr &phase, const QString &attributePrefix)
{
    return std::make_shared<const KesStrokePatternDashed>(std::vector<KesValueProviderPtr>{dash, gap, phase}, attributePrefix);
}

KesStrokePatternPtr KesStrokePatternDashed::defaultPattern()
{
    return patternWithDash(KesNumber::numberWithValue(10), KesNumber::numberWithValue(10), KesNumber::numberWithValue(0), QStringLiteral("stroke_"));
}

const std::vector<KesStrokePattern::Field> &KesStrokePatternDashed::fields() const { return dashedFields(); }

KesStrokeDash KesStrokePatternDashed::dashForPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    (void)path;
    return KesStrokeDash{evaluate(dash(), context), evaluate(gap(), context), evaluate(phase(), context)};
}

KesStrokePatternPtr KesStrokePatternDashed::make(const std::vector<KesValueProviderPtr> &providers, const QString &prefix) const
{
    return std::make_shared<const KesStrokePatternDashed>(providers, prefix);
}

KesObjectPtr KesStrokePatternDashed::initWithCoder(KesDecoder &decoder)
{
    const std::vector<Field> &table = dashedFields();
    QString prefix;
    std::vector<KesValueProviderPtr> providers;
    if (!decodeFields(decoder, table, &prefix, &providers)) return nullptr;
    return std::make_shared<const KesStrokePatternDashed>(providers, prefix);
}

QString KesStrokePatternDashed::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {orNull(dash()), orNull(gap()), ns::String::string(KesFormat("+%@", phase())),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               false);
}

// Partial

KesStrokePatternPartial::KesStrokePatternPartial(std::vector<KesValueProviderPtr> providers, QString attributePrefix)
    : KesStrokePattern(std::move(providers), std::move(attributePrefix))
{
    KES_ASSERT(this->providers().size() == 2, "");
}

KesStrokePatternPartialPtr KesStrokePatternPartial::patternWithStart(const KesValueProviderPtr &start, const KesValueProviderPtr &end,
                                                                     const QString &attributePrefix)
{
    return std::make_shared<const KesStrokePatternPartial>(std::vector<KesValueProviderPtr>{start, end}, attributePrefix);
}

KesStrokePatternPtr KesStrokePatternPartial::defaultPattern()
{
    return patternWithStart(KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.85), QStringLiteral("stroke_"));
}

KesObjectPtr KesStrokePatternPartial::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    return zeroDefault(key);
}

const std::vector<KesStrokePattern::Field> &KesStrokePatternPartial::fields() const { return partialFields(); }

KesStrokeDash KesStrokePatternPartial::dashForPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    return KesStrokePatternPartialDash(evaluate(start(), context), evaluate(end(), context), path);
}

KesStrokePatternPtr KesStrokePatternPartial::make(const std::vector<KesValueProviderPtr> &providers, const QString &prefix) const
{
    return std::make_shared<const KesStrokePatternPartial>(providers, prefix);
}

KesObjectPtr KesStrokePatternPartial::initWithCoder(KesDecoder &decoder)
{
    const std::vector<Field> &table = partialFields();
    QString prefix;
    std::vector<KesValueProviderPtr> providers;
    if (!decodeFields(decoder, table, &prefix, &providers)) return nullptr;
    return std::make_shared<const KesStrokePatternPartial>(providers, prefix);
}

QString KesStrokePatternPartial::description() const
{
    return KesDescription::descriptionOfObject(
        this, {ns::String::string(KesFormat("%@...%@", start(), end())), ns::String::string(kes::quotedDescription(attributePrefix()))}, false);
}
