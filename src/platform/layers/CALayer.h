#pragma once
// The retained overlay layer tree drawn over the canvas: layers with ordered,
// indexed sublayers, geometry as on the platform (bounds, position, anchor
// point and a transform about the anchor; the frame is derived from them and
// its origin offsets the sublayers' coordinates), z order, opacity, hidden
// flag, backing scale, background, border and corner radius, contents
// images, key-value entries, and animations of every animatable key path
// evaluated on the main run loop's clock; shape layers stroke and fill a
// path, text layers draw a plain or attributed string, transform layers only
// group. Layers are mutable objects owned by their superlayer; the
// superlayer link is weak. As on the platform, a new shape layer fills in
// opaque black, strokes nothing and has a line width of 1.
//
// Implicit animations: inside TransactionRun(true, …) a changed animatable
// property animates from the value shown to the new one, with the layer's
// own action for the key path (setActions) or else the default action
// (the transaction's animation duration, 0.25 s unless it sets one, on the
// default timing curve). A layer made since the last
// outermost transaction ended takes its values at once, as a layer not yet
// on screen does, so a new layer never flashes in from its defaults. With
// actions off, and outside any transaction, values are set at once. A
// class can answer no action for a key (actionForKey), which then changes
// at once everywhere.
//
// Groups run on the layer as the animation group header says: the layer
// keeps an entry for the group and one for each of its animations under
// the group's key; a group added without a key replaces nothing and is not
// listed among the keys.
//
// Drawing layers: a class that draws itself (drawsContent, drawInContext)
// gets a backing store at the contents scale, drawn when the layer needs
// display and painted, and that store becomes the layer's contents. A
// change of a key the class names in needsDisplayForKey, or of the bounds
// while needsDisplayOnBoundsChange is on, marks the layer for display.
// When a redraw replaces contents that were shown and the class's action
// for "contents" is not none, the old contents cross-fade into the new on
// the layers' clock, as an animation under the key "contents".

#include "platform/color/CGColorSpace.h"
#include "platform/core/KesObject.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGPath.h"
#include "platform/imageio/CGImage.h"
#include "platform/layers/CAAnimation.h"
#include "platform/text/CTAttributedString.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace cg {
class Context;
}

namespace ca {

// The resampling filters of contents and rasterised bitmaps.
inline const QString FilterLinear = QStringLiteral("linear");
inline const QString FilterNearest = QStringLiteral("nearest");
// Drawn as linear: the painter keeps no mipmaps.
inline const QString FilterTrilinear = QStringLiteral("trilinear");

// How contents sit in the bounds: stretched to them (the default), at
// the picture's own size (its pixels over the contents scale) about their
// centre, or scaled by one factor until they cover the bounds, centred (the
// overflow on one axis is cut only by a clip the layer tree sets).
inline const QString GravityResize = QStringLiteral("resize");
inline const QString GravityCenter = QStringLiteral("center");
inline const QString GravityResizeAspectFill = QStringLiteral("resizeAspectFill");
// The whole picture fitted inside the bounds, aspect kept, centred.
inline const QString GravityResizeAspect = QStringLiteral("resizeAspect");

struct AnimationGroup;

// The layer's own actions by key: an animation, or none (std::nullopt) for
// a change that shows at once, as the platform's null action does.
using ActionTable = std::map<QString, std::optional<Animation>>;

// An sRGB colour of the given components.
cg::Color ColorMakeSRGB(double red, double green, double blue, double alpha = 1);

class Layer;
using LayerRef = std::shared_ptr<Layer>;

// The platform's layer autoresizing bits: which margins and lengths of a
// layer follow a change of its superlayer's bounds (minimum y is the small
// y of the superlayer's coordinates).
enum LayerAutoresizingMask : unsigned {
    LayerNotSizable = 0,
    LayerMinXMargin = 1,
    LayerWidthSizable = 2,
    LayerMaxXMargin = 4,
    LayerMinYMargin = 8,
    LayerHeightSizable = 16,
    LayerMaxYMargin = 32,
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    static LayerRef make();
    Layer();
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;
    virtual ~Layer();

