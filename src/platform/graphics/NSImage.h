#pragma once
// The platform's image: a size in points with representations, which are
// bitmaps (each standing for the image's size; a bitmap's scale is its pixel
// width over the image's width) or a drawing handler run for each scale the
// image is drawn at, and a template flag (a monochrome image the controls
// tint). Immutable and shared; derived images are new images.

#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/CGBlendModes.h"
#include "platform/imageio/NSBitmapImageRep.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace cg {
class Context;
}

namespace ns {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// The platform's compositing operations, by its numbers.
enum class CompositingOperation : int { Clear = 0, Copy = 1, SourceOver = 2, SourceIn = 3, SourceOut = 4, SourceAtop = 5, Multiply = 14 };
cg::BlendMode BlendModeForCompositingOperation(CompositingOperation operation);

class Image {
public:
    // The handler draws the image into (0, 0, width, height) of the context
    // and answers whether it drew. A flipped image's handler draws with y
    // growing downwards from the top.
    using DrawingHandler = std::function<bool(cg::Context &context, const cg::Rect &rect)>;

    static ImagePtr imageWithSize(cg::Size size, bool flipped, DrawingHandler handler);
    static ImagePtr imageWithBitmaps(cg::Size size, std::vector<BitmapImageRepPtr> bitmaps);
    // One bitmap of the picture (its point size its pixel size, so a picture
    // of twice the size's pixels is the 2× bitmap).
    static ImagePtr imageWithCGImage(const cg::ImagePtr &picture, cg::Size size);

    cg::Size size() const { return m_size; }
    bool isFlipped() const { return m_flipped; }
    bool isTemplate() const { return m_template; }
    ImagePtr imageWithTemplate(bool isTemplate) const;
    // The bitmaps, in order (none for a drawing-handler image).
    const std::vector<BitmapImageRepPtr> &representations() const { return m_bitmaps; }
    bool hasDrawingHandler() const { return bool(m_handler); }

    // The picture at a scale: the handler's drawing at ceil(size × scale)
    // pixels (kept per scale), or the smallest bitmap of at least that
    // scale, else the largest. nullptr for an empty image or a bad scale.
    cg::ImagePtr CGImageForScale(double scale) const;

    // Draws the part `from` of the image (in the image's points; an empty
    // rectangle is the whole image, a negative height takes those rows
    // mirrored) into `rect` with the operation at the opacity. Upright in
    // the context's space, or, with `respectFlipped` inside a flipped
    // drawing handler, upright as the handler's flipped space shows it.
    void drawInRect(cg::Context &context, const cg::Rect &rect, const cg::Rect &from, CompositingOperation operation, double fraction,
                    bool respectFlipped = true) const;

    // Whether a flipped drawing handler is drawing on this thread now.
    static bool isDrawingFlipped();

    Image(cg::Size size, bool flipped, DrawingHandler handler, std::vector<BitmapImageRepPtr> bitmaps);

private:
    cg::Size m_size;
    bool m_flipped;
    bool m_template = false;
    DrawingHandler m_handler;
    std::vector<BitmapImageRepPtr> m_bitmaps;
    mutable std::mutex m_lock;
    mutable std::map<double, cg::ImagePtr> m_rendered;
};

} // namespace ns
