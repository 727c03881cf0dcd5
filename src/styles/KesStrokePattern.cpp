/*
 * Implements both pattern kinds on top of one field table per kind. The base class copies,
 * evaluates, edits, maps and encodes a pattern by running the table that the virtual fieldTable()
 * returns over a local copy of Parts, then rebuilds an object of the same kind through the virtual
 * make(). A pattern is not altered after construction, and an edit or mapping that changes nothing
 * hands back the same object. For drawing, each kind evaluates its providers into a KesStrokeDash,
 * which shared functions use to cut a path or to set a drawing context's dash.
 */
#include "styles/KesStrokePattern.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesFieldTable.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {
const QString AttributePrefixKey = QStringLiteral("attributePrefix");

using P = KesStrokePattern::Parts;

// Only "start" has a default; any other key, "end" included, gives nullptr. The key is the bare
// field name without the attribute prefix. Because a start equal to this default is left out when
// stored, another number here would change how patterns already stored without a start are read.
KesObjectPtr zeroDefault(const QString &key)
{
    static const KesObjectPtr zero = KesNumber::numberWithValue(0);
    return key == QLatin1String("start") ? zero : nullptr;
}

// Puts the Null object in place of a null pointer, so the description's list has an object at each
// position.
KesObjectPtr orNull(const KesObjectPtr &object) { return object ? object : KesObjectPtr(ns::Null::null()); }

// Every pattern field is an animated number that changes the path.
KesField<P> patternField(const char *name, KesValueProviderPtr P::*member, KesAttributeKind kind)
{
    return {.name = name, .member = member, .kind = kind, .animated = true, .effect = KesAttributeEffect_Path};
}

const KesFieldTable<P> &dashedTable()
{
    // Built on the first call and kept for the life of the program, so handing out a reference is
    // fine. The order of the entries is the order of providers(), and the names double as stored
    // keys, so renaming one cuts off values saved under the old name.
    static const KesFieldTable<P> table{KesAttributeGroup_Stroke,
                                        kes_styles::fieldRules(),
                                        {
                                            patternField("dash", &P::dash, KesAttributeKind_Magnitude),
                                            patternField("gap", &P::gap, KesAttributeKind_Magnitude),
                                            patternField("phase", &P::phase, KesAttributeKind_Position),
                                        }};
    return table;
}

// A missing start reads 0, and a start of 0 is left out.
const KesFieldTable<P> &partialTable()
{
    // A copy of the shared rules with just the default lookup replaced, so the dashed table keeps
    // the shared behaviour. It is static and declared before the table that is built from it.
    static const KesFieldRules rules = [] {
        KesFieldRules r = kes_styles::fieldRules();
        r.defaultValueForKey = [](const QString &key, long) { return zeroDefault(key); };
        return r;
    }();
    static const KesFieldTable<P> table{KesAttributeGroup_Stroke,
                                        rules,
                                        {
                                            patternField("start", &P::start, KesAttributeKind_Ratio),
                                            patternField("end", &P::end, KesAttributeKind_Ratio),
                                        }};
    return table;
}

// Relies on patternField having stored exactly this member type; a table entry holding another
// type would fail in std::get.
KesValueProviderPtr P::*providerMember(const KesField<P> &field) { return std::get<KesValueProviderPtr P::*>(field.member); }
} // namespace

// The fields cannot be checked here: fieldTable() is still pure virtual while the base is being
// constructed. Each subclass constructor therefore checks them against its own table.
KesStrokePattern::KesStrokePattern(Parts parts, QString attributePrefix) : m_parts(std::move(parts)), m_attributePrefix(std::move(attributePrefix)) {}

std::vector<KesValueProviderPtr> KesStrokePattern::providers() const
{
    std::vector<KesValueProviderPtr> list;
    for (const KesField<P> &f : fieldTable().fields()) list.push_back(m_parts.*providerMember(f));
    return list;
}

double KesStrokePattern::evaluate(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return kes_styles::numberOf(provider, context);
}

// The virtual dashForPath picks the rule of the kind, so the cutting itself is the same for both.
cg::PathRef KesStrokePattern::dashedPathFromPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    return KesStrokePatternDashedPath(path, dashForPath(path, context));
}

