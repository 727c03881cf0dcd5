#pragma once
// The graphics context an art-sheet drawing paints into: a drawing context
// with the flipped flag (y growing downwards, set for images made flipped),
// the fill and stroke colours in force (a missing colour parameter sets
// none, so the one in force paints), the path shapes the drawings are
// written with, and a recording hook through which tests see what was
// painted, where and how. Drawings take the context explicitly, in place of
// the platform's current graphics context, so any thread may draw into a
// context of its own.

#include "artwork/KesArtColor.h"
#include "artwork/KesArtGradient.h"
#include "platform/text/CTAttributedString.h"

#include <functional>
#include <optional>
#include <vector>

class KesArtGradient;

// What a drawing painted, as the recording hook reports it.
struct KesArtRecord {
    enum class Kind { Fill, Stroke, Gradient, Text, BeginLayer, EndLayer };
    Kind kind = Kind::Fill;
    cg::Rect bounds;     // the path's (or text box's) bounds in the drawing's own coordinates
    cg::Rect baseBounds; // the same through the transformation in force
    cg::RGBA color;      // the fill or stroke colour in force
    double lineWidth = 0;
    double alpha = 1;
    cg::BlendMode blendMode = cg::BlendMode::Normal;
    int layerDepth = 0;
    bool shadowed = false;
    cg::Size shadowOffset; // as set on the drawing context (scaled where the drawing scales)
    double shadowBlur = 0;
    cg::RGBA shadowColor{0, 0, 0, 0};
    // The path filled, stroked or painted with a gradient, element by element.
    std::vector<cg::PathElement> elements;
    // A copy of the gradient painted: the record owns what it reports, so it
    // reads the same after the drawing's own gradient is gone.
    std::optional<KesArtGradient> gradient;
    double angle = 0;
    // Text: the string, its box and the rectangle it was drawn into.
    std::optional<ct::AttributedString> text;
    cg::Rect textRect;
};

class KesArtContext {
public:
    explicit KesArtContext(cg::Context &context, bool flipped = false);
    KesArtContext(const KesArtContext &) = delete;
    KesArtContext &operator=(const KesArtContext &) = delete;

    cg::Context &cg() const { return m_context; }
    bool isFlipped() const { return m_flipped; }

    void setRecorder(std::function<void(const KesArtRecord &)> recorder) { m_recorder = std::move(recorder); }
    // Whether a recorder is set: what only a record needs is made only then.
    bool isRecording() const { return static_cast<bool>(m_recorder); }

    // The graphics state, colours in force included.
    void save();
    void restore();
    void translate(double tx, double ty) { m_context.translateCTM(tx, ty); }
    void scale(double sx, double sy) { m_context.scaleCTM(sx, sy); }
    void rotate(double radians) { m_context.rotateCTM(radians); }
    void setAlpha(double alpha) { m_context.setAlpha(alpha); }
    void setBlendMode(cg::BlendMode mode) { m_context.setBlendMode(mode); }
    void setShadow(cg::Size offset, double blur, const KesArtColorPtr &color);
    void clearShadow();
    void beginTransparencyLayer();
    void endTransparencyLayer();
    void clip(const cg::Path &path);
    void clipToRect(const cg::Rect &rect);

    // A missing colour sets nothing: what is in force stays.
    void setFill(const KesArtColorPtr &color);
    void setStroke(const KesArtColorPtr &color);
    cg::RGBA fillInForce() const { return m_state.fill; }
    cg::RGBA strokeInForce() const { return m_state.stroke; }

    // Paths with a coordinate that is not a number, or infinite, are not painted.
    void fill(const cg::Path &path);
    void fillRect(const cg::Rect &rect);
    // Stroked with the width, butt caps and miter joins unless told otherwise.
    void stroke(const cg::Path &path, double width, cg::LineCap cap = cg::LineCap::Butt, cg::LineJoin join = cg::LineJoin::Miter);
    void fillGradient(const KesArtGradient &gradient, const cg::Path &path, double angle);
    // The attributed string drawn into the rectangle from its top (upright when flipped).
    void drawText(const ct::AttributedString &text, const cg::Rect &rect, const cg::Rect &box);

    void report(KesArtRecord record, const cg::Rect &bounds) const;

private:
    struct State {
        cg::RGBA fill{0, 0, 0, 1}, stroke{0, 0, 0, 1};
        double alpha = 1;
        cg::BlendMode blend = cg::BlendMode::Normal;
        bool shadowed = false;
        cg::Size shadowOffset;
        double shadowBlur = 0;
        cg::RGBA shadowColor{0, 0, 0, 0};
    };
    cg::Context &m_context;
    bool m_flipped;
    State m_state;
    std::vector<State> m_saved;
    int m_layerDepth = 0;
    std::function<void(const KesArtRecord &)> m_recorder;

    friend struct KesArtContextAccess;
};

bool KesArtIsFinite(const cg::Rect &rect);
bool KesArtIsFinite(const cg::Path &path);

// The shapes of the drawings. Rounded rectangles clamp each radius to half
// the side it rounds and run counter-clockwise (y up) from the lower edge;
// ovals run counter-clockwise from the right-hand point; arcs take degrees
// and run counter-clockwise unless told clockwise, joined to the path by a
// line when it has a current point.
cg::PathRef KesArtRoundedRect(const cg::Rect &rect, double xRadius, double yRadius);
inline cg::PathRef KesArtRoundedRect(const cg::Rect &rect, double radius) { return KesArtRoundedRect(rect, radius, radius); }
cg::PathRef KesArtOval(const cg::Rect &rect);
cg::PathRef KesArtRectangle(const cg::Rect &rect);
void KesArtAppendArc(cg::MutablePath &path, cg::Point center, double radius, double startDegrees, double endDegrees, bool clockwise = false);
