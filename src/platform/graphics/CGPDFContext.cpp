/*
 * Writes a drawing context's operations through cairo into a PDF kept in memory, as vector content
 * where PDF can express them. A painting starts from the page's own matrix, scales to device
 * pixels, applies the state's clip and blend mode, draws and restores, so that no setting leaks
 * into the next one. A transparency layer is a cairo group; if it casts a shadow, a raster twin
 * collects the coverage of what is drawn, and the blurred result goes under the group when the
 * layer ends. Pages are begun and ended in turn, and closing finishes the stream and hands over
 * the bytes.
 */
#include "platform/graphics/CGPDFContext.h"

#include "platform/graphics/CGBlur.h"
#include "platform/graphics/CGContextState.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace cg {

namespace {

// Device pixels per point: what the shared drawing step rasterises
// (shadows, the angular ramp) is made at 144 dpi.
constexpr double kPDFDeviceScale = 2;
// PDF's largest page side, in points.
constexpr double kPDFLargestSide = 14400;

// Receives the output as cairo produces it. The closure is the address of the backend's byte
// array, so that array has to stay in place and outlive the surface.
cairo_status_t pdfAppendBytes(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Both libraries map x to m11 * x + m21 * y + dx, so the six numbers pass over in Qt's order. The
// perspective terms of a QTransform have no place in a cairo matrix and are dropped.
cairo_matrix_t pdfMatrix(const QTransform &t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    return m;
}

// A path of Qt's in the current cairo user space. A subpath whose last line
// returns to its start is closed, so that its stroke joins there.
void pdfAddPath(cairo_t *cr, const QPainterPath &path)
{
    // A path left on the context would otherwise be joined to this one, as saving and restoring in
    // cairo does not cover the path.
    cairo_new_path(cr);
    QPointF subpathStart;
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(cr, e.x, e.y);
            subpathStart = QPointF(e.x, e.y);
            break;
        case QPainterPath::LineToElement: {
            // Lines from (0,0) to (10,0), (10,10) and back to (0,0) give two cairo lines and a
            // close, which draws the third side itself. Only the last line of a subpath is tested,
            // so a shape that passes through its start midway is not cut there.
            const bool last = i + 1 == n || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
            if (last && QPointF(e.x, e.y) == subpathStart && i > 0) cairo_close_path(cr);
            else cairo_line_to(cr, e.x, e.y);
            break;
        }
        case QPainterPath::CurveToElement:
            // Qt stores a cubic as three elements: the first control point, then the second
            // control point and the end point as data elements. All three are used here and the
            // two data elements skipped; the test keeps the reads inside the path.
            if (i + 2 < n) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
                cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, to.x, to.y);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

cairo_fill_rule_t pdfFillRule(const QPainterPath &path)
{
    return path.fillRule() == Qt::OddEvenFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// A copy of the picture as a cairo image (premultiplied ARGB in native
// order, the layout of Qt's ARGB32 premultiplied): the document may keep it
// until the page ends.
cairo_surface_t *pdfImageSurface(const QImage &picture)
{
    // Other formats are converted first, so that the copy below can count on four bytes a pixel.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb.width(), argb.height());
    // A surface in error is returned as it is, not as null: the caller owns the result either way
    // and destroys it.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards,
    // or it may go on using what it held before.
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row, since the two images may pad their rows differently: a row 3 pixels wide
    // copies 12 bytes and then moves on by cairo's stride.
    for (int y = 0; y < argb.height(); ++y) std::copy_n(argb.constScanLine(y), std::size_t(argb.width()) * 4, data + std::size_t(y) * stride);
    cairo_surface_mark_dirty(surface);
    return surface;
}

// An empty result means that cairo has no operator for the mode. compositesBlendMode reports this
// to the shared drawing code, while the painting methods here fall back to normal compositing.
std::optional<cairo_operator_t> pdfOperator(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    default: return std::nullopt;
    }
}

} // namespace

// Owns the cairo objects and the output. After closing, the context and surface are null, so the
// drawing methods test `closed` before they touch them.
struct PDFContext::Backend {
    QByteArray bytes;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    bool closed = false;
    bool pageOpen = false;
    AffineTransform pageTransform; // user space (the media box, y up) to device pixels
    // Font faces by file and index within the file. A null entry records a face that could not be
    // made, so that it is not tried again for each run of text.
    std::map<std::pair<QString, int>, cairo_font_face_t *> faces;
    // The raster twin of each open transparency layer whose shadow the
    // layer casts as a whole: the alpha its drawing covers, blurred into
    // the shadow when the layer ends. Layers without a shadow hold none.
    struct Mirror {
        QImage image;
        QPoint origin;
        int margin = 0; // how far the blur reaches past what was drawn
        QRect dirty;    // what drawing covered, in device pixels: only it is blurred
    };
    // One entry for each layer begun, innermost last, with an empty one for a layer without a
    // shadow: the ending of a layer takes the last entry and must find its own.
    std::vector<Mirror> mirrors;

