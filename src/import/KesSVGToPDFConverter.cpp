/*
 * Turns SVG text into PDF data through a short chain of steps. startConversion marks the run and
 * queues load, which parses the text and goes on to webViewDidFinishLoad or webViewDidFailLoad.
 * Both end in finishConversion, so the completion is called and the self-reference dropped
 * whichever way the load went. m_viewWidth and m_viewHeight carry the measured size from
 * resizeWebView to makePrintInfo.
 */
#include "import/KesSVGToPDFConverter.h"

#include "foundation/KesOperationQueue+Delay.h"
#include "platform/core/KesAssert.h"
#include "platform/svg/SVGDocument.h"

void KesSVGToPDFConverter::convertSVGString(const QString &svgString, Completion completion)
{
    converterWithSVGString(svgString, std::move(completion))->startConversion();
}

KesSVGToPDFConverterPtr KesSVGToPDFConverter::converterWithSVGString(const QString &svgString, Completion completion)
{
    return std::make_shared<KesSVGToPDFConverter>(svgString, std::move(completion));
}

KesSVGToPDFConverter::KesSVGToPDFConverter(QString svgString, Completion completion)
    : m_svgString(std::move(svgString)), m_completionHandler(std::move(completion))
{
}

KesSVGToPDFConverter::~KesSVGToPDFConverter() = default;

void KesSVGToPDFConverter::startConversion()
{
    KES_ASSERT_TEXT(!m_isConverting, "!self.isConverting");
    KES_ASSERT_TEXT(!m_isDone, "!self.isDone");
    m_viewWidth = 50;
    m_viewHeight = 50;
    m_isConverting = true;
    // This member is what keeps the converter alive until the queued load runs, since the block
    // holds a weak pointer. Without it the temporary in convertSVGString would be gone before its
    // turn came. shared_from_this needs a converter already owned by a shared_ptr, as
    // converterWithSVGString makes it.
    m_retainCycle = shared_from_this();
    // The load reports in a later turn of the main queue, as a web view's does.
    std::weak_ptr<KesSVGToPDFConverter> weak = m_retainCycle;
    KesPerformOnMainQueue([weak] {
        if (KesSVGToPDFConverterPtr converter = weak.lock()) converter->load();
    });
}

void KesSVGToPDFConverter::load()
{
    m_webView = svg::Document::documentWithData(m_svgString.toUtf8());
    if (m_webView)
        webViewDidFinishLoad();
    else
        webViewDidFailLoad();
}

void KesSVGToPDFConverter::webViewDidFinishLoad()
{
    // Measuring comes before printing because makePrintInfo takes the paper size from the view's
    // size, which is 50 × 50 until then.
    resizeWebView();
    printIntoPDF();
    finishConversion();
}

// m_pdfData has not been set on this path, so the completion receives nullopt.
void KesSVGToPDFConverter::webViewDidFailLoad() { finishConversion(); }

void KesSVGToPDFConverter::resizeWebView()
{
    // A text without an svg element never loads, so this guards programming errors only.
    KES_ASSERT_TEXT(m_webView != nullptr, "element != nil");
    const cg::Size size = m_webView->scrollSizeInView(cg::Size(m_viewWidth, m_viewHeight));
    m_viewWidth = size.width;
    m_viewHeight = size.height;
}

svg::PrintInfo KesSVGToPDFConverter::makePrintInfo() const
{
    svg::PrintInfo info;
    info.allPages = false;
    info.firstPage = 1;
    info.lastPage = 1;
    info.topMargin = info.leftMargin = info.rightMargin = info.bottomMargin = 0;
    info.paperSize = cg::Size(m_viewWidth, m_viewHeight);
    info.verticalPagination = 2;
    info.horizontalPagination = 2;
    info.verticallyCentered = false;
    info.horizontallyCentered = false;
    return info;
}

void KesSVGToPDFConverter::printIntoPDF()
{
    m_pdfData = m_webView ? m_webView->PDFDataWithPrintInfo(makePrintInfo()) : std::nullopt;
}

void KesSVGToPDFConverter::finishConversion()
{
    m_webView.reset();
    m_isConverting = false;
    m_isDone = true;
    if (m_completionHandler) {
        // The handler is moved out and the member cleared before the call, so it cannot be called
        // a second time and its captures go when this block ends.
        Completion completion = std::move(m_completionHandler);
        m_completionHandler = nullptr;
        completion(m_pdfData);
    }
    // The converter may go after this.
    KesSVGToPDFConverterPtr keep = std::move(m_retainCycle);
    // The local now holds the reference, so the converter lives at least until the function
    // returns, past this last use of a member.
    m_retainCycle.reset();
}
