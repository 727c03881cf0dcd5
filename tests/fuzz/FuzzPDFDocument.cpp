// Opens arbitrary bytes as a PDF document, as an import opens a file the user
// picks, and bridges every page dictionary, resolving each colour space the
// page's resources name (which reads ICC profiles, lookup tables and the
// tint functions of separations). Any crash, assertion, hang or undefined
// behaviour is a fault: a damaged file owes the user an error or nothing.
//
// Seeds: with FUZZ_PDF_DOCUMENT_SEEDS naming a folder, the harness first
// writes its seeds into it, small documents made by the tests' PDF writer.

#include "KesFuzzHarness.h"
#include "KesTestPDFWriter.h"
#include "PDF/Bridge/VVPDFBridge.h"
#include "PDF/Content/VVPDFContent.h"
#include "PDF/VVPDFDocument.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void writeSeed(const QString &folder, const char *name, const QByteArray &bytes)
{
    QFile file(QDir(folder).filePath(QString::fromUtf8(name)));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write(bytes);
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    KesTestPDFDocument plain;
    plain.pages.resize(2);
    plain.pages[0].content = "q 1 0 0 1 10 10 cm 0 0 m 100 100 l S Q";
    plain.pages[1].cropBox = QRectF(10, 10, 200, 200);
    plain.pages[1].rotation = 90;
    plain.info = "/Title <FEFF0041> /CreationDate (D:20240315120000+01'00')";
    writeSeed(folder, "plain.pdf", kesTestPDFWrite(plain));

    KesTestPDFDocument spaces;
    QByteArray ramp;
    for (int i = 0; i < 256; ++i) ramp.append(char(i));
    spaces.objects.push_back(kesTestPDFStream("/N 3 /Alternate /DeviceRGB", "not a profile"));
    spaces.objects.push_back(kesTestPDFStream("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [256] /BitsPerSample 8",
                                              ramp + ramp + ramp));
    spaces.objects.push_back(kesTestPDFStream("", ramp + ramp + ramp));
    KesTestPDFPage page;
    page.resources = "<< /ColorSpace << /A [/ICCBased 1 0 R] /B [/Separation /Spot /DeviceRGB 2 0 R] "
                     "/C [/Indexed /DeviceRGB 255 3 0 R] /D [/DeviceN [/X /Y] /DeviceCMYK << /FunctionType 3 /Domain [0 1] "
                     "/Functions [<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>] /Bounds [] /Encode [0 1] >>] "
                     "/E [/Pattern /DeviceRGB] /F [/Lab << /WhitePoint [1 1 1] >>] >> >>";
    spaces.pages.push_back(page);
    writeSeed(folder, "spaces.pdf", kesTestPDFWrite(spaces));

    KesTestPDFDocument looped;
    looped.objects.push_back("<< /Self [1 0 R] /Deeper << /Back 1 0 R >> >>");
    KesTestPDFPage loopPage;
    loopPage.entries = "/Loop 1 0 R /Annots [1 0 R]";
    looped.pages.push_back(loopPage);
    writeSeed(folder, "looped.pdf", kesTestPDFWrite(looped));
    writeSeed(folder, "encrypted.pdf", kesTestPDFEncrypted(kesTestPDFWrite(plain), "", "owner"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    KesFuzzInstallQuietLogAndAbortingAssertions();
    if (const char *folder = std::getenv("FUZZ_PDF_DOCUMENT_SEEDS")) writeSeeds(QString::fromLocal8Bit(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(bytes);
    if (!document) return 0;
    for (const VVPDFPagePtr &page : document->pages()) {
        (void)VVPDFBridgeDictionary(page->underlying().dictionary);
        const VVPDFContentPtr content = VVPDFContent::contentWithPage(page);
        const ns::DictionaryPtr resources = page->resources();
        const auto spaces = resources ? kes_cast<ns::Dictionary>(resources->objectForKey(QStringLiteral("ColorSpace"))) : nullptr;
        if (!spaces) continue;
        for (const KesObjectPtr &key : spaces->allKeys())
            if (const auto name = kes_cast<ns::String>(key)) (void)content->colorSpaceForName(name->text());
    }
    return 0;
}
