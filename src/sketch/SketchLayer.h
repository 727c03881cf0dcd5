#pragma once
// The base of every layer record of a Sketch document: the keys every layer
// carries, the dispatch that picks the record class by "_class", and the
// conversion into model layers.
//
// Reading: a record class reads the inherited keys first, then its own, all
// through the one reader of the record, so that a failure names the class
// being built; keys nobody read give the warning `PARSE ERROR: Class "%@"
// has these unprocessed keys in dictionary: %@`. Records are not changed
// after reading, except once by the resizing-constraint normalisation of a
// document read from a file (tirratizeResizingConstraints).
//
// Converting: a layer whose name ends in "skip" (in any case) is left out
// with all it holds. One whose name ends in "flatten" would be rendered into
// a picture by the Sketch application's command-line tool in file imports;
// the tool does not exist here, so the layer is converted normally with the
// warning "Could not find Sketch Tool for generating images.". A layer's
// style is its effective style: the shared style an override names, else
// its own; a layer without a style is fully opaque and has no fills,
// borders, shadows or blur.
//
// Resizing constraints (SketchLayer+Constraints.cpp): the low six bits of
// resizingConstraint, three per axis (trailing edge, dimension, leading edge
// free, from the lowest), become the model's axis layouts.

#include "sketch/SketchForward.h"

#include "foundation/KesAxis.h"
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "model/KesLayer.h"
#include "platform/core/NSCollections.h"
#include "platform/geometry/CGGeometry.h"

#include <cstdint>

class SketchLayer : public std::enable_shared_from_this<SketchLayer> {
public:
    virtual ~SketchLayer();

    // A layer record of the class its "_class" names.
    static SketchLayerPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
    // Reads the JSON into the given record: the dictionary and class checks,
    // the record's keys, the warning of unread keys. Answers whether it read.
    static bool readRecord(SketchLayer &layer, const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
    // The 16 values of "_class" the dispatch knows, in its order.
    static QStringList dispatchedClassNames();
    // The union of the frames, from the null rectangle.
    static cg::Rect boundsOfLayers(const std::vector<SketchLayerPtr> &layers);

    // ---- fields, in reading order
    std::int64_t booleanOperation = -1;
    std::int64_t clippingMaskMode = 0;
    QString objectID;
    SketchRectPtr frame;
    bool hasClippingMask = false;
    bool isFlippedHorizontal = false;
    bool isFlippedVertical = false;
    bool isLocked = false;
    bool isVisible = false;
    QString name;
    bool nameIsFixed = false;
    std::uint64_t resizingConstraint = 0;
    std::int64_t resizingType = 0;
    double rotation = 0;
    QString sharedStyleID;
    bool shouldBreakMaskChain = false;
    SketchStylePtr style;
    ns::DictionaryPtr userInfo;

    QString styleOverrideName() const { return objectID + QStringLiteral("_layerStyle"); }
    QString textStyleOverrideName() const { return objectID + QStringLiteral("_textStyle"); }
    QString stringOverrideName() const { return objectID + QStringLiteral("_stringValue"); }
    QString symbolOverrideName() const { return objectID + QStringLiteral("_symbolID"); }

    // ---- what each record class answers for itself
    // The record's class name, in every message about it.
    virtual QString className() const;
    // The "_class" value the class accepts.
    virtual QString jsonClassName() const;
    // The record's own conversion; the base converts nothing ("Skipping %@").
    virtual KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                              SketchImporter &importer, SketchErrorPtr *error) const;
    virtual void tirratizeResizingConstraints();
    // Reads the record's keys; a subclass reads the inherited ones first.
    virtual bool initWithJSON(SketchRecordReader &reader);

    // ---- conversion
    bool shouldBeSkipped() const;
    bool shouldBeRenderedBySketch(const SketchImporter &importer) const;
    // What every container calls for each child, in child order.
    KesLayerArray KesLayersMaybeRenderedBySketchWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                           SketchImporter &importer, SketchErrorPtr *error) const;
    // Nil: the picture cannot be made here. The missing tool is a warning and
    // no error; any other failure is handed out.
    KesLayerPtr KesLayerRenderedFromSketchWithOffset(cg::Point offset, const QString &sceneName, const SketchOverrides &overrides, SketchImporter &importer,
                                                     SketchErrorPtr *error) const;
    SketchStylePtr effectiveStyleForOverrides(const SketchOverrides &overrides, const SketchImporter &importer) const;
    // One model layer of the record and the given parts of the layer (kind,
    // sublayers, geometry, fill, stroke, text, shadows, blur); the record and
    // the importer give the rest: the unique name, the mask, visibility and
    // lock flags and the effective style's opacity.
    KesLayerPtr KesLayerWithKind(KesLayer::Parts parts, const QString &sceneName, const SketchOverrides &overrides, SketchImporter &importer) const;

    // ---- resizing constraints
    static std::int64_t normalizedResizingConstraint(std::uint64_t resizingConstraint, KesAxis axis);
    // The model's sizable layout kinds, by the per-axis value 0 to 7.
    enum class SizableKind { AnchoredLeading, AnchoredTrailing, FloatingPosition, ProportionalResizing, FixedMargins };
    enum class PointKind { AnchoredLeading, AnchoredTrailing, FloatingPosition };
    static SizableKind sizableKindForAxisValue(std::int64_t value);
    static PointKind pointKindForAxisValue(std::int64_t value);
    static KesAxisSizableLayoutPtr sizableAxisLayoutForLeading(double leading, double dimension, double parentLeading, double parentDimension,
                                                               std::uint64_t resizingConstraint, bool hasCustomDesiredAnchor, double desiredAnchor,
                                                               KesAxis axis);
    static KesAxisPointLayoutPtr pointAxisLayoutForLeading(double leading, double parentLeading, double parentDimension, std::uint64_t resizingConstraint,
                                                           KesAxis axis);
    static void getSizableAxisLayoutX(KesAxisSizableLayoutPtr *layoutX, KesAxisSizableLayoutPtr *layoutY, cg::Rect frame, bool hasCustomDesiredAnchor,
                                      cg::Point desiredAnchor, cg::Size parentSize, std::uint64_t resizingConstraint);
    static void getPointAxisLayoutX(KesAxisPointLayoutPtr *layoutX, KesAxisPointLayoutPtr *layoutY, cg::Point origin, cg::Size parentSize,
                                    std::uint64_t resizingConstraint);
    // A frame's width or height as a layout may hold it: a document can give
    // a layer no size, or a negative one, which the model refuses, so such a
    // dimension becomes the smallest one, 0.01 point.
    static double usableDimension(double dimension);
    static KesGeometryPtr geometryForGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint, double rotationZ);
    static KesGeometryPtr geometryForResizableGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint,
                                                       double rotationZ);
    static KesGeometryPtr geometryForMovableGeometry(const KesGeometryPtr &geometry, cg::Size parentSize, std::uint64_t resizingConstraint,
                                                     double rotationZ);

protected:
    // The rule of records without children: a mask of exactly 63 (all free)
    // becomes 9 (leading edges and dimensions pinned).
    void normalizeOwnResizingConstraint();
};
