/*
 * Tests scene exporters from their settings to the finished picture. The settings tests need no
 * device: they check kinds, file names, scale, frame counts and sorting on exporters whose
 * changing calls return a new object and leave the receiver alone. The PNG tests place a scene in
 * a context, export it and compare the decoded bytes with what the rasterizer draws directly. They
 * return early when there is no device, so a pass on such a machine says nothing about pictures.
 * The last one goes through the navigator's copy items instead of calling an exporter.
 */
#include "export/KesSceneExporter.h"
#include "export/KesSceneExporter_PNG.h"
#include "export/KesSceneExporter_SVG.h"
#include "export/KesSceneImageExporter_PNG.h"

#include "KesContextTestModels.h"
#include "KesExportTestDoubles.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "model/KesContentObject.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesInstalled.h"
#include "values/KesColor.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

using namespace kes_test_document;

namespace {

// A white scene with a red box and a blue one overlapping it.
KesScenePtr pictureScene(const char *name, cg::Size size = {375, 667})
{
    const auto box = [](const char *boxName, cg::Rect r, const KesColorPtr &color) {
        return layer(KesLayerKind_Rectangle, boxName, {{"left", r.origin.x}, {"top", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}})
            ->changingAttributes(changes({{"fill_color", color}}));
    };
    // Blue comes after Red and so covers it where they overlap, from x 120.5 to 220 and y 250.25
    // to 340. Its left and top edges fall between pixels at scale 3.2 (385.6 and 800.8), which
    // brings partly covered edge pixels into the comparison.
    return kesScene(name, {box("Red", cg::Rect(20, 40, 200, 300), KesColor::red()), box("Blue", cg::Rect(120.5, 250.25, 230, 380), KesColor::blue())},
                    size);
}

// Every message an exporter sends, in order.
using RecordingDelegate = KesRecordingExportDelegate;

// Gives a null image when the bytes cannot be read as a picture, so callers can test for that
// before looking at pixels.
QImage decodedPNG(const QByteArray &data)
{
    QImage image;
    image.loadFromData(data, "PNG");
    return image;
}

} // namespace

TEST(SceneExporterSettings, KindsAnswerTheirNumbersAndExtensions)
{
    struct Case {
        KesSceneExporterPtr exporter;
        std::int64_t kind;
        const char *extension;
        const char *className;
    };
    // The base class answers 0 and an empty extension; a subclass supplies its own. Everything
    // below goes through a base pointer, so the answers have to come from the object's real class.
    for (const Case &c : {Case{std::make_shared<KesSceneExporter>(), 0, "", "KesSceneExporter"},
                          Case{KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(1), 1, "png", "KesSceneExporter_PNG"},
                          Case{KesSceneExporter::defaultExporterWithScale<KesSceneExporter_SVG>(1), 5, "svg", "KesSceneExporter_SVG"}}) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.exporter->kind(), c.kind);
        EXPECT_EQ(c.exporter->extension(), QString::fromUtf8(c.extension));
        // A clone is of the same kind.
        EXPECT_EQ(c.exporter->clone()->className(), QString::fromUtf8(c.className));
        // Changing a setting also makes a new object, which must keep the class and not fall back
        // to the base with kind 0.
        EXPECT_EQ(c.exporter->exporterByChangingSize(3)->kind(), c.kind);
        // Expects the class name, an address in capital hexadecimal digits and the extension after
        // a dot. For the base class the extension is empty, which leaves '.' between the quotes.
        const QRegularExpression description(QStringLiteral("^<%1: 0x[0-9A-F]+ '\\.%2'>$").arg(QString::fromUtf8(c.className), QString::fromUtf8(c.extension)));
        EXPECT_TRUE(description.match(c.exporter->description()).hasMatch()) << c.exporter->description().toStdString();
    }
    EXPECT_EQ(KesSceneExporter_PNG::classKind(), KesSceneExportKind_PNG);
}

