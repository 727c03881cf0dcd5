#pragma once
// A drawing context with the platform's meaning, drawn through QPainter:
// y grows upwards from the bottom-left corner (the flip to Qt's y-down
// device is done once, here; pictures are drawn upright), the whole state
// (transform, clip, line settings, dash, paints, alpha, blend mode, shadow)
// is saved and restored together, line widths and dashes are in user units,
// the miter limit is the ratio of miter length to line width, and shadows
// are drawn beneath every drawing operation from its blurred alpha mask.
// Bitmap contexts hold premultiplied RGBA pixels (8 bits each) in sRGB.
//
// Every drawing call goes through one step of the context's own (draw),
// which applies the clip, alpha, blend mode and shadow to the operation the
// call describes: it blurs shadows (CGBlur.h) and composites the blend
// modes a backend lacks in software (CGBlendModes.h), over a few private
// virtual primitives that paint onto the backend's target. The bitmap
// context is one backend; another (a PDF surface) implements the same
// primitives and shares the rest.

#include "platform/graphics/CGBlendModes.h"
#include "platform/graphics/CGPathStroking.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <vector>

class QImage;
class QRect;
class QRectF;

namespace cg {

struct Color;
struct Gradient;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

enum class PathDrawingMode : int { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };

// A colour in sRGB with straight (not premultiplied) alpha.
struct RGBA {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const RGBA &, const RGBA &) = default;
};

// Converts any platform colour to sRGB (grey spreads to three components);
// a colour without a space is read as sRGB components.
RGBA RGBAFromColor(const Color &color);

// The colour ramp that the context draws. Locations outside [0, 1] are resampled into it: the colour
// at 0 and at 1 is interpolated from the stops beyond them.
class DrawingGradient;
using DrawingGradientRef = std::shared_ptr<const DrawingGradient>;
class DrawingGradient {
public:
    struct Stop {
        double location;
        RGBA color;
    };
    // Without locations the colours are spread evenly from 0 to 1. Answers
    // nullptr for no colours or a location count that differs from the colour count.
    static DrawingGradientRef create(const std::vector<RGBA> &colors, const std::vector<double> &locations = {});
    // The drawing form of a platform gradient (its colours converted to sRGB).
    static DrawingGradientRef createWithGradient(const Gradient &gradient);
    const std::vector<Stop> &stops() const { return m_stops; }
    // The colour at a location (clamped into [0, 1]).
    RGBA colorAt(double location) const;

    explicit DrawingGradient(std::vector<Stop> stops) : m_stops(std::move(stops)) {}

private:
    std::vector<Stop> m_stops;
};

// Whether a gradient extends past its ends (pad extension).
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStartLocation = 1u << 0,
    GradientDrawsAfterEndLocation = 1u << 1,
};

// The axis of a ramp drawn at an angle over a rectangle: it runs through the
// rectangle's centre in the direction of the angle (degrees counter-clockwise
// from +x), with half-length (w/2)·|cos a| + (h/2)·|sin a|, so its ends lie
// on the lines square to the axis through the two corners farthest along
// it: the first colour just reaches one corner, the last the opposite one.
void LinearGradientAxisInRect(const Rect &rect, double angleDegrees, Point *start, Point *end);

class Context {
public:
    // A bitmap context of the size in pixels, cleared to transparent. Answers
    // nullptr for an empty or too large size.
    static std::unique_ptr<Context> createBitmap(int width, int height);
    // The same with a base scale: device pixels per point. The transform
    // starts scaled by it, and shadow offsets and blurs, which are in the base
    // space, are in points, so a picture rendered at 2× casts its shadows as
    // at 1×, twice as many pixels long. Answers nullptr for a scale that is
    // not a positive number.
    static std::unique_ptr<Context> createBitmap(int width, int height, double baseScale);
    double baseScale() const;
    virtual ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    int width() const;
    int height() const;
    // The pixels, premultiplied RGBA, rows from the top (the highest y) down.
    QByteArray bitmapData() const;
    std::size_t bytesPerRow() const;
    // One pixel in user-free device terms: column x, row y counted from the bottom.
    RGBA pixelAt(int x, int yFromBottom) const;
    // The contents as a picture (drawn upright when drawn back).
    ImagePtr createImage() const;
    // The bitmap itself, premultiplied ARGB32 in device pixels, rows from the
    // top, without a copy: for drawing it on screen at once. Valid until the
    // context is drawn into again or goes.
    const QImage &bitmapImage() const;