cg::PathRef KesStrokePattern::dashedPathFromPath(const cg::Path &path, double dash, double gap, double phase)
{
    return KesStrokePatternDashedPath(path, KesStrokeDash{dash, gap, phase});
}

// Leaves the path uncut: it serves only to work out the dash, which is then set on the drawing
// context for later stroking.
void KesStrokePattern::applyPatternSettingsWithPath(const cg::Path &path, cg::Context &context, const KesEvaluationContext *evaluationContext) const
{
    KesStrokePatternApplyDash(dashForPath(path, evaluationContext), context);
}

void KesStrokePattern::applyDash(double dash, double gap, double phase, cg::Context &context)
{
    KesStrokePatternApplyDash(KesStrokeDash{dash, gap, phase}, context);
}

// Copies the pointers only, so the new pattern shares its providers with this one. duplicate()
// instead passes the copied fields through the table before building.
KesStrokePatternPtr KesStrokePattern::clone() const
{
    return make(m_parts, m_attributePrefix);
}

KesObjectPtr KesStrokePattern::duplicate() const
{
    Parts parts = m_parts;
    fieldTable().duplicate(parts);
    return make(parts, m_attributePrefix);
}

KesStrokePatternPtr KesStrokePattern::evaluateInContext(const KesEvaluationContext *context) const
{
    Parts parts = m_parts;
    for (const KesField<P> &f : fieldTable().fields()) {
        // A reference into the local copy, so the assignment below replaces the field itself.
        KesValueProviderPtr &provider = parts.*providerMember(f);
        // A provider without a value in this context stays as it was, which keeps the field set as
        // the constructor demands. For example, a dash that evaluates to 12 becomes the constant
        // 12.
        if (const KesValuePtr value = kes_styles::valueOf(provider, context)) provider = value;
    }
    return make(parts, m_attributePrefix);
}

std::vector<KesAttributePtr> KesStrokePattern::attributes() const { return fieldTable().attributes(m_parts, m_attributePrefix); }

void KesStrokePattern::visitAttributes(const KesAttributeVisitor &visitor) const { fieldTable().visit(m_parts, visitor, &m_attributePrefix); }

KesObjectPtr KesStrokePattern::attributeValueForName(const QString &name) const { return fieldTable().valueForName(m_parts, name, m_attributePrefix); }

KesStrokePatternPtr KesStrokePattern::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    // The table edits the local copy and reports whether anything changed. Returning this same
    // object otherwise lets callers detect "no change" by comparing pointers.
    return fieldTable().change(parts, changes, m_attributePrefix) ? make(parts, m_attributePrefix) : selfPattern();
}

KesStrokePatternPtr KesStrokePattern::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    return fieldTable().map(parts, mapping, prune) ? make(parts, m_attributePrefix) : selfPattern();
}

void KesStrokePattern::encodeWithCoder(KesCoder &coder) const
{
    coder.encodeString(m_attributePrefix, AttributePrefixKey);
    fieldTable().encode(m_parts, coder);
}

// The prefix is written out before the fields are read, so on false the outputs may be partly
// filled and must be dropped, as both initWithCoder functions do.
bool KesStrokePattern::decodeParts(KesDecoder &decoder, const KesFieldTable<Parts> &table, QString *prefix, Parts *parts)
{
    const std::optional<QString> storedPrefix = kes_styles::decodeString(decoder, AttributePrefixKey);
    if (!storedPrefix) return false;
    *prefix = *storedPrefix;
    return table.decode(*parts, decoder);
}

// Every field the table names must be set.
static void assertParts(const KesFieldTable<P> &table, const P &parts)
{
    // Only the fields of the given table are checked; those of the other kind are expected to stay
    // null and are not looked at.
    for (const KesField<P> &f : table.fields()) KES_ASSERT((parts.*providerMember(f)) != nullptr, "");
}

// Dashed

KesStrokePatternDashed::KesStrokePatternDashed(Parts parts, QString attributePrefix) : KesStrokePattern(std::move(parts), std::move(attributePrefix))
{
    // Must read this->parts(): the parameter of the same name hides the accessor and has already
    // been moved from.
    assertParts(dashedTable(), this->parts());
}

