#pragma once
// A PDF document opened by the platform's reader (qpdf): the header's
// version, the information dictionary, the encryption and permission flags
// and the pages, each with its rotation and boxes inherited along the page
// tree. Opening tries the empty user password, as the platform does; a file
// the reader cannot open gives no document. Every problem the reader meets is
// caught here: nothing above this area sees an exception, and its warnings go
// to the log.

#include "platform/geometry/CGGeometry.h"
#include "platform/pdf/CGPDFObject.h"

#include <QtCore/QString>

namespace cg {

class PDFDocument;
using PDFDocumentRef = std::shared_ptr<const PDFDocument>;

// The platform's box numbers.
enum class PDFBox { MediaBox = 0, CropBox = 1, BleedBox = 2, TrimBox = 3, ArtBox = 4 };

struct PDFPage {
    std::size_t number = 0; // 1 for the first page
    int rotation = 0;       // degrees, a multiple of 90 in 0 … 270
    // In the page's own PDF coordinates; the crop box lies within the media box.
    Rect mediaBox;
    Rect cropBox;
    PDFObject dictionary;
    // The "Resources" entry, inherited along the page tree when the page has none.
    PDFObject resources;
    Rect rectForBox(PDFBox box) const { return box == PDFBox::MediaBox ? mediaBox : cropBox; }
};

class PDFDocument {
public:
    static PDFDocumentRef createWithData(const QByteArray &bytes);
    static PDFDocumentRef createWithFile(const QString &path);
    // Whether the reader refuses the bytes for want of a password (the empty
    // one did not open them), rather than as damaged.
    static bool dataNeedsPassword(const QByteArray &bytes);

    int majorVersion() const { return m_major; }
    int minorVersion() const { return m_minor; }
    PDFObject info() const { return m_info; }
    bool isEncrypted() const { return m_encrypted; }
    bool isUnlocked() const { return m_unlocked; }
    bool allowsCopying() const { return m_allowsCopying; }
    bool allowsPrinting() const { return m_allowsPrinting; }
    std::size_t numberOfPages() const { return m_pages.size(); }
    // Pages 1 … numberOfPages(); nullptr outside.
    const PDFPage *page(std::size_t number) const;

    struct State;
    explicit PDFDocument(std::shared_ptr<State> state);

private:
    static PDFDocumentRef open(std::shared_ptr<State> state, const QString &description);
    std::shared_ptr<State> m_state;
    int m_major = 1, m_minor = 0;
    PDFObject m_info;
    bool m_encrypted = false, m_unlocked = true, m_allowsCopying = true, m_allowsPrinting = true;
    std::vector<PDFPage> m_pages;
};

} // namespace cg