    // Graphics state.
    void saveGState();
    void restoreGState();

    AffineTransform getCTM() const;
    void concatCTM(const AffineTransform &t);
    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double angle); // radians

    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Lengths in user units; an empty list is a solid line.
    void setLineDash(double phase, const std::vector<double> &lengths);
    double lineWidth() const;
    double miterLimit() const;
    LineCap lineCap() const;
    LineJoin lineJoin() const;
    double lineDashPhase() const;
    std::vector<double> lineDashLengths() const;

    void setFillColor(const Color &color);
    void setStrokeColor(const Color &color);
    void setRGBFillColor(double r, double g, double b, double a);
    void setRGBStrokeColor(double r, double g, double b, double a);
    // A pattern colour: the picture tiled with one tile in `tile` (user
    // space), so that the pattern is anchored at the tile's origin.
    void setFillPattern(const ImagePtr &image, const Rect &tile);
    void setStrokePattern(const ImagePtr &image, const Rect &tile);

    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    double alpha() const;
    BlendMode blendMode() const;
    // The offset is in the base space (y up), unaffected by the transform;
    // the blur radius is the platform's (a Gaussian of deviation blur / 2).
    void setShadow(Size offset, double blur, const Color &color);
    void setShadowRGBA(Size offset, double blur, RGBA color);
    void clearShadow();

    // The current path (user space, transformed as it is added).
    void beginPath();
    void addPath(const Path &path);
    void addRect(const Rect &rect);
    bool isPathEmpty() const;
    PathRef copyPath() const; // in user space

    void fillPath(FillRule rule = FillRule::Winding);
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void fillRect(const Rect &rect);
    void strokeRect(const Rect &rect);
    void clearRect(const Rect &rect);

    // Intersects the clip with the current path, which is then cleared.
    void clip(FillRule rule = FillRule::Winding);
    void clipToRect(const Rect &rect);
    // The clip's bounds in user space (infinite when unclipped).
    Rect clipBoundingBox() const;

    // Whether pictures drawn scaled, and pattern tiles, are resampled
    // smoothly: on by default; off, each picture pixel stays a flat block. A
    // picture that asks for no interpolation gets none either way.
    void setShouldInterpolate(bool on);
    bool shouldInterpolate() const;
    // The picture drawn upright into the rectangle.
    void drawImage(const Rect &rect, const ImagePtr &image);
    // Patterns across the whole clip (the extension options decide whether
    // the colour of the ends continues past them), sampled per pixel from the
    // ramp's straight (not premultiplied) colours. A radial ramp paints, at
    // each point, the largest t whose circle (centre and radius moved from
    // the start's to the end's) passes through the point with a radius not
    // below 0, so either circle may be the larger.
    void drawLinearGradient(const DrawingGradient &gradient, Point start, Point end, unsigned options);
    // The ramp at an angle (degrees counter-clockwise from +x) over a
    // rectangle, extended both ways; see LinearGradientAxisInRect.
    void drawLinearGradientInRect(const DrawingGradient &gradient, const Rect &rect, double angleDegrees);
    void drawRadialGradient(const DrawingGradient &gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, unsigned options);
    // The ramp swept once around the centre from the start angle (radians,
    // from +x towards +y, so counter-clockwise on a y-up page).
    void drawAngularGradient(const DrawingGradient &gradient, Point center, double startAngle);

    // A run of glyphs of one face, placed in user space: the face's file and
    // index, its size, each glyph with its baseline origin, the run's
    // characters, and the outlines of all its glyphs already placed (what a
    // bitmap fills). A backend that writes documents shows the glyphs as
    // text in the embedded face, so that they stay selectable; the others
    // fill the outlines with the fill paint.
    struct GlyphRun {
        QString fontFile;
        int faceIndex = 0;
        double fontSize = 0;
        std::vector<unsigned> glyphs;
        std::vector<Point> positions;
        QString text;
        PathRef outlines;
    };
    void fillGlyphs(const GlyphRun &run);

    // Groups drawing into one layer that is composited, with the alpha,
    // blend mode and shadow in force at the beginning, when it ends.
    void beginTransparencyLayer();
    void endTransparencyLayer();

