// The video renderer's overlay: the pointer cursor and the watermark band
// drawn over a finished frame.

#include "export/KesVideoRenderer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetCursors.h"
#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cmath>

// The rasterizer calls this through the drawing passed by sharpImageForFrameAtVideoTime. The
// cursor goes first, so the watermark covers it where they overlap.
void KesVideoRenderer::drawOverlayForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase, const cg::Rect &rect,
                                            cg::Context &context) const
{
    const bool cursor = shouldRenderForSample(s0, s1);
    if (!m_includeWatermark && !cursor) return;
    context.saveGState();
    // From here on scene points, origin at the picture's bottom-left.
    context.scaleCTM(m_sceneScale, m_sceneScale);
    // The rectangle arrives in pixels and is brought to the scaled context's units: 800 × 640 at
    // scale 2 becomes 400 × 320.
    const cg::Rect points(rect.origin.x, rect.origin.y, rect.size.width / m_sceneScale, rect.size.height / m_sceneScale);
    if (cursor) {
        cg::Size size{0, 0};
        const cg::ImagePtr image = imageForCursorIsPressed(s0.isCursorPressed(), cursorAnimationProgressForSample(s0, s1, phase), &size);
        if (image) context.drawImage(cursorFrameForSample(s0, s1, phase, size), image);
    }
    if (m_includeWatermark) {
        KesArtContext art(context);
        KesArtSheet::drawRecordingOverlay(art, points, m_watermarkAuthor);
    }
    context.restoreGState();
}

// Both ends need a position, because interpolating with a NaN would give a NaN frame for the
// cursor.
bool KesVideoRenderer::shouldRenderForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1) const
{
    if (!rendersCursor()) return false;
    for (const KesPoint2D p : {s0.cursorPosition(), s1.cursorPosition()})
        if (std::isnan(p.x) || std::isnan(p.y)) return false;
    return true;
}

// The result runs from 0 to 1 while pressing and from 1 to 2 after release. Durations 0.03 and
// 0.09 at phase 0.5 give 0.06, and 0.06 / 0.15 = 0.4: the answer is 0.4 if both samples are
// pressed and 1.4 if neither is.
double KesVideoRenderer::cursorAnimationProgressForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase)
{
    const double d = s0.cursorStateDuration() + (s1.cursorStateDuration() - s0.cursorStateDuration()) * phase;
    const double sincePress = std::clamp(d / cursorPressDuration, 0.0, 1.0);
    if (s0.isCursorPressed() && s1.isCursorPressed()) return sincePress;
    // When the state changes between the samples, their durations count from different events and
    // cannot be blended. The cursor holds the end of the press (1) until the release sample, or
    // the start of the press (0) until the press sample.
    if (s0.isCursorPressed()) return 1;
    if (s1.isCursorPressed()) return 0;
    return sincePress + 1;
}

// The press state reaches the artwork through animationProgress. Without a picture pointSize is
// left untouched, so callers must test the result before using the size.
cg::ImagePtr KesVideoRenderer::imageForCursorIsPressed(bool, double animationProgress, cg::Size *pointSize) const
{
    KesArtImagePtr image;
    if (m_cursorType == KesRecordingCursorType_Arrow) image = KesArtSheetCursors::imageOfArrowCursor(KesArtSheet::recordColor(), animationProgress);
    else if (m_cursorType == KesRecordingCursorType_Touch) image = KesArtSheetCursors::imageOfTouchCursor(animationProgress);
    if (!image) return nullptr;
    if (pointSize) *pointSize = image->size();
    // Drawn in a context scaled by the scene scale: sharp at the output's pixels.
    return image->bitmapForScale(m_sceneScale);
}

cg::Point KesVideoRenderer::hotSpotForCursor() const
{
    if (m_cursorType == KesRecordingCursorType_Arrow || m_cursorType == KesRecordingCursorType_Touch) return cg::Point(25, 25);
    return cg::Point(0, 0);
}

cg::Rect KesVideoRenderer::cursorFrameForSample(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double phase,
                                               cg::Size cursorSize) const
{
    const KesPoint2D a = s0.cursorPosition(), b = s1.cursorPosition();
    const double x = a.x + (b.x - a.x) * phase;
    const double y = a.y + (b.y - a.y) * phase;
    const cg::Point hot = hotSpotForCursor();
    // The hot spot is measured from the picture's top-left corner, downward.
    const double band = m_includeWatermark ? watermarkHeight : 0;
    // For a pointer at (100, 200), a 50 × 50 cursor and the watermark on, the origin is (75, 200 +
    // 25 + 20 - 50 = 195). The top edge lies at 245, and 25 below it is 220, the pointer's height
    // raised by the band.
    return cg::Rect(x - hot.x, y + hot.y + band - cursorSize.height, cursorSize.width, cursorSize.height);
}
