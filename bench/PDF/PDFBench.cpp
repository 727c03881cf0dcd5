// Opening a 50-page PDF document as the import does: the reader opens the
// bytes, every page is made and its whole page dictionary (resources
// included) bridged into plain values. Beside it, the floor: qpdf alone
// processing the same bytes and listing the pages with their dictionaries'
// keys. Goal: opening at most 3 times the floor, both from the same run.
//
// The document is drawn by the PDF drawing context over cairo: on each page a
// line of text, a few filled and stroked paths and a picture.

#include "PDF/VVPDFDocument.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGPDFContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTAttributedString.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QtGui/QImage>

namespace {

const QByteArray &fiftyPages()
{
    static const QByteArray bytes = [] {
        auto pdf = cg::PDFContext::create(cg::Rect(0, 0, 612, 792));
        QImage picture(64, 64, QImage::Format_RGBA8888);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) picture.setPixelColor(x, y, QColor(x * 4, y * 4, 128));
        const auto image = std::make_shared<cg::Image>(picture, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB));
        for (int page = 0; page < 50; ++page) {
            pdf->beginPage();
            pdf->setRGBFillColor(0.2, 0.4, 0.8, 1);
            pdf->fillRect(cg::Rect(36, 36, 200, 100));
            cg::MutablePath path;
            path.moveTo(cg::Point(50, 300));
            path.curveTo(cg::Point(100, 400), cg::Point(200, 200), cg::Point(300, 300));
            pdf->addPath(*path.copy());
            pdf->strokePath();
            pdf->drawImage(cg::Rect(300, 500, 128, 128), image);
            const ct::AttributedString text(QStringLiteral("Page %1 of the benchmark document").arg(page + 1));
            ct::AttributedStringDrawInRect(*pdf, text, cg::Rect(36, 700, 500, 40), false);
            pdf->endPage();
        }
        return pdf->close();
    }();
    return bytes;
}

void BM_PDFOpenDocument(benchmark::State &state)
{
    const QByteArray &bytes = fiftyPages();
    for (auto _ : state) {
        const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(bytes);
        if (!document || document->pages().size() != 50) state.SkipWithError("the document did not open");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_PDFOpenDocument)->Unit(benchmark::kMillisecond);

void BM_QPDFOpenOnly(benchmark::State &state)
{
    const QByteArray &bytes = fiftyPages();
    for (auto _ : state) {
        QPDF qpdf;
        qpdf.setSuppressWarnings(true);
        qpdf.processMemoryFile("bench", bytes.constData(), size_t(bytes.size()));
        std::size_t keys = 0;
        for (QPDFObjectHandle page : qpdf.getAllPages()) keys += page.getKeys().size();
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_QPDFOpenOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