protected:
    // CGContextState.h: the state, one drawing operation, the rest of a context.
    struct Paint;
    struct Shadow;
    struct State;
    struct Operation;
    struct Private;
    struct GradientPainting;

    explicit Context(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;

private:
    // The one drawing step: the operation, which can paint within `bounds`
    // (device pixels; empty for anywhere), drawn with the state's clip,
    // alpha, blend mode and shadow. Without a shadow, a mode the backend
    // composites itself is painted straight onto the target; otherwise the
    // operation is drawn offscreen (covering only what it and its shadow can
    // reach within the clip), its shadow blurred from that, and both are
    // composited by the backend or, for a mode it lacks, here in software.
    void draw(const Operation &operation, const State &state, const QRectF &bounds);

    // ---- the painting primitives of a backend
    // Whether the backend composites the mode itself.
    virtual bool compositesBlendMode(BlendMode mode) const = 0;
    // The operation painted onto the target with the state's clip, alpha and
    // blend mode (one the backend composites). `painted` is what it can
    // touch and `visible` what the clip leaves, in device pixels.
    virtual void paintOperation(const Operation &operation, const State &state, const QRect &painted, const QRect &visible) = 0;
    // A picture on device pixels (an operation drawn offscreen, or its
    // shadow) composited at `at` with the state's clip, alpha and blend
    // mode (one the backend composites); `area` is the part of it the clip
    // can leave, within `visible`.
    virtual void compositePicture(const QImage &picture, QPoint at, const State &state, const QRect &area, const QRect &visible) = 0;
    // A picture on device pixels, already clipped and faded, covering
    // `area`, to be composited onto the target's pixels by
    // BlendModeCompositeImage with a mode the backend lacks.
    virtual void blendPictureInSoftware(const QImage &picture, const QRect &area, BlendMode mode) = 0;
    // A linear or radial ramp, or a glyph run, painted by the backend
    // itself under the state's clip and alpha (no shadow, a mode it
    // composites); false leaves it to the shared drawing (sampled ramps,
    // filled outlines), which is what a bitmap does.
    virtual bool paintGradient(const GradientPainting &gradient, const State &state);
    virtual bool paintGlyphs(const GlyphRun &run, const State &state);
    // A transparency layer begun with the state in force (its alpha, blend
    // mode and shadow), and its end: true when the backend composited the
    // layer itself, false to composite the layer's picture as a bitmap does.
    virtual void transparencyLayerBegan(const State &state);
    // Whether an operation with a shadow is still painted as itself over
    // its shadow picture (a document keeps it a vector), rather than as the
    // offscreen picture the shadow was blurred from.
    virtual bool paintsOperationsOverShadows() const;
    virtual bool transparencyLayerEnded(const State &state);
};

// The processor-side angular gradient of a platform gradient about a centre
// (user space) over the bounding box of the clip: a picture of the box's size
// rounded up, one pixel per user unit, pixel (column k, row i from the
// bottom) taking the colour for the point (box.x + k, box.y + i) at
// t = ((its angle about the centre in degrees, counter-clockwise from +x)
// + 90, wrapped into [0, 360)) / 360, looked up in a 1024-entry ramp at
// floor(clamp(t, 0, 1) × 1023); the picture is then drawn over the box. The
// ramp is made in sRGB, the space of every bitmap here: colours of a grey or
// any other space are converted to it first, never refused. An empty box, or
// a gradient without colours, paints nothing.
void ContextDrawAngularGradientCPU(Context &context, const Gradient &gradient, Point center);

} // namespace cg
