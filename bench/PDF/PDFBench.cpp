// Opening a 50-page PDF document as the import does: the reader opens the
// bytes, every page is made and its whole page dictionary (resources
// included) bridged into plain values. Beside it, the floor: qpdf alone
// processing the same bytes and listing the pages with their dictionaries'
// keys. Goal: opening at most 3 times the floor, both from the same run.
//
// The document is drawn by the PDF drawing context over cairo: on each page a
// line of text, a few filled and stroked paths and a picture.
//
// Scanning a page: the content interpreter reads a page of 2,000 filled paths
// and 200 text runs written by the benchmark (the operator table's own
// handlers), beside the floor: qpdf's token parser over the same stream with
// empty callbacks. Goal: the scan at most 10 times the floor, from the same
// run. A third figure scans the page with handlers that build its layers and
// text (the tests' handlers for paths, clips and text), for what building costs.
// Scanning and optimising: the same page scanned with the table's own
// handlers and its tree optimised, as the import does before conversion.
// Goal: at most 12 times the same floor, from the same run.
//
// Importing the 50-page document: the whole road a designer's drop takes,
// through the import controller (one turn of the main queue per page) into
// 50 scenes, beside one `pdftocairo -svg` call on the same file (the
// process's start and the SVG's writing are part of its figure). Goal: the
// import at most as long as the call, from the same run, both in wall time
// (the call's work is in its own process).

#include "KesTestPDFWriter.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"
#include "editor/KesImportError.h"
#include "import/KesImportController.h"
#include "import/KesPDFImporter.h"
#include "model/KesContentObject.h"
#include "model/KesModel.h"
#include "platform/runloop/KesRunLoop.h"
#include "VVPDFContentFixtures.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGPDFContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTAttributedString.h"

#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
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

// 2,000 filled rectangles in changing colours and 200 text runs, one page.
const QByteArray &busyPageContent()
{
    static const QByteArray content = [] {
        QByteArray text;
        for (int i = 0; i < 2000; ++i) {
            const int x = (i * 37) % 560, y = (i * 53) % 740;
            text += QByteArray::number((i % 10) / 10.0) + " 0.5 0.2 rg " + QByteArray::number(x) + " " + QByteArray::number(y)
                    + " 20 12 re f\n";
        }
        for (int i = 0; i < 200; ++i)
            text += "BT /F1 10 Tf 1 0 0 1 " + QByteArray::number(20 + (i % 4) * 140) + " " + QByteArray::number(20 + (i / 4) * 15)
                    + " Tm (Text run " + QByteArray::number(i) + " of the page) Tj ET\n";
        return text;
    }();
    return content;
}

const QByteArray &busyPage()
{
    static const QByteArray bytes = [] {
        KesTestPDFDocument pdf;
        KesTestPDFPage page;
        page.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>";
        page.content = busyPageContent();
        pdf.pages.push_back(page);
        return kesTestPDFWrite(pdf);
    }();
    return bytes;
}

// Scans the busy page each iteration, and with `optimize` runs the layer
// tree's optimizer over what the scan built.
void scanBusyPage(benchmark::State &state, bool optimize)
{
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(busyPage());
    if (!document || document->pages().empty()) {
        state.SkipWithError("the page did not open");
        return;
    }
    const VVPDFPagePtr page = document->pages()[0];
    std::size_t layers = 0;
    for (auto _ : state) {
        const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
        content->scan();
        const VVPDFGroupLayerPtr &root = content->rootGroupLayer();
        if (optimize) root->optimizeForDocumentSize(page->frame().size);
        layers = root->sublayers()->size();
        benchmark::DoNotOptimize(layers);
    }
    state.counters["layers"] = double(layers);
    state.counters["operators"] = 2000 * 3 + 200 * 5;
}

void BM_PDFScanPage(benchmark::State &state) { scanBusyPage(state, false); }
BENCHMARK(BM_PDFScanPage)->Unit(benchmark::kMillisecond);

void BM_PDFScanPageBuildingLayers(benchmark::State &state)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    vvInstallTextTestHandlers(handlers);
    scanBusyPage(state, false);
}
BENCHMARK(BM_PDFScanPageBuildingLayers)->Unit(benchmark::kMillisecond);

