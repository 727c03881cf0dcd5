#pragma once
// A fill colour that may be a pattern: a plain colour, or a picture repeated
// from the origin of the user space in force when it fills (the platform's
// pattern colour, whose tiles line up with the view's own origin). Callers
// that lay a checker under a transparent colour pass the checker's image.

#include "artwork/KesArtImage.h"

class KesArtFillColor {
public:
    KesArtFillColor() = default;
    KesArtFillColor(KesArtColorPtr color) : m_color(std::move(color)) {}
    static KesArtFillColor patternWithImage(KesArtImagePtr image);

    const KesArtColorPtr &color() const { return m_color; }
    const KesArtImagePtr &patternImage() const { return m_pattern; }

    // Fills the path; a fill colour holding neither paints with the colour in force.
    void fill(KesArtContext &context, const cg::Path &path) const;

private:
    KesArtColorPtr m_color;
    KesArtImagePtr m_pattern;
};

// Fills the clip with the picture, rendered for the context's scale, one tile
// at `tile` (user space) and the others repeated from it in both directions.
void KesArtDrawTiledImage(KesArtContext &context, const KesArtImage &image, const cg::Rect &tile);