// Scene names are outside input: whatever they hold, the file name is one
// component inside the folder it is written to.
TEST(SceneExporterSettings, FileNamesAreOneComponentNamedAfterTheScene)
{
    const KesContextPtr context = KesContext::emptyContext();
    struct Case {
        QString sceneName;
        QString suffix;
        QString expected;
    };
    // A slash or a null character becomes one hyphen, so "../x" turns into "..-x.png". Dots,
    // colons, spaces and accented letters stay. A name of ".." is harmless as a component once the
    // extension makes it "...png". The suffix goes between the name and the extension.
    for (const Case &c : {Case{QStringLiteral("Home/Start"), QString(), QStringLiteral("Home-Start.png")},
                          Case{QStringLiteral("#TRANSITION"), QString(), QStringLiteral("Transition.png")},
                          Case{QStringLiteral("Home"), QStringLiteral("@2x"), QStringLiteral("Home@2x.png")},
                          Case{QStringLiteral("../x"), QString(), QStringLiteral("..-x.png")},
                          Case{QStringLiteral("/etc/passwd"), QString(), QStringLiteral("-etc-passwd.png")},
                          Case{QStringLiteral(".."), QString(), QStringLiteral("...png")},
                          Case{QStringLiteral("..") + QChar(0), QString(), QStringLiteral("..-.png")},
                          Case{QStringLiteral("Pay: 5 $ \u00e9"), QString(), QStringLiteral("Pay: 5 $ \u00e9.png")}}) {
        SCOPED_TRACE(c.sceneName.toStdString());
        const KesScenePtr scene = kesScene("Any")->replacingName(c.sceneName);
        const auto exporter = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(c.suffix, 1, KesSceneExporterSizeType_Scale);
        const QString name = exporter->singleFilenameForScene(*scene, *context);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(exporter->allFilenamesForScene(*scene, *context), QStringList{c.expected});
        // States the rule itself beside the expected names, so a new case with a wrong expectation
        // would still be caught here.
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."));
        // cleanPath resolves parent steps and doubled slashes: "/export/../x" would come back as
        // "/x". An unchanged path means that the name stays directly inside the folder.
        EXPECT_EQ(QDir::cleanPath(QStringLiteral("/export/") + name), QStringLiteral("/export/") + name);
    }
}

TEST(SceneExporterSettings, ScaleAndPixelSizeFollowTheSizeType)
{
    const KesScenePtr scene = kesScene("Home", {}, {375, 667});
    struct Case {
        double size;
        KesSceneExporterSizeType type;
        double scale;
        double width, height;
    };
    // A width or height is divided by the scene's own: 1200 / 375 = 3.2, and 1334 / 667 = 2. Pixel
    // sizes are rounded up, so 667 × 3.2 = 2134.4 gives 2135 and 375 × 1.001 = 375.375 gives 376.
    // Rounding up also keeps a tiny scale at 1 × 1 instead of nothing.
    for (const Case &c : {Case{2, KesSceneExporterSizeType_Scale, 2, 750, 1334}, Case{1200, KesSceneExporterSizeType_Width, 3.2, 1200, 2135},
                          Case{1334, KesSceneExporterSizeType_Height, 2, 750, 1334}, Case{0.001, KesSceneExporterSizeType_Scale, 0.001, 1, 1},
                          Case{1.001, KesSceneExporterSizeType_Scale, 1.001, 376, 668}}) {
        SCOPED_TRACE(c.size);
        const auto exporter = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(QString(), c.size, c.type);
        EXPECT_NEAR(exporter->resolvedScaleForScene(*scene), c.scale, 1e-12);
        const KesSize2D pixels = exporter->resolvedSize2DForScene(*scene);
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
    }
    // The constructor accepts an unknown size type; the assertion comes when the scale is worked
    // out.
    const auto odd = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(QString(), 2, KesSceneExporterSizeType(7));
    EXPECT_KES_ASSERTION(odd->resolvedScaleForScene(*scene), "self.sizeType: Unexpected enum KesSceneExporterSizeType value of 7.");
}

