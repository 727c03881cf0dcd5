/*
 * Answers what a layer kind is called and can do, and how two layer behaviours merge, with no
 * state beyond one constant table. The capability predicates differ only in the column they pass
 * to a shared lookup, which checks the kind's range before it indexes. Out-of-range input is
 * treated in two ways: the name functions return a placeholder or fallback text, while the
 * capability lookup and the equality-key suffix go to the enumeration failure.
 */
#include "model/KesLayerKindTraits.h"

#include "platform/core/KesAssert.h"

namespace {

// The enumerators serve as column indexes into kCapabilities, so their order must match the order
// of values in each row. CapabilityCount stays last because it gives the row width; a value
// missing at the end of a row would silently read as false.
enum Capability { ConvertibleToBezier, BooleanOperations, Fill, Stroke, OuterShadow, InnerShadow, Text, Blur, Symbol, CapabilityCount };

// One row per kind, one column per predicate.
constexpr bool kCapabilities[10][CapabilityCount] = {
    //  bezier bool  fill   stroke outer  inner  text   blur   symbol
    {true, true, true, true, true, true, false, true, false},         // Rectangle
    {true, true, true, true, true, true, false, true, false},         // Oval
    {true, true, true, true, true, true, false, true, false},         // Star
    {true, true, true, true, true, true, false, true, false},         // Polygon
    {false, true, true, true, true, true, false, true, false},        // Bezier: already one, still takes part in booleans
    {true, true, true, false, true, true, true, true, false},         // Text: no stroke
    {false, false, false, false, false, false, false, false, false},  // Group: no style at all
    {false, false, true, false, true, true, false, true, false},      // Scroll
    {false, false, true, false, false, false, false, false, false},   // Root: a scene's background, fill only
    {false, false, false, false, true, false, false, true, true},     // Symbol
};

bool capability(KesLayerKind kind, Capability column)
{
    // The kind is used directly as a row number, so the range test has to precede the indexing.
    // Asking whether Text supports Stroke reads row 5, column 3, which is false.
    if (kind < KesLayerKind_Rectangle || kind > KesLayerKind_Symbol) KES_FAIL_ENUM("kind", "KesLayerKind", kind);
    return kCapabilities[kind][column];
}

} // namespace

QString NSStringFromKesLayerKind(KesLayerKind kind)
{
    switch (kind) {
    case KesLayerKind_Rectangle: return QStringLiteral("Rectangle");
    case KesLayerKind_Oval: return QStringLiteral("Oval");
    case KesLayerKind_Star: return QStringLiteral("Star");
    case KesLayerKind_Polygon: return QStringLiteral("Polygon");
    case KesLayerKind_Bezier: return QStringLiteral("Bezier");
    case KesLayerKind_Text: return QStringLiteral("Text");
    case KesLayerKind_Group: return QStringLiteral("Group");
    case KesLayerKind_Scroll: return QStringLiteral("Scroll");
    case KesLayerKind_Root: return QStringLiteral("Root");
    case KesLayerKind_Symbol: return QStringLiteral("Symbol");
    }
    // Reached only by a value that matches no case. Without a default label, compilers that warn
    // about switches can point out a kind left unhandled.
    return QStringLiteral("<kind?>");
}

QString KesLayerKindGetDefaultName(KesLayerKind kind)
{
    // Tested here because the name lookup would otherwise yield "<kind?> 1".
    if (kind < KesLayerKind_Rectangle || kind > KesLayerKind_Symbol) return QStringLiteral("Layer 1");
    return NSStringFromKesLayerKind(kind) + QStringLiteral(" 1");
}

QString KesLayerKindEqualityKeySuffix(KesLayerKind kind)
{
    if (kind < KesLayerKind_Rectangle || kind > KesLayerKind_Symbol) KES_FAIL_ENUM("kind", "KesLayerKind", kind);
    return QStringLiteral("##") + QString::number(static_cast<long>(kind));
}

bool KesLayerKindIsConvertibleToBezier(KesLayerKind kind) { return capability(kind, ConvertibleToBezier); }
bool KesLayerKindSupportsBooleanOperations(KesLayerKind kind) { return capability(kind, BooleanOperations); }
bool KesLayerKindSupportsFill(KesLayerKind kind) { return capability(kind, Fill); }
bool KesLayerKindSupportsStroke(KesLayerKind kind) { return capability(kind, Stroke); }
bool KesLayerKindSupportsOuterShadow(KesLayerKind kind) { return capability(kind, OuterShadow); }
bool KesLayerKindSupportsInnerShadow(KesLayerKind kind) { return capability(kind, InnerShadow); }
bool KesLayerKindSupportsText(KesLayerKind kind) { return capability(kind, Text); }
bool KesLayerKindSupportsBlur(KesLayerKind kind) { return capability(kind, Blur); }
bool KesLayerKindSupportsSymbol(KesLayerKind kind) { return capability(kind, Symbol); }

QString NSStringFromKesLayerBehavior(KesLayerBehavior behavior)
{
    switch (behavior) {
    case KesLayerBehavior_None: return QStringLiteral("None");
    case KesLayerBehavior_DraggableX: return QStringLiteral("Draggable X");
    case KesLayerBehavior_DraggableY: return QStringLiteral("Draggable Y");
    case KesLayerBehavior_DraggableXY: return QStringLiteral("Draggable X+Y");
    case KesLayerBehavior_Rotatable: return QStringLiteral("Rotatable");
    }
    return QStringLiteral("<behavior?>");
}

KesLayerBehavior KesLayerBehaviorMerge(KesLayerBehavior a, KesLayerBehavior b)
{
    // The order of the tests decides the result: past this line the sides differ, and A's None or
    // Rotatable wins before B is looked at. None with Rotatable gives None, while Rotatable with
    // None gives Rotatable.
    if (a == b) return a;
    if (a == KesLayerBehavior_None) return KesLayerBehavior_None;
    if (a == KesLayerBehavior_Rotatable) return KesLayerBehavior_Rotatable;
    if (b == KesLayerBehavior_Rotatable) return a;
    // Here A is one of the draggable behaviours and B is None or a different draggable one, so
    // Draggable X with Draggable Y gives X+Y, and so does Draggable X with None.
    return KesLayerBehavior_DraggableXY;
}
