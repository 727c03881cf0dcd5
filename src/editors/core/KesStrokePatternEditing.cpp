/*
 * Builds new stroke lists for edits of pattern, join and cap, keeping the order and length of the
 * list passed in. A field edit looks up the field's row, converts the strokes to that row's kind,
 * then adjusts the one attribute. The conversion must come first, because the attribute step
 * passes a stroke through unchanged when its pattern has no such value. Strokes are not modified
 * in place; a changed one is replaced in the result.
 */
#include "editors/core/KesStrokePatternEditing.h"

#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <array>

namespace {

// Relies on the kinds being consecutive from solid to partial. The argument is a plain long, so
// its type does not limit it to these values.
void kesCheckPatternKind(long kind)
{
    if (kind < KesStrokePatternKind_Solid || kind > KesStrokePatternKind_Partial) KES_FAIL_ENUM("kind", "KesStrokePatternKind", kind);
}

} // namespace

const KesStrokePatternFieldRow &KesStrokePatternFieldRowFor(KesStrokePatternField field)
{
    // The field's value is the index into this table, so the rows must stay in the order of the
    // enum. Being static, the table outlives the call and the returned reference stays valid.
    static const std::array<KesStrokePatternFieldRow, 5> rows = {{
        {KesStrokePatternField_Dash, QStringLiteral("stroke_dash"), KesStrokePatternKind_Dashed},
        {KesStrokePatternField_Gap, QStringLiteral("stroke_gap"), KesStrokePatternKind_Dashed},
        {KesStrokePatternField_Phase, QStringLiteral("stroke_phase"), KesStrokePatternKind_Dashed},
        {KesStrokePatternField_Start, QStringLiteral("stroke_start"), KesStrokePatternKind_Partial},
        {KesStrokePatternField_End, QStringLiteral("stroke_end"), KesStrokePatternKind_Partial},
    }};
    if (field < 0 || field >= long(rows.size())) {
        KES_FAIL_ENUM("field", "KesStrokePatternField", field);
        return rows.front();
    }
    return rows[std::size_t(field)];
}

KesStrokePatternKind KesStrokePatternEditing::patternKindOfStroke(const KesStrokePtr &stroke)
{
    return stroke && stroke->pattern() ? stroke->pattern()->kind() : KesStrokePatternKind_Solid;
}

KesStrokePatternPtr KesStrokePatternEditing::defaultPatternOfKind(const Strokes &strokes, long kind, const KesEvaluationContext *context)
{
    kesCheckPatternKind(kind);
    for (const KesStrokePtr &stroke : strokes) {
        if (patternKindOfStroke(stroke) != kind) continue;
        // Only a search for solid can reach this with no pattern, since a stroke without one reads
        // as solid; there is then nothing to evaluate or copy.
        if (!stroke->pattern()) return nullptr;
        // The cast is unchecked and relies on the duplicate of an evaluated pattern being a
        // pattern again.
        return std::static_pointer_cast<const KesStrokePattern>(stroke->pattern()->evaluateInContext(context)->duplicate());
    }
    switch (kind) {
    case KesStrokePatternKind_Dashed: return KesStrokePatternDashed::defaultPattern();
    case KesStrokePatternKind_Partial: return KesStrokePatternPartial::defaultPattern();
    default: return nullptr;
    }
}

KesStrokePatternEditing::Strokes KesStrokePatternEditing::strokesUsingPatternKind(const Strokes &strokes, long kind, const KesEvaluationContext *context)
{
    // Checked here as well as in defaultPatternOfKind, because an empty list never gets that far
    // and a bad kind would go unnoticed.
    kesCheckPatternKind(kind);
    Strokes result;
    result.reserve(strokes.size());
    // The lender is sought in the input list, not in the growing result, so the same stroke lends
    // throughout. Asking for dashed on solid, dashed A, partial gives copy of A, A itself, copy of
    // A.
    for (const KesStrokePtr &stroke : strokes)
        result.push_back(patternKindOfStroke(stroke) == kind ? stroke : stroke->replacingPattern(defaultPatternOfKind(strokes, kind, context)));
    return result;
}

KesStrokePatternEditing::Strokes KesStrokePatternEditing::strokesByReplacingPatternAttribute(const Strokes &strokes, const QString &attributeName,
                                                                                             double value, const KesEvaluationContext *context)
{
    Strokes result;
    result.reserve(strokes.size());
    const ns::StringPtr key = ns::String::string(attributeName);
    for (const KesStrokePtr &stroke : strokes) {
        const KesStrokePatternPtr pattern = stroke->pattern();
        // The lookup is by name and the value must be a value provider; a missing pattern, a
        // missing attribute or another type of value leaves the stroke as it was.
        const auto provider = pattern ? std::dynamic_pointer_cast<const KesValueProvider>(pattern->attributeValueForName(attributeName)) : nullptr;
        if (!provider) {
            result.push_back(stroke);
            continue;
        }
        const KesValueProviderPtr adjusted = provider->adjustingWithValueProvider(KesNumber::numberWithValue(value), context);
        // Only the edited attribute goes into the changes; a new dash length is not accompanied by
        // a gap or phase.
        const ns::DictionaryPtr changes = ns::Dictionary::dictionaryWithPairs({{key, adjusted}});
        result.push_back(stroke->replacingPattern(pattern->changingAttributes(*changes)));
    }
    return result;
}

KesStrokePatternEditing::Strokes KesStrokePatternEditing::strokesForFieldValue(const Strokes &strokes, KesStrokePatternField field, double value,
                                                                               const KesEvaluationContext *context)
{
    // Typing 0.5 into the end field with a single solid stroke first gives it the default partial
    // pattern, start 0 and end 0.85, and then adjusts the end to 0.5.
    const KesStrokePatternFieldRow &row = KesStrokePatternFieldRowFor(field);
    return strokesByReplacingPatternAttribute(strokesUsingPatternKind(strokes, row.kind, context), row.attributeName, value, context);
}

KesStrokePatternEditing::Strokes KesStrokePatternEditing::strokesWithJoin(const Strokes &strokes, long join)
{
    // Tested before the loop, so a bad tag fails even when the list is empty. The range relies on
    // bevel being the last join.
    if (join < 0 || join > KesStrokeJoin_Bevel) KES_FAIL_ENUM("join", "KesStrokeJoin", join);
    Strokes result;
    for (const KesStrokePtr &stroke : strokes) result.push_back(stroke->replacingJoin(join));
    return result;
}

KesStrokePatternEditing::Strokes KesStrokePatternEditing::strokesWithCap(const Strokes &strokes, long cap)
{
    // The same early test as for joins, with square as the last cap.
    if (cap < 0 || cap > KesStrokeCap_Square) KES_FAIL_ENUM("cap", "KesStrokeCap", cap);
    Strokes result;
    for (const KesStrokePtr &stroke : strokes) result.push_back(stroke->replacingCap(cap));
    return result;
}
