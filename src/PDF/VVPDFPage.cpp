/*
 * Sets up a page's geometry and resources once, in the constructor, and afterwards only gathers
 * issues. The report methods choose an issue type and a fallback label, then pass through
 * addIssueOfType, which drops repeats, logs and stores.
 */
#include "PDF/VVPDFPage.h"

#include "PDF/Bridge/VVPDFBridge.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/VVPDFDocument.h"

VVPDFPagePtr VVPDFPage::pageWithUnderlying(const cg::PDFPage *underlying, const std::shared_ptr<VVPDFDocument> &document)
{
    VV_PARAMETER_ASSERT(underlying != nullptr, "underlying");
    VV_PARAMETER_ASSERT(document != nullptr, "document");
    return std::make_shared<VVPDFPage>(*underlying, document);
}

VVPDFPage::VVPDFPage(const cg::PDFPage &underlying, const std::shared_ptr<VVPDFDocument> &document)
    : m_underlying(underlying), m_document(document)
{
    // Both boxes move by the crop origin. A crop box at 10, 20 of 600 by 800 in a media box at 0,
    // 0 of 620 by 840 gives bounds 0, 0, 600, 800 and a frame at -10, -20 of 620 by 840.
    const cg::Rect crop = underlying.rectForBox(cg::PDFBox::CropBox);
    const cg::Rect media = underlying.rectForBox(cg::PDFBox::MediaBox);
    m_bounds = cg::Rect(cg::Point(0, 0), crop.size);
    m_frame = media.offsetBy(-crop.origin.x, -crop.origin.y);
    // The whole page dictionary is bridged and its resources kept; a page
    // without its own takes those it inherits along the page tree.
    const ns::MutableDictionaryPtr page = VVPDFBridgeDictionary(underlying.dictionary);
    m_resources = kes_cast<ns::Dictionary>(page->objectForKey(QStringLiteral("Resources")));
    if (!m_resources && underlying.resources.isValid()) m_resources = VVPDFBridgeDictionary(underlying.resources);
    if (m_resources) m_resources = m_resources->copy();
}

// The fallback label replaces a missing label only; an empty string is kept as given.
void VVPDFPage::reportUnsupportedFeature(const std::optional<QString> &label)
{
    addIssueOfType(VVPDFIssueTypeUnsupportedFeature, label.value_or(QStringLiteral("Unspecified feature")));
}

void VVPDFPage::reportLimitedSupport(const std::optional<QString> &label)
{
    addIssueOfType(VVPDFIssueTypeLimitedSupport, label.value_or(QStringLiteral("features")));
}

void VVPDFPage::reportMissingFont(const std::optional<QString> &label)
{
    addIssueOfType(VVPDFIssueTypeMissingFont, label.value_or(QStringLiteral("???")));
}

void VVPDFPage::reportParseFailure()
{
    addIssueOfType(VVPDFIssueTypeParseFailure, QStringLiteral("page %1").arg(number()));
}

// The held issues are searched before logging, so a problem met many times on one page is logged
// once.
void VVPDFPage::addIssueOfType(const QString &type, const QString &label)
{
    const VVPDFIssuePtr issue = VVPDFIssue::issueOfType(type, label, ns::IndexSet::indexSetWithIndexes({number()}));
    for (const VVPDFIssuePtr &held : m_issues)
        if (held->isEqual(issue.get())) return;
    VVLogImportError("%@", issue);
    m_issues.push_back(issue);
}
