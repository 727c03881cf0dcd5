#include "export/KesSceneExporter_PDF.h"

#include "editor/KesContext.h"
#include "export/CoreGraphics/KesSceneVectorRenderer.h"
#include "model/KesScene.h"
#include "platform/graphics/CGPDFContext.h"

QByteArray KesSceneExporter_PDF::singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesError *error) const
{
    const QString filename = singleFilenameForScene(scene, context);
    const auto failed = [&](long code, const QString &reason) {
        KesSetError(error, KesSceneExporterErrorDomain, code, QStringLiteral("\u201C%1\u201D could not be made: %2").arg(filename, reason));
        return QByteArray();
    };
    // The renderer evaluates symbols through the editor's context.
    const auto *editorContext = dynamic_cast<const KesContext *>(&context);
    if (!editorContext) return failed(KesSceneExporterErrorNoPicture, QStringLiteral("the scene cannot be drawn here."));
    const cg::Rect bounds = scene.boundsInContext(context);
    // The document carries no title, author or keywords of its own: the file's name is the scene's.
    const auto pdf = cg::PDFContext::create(cg::Rect(0, 0, bounds.size.width, bounds.size.height), cg::PDFInfo{});
    if (!pdf) return failed(KesSceneExporterErrorNoPicture, QStringLiteral("the scene is empty or larger than a PDF page can be."));
    pdf->beginPage();
    pdf->saveGState();
    // The scene's coordinates grow downwards from the page's top-left corner.
    pdf->scaleCTM(1, -1);
    pdf->translateCTM(0, -bounds.size.height);
    KesSceneVectorRenderer::renderScene(scene, *pdf, *editorContext);
    pdf->restoreGState();
    pdf->endPage();
    QByteArray data = pdf->close();
    if (data.isEmpty()) return failed(KesSceneExporterErrorNotEncoded, QStringLiteral("the PDF could not be written."));
    return data;
}