    // The platform class the layer stands for ("CALayer", …), as descriptions name it.
    virtual QString className() const { return QStringLiteral("CALayer"); }

    // ---- The tree
    const std::vector<LayerRef> &sublayers() const { return m_sublayers; }
    std::size_t sublayerCount() const { return m_sublayers.size(); }
    // The sublayer at the index, nullptr when out of range.
    LayerRef sublayerAtIndex(std::size_t index) const;
    Layer *superlayer() const { return m_superlayer; }
    // A layer that already has a superlayer is moved: removed there first.
    void addSublayer(const LayerRef &layer);
    // Index 0 … count; a larger index appends.
    void insertSublayer(const LayerRef &layer, std::size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();
    // The sublayers ordered for drawing: by z position, equal ones in index order.
    std::vector<LayerRef> sublayersInDrawingOrder() const;

    // ---- Geometry
    // {position − anchor × bounds size, bounds size}; the transform is not applied.
    cg::Rect frame() const;
    // Keeps the anchor point: sets the bounds size and the position that puts the frame there.
    void setFrame(cg::Rect frame);
    cg::Rect bounds() const { return m_bounds; }
    // A change of size resizes the sublayers by their autoresizing masks.
    void setBounds(cg::Rect bounds);
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    // Whether the layer's content counts y downwards from its top edge, as
    // the painter draws it; layouts bound to an edge (the hairlines) read it.
    bool isGeometryFlipped() const { return m_geometryFlipped; }
    void setGeometryFlipped(bool flipped) { m_geometryFlipped = flipped; }
    cg::Point position() const { return m_position; }
    void setPosition(cg::Point position);
    // Unit coordinates of the bounds; (0.5, 0.5) by default.
    cg::Point anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(cg::Point anchor) { m_anchorPoint = anchor; }
    // Applied about the anchor point.
    const Transform3D &transform() const { return m_transform; }
    void setTransform(const Transform3D &transform);
    // The mapping from the layer's own coordinates to its superlayer's
    // (the 2D part of the transform).
    cg::AffineTransform transformToSuperlayer() const;
    // The same mapping for the geometry shown at the time (animations applied).
    cg::AffineTransform presentationTransformToSuperlayer(double time) const;
    // The whole mapping shown at the time into the superlayer's space, z
    // position and perspective included (the superlayer's sublayer
    // transform is not part of it).
    Transform3D presentationTransform3DToSuperlayer(double time) const;
    // Applied to every sublayer about the anchor point (the point of the
    // bounds the anchor names), after the sublayer's own transform: a
    // perspective here shows the sublayers' 3D transforms through it.
    const Transform3D &sublayerTransform() const { return m_sublayerTransform; }
    void setSublayerTransform(const Transform3D &transform) { m_sublayerTransform = transform; }

    // ---- Clipping and masks
    // Whether the layer's drawing, sublayers and shadow are clipped to its
    // bounds (rounded by the corner radius).
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    // Whether masking to the bounds clips the layer's own shadow too (yes,
    // the platform's way); when not, the shadow of what the clip keeps falls
    // outside the bounds, as a clipping shape's shadow does on the canvas.
    bool masksShadowToBounds() const { return m_masksShadowToBounds; }
    void setMasksShadowToBounds(bool masks) { m_masksShadowToBounds = masks; }
    // A layer whose alpha masks everything this layer draws (its shadow
    // and sublayers included); it lies in this layer's own space, placed by
    // its own geometry, and belongs to no superlayer. A layer that was a
    // sublayer leaves its superlayer.
    const LayerRef &mask() const { return m_mask; }
    void setMask(LayerRef mask);

    // ---- Properties
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z) { m_zPosition = z; }
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    double contentsScale() const { return m_contentsScale; }
    virtual void setContentsScale(double scale) { m_contentsScale = scale; }
    const std::optional<cg::Color> &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<cg::Color> color);
    const std::optional<cg::Color> &borderColor() const { return m_borderColor; }
    void setBorderColor(std::optional<cg::Color> color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    // A pattern colour as the background: the picture tiled over the
    // rounded bounds from the layer's own origin at the contents scale, as a
    // shape's fill pattern is; it replaces the background colour while set.
    const cg::ImagePtr &backgroundPatternImage() const { return m_backgroundPattern; }
    void setBackgroundPatternImage(cg::ImagePtr image) { m_backgroundPattern = std::move(image); }
    // An image drawn into the bounds (stretched to them), under the sublayers.
    const cg::ImagePtr &contents() const { return m_contents; }
    void setContents(cg::ImagePtr image) { m_contents = std::move(image); }
    // GravityResize, GravityCenter, GravityResizeAspect or GravityResizeAspectFill (any other value stretches).
    const QString &contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(const QString &gravity) { m_contentsGravity = gravity; }
    // Where the contents are drawn within the bounds given (the ones shown), by the gravity.
    cg::Rect contentsFrameInBounds(const cg::Rect &bounds) const;
    // The shadow under the layer's content and sublayers: their alpha (or the
    // shadow path's, when set) blurred by the radius, moved by the offset (in
    // the layer's own y-down space, so a positive y lies below), painted in
    // the colour at the opacity. Opacity 0 (the default) draws none; the
    // other defaults are the platform's: black, (0, −3), radius 3.
    const std::optional<cg::Color> &shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<cg::Color> color) { m_shadowColor = std::move(color); }
    float shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(float opacity) { m_shadowOpacity = opacity; }
    cg::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(cg::Size offset) { m_shadowOffset = offset; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; }
    const cg::PathRef &shadowPath() const { return m_shadowPath; }
    void setShadowPath(cg::PathRef path) { m_shadowPath = std::move(path); }
    // The null string (the platform's nil) by default.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // A rasterising layer is drawn, with its sublayers, mask and shadow,
    // into a bitmap of its own space at the rasterisation scale (pixels per
    // unit), which is then painted through the layer's transform at its
    // opacity, resampled by the filters.
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool rasterize) { m_shouldRasterize = rasterize; }
    double rasterizationScale() const { return m_rasterizationScale; }
    void setRasterizationScale(double scale) { m_rasterizationScale = scale; }
    // The filter of contents and the rasterised bitmap when they are shown
    // larger than their pixels (magnification) or smaller (minification):
    // FilterLinear (the default) or FilterNearest.
    const QString &magnificationFilter() const { return m_magnificationFilter; }
    void setMagnificationFilter(const QString &filter) { m_magnificationFilter = filter; }
    const QString &minificationFilter() const { return m_minificationFilter; }
    void setMinificationFilter(const QString &filter) { m_minificationFilter = filter; }

    // ---- Drawing its own content
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay() { m_needsDisplay = true; }
    void clearNeedsDisplay() { m_needsDisplay = false; }
    // Whether any change of the bounds marks the layer for display.
    bool needsDisplayOnBoundsChange() const { return m_needsDisplayOnBoundsChange; }
    void setNeedsDisplayOnBoundsChange(bool on) { m_needsDisplayOnBoundsChange = on; }
    // Whether a change of the key's value marks the layer for display (none
    // here; a drawing class names its own keys, "bounds" among them if it likes).
    virtual bool needsDisplayForKey(const QString &key) const;
    // Whether the class draws its own content with drawInContext (which a
    // class answering YES overrides); other layers keep their contents image
    // whatever marks them for display.
    virtual bool drawsContent() const { return false; }
    // Draws the layer's content into its backing store: the context's user
    // space is the layer's bounds space, y down from the bounds' origin as
    // the painting runs (the context's transform flips its y-up space), at
    // the contents scale.
    virtual void drawInContext(cg::Context &context);
    // Draws the backing store now: a bitmap of ceil(bounds size × contents
    // scale) pixels (none for an empty size) that becomes the contents,
    // cross-fading from the old contents as the class comment says. Clears
    // the mark; a layer that does not draw only loses the mark.
    void display();
    // display() when the layer is marked, or while an animation of a key its
    // class names in needsDisplayForKey is within its active time; painting
    // calls it for every layer it paints.
    void displayIfNeeded();
    // The contents shown before the last redraw that cross-faded, which the
    // "contents" animation fades out while it runs; removing that animation
    // drops it.
    const cg::ImagePtr &contentsBeforeDisplay() const { return m_contentsBeforeDisplay; }
    // A transform layer only groups its sublayers: it draws no content of its own.
    virtual bool isTransformLayer() const { return false; }

    // ---- Key-value entries (nullptr for a key never set)
    KesObjectPtr valueForKey(const QString &key) const;
    // A nullptr value removes the entry, as setNilValueForKey does.
    void setValueForKey(const QString &key, KesObjectPtr value);
    void setNilValueForKey(const QString &key) { setValueForKey(key, nullptr); }
    // Whether the entry is a number that is true (the marks layers carry).
    bool boolValueForKey(const QString &key) const;

    // ---- Key paths
    // The model value of an animatable key path; none for a key path the layer lacks.
    virtual AnimationValue valueForKeyPath(const QString &keyPath) const;
    // Sets the key path's model value (a value of the wrong kind is ignored);
    // inside a transaction with actions on it animates as the class comment says.
    virtual void setValueForKeyPath(const QString &keyPath, const AnimationValue &value);
    // The value shown now, or at the time: the model value, or what a
    // running or filling animation of the key path makes of it. A running
    // "transform.scale" or "transform.rotation" animation replaces that part
    // of the transform shown.
    AnimationValue presentationValueForKeyPath(const QString &keyPath) const;
    AnimationValue presentationValueForKeyPath(const QString &keyPath, double time) const;

    // ---- Actions: the animations the layer runs for changes of a key path in an animating transaction
    const ActionTable &actions() const { return m_actions; }
    void setActions(ActionTable actions) { m_actions = std::move(actions); }
    // The animation a change of the key runs in an animating transaction:
    // the layer's own action for it (none when the table maps the key to
    // none), or else the default action (the transaction's animation
    // duration, on the default curve); none
    // (std::nullopt) for a change shown at once. A class overrides it to
    // answer none for its keys.
    virtual std::optional<Animation> actionForKey(const QString &key) const;

    // ---- Animations
    // Replaces an animation under the same key; the animation starts at its
    // begin time, or at the clock's present when it has none.
    void addAnimation(const Animation &animation, const QString &key);
    // Runs the group on the layers' clock (see the class comment); under a
    // key it replaces what ran under it.
    void addAnimation(const AnimationGroup &group, const QString &key = QString());
    // The group running under the key, as it was added (its begin time
    // resolved); nullptr when the key holds no group.
    const AnimationGroup *animationGroupForKey(const QString &key) const;
    void removeAnimationForKey(const QString &key);
    void removeAllAnimations();
    // The keys of the animations still running (finished ones are removed
    // here first, as the platform removes them on completion), in the order
    // they were added.
    std::vector<QString> animationKeys();
    // Under a group's key, the entry that stands for the group (no key path;
    // animationGroupForKey answers the group itself).
    const Animation *animationForKey(const QString &key) const;
    // Every animation not finished at the time, with or without a key (a
    // group's own entry and each of its animations), in the order added.
    std::vector<const Animation *> runningAnimationsAt(double now) const;
    // The values as shown now: the model values, or what a running or
    // filling animation makes of them.
    float presentationOpacity() const;

