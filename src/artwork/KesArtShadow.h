#pragma once
// A shadow of the artwork: colour, offset (x, y up) and blur radius.
// `shadowWithColor` is the one constructor every art sheet shares; a plain
// shadow is black at alpha 1/3 with no offset and no blur.

#include "artwork/KesArtColor.h"

class KesArtContext;
class KesArtShadow;
using KesArtShadowPtr = std::shared_ptr<const KesArtShadow>;

class KesArtShadow {
public:
    static KesArtShadowPtr shadow();
    // The plain shadow, then its colour, its offset and its blur radius set from the arguments.
    static KesArtShadowPtr shadowWithColor(const KesArtColorPtr &color, cg::Size offset, double blurRadius);

    const KesArtColorPtr &shadowColor() const { return m_color; }
    cg::Size shadowOffset() const { return m_offset; }
    double shadowBlurRadius() const { return m_blur; }

    // Sets the shadow on the context with offset and blur multiplied by the scale.
    void set(KesArtContext &context, double scale = 1) const;

    KesArtShadow(KesArtColorPtr color, cg::Size offset, double blur) : m_color(std::move(color)), m_offset(offset), m_blur(blur) {}

private:
    KesArtColorPtr m_color;
    cg::Size m_offset;
    double m_blur;
};

// Paints the shadow inside the path: a band along the edges the shadow falls
// from, nothing outside the path; offset and blur multiplied by the scale.
void KesArtDrawInnerShadow(KesArtContext &context, const cg::Path &path, const KesArtShadow &shadow, double scale = 1);
