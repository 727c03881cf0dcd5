/*
 * Loads SVG text from memory, works out the size its root element asks for and draws it onto a
 * one-page PDF. Loading reads the text twice: librsvg builds the handle used for drawing, and a
 * short XML pass keeps the root's width, height and viewBox, so that percentages can be resolved
 * later against whatever view the caller gives. Sizing works from those kept values alone,
 * printing from the handle alone.
 */
#include "platform/svg/SVGDocument.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>

#include <cairo-pdf.h>
#include <cairo.h>
// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

#include <cmath>

namespace svg {

namespace {

// A CSS length of the svg element's width or height attribute.
struct SVGLength {
    double value = 0;
    bool isPercentage = false;
};

// Text that is not a number with an optional listed unit gives no value, which the sizing treats
// like a missing attribute. Units match in lower case only. "72pt" gives 72 × 96 / 72 = 96 pixels;
// "50%" stays 50 with the flag set, as the view is not known yet.
std::optional<SVGLength> parseSVGLength(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*(px|pt|pc|in|cm|mm|em|ex|%)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const double number = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("%")) return SVGLength{number, true};
    // CSS pixels: 96 to the inch, the browser's 16-pixel font.
    double scale = 1;
    if (unit == QLatin1String("pt")) scale = 96.0 / 72.0;
    else if (unit == QLatin1String("pc")) scale = 16;
    else if (unit == QLatin1String("in")) scale = 96;
    else if (unit == QLatin1String("cm")) scale = 96 / 2.54;
    else if (unit == QLatin1String("mm")) scale = 96 / 25.4;
    else if (unit == QLatin1String("em")) scale = 16;
    else if (unit == QLatin1String("ex")) scale = 8;
    return SVGLength{number * scale, false};
}

// The root element's width, height and viewBox as written.
struct RootSize {
    std::optional<SVGLength> width;
    std::optional<SVGLength> height;
    std::optional<cg::Size> viewBox;
};

RootSize readRootSize(const QByteArray &text)
{
    RootSize size;
    QXmlStreamReader reader(text);
    // The document's own entities only; nothing outside the text.
    while (!reader.atEnd()) {
        // Skips everything before the first start tag, which is the root; the break below ends the
        // pass there, so nested svg elements do not count.
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.hasAttribute(QStringLiteral("width"))) size.width = parseSVGLength(attributes.value(QStringLiteral("width")).toString());
        if (attributes.hasAttribute(QStringLiteral("height"))) size.height = parseSVGLength(attributes.value(QStringLiteral("height")).toString());
        const QStringList box =
            attributes.value(QStringLiteral("viewBox")).toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        if (box.size() == 4) {
            bool okW = false, okH = false;
            const double w = box[2].toDouble(&okW), h = box[3].toDouble(&okH);
            // Only a positive width and height are kept, so the aspect ratio never divides by
            // zero. The box's origin plays no part: "0 0 200 100" is kept as 200 × 100.
            if (okW && okH && w > 0 && h > 0) size.viewBox = cg::Size(w, h);
        }
        break;
    }
    return size;
}

// cairo calls this with each piece of PDF output; the closure is the byte array that collects
// them, so it must live until the surface is finished.
cairo_status_t appendToByteArray(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<QByteArray *>(closure)->append(reinterpret_cast<const char *>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Owns one reference to the librsvg handle and drops it on destruction.
struct Document::Private {
    RsvgHandle *handle = nullptr;
    RootSize root;
    ~Private()
    {
        if (handle) g_object_unref(handle);
    }
};

Document::Document(std::unique_ptr<Private> p) : d(std::move(p)) {}
// Defined here because destroying the unique_ptr needs the complete Private type.
Document::~Document() = default;

std::unique_ptr<Document> Document::documentWithData(const QByteArray &text, QString *error)
{
    GError *failure = nullptr;
    // No base file: librsvg refuses every reference that leaves the text.
    RsvgHandle *handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8 *>(text.constData()), gsize(text.size()), &failure);
    if (!handle) {
        if (error) *error = failure ? QString::fromUtf8(failure->message) : QStringLiteral("The SVG text does not load.");
        if (failure) g_error_free(failure);
        return nullptr;
    }
    // The same 96 to the inch as in parseSVGLength, so that drawing and computed size agree on
    // physical units.
    rsvg_handle_set_dpi(handle, 96);
    auto p = std::make_unique<Private>();
    p->handle = handle;
    p->root = readRootSize(text);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Document>(new Document(std::move(p)));
}

cg::Size Document::scrollSizeInView(cg::Size view) const
{
    const RootSize &root = d->root;
    const auto resolve = [](const std::optional<SVGLength> &length, double viewLength) -> std::optional<double> {
        if (!length) return std::nullopt;
        return length->isPercentage ? length->value / 100 * viewLength : length->value;
    };
    std::optional<double> width = resolve(root.width, view.width);
    std::optional<double> height = resolve(root.height, view.height);
    const std::optional<double> ratio = root.viewBox ? std::optional<double>(root.viewBox->width / root.viewBox->height) : std::nullopt;
    // A viewBox of 200 × 100 has the ratio 2: with no size, a view 800 wide gives 800 × 400; with
    // only a height of 50, the width is 100. Without a viewBox a missing side becomes 300 or 150.
    if (!width && !height) {
        if (ratio) {
            width = view.width;
            height = view.width / *ratio;
        } else {
            width = 300;
            height = 150;
        }
    } else if (!width) {
        width = ratio ? *height * *ratio : 300;
    } else if (!height) {
        height = ratio ? *width / *ratio : 150;
    }
    return cg::Size(std::round(*width), std::round(*height));
}

std::optional<QByteArray> Document::PDFDataWithPrintInfo(const PrintInfo &info) const
{
    const double width = info.paperSize.width - info.leftMargin - info.rightMargin;
    const double height = info.paperSize.height - info.topMargin - info.bottomMargin;
    // The negated comparisons also reject NaN, which fails every comparison.
    if (!(width >= 1) || !(height >= 1) || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    QByteArray data;
    cairo_surface_t *surface = cairo_pdf_surface_create_for_stream(appendToByteArray, &data, info.paperSize.width, info.paperSize.height);
    cairo_t *cr = cairo_create(surface);
    // Moves the origin inside the margins, so clip and viewport both start at 0, 0. Paper of 595 ×
    // 842 with margins of 36 leaves 523 × 770.
    cairo_translate(cr, info.leftMargin, info.topMargin);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    const RsvgRectangle viewport{0, 0, width, height};
    GError *failure = nullptr;
    const bool drawn = rsvg_handle_render_document(d->handle, cr, &viewport, &failure);
    if (failure) g_error_free(failure);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through the callback, so the data is complete only
    // after this. The status is read afterwards to catch late write errors, and before the surface
    // is destroyed.
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn || !written) return std::nullopt;
    return data;
}

} // namespace svg
