#pragma once
// One page of a PDF document: its number, rotation (recorded only: a rotated
// page is read unrotated), its bounds (the crop box moved to the origin) and
// frame (the media box moved by the same amount), its bridged resources, and
// the issues recorded while it is read, each at most once and each written
// once to the import log. A page holds its document weakly.

#include "PDF/VVPDFIssue.h"
#include "platform/core/NSCollections.h"
#include "platform/pdf/CGPDFDocument.h"

#include <vector>

class VVPDFDocument;
class VVPDFPage;
using VVPDFPagePtr = std::shared_ptr<VVPDFPage>;

class VVPDFPage final : public KesObject {
public:
    // Asserts both arguments ("underlying", "document").
    static VVPDFPagePtr pageWithUnderlying(const cg::PDFPage *underlying, const std::shared_ptr<VVPDFDocument> &document);
    VVPDFPage(const cg::PDFPage &underlying, const std::shared_ptr<VVPDFDocument> &document);

    const cg::PDFPage &underlying() const { return m_underlying; }
    std::shared_ptr<VVPDFDocument> document() const { return m_document.lock(); }
    std::size_t number() const { return m_underlying.number; }
    int rotation() const { return m_underlying.rotation; }
    const cg::Rect &bounds() const { return m_bounds; }
    const cg::Rect &frame() const { return m_frame; }
    const ns::DictionaryPtr &resources() const { return m_resources; }
    // The box as the reader gives it, in the page's own PDF coordinates.
    cg::Rect rectForBox(cg::PDFBox box) const { return m_underlying.rectForBox(box); }

    const std::vector<VVPDFIssuePtr> &internalIssues() const { return m_issues; }
    void reportUnsupportedFeature(const std::optional<QString> &label);
    void reportLimitedSupport(const std::optional<QString> &label);
    void reportMissingFont(const std::optional<QString> &label);
    void reportParseFailure();
    void addIssueOfType(const QString &type, const QString &label);

    QString className() const override { return QStringLiteral("VVPDFPage"); }

private:
    cg::PDFPage m_underlying;
    std::weak_ptr<VVPDFDocument> m_document;
    cg::Rect m_bounds;
    cg::Rect m_frame;
    ns::DictionaryPtr m_resources;
    std::vector<VVPDFIssuePtr> m_issues;
};
