/*
 * Opens a PDF from bytes or a local file and copies out what the import reads from it. Both
 * factories first let the reader open the source and give null if it cannot, then go through
 * initWithUnderlying, which constructs the document and afterwards loads its pages. The
 * constructor fills in the version, information texts, dates and flags, so a document made by the
 * constructor alone has no pages and null rectangles.
 */
#include "PDF/VVPDFDocument.h"

#include "PDF/Bridge/VVPDFBridge.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QStringDecoder>

VVPDFDocumentPtr VVPDFDocument::documentWithData(const QByteArray &data)
{
    cg::PDFDocumentRef underlying = cg::PDFDocument::createWithData(data);
    if (!underlying) return nullptr;
    VVPDFDocumentPtr document = initWithUnderlying(std::move(underlying));
    // The source is recorded only after the pages are loaded, so data() is still empty while they
    // are being made.
    document->setData(data);
    return document;
}

VVPDFDocumentPtr VVPDFDocument::documentWithURL(const QUrl &url)
{
    // A URL that is not a local file is turned down before the reader is tried.
    if (!url.isLocalFile()) return nullptr;
    cg::PDFDocumentRef underlying = cg::PDFDocument::createWithFile(url.toLocalFile());
    if (!underlying) return nullptr;
    VVPDFDocumentPtr document = initWithUnderlying(std::move(underlying));
    document->setURL(url);
    return document;
}

VVPDFDocumentPtr VVPDFDocument::initWithUnderlying(cg::PDFDocumentRef underlying)
{
    VV_PARAMETER_ASSERT(underlying != nullptr, "underlying");
    auto document = std::make_shared<VVPDFDocument>(std::move(underlying));
    // Pages need a shared pointer to their document, and none exists until make_shared has
    // returned, so this cannot move into the constructor.
    document->loadPages(document);
    return document;
}

VVPDFDocument::VVPDFDocument(cg::PDFDocumentRef underlying) : m_underlying(std::move(underlying))
{
    VV_PARAMETER_ASSERT(m_underlying != nullptr, "underlying");
    m_majorVersion = m_underlying->majorVersion();
    m_minorVersion = m_underlying->minorVersion();
    const ns::MutableDictionaryPtr info = VVPDFBridgeDictionary(m_underlying->info());
    // A missing entry, or one that is neither string nor data, leaves its text unset.
    const auto text = [&](const char *key) { return stringFromObject(info->objectForKey(QString::fromLatin1(key))); };
    m_title = text("Title");
    m_author = text("Author");
    m_subject = text("Subject");
    m_keywords = text("Keywords");
    m_creator = text("Creator");
    m_producer = text("Producer");
    // An entry that is not a date object leaves a null pointer.
    m_creationDate = kes_cast<ns::Date>(info->objectForKey(QStringLiteral("CreationDate")));
    m_modificationDate = kes_cast<ns::Date>(info->objectForKey(QStringLiteral("ModDate")));
    m_allowsCopying = m_underlying->allowsCopying();
    m_allowsPrinting = m_underlying->allowsPrinting();
    m_isEncrypted = m_underlying->isEncrypted();
    m_isUnlocked = m_underlying->isUnlocked();
}

void VVPDFDocument::loadPages(const std::shared_ptr<VVPDFDocument> &self)
{
    // Page numbers start at 1, so page n ends up at index n - 1 of m_pages. Both rectangles start
    // as the null rectangle, which adds nothing to a union, so the first page sets them and later
    // pages widen them.
    for (std::size_t number = 1; number <= m_underlying->numberOfPages(); ++number) {
        VVPDFPagePtr page = VVPDFPage::pageWithUnderlying(m_underlying->page(number), self);
        m_bounds = m_bounds.unionWith(page->bounds());
        m_frame = m_frame.unionWith(page->frame());
        m_pages.push_back(std::move(page));
    }
}

QString VVPDFDocument::versionString() const { return KesFormat("%i.%i", m_majorVersion, m_minorVersion); }

std::optional<QString> VVPDFDocument::stringFromObject(const KesObjectPtr &object)
{
    QString text;
    if (const auto string = kes_cast<ns::String>(object)) {
        text = string->text();
    } else if (const auto data = kes_cast<ns::Data>(object)) {
        const QByteArray &bytes = data->bytes();
        if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
            // The decoder drops the leading mark by itself: FE FF 00 41 gives "A". Malformed
            // UTF-16 gives no text rather than a partly decoded one.
            QStringDecoder decoder(QStringConverter::Utf16BE);
            text = decoder.decode(bytes);
            if (decoder.hasError()) return std::nullopt;
        } else {
            text = QString::fromLatin1(bytes);
        }
    } else {
        return std::nullopt;
    }
    if (text.isEmpty()) return std::nullopt;
    return text;
}
