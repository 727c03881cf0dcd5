#pragma once
// What the layer browser's thumbnail reads of a layer and of the context it
// is drawn in. The document model's layers and its evaluation context
// implement these; the drawing itself is written once here, over the
// layer's fill, stroke and text.

#include "platform/geometry/CGPath.h"
#include "values/KesLayerKind.h"
#include "values/KesValueProvider.h"

#include <cstdint>
#include <memory>

namespace cg { class Context; }
class KesEvaluationContext;
class KesFill;
class KesStroke;
class KesText;
class KesThumbnailLayer;


class KesThumbnailContext {
public:
    virtual ~KesThumbnailContext() = default;
    // YES when the layer belongs to the context's model.
    virtual bool isValidForLayer(const KesThumbnailLayer &layer) const = 0;
    // Where the layer's styles are evaluated (nil is allowed).
    virtual const KesEvaluationContext *evaluationContext() const = 0;
};

class KesThumbnailLayer {
public:
    virtual ~KesThumbnailLayer() = default;
    virtual KesLayerKind kind() const = 0;
    // Each nil when the layer has none; only text layers carry a text. The
    // layer answers its own fields, so they come back by reference.
    virtual const std::shared_ptr<const KesFill> &fill() const = 0;
    virtual const std::shared_ptr<const KesStroke> &stroke() const = 0;
    virtual const std::shared_ptr<const KesText> &text() const = 0;
    // A provider of a number.
    virtual const KesValueProviderPtr &opacity() const = 0;
    // The bounds path of the layer's geometry: the root layer's outline.
    virtual cg::PathRef geometryBoundsPathInContext(const KesThumbnailContext &context) const = 0;
    // The layer's bounds (group layers: their content bounds as a rectangle).
    virtual cg::PathRef boundsPathInContext(const KesThumbnailContext &context, double flatnessScale) const = 0;

    // Draws the thumbnail into the square of side `dimension` at the graphic
    // context's origin (y up): the outline fitted into the square, a light
    // halo when the picture is dark, the stroke under the fill (or the text
    // symbol), at the layer's opacity; a symbol instance draws the badge of
    // the installed artwork instead. The context must be valid for the layer
    // ("Sending wrong context to this layer.").
    void drawThumbnailWithDimension(double dimension, cg::Context &graphicContext, const KesThumbnailContext *context) const;
};