// The whole road of a page before conversion: the scan with every
// operator's own handler, then the layer tree's optimizer.
void BM_PDFScanAndOptimizePage(benchmark::State &state) { scanBusyPage(state, true); }
BENCHMARK(BM_PDFScanAndOptimizePage)->Unit(benchmark::kMillisecond);

// The conversion that follows: the page scanned and optimised once, then
// turned into model layers with shape detection on every painted path.
void BM_PDFPageToModelLayers(benchmark::State &state)
{
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(busyPage());
    if (!document || document->pages().empty()) {
        state.SkipWithError("the page did not open");
        return;
    }
    const VVPDFPagePtr page = document->pages()[0];
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
    content->scan();
    const VVPDFGroupLayerPtr root = content->rootGroupLayer();
    root->optimizeForDocumentSize(page->frame().size);
    std::size_t layers = 0;
    for (auto _ : state) {
        const KesLayerPtr converted =
            KesPDFImporter::buildKesLayerFromPDFLayer(root, page->bounds(), {}, page->rectForBox(cg::PDFBox::CropBox).origin);
        layers = converted->sublayers().size();
        benchmark::DoNotOptimize(layers);
    }
    state.counters["layers"] = double(layers);
}
BENCHMARK(BM_PDFPageToModelLayers)->Unit(benchmark::kMillisecond);

void BM_ImportPDF50Pages(benchmark::State &state)
{
    const QByteArray &bytes = fiftyPages();
    std::size_t scenes = 0;
    for (auto _ : state) {
        const auto object = std::make_shared<KesContentObject>(QStringLiteral("com.adobe.pdf"), QUrl(), QStringLiteral("Benchmark"), [&bytes] { return bytes; });
        KesModelPtr imported;
        bool failed = false;
        KesImportController::controllerWithContentObjects({object}, false)
            ->beginImportingAllObjectsWithCompletion([&](const KesModelPtr &model, const KesImportErrorPtr &error) {
                imported = model;
                failed = error != nullptr;
            });
        KesRunLoop::main().runUntilIdle();
        if (!imported || failed) return state.SkipWithError("the import did not finish");
        scenes = imported->scenes().size();
        benchmark::DoNotOptimize(scenes);
    }
    state.counters["scenes"] = double(scenes);
}
BENCHMARK(BM_ImportPDF50Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdftocairoSVG(benchmark::State &state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    if (program.isEmpty()) return state.SkipWithError("pdftocairo is not installed (poppler-utils)");
    const QString folder = QDir::temp().filePath(QStringLiteral("bench-pdf-pdftocairo"));
    QDir().mkpath(folder);
    const QString input = folder + QStringLiteral("/fifty.pdf");
    const QString output = folder + QStringLiteral("/fifty.svg");
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the PDF");
        file.write(fiftyPages());
    }
    for (auto _ : state) {
        QProcess pdftocairo;
        pdftocairo.start(program, {QStringLiteral("-svg"), input, output});
        if (!pdftocairo.waitForFinished(-1) || pdftocairo.exitCode() != 0) return state.SkipWithError("pdftocairo failed");
    }
}
BENCHMARK(BM_PdftocairoSVG)->Unit(benchmark::kMillisecond)->UseRealTime();

class EmptyCallbacks final : public QPDFObjectHandle::ParserCallbacks {
public:
    void handleObject(QPDFObjectHandle) override { ++objects; }
    void handleEOF() override {}
    std::size_t objects = 0;
};

void BM_QPDFTokenizePage(benchmark::State &state)
{
    const QByteArray &bytes = busyPage();
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processMemoryFile("bench", bytes.constData(), size_t(bytes.size()));
    QPDFObjectHandle page = qpdf.getAllPages().at(0);
    QPDFObjectHandle contents = page.getKey("/Contents");
    for (auto _ : state) {
        EmptyCallbacks callbacks;
        QPDFObjectHandle::parseContentStream(contents, &callbacks);
        benchmark::DoNotOptimize(callbacks.objects);
    }
}
BENCHMARK(BM_QPDFTokenizePage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