KesStrokePatternDashedPtr KesStrokePatternDashed::patternWithDash(const KesValueProviderPtr &dash, const KesValueProviderPtr &gap,
                                                                  const KesValueProviderPtr &phase, const QString &attributePrefix)
{
    return std::make_shared<const KesStrokePatternDashed>(Parts{.dash = dash, .gap = gap, .phase = phase}, attributePrefix);
}

KesStrokePatternPtr KesStrokePatternDashed::defaultPattern()
{
    return patternWithDash(KesNumber::numberWithValue(10), KesNumber::numberWithValue(10), KesNumber::numberWithValue(0), QStringLiteral("stroke_"));
}

const KesFieldTable<P> &KesStrokePatternDashed::fieldTable() const { return dashedTable(); }

// The path plays no part here, since the lengths are absolute; the parameter exists for the
// partial kind.
KesStrokeDash KesStrokePatternDashed::dashForPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    (void)path;
    return KesStrokeDash{evaluate(dash(), context), evaluate(gap(), context), evaluate(phase(), context)};
}

KesStrokePatternPtr KesStrokePatternDashed::make(const Parts &parts, const QString &prefix) const
{
    return std::make_shared<const KesStrokePatternDashed>(parts, prefix);
}

KesObjectPtr KesStrokePatternDashed::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    Parts parts;
    // Uses the table function directly, as there is no object yet to ask. Returning before
    // construction matters because the constructor asserts that each field is set.
    if (!decodeParts(decoder, dashedTable(), &prefix, &parts)) return nullptr;
    return std::make_shared<const KesStrokePatternDashed>(parts, prefix);
}

QString KesStrokePatternDashed::description() const
{
    // The plus sign sets the phase apart from the dash and gap, which stand before it as bare
    // values.
    return KesDescription::descriptionOfObject(this,
                                               {orNull(dash()), orNull(gap()), ns::String::string(KesFormat("+%@", phase())),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               false);
}

// Partial

KesStrokePatternPartial::KesStrokePatternPartial(Parts parts, QString attributePrefix) : KesStrokePattern(std::move(parts), std::move(attributePrefix))
{
    assertParts(partialTable(), this->parts());
}

KesStrokePatternPartialPtr KesStrokePatternPartial::patternWithStart(const KesValueProviderPtr &start, const KesValueProviderPtr &end,
                                                                     const QString &attributePrefix)
{
    return std::make_shared<const KesStrokePatternPartial>(Parts{.start = start, .end = end}, attributePrefix);
}

KesStrokePatternPtr KesStrokePatternPartial::defaultPattern()
{
    return patternWithStart(KesNumber::numberWithValue(0), KesNumber::numberWithValue(0.85), QStringLiteral("stroke_"));
}

// The same default applies whatever the version, and it is the one the partial table uses when
// decoding, so the two cannot drift apart.
KesObjectPtr KesStrokePatternPartial::defaultValueForKey(const QString &key, long version)
{
    (void)version;
    return zeroDefault(key);
}

const KesFieldTable<P> &KesStrokePatternPartial::fieldTable() const { return partialTable(); }

// Needs the path because start and end are fractions of its length: with the default 0 and 0.85,
// an outline 200 points long is drawn from 0 to 170.
KesStrokeDash KesStrokePatternPartial::dashForPath(const cg::Path &path, const KesEvaluationContext *context) const
{
    return KesStrokePatternPartialDash(evaluate(start(), context), evaluate(end(), context), path);
}

KesStrokePatternPtr KesStrokePatternPartial::make(const Parts &parts, const QString &prefix) const
{
    return std::make_shared<const KesStrokePatternPartial>(parts, prefix);
}

KesObjectPtr KesStrokePatternPartial::initWithCoder(KesDecoder &decoder)
{
    QString prefix;
    Parts parts;
    // A start that was not stored is filled in by the table's default rule, whereas end has no
    // default to fall back on.
    if (!decodeParts(decoder, partialTable(), &prefix, &parts)) return nullptr;
    return std::make_shared<const KesStrokePatternPartial>(parts, prefix);
}

QString KesStrokePatternPartial::description() const
{
    return KesDescription::descriptionOfObject(
        this, {ns::String::string(KesFormat("%@...%@", start(), end())), ns::String::string(kes::quotedDescription(attributePrefix()))}, false);
}
