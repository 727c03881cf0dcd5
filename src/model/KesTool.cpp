/*
 * Answers what a tool is for from one constant table indexed by the tool's value. The three
 * queries about layers, viewing and layer kind go through row(), which checks the range before it
 * indexes. The name lookup is a separate switch that tolerates values outside the enumeration, so
 * it can also serve for printing a bad value.
 */
#include "model/KesTool.h"

#include "platform/core/KesAssert.h"

namespace {

struct ToolRow {
    bool creatingLayers;
    bool viewing;
    long kind; // -1: the tool makes no layer
};

// The row order must follow the values of KesTool, since the value is the index: Polygon is 5 and
// so takes the sixth row. A kind of -1 goes with creatingLayers false and a real kind with true;
// keep the two in step.
constexpr ToolRow kTools[12] = {
    {false, true, -1},                    // Select
    {true, false, KesLayerKind_Rectangle}, // Rectangle
    {true, false, KesLayerKind_Oval},      // Oval
    {true, false, KesLayerKind_Bezier},    // Bezier
    {true, false, KesLayerKind_Text},      // Text
    {true, false, KesLayerKind_Polygon},   // Polygon
    {true, false, KesLayerKind_Star},      // Star
    {true, false, KesLayerKind_Scroll},    // Scroll
    {false, false, -1},                   // Scene: places scenes, not layers
    {false, true, -1},                    // Zoom
    {true, false, KesLayerKind_Symbol},    // Symbol
    {false, false, -1},                   // EventTarget
};

const ToolRow &row(KesTool tool)
{
    // The check has to come before the indexing, as a value outside 0 to 11 would read past the
    // table.
    if (tool < KesTool_Select || tool > KesTool_EventTarget) KES_FAIL_ENUM("tool", "KesTool", tool);
    return kTools[tool];
}

} // namespace

QString NSStringFromKesTool(KesTool tool)
{
    switch (tool) {
    case KesTool_Select: return QStringLiteral("Select");
    case KesTool_Rectangle: return QStringLiteral("Rectangle");
    case KesTool_Oval: return QStringLiteral("Oval");
    case KesTool_Bezier: return QStringLiteral("Bezier");
    case KesTool_Text: return QStringLiteral("Text");
    case KesTool_Polygon: return QStringLiteral("Polygon");
    case KesTool_Star: return QStringLiteral("Star");
    case KesTool_Scroll: return QStringLiteral("Scroll");
    case KesTool_Scene: return QStringLiteral("Scene");
    case KesTool_Zoom: return QStringLiteral("Zoom");
    case KesTool_Symbol: return QStringLiteral("Symbol");
    case KesTool_EventTarget: return QStringLiteral("EventTarget");
    }
    return QStringLiteral("<tool?>");
}

bool KesToolIsCreatingLayers(KesTool tool) { return row(tool).creatingLayers; }

bool KesToolIsViewing(KesTool tool) { return row(tool).viewing; }

KesLayerKind KesLayerKindFromTool(KesTool tool)
{
    const ToolRow &r = row(tool);
    // The kind is kept as a long so that -1 can mark its absence, which must be caught before the
    // cast.
    if (r.kind < 0)
        KES_FAIL("%@: Unexpected enum %@ value of %ld. %@", QStringLiteral("tool"), QStringLiteral("KesTool"), static_cast<long>(tool),
                 QStringLiteral("This tool does not have a corresponding layer kind"));
    return static_cast<KesLayerKind>(r.kind);
}