    // Also cleans up when creation fails halfway, hence the null tests. The surface goes while
    // `bytes` still exists, because destroying it can write its last output there.
    ~Backend()
    {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        for (auto &face : faces) cairo_font_face_destroy(face.second);
    }

    // Starts one painting: device pixels (y down) as user space, the clip
    // and blend mode of the state. Ended by cairo_restore.
    void begin(const State &state) const
    {
        // The order matters: the scale of 1/2 puts device pixel 200 at 100 points, and the clip,
        // which is in device pixels, must be laid down after it. Cairo fixes a clip when it is
        // set, so callers may change the matrix further without moving it.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_scale(cr, 1 / kPDFDeviceScale, 1 / kPDFDeviceScale);
        clipTo(state);
        cairo_set_operator(cr, pdfOperator(state.blend).value_or(CAIRO_OPERATOR_OVER));
    }

    // Expects device pixels as the user space. The clip is intersected with the one in force and
    // lasts until the restore; a state without a clip leaves the whole page open.
    void clipTo(const State &state) const
    {
        if (!state.clip) return;
        pdfAddPath(cr, *state.clip);
        cairo_set_fill_rule(cr, pdfFillRule(*state.clip));
        cairo_clip(cr);
    }

    // The brush as the source in the current user space (device pixels).
    void setSource(const QBrush &brush, double alpha) const
    {
        // `alpha` is not applied to a texture: callers pass 1 and fade the painting by other
        // means.
        if (brush.style() == Qt::TexturePattern) {
            cairo_surface_t *image = pdfImageSurface(brush.textureImage());
            cairo_pattern_t *pattern = cairo_pattern_create_for_surface(image);
            cairo_surface_destroy(image);
            cairo_matrix_t m = pdfMatrix(brush.transform());
            // A cairo pattern matrix leads from user space to the picture, the opposite way to the
            // brush's transform. A brush scaled by 2 therefore gets a matrix of 1/2, and user
            // position 10 samples picture position 5. A transform that cannot be inverted leaves
            // the texture unscaled at the origin.
            if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
            return;
        }
        const QColor c = brush.color();
        // The two alphas multiply: a half transparent colour in a state at 0.5 is painted at 0.25.
        cairo_set_source_rgba(cr, c.redF(), c.greenF(), c.blueF(), c.alphaF() * alpha);
    }

    // The picture at a device pixel, under the clip and alpha of the state.
    void paintPicture(const QImage &picture, QPoint at, const State &state) const
    {
        begin(state);
        cairo_surface_t *image = pdfImageSurface(picture);
        cairo_set_source_surface(cr, image, at.x(), at.y());
        cairo_surface_destroy(image);
        // The filter belongs to the pattern that cairo made for this source, so it can be set only
        // once the source is in place.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, at.x(), at.y(), picture.width(), picture.height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, std::clamp(state.alpha, 0.0, 1.0));
        cairo_restore(cr);
    }