protected:
    // The value an animation of the key path shows at the present moment, if any.
    const Animation *activeAnimationForKeyPath(const QString &keyPath, double now) const;
    // Called by every animatable setter before it stores the new value: adds
    // the action's animation when the transaction animates changes.
    void runActionForKeyPath(const QString &keyPath, const AnimationValue &oldValue, const AnimationValue &newValue);
    // The model value as the subclasses' key paths see it (none when unknown).
    virtual AnimationValue ownValueForKeyPath(const QString &keyPath) const;
    // Stores a value of a subclass's own key path; false when it has none of that name and kind.
    virtual bool setOwnValueForKeyPath(const QString &keyPath, const AnimationValue &value);
    // A subclass's setter calls it after a property's value changed: marks
    // the layer for display when the class's needsDisplayForKey says so.
    void valueDidChangeForKey(const QString &key);

private:
    // Applies the sublayers' autoresizing masks after the bounds changed from the size.
    void resizeSublayersWithOldSize(cg::Size oldSize);

    std::vector<LayerRef> m_sublayers;
    Layer *m_superlayer = nullptr;
    cg::Rect m_bounds = cg::Rect::zero();
    unsigned m_autoresizingMask = LayerNotSizable;
    bool m_geometryFlipped = false;
    cg::Point m_position;
    cg::Point m_anchorPoint{0.5, 0.5};
    Transform3D m_transform;
    double m_zPosition = 0;
    float m_opacity = 1;
    bool m_hidden = false;
    double m_contentsScale = 1;
    std::optional<cg::Color> m_backgroundColor;
    std::optional<cg::Color> m_borderColor = ColorMakeSRGB(0, 0, 0, 1);
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
    QString m_name;
    bool m_shouldRasterize = false;
    double m_rasterizationScale = 1;
    QString m_magnificationFilter = FilterLinear;
    QString m_minificationFilter = FilterLinear;
    bool m_needsDisplay = false;
    bool m_needsDisplayOnBoundsChange = false;
    bool m_masksToBounds = false;
    bool m_masksShadowToBounds = true;
    LayerRef m_mask;
    Transform3D m_sublayerTransform;
    cg::ImagePtr m_contents;
    cg::ImagePtr m_backgroundPattern;
    QString m_contentsGravity = GravityResize;
    cg::ImagePtr m_contentsBeforeDisplay;
    std::optional<cg::Color> m_shadowColor = ColorMakeSRGB(0, 0, 0, 1);
    float m_shadowOpacity = 0;
    cg::Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    cg::PathRef m_shadowPath;
    std::map<QString, KesObjectPtr> m_values;
    std::vector<std::pair<QString, Animation>> m_animations;
    ActionTable m_actions;
    // The transaction generation the layer was made in (see the class comment).
    std::uint64_t m_madeInGeneration;
};

