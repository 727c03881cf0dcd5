#pragma once
// SVG text laid out and printed as the import needs it, in place of a web
// view: librsvg parses the text from memory and draws it into a cairo PDF
// surface. The document is given no base file or address, so nothing
// outside the text is ever read or fetched (images, style sheets, other
// documents); librsvg runs no scripts and draws no HTML inside
// foreignObject. A text that does not parse, or whose root is not an svg
// element, makes no document.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace svg {

// The settings of one printed page: its paper size, margins and pages.
struct PrintInfo {
    bool allPages = false;
    int firstPage = 1;
    int lastPage = 1;
    double topMargin = 0, leftMargin = 0, rightMargin = 0, bottomMargin = 0;
    cg::Size paperSize;
    int verticalPagination = 2;   // clip
    int horizontalPagination = 2; // clip
    bool verticallyCentered = false;
    bool horizontallyCentered = false;
};

class Document {
public:
    // The document of the UTF-8 text; nullptr with a message when it does not load.
    static std::unique_ptr<Document> documentWithData(const QByteArray &text, QString *error = nullptr);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The svg element's size laid out in a view of the size (CSS pixels),
    // rounded to whole pixels: absolute lengths as given, percentages of the
    // view, 300 × 150 without a size, the view's width and the viewBox's
    // aspect ratio without a size but with a viewBox.
    cg::Size scrollSizeInView(cg::Size view) const;
    // One page of the paper size, the document drawn into it and clipped to
    // it, one point a pixel; none when the page has no area.
    std::optional<QByteArray> PDFDataWithPrintInfo(const PrintInfo &info) const;

private:
    struct Private;
    explicit Document(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace svg
