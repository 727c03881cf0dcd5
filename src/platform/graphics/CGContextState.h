#pragma once
// A drawing context's state and its operations, private to the context's
// files and its backends: the graphics state saved and restored together,
// the transparency layers begun, the current path, and one drawing
// operation as the public calls describe it to the drawing step (a fill, a
// stroke, a picture under a transform, or a picture on device pixels).
// Paths, brushes, pens and pictures are Qt's here, at the drawing boundary.

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPath+Qt.h"
#include "platform/imageio/CGImage.h"

#include <QtGui/QBrush>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace cg {

struct Context::Paint {
    RGBA color{0, 0, 0, 1};
    ImagePtr pattern;
    Rect tile;
};

struct Context::Shadow {
    bool on = false;
    Size offset;
    double blur = 0;
    RGBA color{0, 0, 0, 1.0 / 3};
};

struct Context::State {
    AffineTransform ctm;
    double lineWidth = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    double dashPhase = 0;
    std::vector<double> dash;
    Paint fill, stroke;
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    Shadow shadow;
    std::optional<QPainterPath> clip; // device coordinates
    bool interpolate = true;
};

struct Context::Operation {
    enum class Kind { FillPath, StrokePath, Picture, DevicePicture };
    Kind kind = Kind::FillPath;
    // FillPath: in device space; StrokePath: in user space, under `transform`.
    QPainterPath path;
    QBrush brush; // FillPath
    QPen pen;     // StrokePath
    // StrokePath: user space to device; Picture: the picture's pixels to device.
    QTransform transform;
    QImage picture;     // Picture, DevicePicture
    QPoint at;          // DevicePicture: the device pixel of the picture's top-left corner
    bool smooth = true; // Picture: resampled smoothly when scaled
};

// A ramp the public calls hand to a backend that paints ramps itself:
// points and radii in user space under the state's transform.
struct Context::GradientPainting {
    const DrawingGradient *gradient = nullptr;
    bool radial = false;
    Point start, end;
    double startRadius = 0, endRadius = 0;
    unsigned options = 0;
};

struct Context::Private {
    struct Layer {
        QImage image;
        State state; // the state in force when the layer began
        std::size_t depth;
        QPoint origin; // the device pixel of the image's top-left corner
        QRect bounds;  // what the clip left when the layer began: the image grows within it as drawing needs
        QRect dirty;   // what drawing inside the layer has touched, in device pixels
    };

    QImage image; // the bitmap; null for a backend that draws elsewhere
    QSize size;   // the device in pixels: the bitmap's size, or the page's at the backend's resolution
    State gs;
    std::vector<State> stack;
    std::vector<Layer> layers;
    MutablePath path; // base space
    double baseScale = 1; // device pixels per unit of the base space

    QImage &target() { return layers.empty() ? image : layers.back().image; }
    // Where the target's top-left pixel lies on the device.
    QPoint targetOrigin() const { return layers.empty() ? QPoint() : layers.back().origin; }
    AffineTransform flip() const { return AffineTransform(1, 0, 0, -1, 0, size.height()); }
    QTransform userToDevice() const { return QTransformFromAffineTransform(gs.ctm.concatenating(flip())); }

    QBrush brushFor(const Paint &paint) const;

    // The device rectangle that drawing can change: the clip's box within the bitmap.
    QRect visibleRect(const State &state) const
    {
        QRect all(QPoint(0, 0), size);
        // Cut to the bitmap before the conversion to whole pixels: a clip
        // of a huge path would not fit an int.
        if (state.clip) all &= (state.clip->boundingRect() & QRectF(all)).toAlignedRect();
        return all;
    }

    // The operation painted by a painter already set up for it.
    static void paint(QPainter &painter, const Operation &operation);

    // A pattern sampled per device pixel over the visible part of the
    // bitmap, drawn through the context's drawing step.
    void drawSampled(Context &context, const std::function<std::optional<RGBA>(Point)> &colorAtUserPoint);

    // The device box of a user-space rectangle under the current transform.
    QRectF deviceBounds(const Rect &user) const
    {
        const Rect r = user.standardized().applying(gs.ctm.concatenating(flip()));
        return QRectF(r.minX(), r.minY(), r.size.width, r.size.height);
    }

    QPainterPath devicePath(FillRule rule) const { return QPainterPathFromPath(*path.copy()->copyByTransforming(flip()), rule); }
};

} // namespace cg