    // The cache keeps the reference to the returned face; callers must not destroy it. The result
    // is null when cairo cannot make the face.
    cairo_font_face_t *face(const QString &file, int index)
    {
        const auto key = std::make_pair(file, index);
        if (const auto found = faces.find(key); found != faces.end()) return found->second;
        FcPattern *pattern = FcPatternCreate();
        const QByteArray path = file.toLocal8Bit();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8 *>(path.constData()));
        FcPatternAddInteger(pattern, FC_INDEX, index);
        cairo_font_face_t *created = cairo_ft_font_face_create_for_pattern(pattern);
        FcPatternDestroy(pattern);
        if (cairo_font_face_status(created) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(created);
            created = nullptr;
        }
        faces.emplace(key, created);
        return created;
    }

    // Paints into every raster twin what an operation covers.
    // `covers` is the device rectangle the drawing can touch.
    template <typename Paint> void paintMirrors(const State &state, const QRect &covers, Paint &&paint)
    {
        // Each open twin is painted, not just the innermost, so that drawing in a nested layer
        // also counts towards the shadows of the layers around it. `paint` therefore runs once per
        // twin and draws in device coordinates.
        for (Mirror &mirror : mirrors) {
            if (mirror.image.isNull()) continue;
            mirror.dirty |= covers & QRect(mirror.origin, mirror.image.size());
            QPainter painter(&mirror.image);
            painter.setRenderHint(QPainter::Antialiasing);
            // A twin starts above and to the left of the device: with an origin of (-14,-14),
            // device pixel (0,0) lands on twin pixel (14,14).
            painter.translate(-mirror.origin);
            if (state.clip) painter.setClipPath(*state.clip);
            painter.setOpacity(std::clamp(state.alpha, 0.0, 1.0));
            paint(painter);
        }
    }
};

