/*
 * Turns the editor artwork's colours into the platform's sRGB colour type, so that callers need
 * not know the artwork classes. The named functions and the guide palette all pass through one
 * conversion, which keeps them in agreement. No colour is stored here: each call reads the artwork
 * again.
 */
#include "editor/KesEditorPalette.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "geometry/KesMagnetGuideColors.h"
#include "platform/layers/CALayer.h"

namespace {

// Copies the four components unchanged and labels them sRGB; the colour is dereferenced unchecked,
// so it must not be null.
cg::Color fromArt(const KesArtColorPtr &color) { return ca::ColorMakeSRGB(color->red(), color->green(), color->blue(), color->alpha()); }

class ArtworkGuideColors final : public KesMagnetGuideColors {
public:
    cg::Color originColor() const override { return fromArt(KesArtSheetEditor::originColor()); }
    cg::Color guideColor() const override { return fromArt(KesArtSheetEditor::guideColor()); }
    cg::Color faintGuideColor() const override { return fromArt(KesArtSheetEditor::faintGuideColor()); }
};

} // namespace

namespace KesEditorPalette {

cg::Color colorOfArtwork(const KesArtColorPtr &color) { return fromArt(color); }

cg::Color selectionColor() { return fromArt(KesArtSheetEditor::selectionColor()); }
cg::Color guideColor() { return fromArt(KesArtSheetEditor::guideColor()); }
cg::Color recordColor() { return fromArt(KesArtSheetEditor::recordColor()); }
cg::Color neutralColor() { return fromArt(KesArtSheetEditor::neutralColor()); }
cg::Color brightNeutralColor() { return fromArt(KesArtSheetEditor::brightNeutralColor()); }
cg::Color blue() { return fromArt(KesArtSheet::blue()); }

cg::Color withAlpha(const cg::Color &color, double alpha)
{
    // Works on a copy, so the caller's colour keeps its own alpha.
    cg::Color c = color;
    c.alpha = alpha;
    return c;
}

std::shared_ptr<KesMagnetGuideColors> magnetGuideColors() { return std::make_shared<ArtworkGuideColors>(); }

} // namespace KesEditorPalette
