/*
 * Creates the states of the interpreter's save stack and derives from them the values that depend
 * on the transform in force. The factories and copy all go through loadValuesFromGraphicsState,
 * which resets, inherits or duplicates according to its two arguments. A state that was only
 * default-constructed has null paints and a null text state, so it must be loaded before it can be
 * copied, inherited from or asked for its finalized text. Clips are looked up along the parent
 * links, while widths and text are scaled at the moment of the call.
 */
#include "PDF/VVPDFGraphicsState.h"

#include "PDF/Content/VVPDFContent.h"
#include "foundation/KesTransformHelpers.h"

#include <cmath>
#include <map>

VVPDFGraphicsStatePtr VVPDFGraphicsState::graphicStateWithContent(const VVPDFContent &content)
{
    auto state = std::make_shared<VVPDFGraphicsState>();
    state->loadValuesFromGraphicsState(nullptr, false);
    state->setGroupLayer(content.rootGroupLayer());
    return state;
}

// A null parent gives no child but a default state at depth 0, without a group.
VVPDFGraphicsStatePtr VVPDFGraphicsState::graphicStateWithParent(const VVPDFGraphicsStatePtr &parent)
{
    auto state = std::make_shared<VVPDFGraphicsState>();
    state->loadValuesFromGraphicsState(parent.get(), true);
    return state;
}

VVPDFGraphicsState::~VVPDFGraphicsState()
{
    // Each parent's own link is taken out before that parent is freed, so its destructor finds no
    // chain to follow. The loop ends at the first state that somebody else still holds, because
    // that state keeps the rest of the chain alive.
    VVPDFGraphicsStatePtr parent = std::move(m_parent);
    while (parent && parent.use_count() == 1) {
        VVPDFGraphicsStatePtr next = std::move(parent->m_parent);
        parent.reset();
        parent = std::move(next);
    }
}

VVPDFGraphicsStatePtr VVPDFGraphicsState::copy() const
{
    auto state = std::make_shared<VVPDFGraphicsState>();
    state->loadValuesFromGraphicsState(this, false);
    return state;
}

// A field added to the class has to be set twice here, once among the defaults and once in the
// copying part below, or new children and copies will lose it.
void VVPDFGraphicsState::loadValuesFromGraphicsState(const VVPDFGraphicsState *source, bool inherit)
{
    if (!source) {
        m_parent = nullptr;
        m_depth = 0;
        m_groupLayer = nullptr;
        m_clip = nullptr;
        m_mask = nullptr;
        m_blendMode = 0;
        m_transform = cg::AffineTransform::identity();
        m_stroke = VVPDFPaint::paint();
        m_fill = VVPDFPaint::paint();
        m_lineWidth = 1;
        m_lineCap = 0;
        m_lineJoin = 0;
        m_miterLimit = 10;
        m_dashPattern.clear();
        m_dashPhase = m_flatness = m_smoothness = 0;
        m_text = VVPDFTextState::textState();
        return;
    }
    if (inherit) {
        // The source is this state's parent: a shared pointer to it is needed.
        m_parent = std::const_pointer_cast<VVPDFGraphicsState>(
            std::static_pointer_cast<const VVPDFGraphicsState>(source->shared_from_this()));
        // The base state has depth 0, so the first save gives 1 and a save inside it gives 2.
        m_depth = source->m_depth + 1;
        m_clip = nullptr;
        m_mask = nullptr;
    } else {
        // A copy stands beside its source under the same parent, not below it, so the depth is
        // unchanged.
        m_parent = source->m_parent;
        m_depth = source->m_depth;
        m_clip = source->m_clip;
        m_mask = source->m_mask;
    }
    // The group is shared by pointer, unlike the paints and the text state, which are duplicated:
    // parent and child go on referring to the same group until one of them is given another.
    m_groupLayer = source->m_groupLayer;
    m_blendMode = source->m_blendMode;
    m_transform = source->m_transform;
    m_stroke = source->m_stroke->copy();
    m_fill = source->m_fill->copy();
    m_lineWidth = source->m_lineWidth;
    m_lineCap = source->m_lineCap;
    m_lineJoin = source->m_lineJoin;
    m_miterLimit = source->m_miterLimit;
    m_dashPattern = source->m_dashPattern;
    m_dashPhase = source->m_dashPhase;
    m_flatness = source->m_flatness;
    m_smoothness = source->m_smoothness;
    m_text = source->m_text->copy();
}