TEST(SceneExporterSettings, FramesReachTheAnimationsEnd)
{
    struct Case {
        double end;
        std::uint64_t frames;
    };
    // There is one frame at time 0 and one for each step reached: 1 s at 60 a second gives 60 + 1
    // = 61. An end of 0.001 s comes before the first step, so one frame remains, and an end of 0
    // gives one as well.
    for (const Case &c : {Case{1, 61}, Case{0.5, 31}, Case{0, 1}, Case{1.0 / 60, 2}, Case{0.001, 1}}) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(KesSceneExporter::numberOfAnimationFramesForEndTime(c.end, 1.0 / 60), c.frames);
    }
    EXPECT_DOUBLE_EQ(KesSceneExporter().exporterByChangingFrameRate(30)->animationFrameDuration(), 1.0 / 30);
    // A still scene is one frame.
    EXPECT_EQ(KesSceneExporter().numberOfAnimationFramesForScene(*kesScene("Still"), *KesContext::emptyContext()), 1u);
}

TEST(SceneExporterSettings, SuffixForScaleOnlyForExactScales)
{
    struct Case {
        double size;
        KesSceneExporterSizeType type;
        const char *suffix;
    };
    // A size of 2 earns "@2x" just when it is a scale. As a width it means two pixels across and
    // gets no suffix, and neither do scale 1 or the fraction 2.5.
    for (const Case &c : {Case{2, KesSceneExporterSizeType_Scale, "@2x"}, Case{3, KesSceneExporterSizeType_Scale, "@3x"},
                          Case{2.5, KesSceneExporterSizeType_Scale, ""}, Case{1, KesSceneExporterSizeType_Scale, ""},
                          Case{2, KesSceneExporterSizeType_Width, ""}, Case{3, KesSceneExporterSizeType_Height, ""}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(KesSceneExporter(QString(), c.size, c.type).suffixForScale(), QString::fromUtf8(c.suffix));
    }
    EXPECT_EQ(KesSceneExporter::defaultSuffix(), QString());
}

TEST(SceneExporterSettings, ChangesKeepEveryEarlierOne)
{
    const auto base = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(1);
    EXPECT_EQ(base->frameRate(), 60);
    EXPECT_FALSE(base->hasMotionBlur());
    EXPECT_FALSE(base->watermarkAuthor());
    // Each call starts from the copy the call before it returned, so a copy that forgot a field
    // would lose a setting made earlier in the chain.
    const KesSceneExporterPtr changed = base->exporterByChangingFrameRate(24)
                                            ->exporterByChangingMotionBlur(true)
                                            ->exporterByChangingWatermarkAuthor(QString())
                                            ->exporterByChangingSuffix(QStringLiteral("@2x"))
                                            ->exporterByChangingSize(300)
                                            ->exporterByChangingSizeType(KesSceneExporterSizeType_Height);
    for (const KesSceneExporterPtr &e : {changed, changed->clone()}) {
        EXPECT_EQ(e->kind(), KesSceneExportKind_PNG);
        EXPECT_EQ(e->frameRate(), 24);
        EXPECT_TRUE(e->hasMotionBlur());
        // An empty author is still an author and differs from none. The assertion comes first
        // because the next line reads through the optional.
        ASSERT_TRUE(e->watermarkAuthor());
        EXPECT_EQ(*e->watermarkAuthor(), QString());
        EXPECT_EQ(e->suffix(), QStringLiteral("@2x"));
        EXPECT_EQ(e->size(), 300);
        EXPECT_EQ(e->sizeType(), KesSceneExporterSizeType_Height);
    }
    // The receiver is left as it was.
    EXPECT_EQ(base->frameRate(), 60);
    EXPECT_EQ(base->size(), 1);
}

TEST(SceneExporterSettings, SortedBySuffixThenExtensionNumbersByValue)
{
    const auto png = [](const char *suffix) { return KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(QString::fromUtf8(suffix), 1, KesSceneExporterSizeType_Scale); };
    const auto svg = [](const char *suffix) { return KesSceneExporter::exporterWithSuffix<KesSceneExporter_SVG>(QString::fromUtf8(suffix), 1, KesSceneExporterSizeType_Scale); };
    // Digits are compared as numbers, so 2 comes before 10 and "02" counts as 2; "@02x-b" follows
    // "@2x" because of its longer tail. Case is ignored, which makes "@10X" and "@10x" equal and
    // lets the extension decide. The svg of both equal pairs is listed first here, so keeping the
    // input order would not give the expected result.
    const std::vector<KesSceneExporterPtr> sorted = KesSceneExporter::sortedExportersForSet({svg("@10x"), png("@10X"), svg("@2x"), png(""), png("@2x"), png("@02x-b"), png("@1x")});
    QStringList names;
    for (const KesSceneExporterPtr &e : sorted) names << e->suffix() + QLatin1Char('.') + e->extension();
    EXPECT_EQ(names, QStringList({".png", "@1x.png", "@2x.png", "@2x.svg", "@02x-b.png", "@10X.png", "@10x.svg"}));
}

TEST(SceneExporterSettings, ProgrammingErrorsStop)
{
    const KesContextPtr context = KesContext::emptyContext();
    const KesScenePtr scene = kesScene("Home");
    EXPECT_KES_ASSERTION(KesSceneExporter().singleResourceForScene(*scene, *context), "Abstract method singleResourceForScene in class KesSceneExporter.");
    // SVG has a kind and an extension, so its settings and names work, but asking it for a picture
    // is a programming error.
    EXPECT_KES_ASSERTION(KesSceneExporter_SVG().singleResourceForScene(*scene, *context), "SVG is not implemented");
}

// Tests call placed before anything else that uses context, which is null until then. A later call
// replaces the context, so a scene returned earlier should not be used with the new one.
class SceneExporterPNG : public KesGPUTest {
protected:
    // The scene placed in a context of a model of its own, as the renderer reads it.
    KesScenePtr placed(const KesScenePtr &scene, const KesSceneArray &others = {})
    {
        KesSceneArray scenes{scene};
        scenes.insert(scenes.end(), others.begin(), others.end());
        context = KesContext::emptyContext()->replacingModel(kesModel(scenes));
        // The given scene went in first, so front() is its counterpart in the model; tests export
        // this one and not the argument.
        return context->model()->scenes().front();
    }
    // Where the test's pictures are kept to be looked at.
    static QString picturePath(const QString &name)
    {
        // The folder is made on demand, and making it again does no harm. File names are fixed, so
        // a new run overwrites the pictures of the last.
        const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-export-pictures")));
        dir.mkpath(QStringLiteral("."));
        return dir.filePath(name);
    }

    KesContextPtr context;
};

// The file is the offscreen render of the scene, pixel for pixel, at the
// resolved scale, and the delegate hears of its one frame.
TEST_F(SceneExporterPNG, PicturesAreTheOffscreenRenderAtTheResolvedScale)
{
    if (!device) return;
    const KesScenePtr scene = placed(pictureScene("Home/Start"));
    const auto exporter = KesSceneExporter::exporterWithSuffix<KesSceneExporter_PNG>(QString(), 1200, KesSceneExporterSizeType_Width);
    RecordingDelegate delegate;
    KesError error;
    const KesSceneExporterResources resources = exporter->allResourcesForScene(*scene, *context, &delegate, &error);
    // An exporter used directly reports its frames and its own end. The scene and resources
    // messages come from the provider, which is not involved here.
    EXPECT_EQ(delegate.calls, QStringList({"frames 1", "frame", "end exporter"}));
    ASSERT_EQ(resources.size(), 1u) << error.message.toStdString();
    EXPECT_EQ(resources[0].name, QStringLiteral("Home-Start.png"));
    const QImage png = decodedPNG(resources[0].data);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(1200, 2135));
    png.save(picturePath(QStringLiteral("export-png-width-1200.png")));

    // The scale is written out as 1200 / 375 = 3.2 instead of being asked of the exporter, so a
    // wrong scale there cannot slip into both pictures.
    const auto rasterizer = OrvoRasterizer::rasterizerForSceneSize({375, 667}, 3.2);
    ASSERT_TRUE(rasterizer);
    const cg::ImagePtr offscreen = rasterizer->imageOfScene(scene, *context);
    ASSERT_TRUE(offscreen);
    // This QImage constructor only wraps the rasterizer's bytes; copy() gives the expected picture
    // memory of its own.
    const QImage expected = QImage(reinterpret_cast<const uchar *>(offscreen->data().constData()), int(offscreen->width()), int(offscreen->height()),
                                   QImage::Format_ARGB32_Premultiplied)
                                .copy();
    // PNG stores colour without the alpha multiplied in, so both sides are brought to the
    // premultiplied format first. The tolerance of 2 leaves room for rounding in a channel.
    EXPECT_TRUE(kesImagesMatch(png.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected, {.channelTolerance = 2, .pixelBudget = 0}));
    // Red above the blue box, blue where it lies over the red one, white beside them.
    EXPECT_EQ(png.pixel(int(30 * 3.2), int(50 * 3.2)), qRgb(255, 0, 0));
    // The points are given in scene units and multiplied by 3.2: (200, 300) lies in both boxes and
    // becomes pixel (640, 960). The comparison includes alpha, which qRgb sets to 255, so the
    // picture must be opaque there.
    EXPECT_EQ(png.pixel(int(200 * 3.2), int(300 * 3.2)), qRgb(0, 0, 255));
    EXPECT_EQ(png.pixel(int(360 * 3.2), int(20 * 3.2)), qRgb(255, 255, 255));
}

