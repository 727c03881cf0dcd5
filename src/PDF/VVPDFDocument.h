#pragma once
// A PDF or Illustrator file opened as a document: its version, the
// information dictionary's texts and dates, the encryption and permission
// flags (informational: nothing in the import consults them) and every page,
// made when the document is. A file the reader cannot open gives none. The
// document owns its pages; they hold it weakly.

#include "PDF/VVPDFPage.h"
#include "platform/core/NSDate.h"

#include <QtCore/QUrl>
#include <optional>

class VVPDFDocument;
using VVPDFDocumentPtr = std::shared_ptr<VVPDFDocument>;

class VVPDFDocument final : public KesObject {
public:
    static VVPDFDocumentPtr documentWithData(const QByteArray &data);
    // A local file.
    static VVPDFDocumentPtr documentWithURL(const QUrl &url);
    // Asserts the document ("underlying").
    static VVPDFDocumentPtr initWithUnderlying(cg::PDFDocumentRef underlying);
    explicit VVPDFDocument(cg::PDFDocumentRef underlying);

    const cg::PDFDocumentRef &underlying() const { return m_underlying; }
    const std::optional<QUrl> &URL() const { return m_URL; }
    void setURL(std::optional<QUrl> url) { m_URL = std::move(url); }
    const std::optional<QByteArray> &data() const { return m_data; }
    void setData(std::optional<QByteArray> data) { m_data = std::move(data); }
    int majorVersion() const { return m_majorVersion; }
    int minorVersion() const { return m_minorVersion; }
    // "%i.%i", e.g. "1.7".
    QString versionString() const;
    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &author() const { return m_author; }
    const std::optional<QString> &subject() const { return m_subject; }
    const std::optional<QString> &keywords() const { return m_keywords; }
    const std::optional<QString> &creator() const { return m_creator; }
    const std::optional<QString> &producer() const { return m_producer; }
    const ns::DatePtr &creationDate() const { return m_creationDate; }
    const ns::DatePtr &modificationDate() const { return m_modificationDate; }
    bool allowsCopying() const { return m_allowsCopying; }
    bool allowsPrinting() const { return m_allowsPrinting; }
    bool isEncrypted() const { return m_isEncrypted; }
    bool isUnlocked() const { return m_isUnlocked; }
    void setUnlocked(bool unlocked) { m_isUnlocked = unlocked; }
    const std::vector<VVPDFPagePtr> &pages() const { return m_pages; }
    // The union of the pages' bounds and frames; the null rectangle without pages.
    const cg::Rect &bounds() const { return m_bounds; }
    const cg::Rect &frame() const { return m_frame; }

    // A text of the information dictionary: a string as it is, data
    // beginning FE FF as UTF-16 big-endian, other data as single bytes;
    // none when empty.
    static std::optional<QString> stringFromObject(const KesObjectPtr &object);

    QString className() const override { return QStringLiteral("VVPDFDocument"); }

private:
    void loadPages(const std::shared_ptr<VVPDFDocument> &self);

    cg::PDFDocumentRef m_underlying;
    std::optional<QUrl> m_URL;
    std::optional<QByteArray> m_data;
    int m_majorVersion = 0, m_minorVersion = 0;
    std::optional<QString> m_title, m_author, m_subject, m_keywords, m_creator, m_producer;
    ns::DatePtr m_creationDate, m_modificationDate;
    bool m_allowsCopying = false, m_allowsPrinting = false, m_isEncrypted = false, m_isUnlocked = false;
    std::vector<VVPDFPagePtr> m_pages;
    cg::Rect m_bounds = cg::Rect::null();
    cg::Rect m_frame = cg::Rect::null();
};
