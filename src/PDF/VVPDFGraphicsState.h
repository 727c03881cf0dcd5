#pragma once
// The graphics state of the PDF content interpreter. The save/restore stack
// of a content stream is the chain of parent links: "q" makes a child of the
// current state, "Q" goes back to the parent. A child starts without a clip
// or mask of its own and sees its ancestors' clip through finalizeClip; a
// copy keeps both. Every state's transform, paints and text state are its
// own objects, so changing them in a child leaves the parent untouched.

#include "PDF/VVPDFGroupLayer.h"
#include "PDF/VVPDFPaint.h"
#include "PDF/VVPDFTextState.h"

#include <vector>

class VVPDFContent;
class VVPDFGraphicsState;
using VVPDFGraphicsStatePtr = std::shared_ptr<VVPDFGraphicsState>;

class VVPDFGraphicsState final : public KesObject {
public:
    // A content's base state: every field at its default, the group the content's root group.
    static VVPDFGraphicsStatePtr graphicStateWithContent(const VVPDFContent &content);
    // A saved child of the state.
    static VVPDFGraphicsStatePtr graphicStateWithParent(const VVPDFGraphicsStatePtr &parent);
    VVPDFGraphicsState() = default;
    // Lets go of the chain of saved states one by one: a stream of thousands
    // of unmatched saves makes no deep recursion.
    ~VVPDFGraphicsState() override;
    // "Normal" and "Compatible" 0 … "Luminosity" 15; any other name 0.
    static int blendModeForName(const QString &name);
    // "Butt", "Round", "Square" and "Miter", "Round", "Bevel"; "?" otherwise.
    static QString descriptionForLineCap(std::uint64_t cap);
    static QString descriptionForLineJoin(std::uint64_t join);

    // An independent copy of the same level of the stack.
    VVPDFGraphicsStatePtr copy() const;
    // Fills the receiver from the source: as its child when inheriting, as
    // its copy otherwise, with the defaults when there is none.
    void loadValuesFromGraphicsState(const VVPDFGraphicsState *source, bool inherit);

    // The receiver's clip, else its parent's clip in force.
    VVPDFLayerPtr finalizeClip() const;
    // The line width times the absolute mean scale of the transform; 0 becomes 1.
    double lineWidthAtCurrentScale() const;
    double miterLimitAtCurrentScale() const;
    // A new text state for the text being shown now: the font at its
    // effective size, the baseline transform without the font-size scaling
    // and followed by the current transform, the spacings in that size's units.
    VVPDFTextStatePtr finalizeTextState() const;

    const VVPDFGraphicsStatePtr &parent() const { return m_parent; }
    std::uint64_t depth() const { return m_depth; }
    cg::AffineTransform &transform() { return m_transform; }
    const cg::AffineTransform &transform() const { return m_transform; }
    const VVPDFLayerPtr &clip() const { return m_clip; }
    void setClip(VVPDFLayerPtr clip) { m_clip = std::move(clip); }
    const VVPDFGroupLayerPtr &mask() const { return m_mask; }
    void setMask(VVPDFGroupLayerPtr mask) { m_mask = std::move(mask); }
    int blendMode() const { return m_blendMode; }
    void setBlendMode(int mode) { m_blendMode = mode; }
    const VVPDFGroupLayerPtr &groupLayer() const { return m_groupLayer; }
    void setGroupLayer(VVPDFGroupLayerPtr group) { m_groupLayer = std::move(group); }
    const VVPDFPaintPtr &stroke() const { return m_stroke; }
    const VVPDFPaintPtr &fill() const { return m_fill; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    std::uint64_t lineCap() const { return m_lineCap; }
    void setLineCap(std::uint64_t cap) { m_lineCap = cap; }
    std::uint64_t lineJoin() const { return m_lineJoin; }
    void setLineJoin(std::uint64_t join) { m_lineJoin = join; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit) { m_miterLimit = limit; }
    const std::vector<double> &dashPattern() const { return m_dashPattern; }
    void setDashPattern(std::vector<double> pattern) { m_dashPattern = std::move(pattern); }
    double dashPhase() const { return m_dashPhase; }
    void setDashPhase(double phase) { m_dashPhase = phase; }
    double flatness() const { return m_flatness; }
    void setFlatness(double flatness) { m_flatness = flatness; }
    double smoothness() const { return m_smoothness; }
    void setSmoothness(double smoothness) { m_smoothness = smoothness; }
    const VVPDFTextStatePtr &text() const { return m_text; }

    QString className() const override { return QStringLiteral("VVPDFGraphicsState"); }

private:
    VVPDFGraphicsStatePtr m_parent;
    std::uint64_t m_depth = 0;
    cg::AffineTransform m_transform = cg::AffineTransform::identity();
    VVPDFLayerPtr m_clip;
    VVPDFGroupLayerPtr m_mask;
    int m_blendMode = 0;
    VVPDFGroupLayerPtr m_groupLayer;
    VVPDFPaintPtr m_stroke;
    VVPDFPaintPtr m_fill;
    double m_lineWidth = 1;
    std::uint64_t m_lineCap = 0;
    std::uint64_t m_lineJoin = 0;
    double m_miterLimit = 10;
    std::vector<double> m_dashPattern;
    double m_dashPhase = 0;
    double m_flatness = 0;
    double m_smoothness = 0;
    VVPDFTextStatePtr m_text;
};