// A layer that groups its sublayers and draws nothing itself.
class TransformLayer : public Layer {
public:
    static LayerRef make();
    QString className() const override { return QStringLiteral("CATransformLayer"); }
    bool isTransformLayer() const override { return true; }
};

class ShapeLayer;
using ShapeLayerRef = std::shared_ptr<ShapeLayer>;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class ShapeLayer : public Layer {
public:
    static ShapeLayerRef make();
    QString className() const override { return QStringLiteral("CAShapeLayer"); }

    const cg::PathRef &path() const { return m_path; }
    void setPath(cg::PathRef path);
    // No colour (std::nullopt) paints nothing.
    const std::optional<cg::Color> &strokeColor() const { return m_strokeColor; }
    void setStrokeColor(std::optional<cg::Color> color);
    const std::optional<cg::Color> &fillColor() const { return m_fillColor; }
    void setFillColor(std::optional<cg::Color> color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    cg::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(cg::FillRule rule) { m_fillRule = rule; }
    // Butt and miter by default.
    LineCap lineCap() const { return m_lineCap; }
    void setLineCap(LineCap cap) { m_lineCap = cap; }
    LineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(LineJoin join) { m_lineJoin = join; }
    // Dash lengths and the phase in points (not in line widths), on and off
    // alternately, an odd count repeated once; empty draws a solid line.
    // The phase ("lineDashPhase", animatable) is how far into the pattern
    // the stroke starts.
    const std::vector<double> &lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(std::vector<double> pattern) { m_lineDashPattern = std::move(pattern); }
    double lineDashPhase() const { return m_lineDashPhase; }
    void setLineDashPhase(double phase);
    // A picture that fills the path instead of the fill colour, tiled from
    // the layer's own origin at the contents scale (a picture of w × h
    // pixels covers w / scale × h / scale points), so the tiles of
    // neighbouring rows join.
    const cg::ImagePtr &fillPatternImage() const { return m_fillPattern; }
    void setFillPatternImage(cg::ImagePtr image) { m_fillPattern = std::move(image); }
    // The path as shown now (a running path animation interpolates
    // between paths of the same elements, else shows its end).
    cg::PathRef presentationPath() const;

    static cg::Color black();

protected:
    AnimationValue ownValueForKeyPath(const QString &keyPath) const override;
    bool setOwnValueForKeyPath(const QString &keyPath, const AnimationValue &value) override;

private:
    cg::PathRef m_path;
    std::optional<cg::Color> m_strokeColor;
    std::optional<cg::Color> m_fillColor = black();
    double m_lineWidth = 1;
    cg::FillRule m_fillRule = cg::FillRule::Winding;
    LineCap m_lineCap = LineCap::Butt;
    LineJoin m_lineJoin = LineJoin::Miter;
    std::vector<double> m_lineDashPattern;
    double m_lineDashPhase = 0;
    cg::ImagePtr m_fillPattern;
};

// A linear gradient over the bounds, above the background and under the
// sublayers: the colours at the locations (spread evenly when there are
// none, or when their count differs from the colours'), along the axis from
// the start to the end point, both in unit coordinates of the bounds, and
// extended past both ends with the end colours. Drawn through the platform
// gradient; fewer than one colour draws nothing, one colour fills the bounds.
class GradientLayer;
using GradientLayerRef = std::shared_ptr<GradientLayer>;

class GradientLayer : public Layer {
public:
    static GradientLayerRef make();
    QString className() const override { return QStringLiteral("CAGradientLayer"); }

    const std::vector<cg::Color> &colors() const { return m_colors; }
    void setColors(std::vector<cg::Color> colors) { m_colors = std::move(colors); }
    const std::vector<double> &locations() const { return m_locations; }
    void setLocations(std::vector<double> locations) { m_locations = std::move(locations); }
    // (0.5, 0) and (0.5, 1) by default: along the height from the bounds' origin.
    cg::Point startPoint() const { return m_startPoint; }
    void setStartPoint(cg::Point point) { m_startPoint = point; }
    cg::Point endPoint() const { return m_endPoint; }
    void setEndPoint(cg::Point point) { m_endPoint = point; }

private:
    std::vector<cg::Color> m_colors;
    std::vector<double> m_locations;
    cg::Point m_startPoint{0.5, 0};
    cg::Point m_endPoint{0.5, 1};
};

enum class TextAlignment { Natural, Left, Right, Center, Justified };
enum class TextTruncation { None, Start, End, Middle };

// A string drawn in the bounds from their top: a plain string in the
// layer's font, size and colour, or an attributed string with its own.
class TextLayer;
using TextLayerRef = std::shared_ptr<TextLayer>;

class TextLayer : public Layer {
public:
    static TextLayerRef make();
    QString className() const override { return QStringLiteral("CATextLayer"); }

    const QString &string() const { return m_string; }
    // Makes the layer draw a plain string (the attributed one is dropped).
    void setString(const QString &string);
    // The attributed string; none when the layer draws a plain string.
    const std::optional<ct::AttributedString> &attributedString() const { return m_attributed; }
    // Makes the layer draw the attributed string in its own fonts and colours.
    void setAttributedString(const ct::AttributedString &attributed);
    bool isAttributed() const { return m_attributed.has_value(); }
    // A font object, drawn at the layer's font size (its own size is
    // ignored, as on the platform); when set it stands for the font name.
    const ct::FontRef &font() const { return m_font; }
    void setFont(ct::FontRef font) { m_font = std::move(font); }
    // The PostScript name of the font ("Helvetica" by default, as on the platform).
    const QString &fontName() const { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    const cg::Color &foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const cg::Color &color) { m_foregroundColor = color; }
    TextAlignment alignmentMode() const { return m_alignment; }
    void setAlignmentMode(TextAlignment mode) { m_alignment = mode; }
    TextTruncation truncationMode() const { return m_truncation; }
    void setTruncationMode(TextTruncation mode) { m_truncation = mode; }
    // Drawn in the layer's font and colour while the plain string is empty.
    const QString &placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const QString &placeholder) { m_placeholder = placeholder; }

private:
    QString m_string;
    QString m_placeholder;
    std::optional<ct::AttributedString> m_attributed;
    ct::FontRef m_font;
    QString m_fontName = QStringLiteral("Helvetica");
    double m_fontSize = 36;
    cg::Color m_foregroundColor = ColorMakeSRGB(1, 1, 1, 1);
    TextAlignment m_alignment = TextAlignment::Natural;
    TextTruncation m_truncation = TextTruncation::None;
};