std::unique_ptr<PDFContext> PDFContext::create(const Rect &mediaBox, const PDFInfo &info)
{
    const Rect box = mediaBox.standardized();
    const double w = box.size.width, h = box.size.height;
    // The tests are written as !(w > 0) so that NaN fails them too. A side of exactly 14400 points
    // is accepted.
    if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !(w > 0) || !(h > 0) || w > kPDFLargestSide || h > kPDFLargestSide)
        return nullptr;
    auto backend = std::make_unique<Backend>();
    backend->surface = cairo_pdf_surface_create_for_stream(pdfAppendBytes, &backend->bytes, w, h);
    if (cairo_surface_status(backend->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    // cairo escapes the text for the document's strings itself.
    for (const auto &[field, text] : {std::pair{CAIRO_PDF_METADATA_TITLE, &info.title}, std::pair{CAIRO_PDF_METADATA_AUTHOR, &info.author},
                                      std::pair{CAIRO_PDF_METADATA_SUBJECT, &info.subject}, std::pair{CAIRO_PDF_METADATA_KEYWORDS, &info.keywords},
                                      std::pair{CAIRO_PDF_METADATA_CREATOR, &info.creator}})
        if (!text->isEmpty()) cairo_pdf_surface_set_metadata(backend->surface, field, text->toUtf8().constData());
    backend->cr = cairo_create(backend->surface);
    if (cairo_status(backend->cr) != CAIRO_STATUS_SUCCESS) return nullptr;
    auto p = std::make_unique<Private>();
    // Rounded up so that a partial pixel at the edge is still covered: 595.28 by 841.89 points
    // gives 1191 by 1684 device pixels. The bitmap itself stays null.
    p->size = QSize(int(std::ceil(w * kPDFDeviceScale)), int(std::ceil(h * kPDFDeviceScale)));
    p->baseScale = kPDFDeviceScale;
    // User space: the media box's coordinates, y up, in points.
    backend->pageTransform =
        AffineTransform::makeTranslation(-box.minX(), -box.minY()).concatenating(AffineTransform::makeScale(kPDFDeviceScale, kPDFDeviceScale));
    // With a box starting at (10,20), the user point (60,120) goes to (100,200), still with y up;
    // the flip to y down is added when something is drawn.
    p->gs.ctm = backend->pageTransform;
    return std::unique_ptr<PDFContext>(new PDFContext(std::move(p), std::move(backend)));
}

PDFContext::PDFContext(std::unique_ptr<Private> p, std::unique_ptr<Backend> backend) : Context(std::move(p)), m_backend(std::move(backend)) {}
// Defined here, where Backend is a complete type and can be destroyed.
PDFContext::~PDFContext() = default;

void PDFContext::beginPage()
{
    if (m_backend->closed) return;
    // A page still open is ended first, while its layers and their twins still exist to be
    // composited.
    if (m_backend->pageOpen) endPage();
    d->stack.clear();
    d->layers.clear();
    m_backend->mirrors.clear();
    // Nothing carries over from the previous page: saved states, clip, colours and transform all
    // start afresh.
    d->gs = State();
    d->gs.ctm = m_backend->pageTransform;
    m_backend->pageOpen = true;
}

void PDFContext::endPage()
{
    if (m_backend->closed || !m_backend->pageOpen) return;
    // Layers left open are ended, so that their groups reach the page.
    while (!d->layers.empty()) endTransparencyLayer();
    // The page is shown after the groups are popped, since until then cairo draws into the
    // innermost group and not the page.
    cairo_show_page(m_backend->cr);
    m_backend->pageOpen = false;
}

// Hands over the bytes once; a second call returns an empty array, as does a document that cairo
// could not finish.
QByteArray PDFContext::close()
{
    if (m_backend->closed) return {};
    if (m_backend->pageOpen) endPage();
    // Set after the page is ended, because endPage does nothing on a closed context.
    m_backend->closed = true;
    cairo_destroy(m_backend->cr);
    m_backend->cr = nullptr;
    // Finishing writes the rest of the document into `bytes`, so the status is read after it and
    // before the surface is given up.
    cairo_surface_finish(m_backend->surface);
    const bool ok = cairo_surface_status(m_backend->surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_backend->surface);
    m_backend->surface = nullptr;
    return ok ? std::move(m_backend->bytes) : QByteArray();
}

bool PDFContext::compositesBlendMode(BlendMode mode) const { return pdfOperator(mode).has_value(); }

void PDFContext::paintOperation(const Operation &operation, const State &state, const QRect &painted, const QRect &)
{
    Backend &b = *m_backend;
    if (b.closed) return;
    cairo_t *cr = b.cr;
    const double alpha = std::clamp(state.alpha, 0.0, 1.0);
    b.begin(state);
    switch (operation.kind) {
    case Operation::Kind::FillPath:
        pdfAddPath(cr, operation.path);
        cairo_set_fill_rule(cr, pdfFillRule(operation.path));
        // A texture source carries no alpha and cairo's fill takes none, so a faded texture is
        // painted through the path as a clip.
        if (operation.brush.style() == Qt::TexturePattern && alpha < 1) {
            cairo_clip(cr);
            b.setSource(operation.brush, 1);
            cairo_paint_with_alpha(cr, alpha);
        } else {
            b.setSource(operation.brush, alpha);
            cairo_fill(cr);
        }
        break;
    case Operation::Kind::StrokePath: {
        const QPen &pen = operation.pen;
        const cairo_matrix_t toDevice = pdfMatrix(operation.transform);
        // From here the path and pen width are in user space: a width of 1 under a scale of 2
        // covers 2 device pixels, and an uneven scale widens the stroke unevenly.
        cairo_transform(cr, &toDevice);
        pdfAddPath(cr, operation.path);
        cairo_set_line_width(cr, pen.widthF());
        cairo_set_line_cap(cr, pen.capStyle() == Qt::RoundCap    ? CAIRO_LINE_CAP_ROUND
                               : pen.capStyle() == Qt::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                                : pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, pen.miterLimit());
        if (pen.brush().style() == Qt::TexturePattern) {
            // The pen's brush is placed in the stroke's user space already.
            b.setSource(pen.brush(), 1);
            if (alpha < 1) {
                // A stroke cannot become a clip as a fill can, so the textured stroke is drawn
                // into a group of its own and faded as a whole.
                cairo_push_group(cr);
                cairo_stroke(cr);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            } else {
                cairo_stroke(cr);
            }
        } else {
            b.setSource(pen.brush(), alpha);
            cairo_stroke(cr);
        }
        break;
    }
    case Operation::Kind::Picture: {
        const cairo_matrix_t toDevice = pdfMatrix(operation.transform);
        // The user space becomes the picture's own pixels, so it is drawn at (0,0) in its own
        // size: 100 by 50 pixels under a scale of 4 cover 400 by 200 device pixels.
        cairo_transform(cr, &toDevice);
        cairo_surface_t *image = pdfImageSurface(operation.picture);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_surface_destroy(image);
        cairo_pattern_set_filter(cairo_get_source(cr), operation.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, operation.picture.width(), operation.picture.height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        break;
    }
    case Operation::Kind::DevicePicture: {
        cairo_surface_t *image = pdfImageSurface(operation.picture);
        cairo_set_source_surface(cr, image, operation.at.x(), operation.at.y());
        cairo_surface_destroy(image);
        cairo_rectangle(cr, operation.at.x(), operation.at.y(), operation.picture.width(), operation.picture.height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        break;
    }
    }
    cairo_restore(cr);
    // The same operation is repeated by Qt's painter in the twins, with `painted` as the area to
    // be blurred later.
    b.paintMirrors(state, painted, [&](QPainter &painter) { Private::paint(painter, operation); });
}

void PDFContext::compositePicture(const QImage &picture, QPoint at, const State &state, const QRect &, const QRect &)
{
    if (m_backend->closed) return;
    m_backend->paintPicture(picture, at, state);
    m_backend->paintMirrors(state, QRect(at, picture.size()), [&](QPainter &painter) { painter.drawImage(at, picture); });
}

void PDFContext::blendPictureInSoftware(const QImage &picture, const QRect &area, BlendMode)
{
    // A page has no pixels to blend with: the picture, already clipped and
    // faded, is composited normally.
    if (m_backend->closed) return;
    // A default state has no clip, full alpha and the normal mode, so neither clip nor fading is
    // applied twice.
    State plain;
    m_backend->paintPicture(picture, area.topLeft(), plain);
    m_backend->paintMirrors(plain, QRect(area.topLeft(), picture.size()), [&](QPainter &painter) { painter.drawImage(area.topLeft(), picture); });
}

// Returns false, before anything is drawn, when the ramp has to be painted another way. A closed
// document counts as handled.
bool PDFContext::paintGradient(const GradientPainting &painting, const State &state)
{
    Backend &b = *m_backend;
    if (b.closed) return true;
    const bool before = painting.options & GradientDrawsBeforeStartLocation, after = painting.options & GradientDrawsAfterEndLocation;
    // PDF extends both ends or neither; a ramp extended one way is sampled.
    if (before != after) return false;
    cairo_pattern_t *pattern = painting.radial ? cairo_pattern_create_radial(painting.start.x, painting.start.y, painting.startRadius,
                                                                             painting.end.x, painting.end.y, painting.endRadius)
                                               : cairo_pattern_create_linear(painting.start.x, painting.start.y, painting.end.x, painting.end.y);
    double opaque = 0;
    for (const DrawingGradient::Stop &stop : painting.gradient->stops()) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.r, stop.color.g, stop.color.b, stop.color.a);
        opaque = std::max(opaque, stop.color.a);
    }
    cairo_pattern_set_extend(pattern, before ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    b.begin(state);
    // The ramp's points are in user space, and cairo ties a pattern to the matrix in force when it
    // becomes the source, so the transform must come first.
    const cairo_matrix_t toDevice = pdfMatrix(QTransformFromAffineTransform(state.ctm.concatenating(d->flip())));
    cairo_transform(b.cr, &toDevice);
    cairo_set_source(b.cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_paint_with_alpha(b.cr, std::clamp(state.alpha, 0.0, 1.0));
    cairo_restore(b.cr);
    // The twins take the ramp's coverage: the clip at its most opaque stop.
    const QRect all(QPoint(0, 0), d->size);
    const QRect covered = state.clip ? state.clip->boundingRect().toAlignedRect() & all : all;
    // Stops with alphas 0.2 and 0.8 fill the twin at 0.8, that is 204 of 255. The fill covers the
    // whole device and the state's clip cuts it down.
    b.paintMirrors(state, covered, [&](QPainter &painter) { painter.fillRect(all, QColor(0, 0, 0, int(std::lround(std::clamp(opaque, 0.0, 1.0) * 255)))); });
    return true;
}

// Writes the glyphs as text in the font. False means nothing was drawn and the caller has to paint
// the run otherwise: for a pattern fill, no font file, a size not above zero, unequal counts of
// glyphs and positions, or a face that cannot be made.
bool PDFContext::paintGlyphs(const GlyphRun &run, const State &state)
{
    Backend &b = *m_backend;
    if (b.closed) return true;
    // Text in a pattern colour keeps its outlines.
    if (state.fill.pattern || run.fontFile.isEmpty() || !(run.fontSize > 0) || run.glyphs.size() != run.positions.size()) return false;
    cairo_font_face_t *face = b.face(run.fontFile, run.faceIndex);
    if (!face) return false;
    std::vector<cairo_glyph_t> glyphs(run.glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = cairo_glyph_t{run.glyphs[i], run.positions[i].x, run.positions[i].y};
    b.begin(state);
    const cairo_matrix_t toDevice = pdfMatrix(QTransformFromAffineTransform(state.ctm.concatenating(d->flip())));
    cairo_transform(b.cr, &toDevice);
    cairo_set_font_face(b.cr, face);
    // User space is y up; glyphs are drawn upright in it.
    cairo_matrix_t fontMatrix;
    // In cairo's font space a point one em above the baseline is (0,-1); at size 12 this matrix
    // takes it to (0,12), which is up in user space.
    cairo_matrix_init(&fontMatrix, run.fontSize, 0, 0, -run.fontSize, 0, 0);
    cairo_set_font_matrix(b.cr, &fontMatrix);
    const RGBA &c = state.fill.color;
    cairo_set_source_rgba(b.cr, c.r, c.g, c.b, c.a * std::clamp(state.alpha, 0.0, 1.0));
    const QByteArray utf8 = run.text.toUtf8();
    // Characters are counted as code points, so one that takes two UTF-16 units still counts once.
    // Where the counts differ, as when a ligature joins two letters in one glyph, the glyphs are
    // shown without the text.
    if (!utf8.isEmpty() && glyphs.size() == std::size_t(run.text.toUcs4().size())) {
        // One character a glyph: the text is extracted as written.
        std::vector<cairo_text_cluster_t> clusters;
        // A cluster pairs a number of UTF-8 bytes with a number of glyphs: "é" gives 2 bytes and 1
        // glyph. Cairo requires the clusters to add up to the whole text and all the glyphs.
        for (const char32_t ch : run.text.toUcs4()) clusters.push_back(cairo_text_cluster_t{int(QString::fromUcs4(&ch, 1).toUtf8().size()), 1});
        cairo_show_text_glyphs(b.cr, utf8.constData(), int(utf8.size()), glyphs.data(), int(glyphs.size()), clusters.data(), int(clusters.size()),
                               cairo_text_cluster_flags_t(0));
    } else {
        cairo_show_glyphs(b.cr, glyphs.data(), int(glyphs.size()));
    }
    cairo_restore(b.cr);
    if (run.outlines) {
        const QPainterPath outlines = QPainterPathFromPath(*run.outlines->copyByTransforming(state.ctm.concatenating(d->flip())));
        // The box is widened by a pixel on each side to take in antialiased edges. Black serves
        // for coverage alone, as the shadow brings its own colour.
        b.paintMirrors(state, outlines.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1), [&](QPainter &painter) { painter.fillPath(outlines, Qt::black); });
    }
    return true;
}

void PDFContext::transparencyLayerBegan(const State &state)
{
    Backend &b = *m_backend;
    Backend::Mirror mirror;
    if (state.shadow.on && state.shadow.color.a > 0) {
        // The twin covers the device and a margin the blur can reach from.
        const int margin = int(std::ceil(3 * state.shadow.blur * d->baseScale / 2)) + 2;
        mirror.origin = QPoint(-margin, -margin);
        mirror.margin = margin;
        mirror.image = QImage(d->size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        mirror.image.fill(Qt::transparent);
    }
    // Pushed even when the document is closed, to keep the twins in step with the layers.
    b.mirrors.push_back(std::move(mirror));
    if (!b.closed) cairo_push_group(b.cr);
}

bool PDFContext::transparencyLayerEnded(const State &state)
{
    Backend &b = *m_backend;
    Backend::Mirror mirror;
    if (!b.mirrors.empty()) {
        // Taken off the list before the shadow is painted, so that the shadow enters the twins of
        // the outer layers but not its own.
        mirror = std::move(b.mirrors.back());
        b.mirrors.pop_back();
    }
    if (b.closed) return true;
    // Popped before the shadow is painted: drawing then goes to the surrounding target again, and
    // the shadow lands beneath the layer.
    cairo_pattern_t *group = cairo_pop_group(b.cr);
    State plain = state;
    plain.shadow = Shadow{};
    if (!mirror.image.isNull()) {
        const double scale = d->baseScale;
        // Shadow offsets have y up and device pixels y down, hence the sign: an offset of
        // (3,-2.25) at scale 2 becomes (6,4.5).
        const double dx = state.shadow.offset.width * scale, dy = -state.shadow.offset.height * scale;
        const double sigma = std::max(0.0, state.shadow.blur * scale / 2);
        // A value that is not finite cannot be converted to an int, so the shadow is left out and
        // the layer is still painted.
        if (std::isfinite(dx) && std::isfinite(dy) && std::isfinite(sigma)) {
            // Whole pixels move the finished picture and the remainder goes into the blur.
            // Rounding down keeps the remainder from 0 up to 1, also for negative offsets: -1.5
            // becomes -2 and 0.5.
            const int ix = int(std::floor(dx)), iy = int(std::floor(dy));
            // Only what the drawing covered, with the blur's reach around it.
            const QRect area = mirror.dirty.adjusted(-mirror.margin, -mirror.margin, mirror.margin, mirror.margin) & QRect(mirror.origin, mirror.image.size());
            if (!area.isEmpty()) {
                const QImage shadow = ShadowImageOfContent(mirror.image.copy(area.translated(-mirror.origin)), state.shadow.color, sigma, dx - ix, dy - iy);
                compositePicture(shadow, area.topLeft() + QPoint(ix, iy), plain, QRect(), QRect());
            }
        }
    }
    cairo_save(b.cr);
    cairo_identity_matrix(b.cr);
    // The group becomes the source before the scale to device pixels; set after it, the group
    // would come out at half its size. The clip needs that scale and so follows it.
    cairo_set_source(b.cr, group);
    cairo_pattern_destroy(group);
    cairo_scale(b.cr, 1 / kPDFDeviceScale, 1 / kPDFDeviceScale);
    b.clipTo(state);
    cairo_set_operator(b.cr, pdfOperator(state.blend).value_or(CAIRO_OPERATOR_OVER));
    // The alpha fades the finished group as one picture, so shapes that overlap inside the layer
    // do not show through each other.
    cairo_paint_with_alpha(b.cr, std::clamp(state.alpha, 0.0, 1.0));
    cairo_restore(b.cr);
    // The layer's drawing reached the twins of the layers around it as it went.
    return true;
}

} // namespace cg
