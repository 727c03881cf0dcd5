// Scans mutated content streams on a fixed one-page document, as the import
// reads a page: the stream is the page's content, the page's resources hold
// fonts (one with a ToUnicode map, one composite, one missing), marked
// content properties and a form. Any crash, assertion, hang, unbounded
// memory or undefined behaviour is a fault: damaged content owes the user
// the layers read so far and a "Parse Failure" issue, nothing worse.
//
// Every operator runs its own handler, so the paints, shadings, images,
// forms and the optimizer's input are reached as well as the scanner, the
// dispatcher and the interpreter's own operations.
//
// Seeds: with FUZZ_PDF_CONTENT_SEEDS naming a folder, the harness first
// writes its seed streams into it.

#include "KesFuzzHarness.h"
#include "KesTestPDFWriter.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kResources =
    "<< /Font << /F1 << /Type /Font /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> "
    "/F2 << /Type /Font /BaseFont /ABCDEF+Missing /ToUnicode 1 0 R >> "
    "/F3 << /Type /Font /Subtype /Type0 /BaseFont /Composite /Encoding /Identity-H "
    "/DescendantFonts [<< /Type /Font /BaseFont /NotThere /FontDescriptor << /FontName /Inter /FontWeight 700 /Flags 64 >> >>] >> >> "
    "/Properties << /S1 << /Style << /Subtype /Shadow /ColorSpace /DeviceRGB /Color [0 0 0] /Radius 2 /Offset [1 -1] >> >> >> "
    "/XObject << /Fm1 2 0 R >> >>";

const QByteArray kCMap = "begincmap 1 begincodespacerange <0000> <FFFF> endcodespacerange "
                         "2 beginbfrange <0020> <007E> <0020> <0100> <0102> [<0041> <0042> <0043>] endbfrange "
                         "1 beginbfchar <0003> <00660069> endbfchar endcmap";

QByteArray pageWithContent(const QByteArray &content)
{
    KesTestPDFDocument pdf;
    pdf.objects.push_back(kesTestPDFStream("", kCMap));
    pdf.objects.push_back(kesTestPDFStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 5 5]", "0 0 5 5 re f"));
    KesTestPDFPage page;
    page.resources = kResources;
    page.content = content;
    pdf.pages.push_back(page);
    return kesTestPDFWrite(pdf);
}

void writeSeed(const QString &folder, const char *name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(bytes);
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    writeSeed(folder, "paths", "q 1 0 0 1 10 10 cm 0 0 100 100 re W n 0 0 m 50 50 l 10 10 l h f 2 w [3 1] 0 d 0 0 m 9 9 l S Q Q");
    writeSeed(folder, "text", "BT /F1 12 Tf 14 TL 1 0 0 1 72 700 Tm (Hello) Tj T* [(W) 120 (orld) -500] TJ 2 Tw 50 Tz (a b) ' "
                              "0 -20 Td 7 Tr (clip) Tj ET BT /F2 10 Tf <00410102> Tj /F3 9 Tf <0041> Tj ET");
    writeSeed(folder, "marks", "/AAPL:Style /S1 BDC 0 0 5 5 re f EMC /AAPL:StyleContent BMC 0 0 1 1 re f EMC /P MP /Q << >> DP EMC");
    writeSeed(folder, "inline", "BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03\x04\nEI BI /W 1 /H 1 /F /AHx /CS /RGB ID 00ff00> EI");
    writeSeed(folder, "damaged", "q q 1 2 3 4 re (unterminated");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_PDF_CONTENT_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(pageWithContent(content));
    if (!document || document->pages().empty()) return 0;
    const VVPDFContentPtr scanned = VVPDFContent::contentWithPage(document->pages()[0]);
    scanned->scan();
    (void)scanned->rootGroupLayer()->frame();
    return 0;
}
