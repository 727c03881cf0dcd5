#include "artwork/KesInspectorArtSheet.h"

namespace {

// An unflipped image of the design size whose handler draws the design at the origin.
KesArtImagePtr imageOf(cg::Size size, void (*draw)(KesArtContext &))
{
    return KesArtImage::imageWithSize(size, false, [draw](KesArtContext &context, const cg::Rect &) {
        draw(context);
        return true;
    });
}

} // namespace

// Each cached image lives in a function-local static: its first use
// initialises it exactly once even when two threads ask at the same time
// (the language's once-only guard), and every later call answers it.
KesArtImagePtr KesInspectorArtSheet::imageOfDropAreaCheckerboard()
{
    static const KesArtImagePtr made = imageOf(cg::Size(16, 16), &KesInspectorArtSheet::drawDropAreaCheckerboard);
    return made;
}

KesArtImagePtr KesInspectorArtSheet::imageOfCheckboard()
{
    static const KesArtImagePtr made = imageOf(cg::Size(8, 8), &KesInspectorArtSheet::drawCheckboard);
    return made;
}

KesArtImagePtr KesInspectorArtSheet::imageOfChecker()
{
    static const KesArtImagePtr made = imageOf(cg::Size(8, 8), &KesInspectorArtSheet::drawChecker);
    return made;
}
