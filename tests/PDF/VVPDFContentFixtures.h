#pragma once
// One-page documents written from content-stream text, and the test handlers
// that stand in for operator families whose own handlers are not there yet:
// a VVPDFTestHandlers puts its handlers in place while it lives and puts the
// table's own back when it goes.

#include "KesTestPDFWriter.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "PDF/VVPDFDocument.h"

#include <QtCore/QHash>

struct VVPDFTestPage {
    VVPDFDocumentPtr document; // holds the page's document alive
    VVPDFPagePtr page;
};

// A 612 × 792 page (crop box at the origin unless given) with the content and resources.
inline VVPDFTestPage vvTestPage(const QByteArray &content, const QByteArray &resources = QByteArray(),
                                const std::vector<QByteArray> &objects = {}, std::optional<QRectF> cropBox = std::nullopt)
{
    KesTestPDFDocument pdf;
    pdf.objects = objects;
    KesTestPDFPage page;
    page.content = content;
    page.resources = resources;
    page.cropBox = cropBox;
    pdf.pages.push_back(page);
    VVPDFTestPage result;
    result.document = VVPDFDocument::documentWithData(kesTestPDFWrite(pdf));
    if (result.document && !result.document->pages().empty()) result.page = result.document->pages()[0];
    return result;
}

// The page's content, scanned.
inline VVPDFContentPtr vvScannedContent(const VVPDFTestPage &page)
{
    VVPDFContentPtr content = VVPDFContent::contentWithPage(page.page);
    content->scan();
    return content;
}

class VVPDFTestHandlers {
public:
    VVPDFTestHandlers() = default;
    VVPDFTestHandlers(const VVPDFTestHandlers &) = delete;
    VVPDFTestHandlers &operator=(const VVPDFTestHandlers &) = delete;
    ~VVPDFTestHandlers()
    {
        for (auto it = m_saved.begin(); it != m_saved.end(); ++it) VVPDFOperator::replaceHandlerForTesting(it.key(), it.value());
    }
    void set(const QString &symbol, VVPDFOperatorHandler handler)
    {
        VVPDFOperatorHandler old = VVPDFOperator::replaceHandlerForTesting(symbol, std::move(handler));
        if (!m_saved.contains(symbol)) m_saved.insert(symbol, std::move(old));
    }

private:
    QHash<QString, VVPDFOperatorHandler> m_saved;
};

// Minimal path, state and painting handlers: m, l, re, h, f, S, n, q, Q, cm, W, w, d, rg, g.
void vvInstallPathTestHandlers(VVPDFTestHandlers &handlers);
// The text operators as the text building expects them: BT, ET, Td, Tm, T*, Tj, ', TJ, Tf, Tr, Tz,
// Tw, Tc, TL, and RG for stroking.
void vvInstallTextTestHandlers(VVPDFTestHandlers &handlers);
// The marked-content operators as the interpreter's marks expect them: MP, DP, BMC, BDC, EMC;
// and EI placing every inline image as a one-point image layer.
void vvInstallMarkTestHandlers(VVPDFTestHandlers &handlers);