VVPDFLayerPtr VVPDFGraphicsState::finalizeClip() const
{
    // A loop, not recursion: a deep stack of saved states stays cheap.
    for (const VVPDFGraphicsState *state = this; state; state = state->m_parent.get())
        if (state->m_clip) return state->m_clip;
    return nullptr;
}

double VVPDFGraphicsState::lineWidthAtCurrentScale() const
{
    // A width of 4 under a mean scale of -0.5 gives 2. The zero test comes after the scaling, so a
    // transform whose mean scale is 0 also ends up with a width of 1.
    const double width = m_lineWidth * std::fabs(KesAffineTransformMeanScale(m_transform));
    return width == 0 ? 1.0 : width;
}

double VVPDFGraphicsState::miterLimitAtCurrentScale() const
{
    return m_miterLimit * std::fabs(KesAffineTransformMeanScale(m_transform));
}

int VVPDFGraphicsState::blendModeForName(const QString &name)
{
    // These numbers are indexes into the name table of VVPDFLayer::nameOfBlendMode, so both must
    // change together: "Multiply" gives 1 here, and 1 prints as "Multiply" there.
    static const std::map<QString, int> modes = {
        {QStringLiteral("Normal"), 0},      {QStringLiteral("Compatible"), 0}, {QStringLiteral("Multiply"), 1},
        {QStringLiteral("Screen"), 2},      {QStringLiteral("Overlay"), 3},    {QStringLiteral("Darken"), 4},
        {QStringLiteral("Lighten"), 5},     {QStringLiteral("ColorDodge"), 6}, {QStringLiteral("ColorBurn"), 7},
        {QStringLiteral("SoftLight"), 8},   {QStringLiteral("HardLight"), 9},  {QStringLiteral("Difference"), 10},
        {QStringLiteral("Exclusion"), 11},  {QStringLiteral("Hue"), 12},       {QStringLiteral("Saturation"), 13},
        {QStringLiteral("Color"), 14},      {QStringLiteral("Luminosity"), 15},
    };
    const auto found = modes.find(name);
    return found == modes.end() ? 0 : found->second;
}

QString VVPDFGraphicsState::descriptionForLineCap(std::uint64_t cap)
{
    switch (cap) {
    case 0: return QStringLiteral("Butt");
    case 1: return QStringLiteral("Round");
    case 2: return QStringLiteral("Square");
    default: return QStringLiteral("?");
    }
}

QString VVPDFGraphicsState::descriptionForLineJoin(std::uint64_t join)
{
    switch (join) {
    case 0: return QStringLiteral("Miter");
    case 1: return QStringLiteral("Round");
    case 2: return QStringLiteral("Bevel");
    default: return QStringLiteral("?");
    }
}

VVPDFTextStatePtr VVPDFGraphicsState::finalizeTextState() const
{
    const VVPDFTextState &text = *m_text;
    const cg::Size scale = text.scale();
    auto result = VVPDFTextState::textState();
    result->renderingMode = text.renderingMode;
    result->unicodeMap = text.unicodeMap;
    const double oldSize = text.font ? text.font->size() : 0.0;
    const double newSize = std::fabs(scale.height);
    double ratio = 1;
    // The font is remade only when both sizes are usable; the comparison with 0 also turns away
    // NaN. Otherwise the original font is kept and the ratio stays 1, which leaves the baseline
    // unscaled and its division defined.
    if (text.font && newSize > 0 && std::isfinite(newSize) && oldSize > 0) {
        result->font = text.font->copyWithSize(newSize);
        ratio = newSize / oldSize;
    } else {
        result->font = text.font;
    }
    const cg::AffineTransform baseline = text.baselineTransform.value_or(cg::AffineTransform::identity());
    // The inverse ratio comes first to cancel the size now built into the font: a font of size 1
    // remade at 12 has ratio 12, so the baseline is preceded by a scale of 1/12. The current
    // transform has to come last, since it maps the finished text space onwards.
    result->baselineTransform = cg::AffineTransform::makeScale(1 / ratio, 1 / ratio).concatenating(baseline).concatenating(m_transform);
    // Spacings, indent, leading and rise are text-space units: the text
    // matrix scales them, the font size does not.
    const cg::Size unit = text.baselineScale();
    result->headIndent = text.headIndent * unit.width;
    result->characterSpacing = text.characterSpacing * unit.width;
    result->wordSpacing = text.wordSpacing * unit.width;
    // This is a factor and not a distance, so it is carried over unscaled.
    result->horizontalScale = text.horizontalScale;
    result->leading = text.leading * unit.height;
    result->nextLeading = text.nextLeading * unit.height;
    result->rise = text.rise * unit.height;
    return result;
}
