// The first page of a PDF image of a document, drawn by the project's own
// PDF import and renderer at its crop box's size, upright.

#include "sketch/SketchImporter.h"

#include "import/KesVectorImportSteps.h"

#include "PDF/VVPDFDocument.h"
#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSceneRasterizer.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

#include <QtGui/QImage>
#include <QtGui/QTransform>

#include <cmath>

namespace {

// A picture larger than this is refused: a crafted page can ask for any size.
constexpr double kLargestPDFImageSide = 16384;
constexpr double kLargestPDFImagePixels = 64e6;

} // namespace

cg::ImagePtr SketchImporter::CGImageFromPDFData(const QByteArray &bytes)
{
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(bytes);
    if (!document || document->pages().empty()) return nullptr;
    const VVPDFPagePtr &page = document->pages().front();
    const cg::Rect crop = page->rectForBox(cg::PDFBox::CropBox);
    // Turned by the page's rotation, in quarter turns, so that it stands upright.
    const bool quarterTurned = (page->rotation() / 90) % 2 != 0;
    const double width = quarterTurned ? crop.size.height : crop.size.width;
    const double height = quarterTurned ? crop.size.width : crop.size.height;
    const double pixelsWide = std::round(width), pixelsHigh = std::round(height);
    if (!(pixelsWide >= 1 && pixelsHigh >= 1)) return nullptr;
    if (pixelsWide > kLargestPDFImageSide || pixelsHigh > kLargestPDFImageSide || pixelsWide * pixelsHigh > kLargestPDFImagePixels) {
        KesLog("PDF image of %g × %g points is too large; it is left out.", width, height);
        return nullptr;
    }
    // The page's layers, as the PDF import makes them, in a scene of the
    // crop box's size with a clear background, drawn at one pixel per point.
    const KesLayerPtr converted = KesVectorImportSteps::layerOfPDFPage(page, {});
    if (!converted) return nullptr;
    KesScenePtr scene = KesScene::sceneWithName(QStringLiteral("PDF"), cg::Rect(0, 0, crop.size.width, crop.size.height), converted->sublayers());
    const KesLayerNavigatorPtr root = KesSceneNavigator::navigatorWithScene(scene, nullptr)->navigatorToRootLayer();
    scene = kes_cast<KesScene>(root->changeAttributes(
        ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("fill_color")), KesColor::colorWithRed(0, 0, 0, 0)}})));
    if (!scene) return nullptr;
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes({scene}, {}));
    const KesScenePtr placed = context->model()->scenes().front();
    const auto rasterizer = KesSceneRasterizer::rasterizerForSceneSize(std::round(crop.size.width), std::round(crop.size.height), 1);
    if (!rasterizer) return nullptr;
    const cg::ImagePtr image = rasterizer->imageOfScene(placed, *context);
    if (!image) return nullptr;
    const int quarterTurns = ((page->rotation() / 90) % 4 + 4) % 4;
    if (quarterTurns == 0) return image;
    // The page's rotation turns it clockwise as it is shown.
    return std::make_shared<cg::Image>(image->qImage().transformed(QTransform().rotate(90.0 * quarterTurns)));
}
