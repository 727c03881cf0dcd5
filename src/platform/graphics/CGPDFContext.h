#pragma once
// A drawing context that writes a PDF document into memory: the same
// drawing calls as a bitmap context, painted by a cairo PDF surface. Paths
// are filled and stroked as vectors (with their fill rule), linear and
// radial ramps become PDF shadings (padded where the options extend them),
// pictures are embedded images keeping their interpolation flag,
// transparency layers are groups painted with their alpha, clips are
// clipping paths, and glyph runs are text in their embedded face, so that
// it stays selectable. What the shared drawing step rasterises arrives as
// pictures at twice the page's resolution: shadows (from the blurred alpha
// of what casts them), the angular ramp, and the blend modes PDF has no
// operator for, which are composited normally since a page has no pixels
// to blend with.
//
// User space is the page in points, y up from the bottom-left corner of the
// media box. Pages are drawn between beginPage and endPage; close finishes
// the document and answers its bytes. The document's information dictionary
// (what viewers show as its properties) holds the fields given at creation.

#include "platform/graphics/CGContext.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

namespace cg {

// The document's auxiliary information. An empty field is not written; the
// producer, the creation date and (unless given) the creator are cairo's.
struct PDFInfo {
    QString title;
    QString author;
    QString subject;
    QString keywords;
    QString creator;
};

class PDFContext final : public Context {
public:
    // A document whose pages have the media box (points); nullptr for an
    // empty, non-finite or larger box than PDF allows (14,400 points a side).
    static std::unique_ptr<PDFContext> create(const Rect &mediaBox, const PDFInfo &info = {});
    ~PDFContext() override;

    // Starts a page with a fresh graphics state; ends it (an open page is
    // ended by close).
    void beginPage();
    void endPage();
    // Finishes the document and answers its bytes; empty when cairo failed.
    // Drawing after it does nothing.
    QByteArray close();

    struct Backend;

private:
    PDFContext(std::unique_ptr<Private> p, std::unique_ptr<Backend> backend);
    bool compositesBlendMode(BlendMode mode) const override;
    void paintOperation(const Operation &operation, const State &state, const QRect &painted, const QRect &visible) override;
    void compositePicture(const QImage &picture, QPoint at, const State &state, const QRect &area, const QRect &visible) override;
    void blendPictureInSoftware(const QImage &picture, const QRect &area, BlendMode mode) override;
    bool paintGradient(const GradientPainting &gradient, const State &state) override;
    bool paintGlyphs(const GlyphRun &run, const State &state) override;
    void transparencyLayerBegan(const State &state) override;
    bool transparencyLayerEnded(const State &state) override;
    bool paintsOperationsOverShadows() const override { return true; }

    std::unique_ptr<Backend> m_backend;
};

} // namespace cg
