#pragma once
// What the stroke editor decides about patterns without a widget. A stroke
// whose pattern has the wanted kind stays as it is; every other stroke
// borrows the pattern of the first stroke of the list that has that kind
// (evaluated in the context, so animated lengths are frozen, and duplicated
// for each stroke), else the kind's default: none for solid, dash 10, gap 10,
// phase 0 for dashed, start 0, end 0.85 for partial. A typed value first
// brings every stroke to the field's kind, then adjusts that attribute's
// provider to the number in the context, so an animated length stays
// animated. The editor applies no limits of its own to the five values.

#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"

#include <vector>

// The five pattern fields of the editor, each with its attribute and kind.
enum KesStrokePatternField : long {
    KesStrokePatternField_Dash = 0,
    KesStrokePatternField_Gap = 1,
    KesStrokePatternField_Phase = 2,
    KesStrokePatternField_Start = 3,
    KesStrokePatternField_End = 4,
};

struct KesStrokePatternFieldRow {
    KesStrokePatternField field;
    QString attributeName;    // "stroke_dash" …
    KesStrokePatternKind kind; // dashed or partial
};
// The row of a field; a field outside the five fails "field: Unexpected enum …".
const KesStrokePatternFieldRow &KesStrokePatternFieldRowFor(KesStrokePatternField field);

class KesStrokePatternEditing {
public:
    using Strokes = std::vector<KesStrokePtr>;

    // The kind a stroke's pattern reads as (0 without a pattern).
    static KesStrokePatternKind patternKindOfStroke(const KesStrokePtr &stroke);
    // The pattern lent to a stroke of another kind (nil for solid); a kind
    // outside 0 … 2 fails "kind: Unexpected enum KesStrokePatternKind value of %ld.".
    static KesStrokePatternPtr defaultPatternOfKind(const Strokes &strokes, long kind, const KesEvaluationContext *context);
    static Strokes strokesUsingPatternKind(const Strokes &strokes, long kind, const KesEvaluationContext *context);
    static Strokes strokesByReplacingPatternAttribute(const Strokes &strokes, const QString &attributeName, double value,
                                                      const KesEvaluationContext *context);
    // A typed value: the strokes brought to the field's kind, then the attribute set.
    static Strokes strokesForFieldValue(const Strokes &strokes, KesStrokePatternField field, double value, const KesEvaluationContext *context);
    // Every stroke with the join or cap t; a tag above 2 fails
    // "join: Unexpected enum KesStrokeJoin …" or "cap: … KesStrokeCap …".
    static Strokes strokesWithJoin(const Strokes &strokes, long join);
    static Strokes strokesWithCap(const Strokes &strokes, long cap);
};