// A picture the rasterizer refuses gives an error naming the file and no bytes.
TEST_F(SceneExporterPNG, APictureThatCannotBeMadeIsAnErrorNamingTheFile)
{
    if (!device) return;
    const KesScenePtr scene = placed(pictureScene("Huge"));
    RecordingDelegate delegate;
    KesError error;
    // 7500 × 13340 pixels, beyond what the rasterizer draws.
    const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(20);
    EXPECT_TRUE(exporter->singleResourceForScene(*scene, *context, &error).isEmpty());
    EXPECT_EQ(error.domain, KesSceneExporterErrorDomain);
    EXPECT_TRUE(error.message.contains(QStringLiteral("\u201CHuge.png\u201D"))) << error.message.toStdString();
    // The error argument may be left out. The list is empty here, not one entry with a name and no
    // data.
    EXPECT_TRUE(exporter->allResourcesForScene(*scene, *context, &delegate).empty());
    // The progress still ends.
    EXPECT_EQ(delegate.calls, QStringList({"frames 1", "frame", "end exporter"}));
}

// Copying scenes puts each one's PNG at twice its size beside the app's own data.
TEST_F(SceneExporterPNG, CopiedScenesCarryAPictureAtTwiceTheirSize)
{
    if (!device) return;
    // Kept in a named variable so that it lives to the end of the test; a temporary would be gone
    // before the items are asked for.
    const KesInstalled<KesSceneImageExporter>::Override installed{std::make_shared<KesSceneImageExporter_PNG>()};
    placed(pictureScene("Home"), {pictureScene("Detail", {100, 80})});
    // Both scenes are selected, and one item is expected for each.
    const KesModelPtr model = context->model()->replacingSelectedScenes(context->model()->scenes(), nullptr, {}, nullptr);
    // The context has to hold the same model as the navigator, selection included, since the items
    // are made from both.
    context = context->replacingModel(model);
    const std::vector<KesContentObjectPtr> items = KesModelNavigator::navigatorWithModel(model)->additionalCopyPasteItemsInContext(*context);
    // Stops before the loop if the count is wrong, because expected has exactly two entries.
    ASSERT_EQ(items.size(), 2u);
    // Twice 375 × 667 and twice 100 × 80, in the order of the scenes in the model.
    const QSize expected[] = {QSize(750, 1334), QSize(200, 160)};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->UTI(), QStringLiteral("public.png"));
        const QImage png = decodedPNG(items[i]->readData());
        EXPECT_EQ(png.size(), expected[i]);
        if (i == 0) png.save(picturePath(QStringLiteral("export-copied-scene.png")));
    }
}