// Runs the block as one transaction: with implicit animations on, the
// animatable properties the block changes animate (see Layer); with them off
// they are set at once. The end of the outermost transaction commits the
// layers made so far, so later changes to them may animate.
void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block);
// The same with a completion: it runs once, from the main run loop, when
// every animation added while the transaction was open (by its changes, by
// nested transactions or explicitly) has ended or has been removed; at the
// next turn after the transaction when none was added.
void TransactionRun(bool enableImplicitAnimations, const std::function<void()> &block, std::function<void()> completion);
// Whether the innermost running transaction has implicit animations off.
bool TransactionDisablesActions();
// The duration of the default actions the running transaction starts from
// here on (a layer's own actions keep theirs): the innermost transaction's
// own, else the nearest enclosing one's, else the default of 0.25 s. Set
// from inside a transaction's block; outside any transaction, or with a
// negative or non-finite length, nothing changes.
inline constexpr double kDefaultTransactionAnimationDuration = 0.25;
void TransactionSetAnimationDuration(double seconds);
double TransactionAnimationDuration();

// The layer itself when its name is the name (two null names included; a
// non-null name must be equal), else the first such layer below it, depth
// first in sublayer order; nullptr when none is.
LayerRef SublayerWithName(Layer &layer, const QString &name);
// A new layer of the class with the name.
template <class LayerClass = Layer> auto NewWithName(const QString &name)
{
    auto layer = LayerClass::make();
    layer->setName(name);
    return layer;
}

// Whether the tree shows an animation now, so the view must keep painting:
// a running animation counts only on a layer that is shown (not hidden, no
// opacity 0 on the way up unless the opacity itself animates) and draws
// something; a shape layer with no path and no background, border or
// contents draws nothing itself, so its path, paint and stroke animations
// show nothing (a repeating dash phase on a cable that has no path yet,
// even over a drawn sublayer), and its other animations show only through
// its sublayers. An animation from a number, point, rectangle or colour to
// the same value, the layer's model value, shows nothing changing and is not
// counted. Finished
// animations are removed on the way.
bool LayerTreeIsAnimatingVisibly(Layer &layer, double now);

// The colour's red, green, blue and alpha in sRGB (grey spread to the three).
void ColorGetSRGB(const cg::Color &color, double rgba[4]);

} // namespace ca
