#pragma once
// Whom the geometry, shape, scrolling, style, blur and opacity boxes show
// for, one rule per box class, and the small folds their controls show:
// the selection's mask setting as a tag, the stroke placement pop-up's
// enabled state, the smallest page count, the projection of the scenes.
// A rule is asked for one inspected object (a layer, or a scene); the
// catalogue shows a box when its rule accepts every inspected object.
//
// A layer is path-edited when its points are edited one by one
// (isLayerAndContentEditedInContext). Boxes of a section with a disclosure
// header refuse every object while their section is closed.

#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "foundation/KesTriState.h"
#include "model/KesScene.h"

#include <QtCore/QString>
#include <optional>

class KesContext;

enum class KesInspectorBoxRule {
    PositionDimensions,
    Transform,
    Anchor,
    ProjectionSelector,
    Perspective,
    ResizingConstraints,
    Corner,
    Polygon,
    Star,
    Oval,
    PathPoint,
    ScrollHeader,
    ScrollX,
    ScrollY,
    ScrollXWithPaging,
    ScrollYWithPaging,
    Fill,
    StrokeHeader,
    Stroke,
    Shadow,
    BlurHeader,
    Blur,
    Opacity,
};

class KesInspectorBoxRules {
public:
    static bool accepts(KesInspectorBoxRule rule, const KesObjectPtr &object, const KesContext &context);
    // The rule of a box class of the table; none for any other class.
    static std::optional<KesInspectorBoxRule> ruleForClass(const QString &className);

    // The mask pop-up's reading over the parent's selected sublayers: whether
    // the clip item (no selected Group) and the sibling item (and the parent
    // is no Group either) show, and the tag (bit 0 clips, bit 1 masks) when
    // every layer agrees; -1 when they differ, none without a layer.
    struct MaskReading {
        bool groupFree = true;
        bool sibling = true;
        std::optional<long> tag;
        bool isMixed = false;
    };
    static MaskReading maskReading(const KesLayer *parent, const KesLayerArray &selected);

    // The stroke placement: the one effective placement of every stroked
    // layer (none when they differ or no layer has a stroke), and whether
    // the pop-up is enabled (some layer can take an inside or outside stroke).
    struct PlacementReading {
        std::optional<long> placement;
        bool enabled = false;
    };
    static PlacementReading placementReading(const KesLayerArray &layers);
    // "Center", "Inside", "Outside"; "Multiple" for any other value.
    static QString titleForPlacement(long placement);

    // The smallest page count of the horizontal (or vertical) paged scroll
    // of the layers, from the largest 64-bit integer.
    static long long smallestPageCount(const KesLayerArray &layers, bool horizontal);

    // The root layers' perspective folded: off, on or mixed (none without a scene).
    static long projectionTriState(const KesSceneArray &scenes);
};
