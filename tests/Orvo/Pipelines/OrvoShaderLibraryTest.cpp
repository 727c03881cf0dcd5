/*
 * Runs the shader library's kernels on the GPU and compares the results with formulas worked out
 * on the CPU. One test matches the library's function names and stages with what the renderer asks
 * for; the others bind textures and argument bytes, dispatch a kernel into a target inside a pass,
 * and read the target back once the pass has finished. Texture indices and the order of the
 * argument bytes are a contract with the shaders, so a change on either side has to be made on
 * both.
 */
#include "Orvo/Shaders/OrvoShaders.h"

#include "KesTestImageComparison.h"
#include "OrvoRendererTestSupport.h"

#include <functional>

using OrvoShaderLibraryTest = OrvoRendererTest;

TEST_F(OrvoShaderLibraryTest, HoldsEveryFunctionOfTheRendererAtItsStage)
{
    const mtl::LibraryPtr library = device->newLibrary(OrvoShaderLibrary());
    QStringList expected = OrvoRenderer::computeKernelNames();
    expected << "orvoVertexRender" << "orvoVertexRenderClear" << "orvoFragmentColor" << "orvoFragmentGradientLinear" << "orvoFragmentGradientRadial"
             << "orvoFragmentGradientAngular" << "orvoFragmentImage" << "orvoFragmentInvalid" << "orvoFragmentColorClear";
    QStringList names = library->functionNames();
    // Both lists are sorted because the order of names doesn't matter; equality then catches a
    // function too many as well as a missing one.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    for (const QString &name : names) {
        const mtl::FunctionPtr function = library->newFunction(name);
        ASSERT_NE(function, nullptr) << name.toStdString();
        // The stage follows from the prefix: names starting with "operation" are kernels,
        // orvoVertexRenderClear is a vertex function, and what remains, such as orvoFragmentImage,
        // is a fragment function.
        const mtl::FunctionStage stage = name.startsWith("operation") ? mtl::FunctionStage::Kernel
            : name.startsWith("orvoVertex")                          ? mtl::FunctionStage::Vertex
                                                                     : mtl::FunctionStage::Fragment;
        EXPECT_EQ(function->stage(), stage) << name.toStdString();
    }
}

namespace {

// Premultiplied colour of a pixel as floats, and back with rounding.
struct OrvoTestPixel {
    // Channels run from 0 to 1 with colour already multiplied by alpha, so scaling by coverage has
    // to scale all four together.
    float r, g, b, a;
    OrvoTestPixel operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    OrvoTestPixel operator+(const OrvoTestPixel &o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

OrvoTestPixel pixelOf(QRgb rgb) { return {qRed(rgb) / 255.0f, qGreen(rgb) / 255.0f, qBlue(rgb) / 255.0f, qAlpha(rgb) / 255.0f}; }
// Clamping comes before rounding because qRgba keeps just the low eight bits of a channel: a sum
// slightly above 1 could otherwise wrap round to 0. A value of 0.5 gives 127.5 and rounds to 128.
QRgb rgbOf(OrvoTestPixel p)
{
    auto level = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return qRgba(level(p.r), level(p.g), level(p.b), level(p.a));
}
// Premultiplied source-over: red (128, 0, 0, 128) over opaque blue keeps 1 - 128/255, about 0.498,
// of the blue and gives (128, 0, 127, 255).
OrvoTestPixel over(OrvoTestPixel source, OrvoTestPixel destination) { return source + destination * (1 - source.a); }

// The part a texture plays in a case, so that the table can name inputs before the buffers are
// borrowed.
enum class Input { Scratch, Source, Mask, Target };

struct KernelCase {
    const char *kernel;
    // The position in this list is the texture index the kernel reads, so the order matters.
    std::vector<Input> textures;
    // Appends the kernel's arguments in the order it expects them; whole is the full target rect,
    // so no input is cut off in these cases.
    std::function<void(OrvoKernelBytes &, OrvoIntegralRect whole)> bytes;
    // Works out one pixel from the three inputs at the same place; old comes from the scratch
    // image, not from the target.
    std::function<OrvoTestPixel(OrvoTestPixel old, OrvoTestPixel source, OrvoTestPixel mask)> expected;
};

} // namespace

// The compositing kernels on three 64 × 64 inputs (an old target opaque blue
// on the left, a half-transparent red source on the top, a mask over the
// middle columns), against the formulas they are built on: premultiplied
// source-over, the source scaled by opacity or mask coverage first; the shadow
// colour goes behind; the mask-by-target flag takes the target's own
// coverage as the mask.
TEST_F(OrvoShaderLibraryTest, CompositingKernelsMatchTheirFormulas)
{
    // The right half is partly transparent, so formulas that use the old alpha give other results
    // there than over the opaque blue.
    const QImage oldImage = picture({{QRect(0, 0, 32, 64), qRgba(0, 0, 255, 255)}, {QRect(32, 0, 32, 64), qRgba(0, 60, 0, 120)}});
    const QImage sourceImage = picture({{QRect(0, 0, 64, 32), qRgba(128, 0, 0, 128)}, {QRect(0, 32, 64, 32), qRgba(0, 0, 0, 0)}});
    // Later rects overwrite earlier ones, so the last 16 rows have a coverage of 64/255, about a
    // quarter, which tells scaling by the mask from a plain on-or-off test.
    const QImage maskImage = picture({{QRect(16, 0, 32, 64), qRgba(255, 255, 255, 255)}, {QRect(16, 48, 32, 16), qRgba(64, 64, 64, 64)}});
    // The same colour is written twice, for the kernel and for the formula, and the two must stay
    // equal. Where the mask is 64 and the old pixel (0, 60, 0, 120), the shadow behind it gives
    // (0, 68, 0, 137).
    const OrvoColor shadow = OrvoFloat4Make(0, 0.25f, 0, 0.5f);
    const OrvoTestPixel shadowPixel{0, 0.25f, 0, 0.5f};
    using I = Input;
    // operationBlendContent is listed once for each value of its flag: with true, a source alpha
    // of 128 over an old alpha of 120 shrinks to about 60 before blending. operationCopyAndMask
    // takes no old image, so its formula ignores the first argument.
    const KernelCase cases[] = {
        {"operationBlend", {I::Scratch, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w); },
         [](auto old, auto source, auto) { return over(source, old); }},
        {"operationBlendWithOpacity", {I::Scratch, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w).scalar(0.5f); },
         [](auto old, auto source, auto) { return over(source * 0.5f, old); }},
        {"operationBlendAndMask", {I::Scratch, I::Mask, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w); },
         [](auto old, auto source, auto mask) { return over(source * mask.a, old); }},
        {"operationBlendAndUnmask", {I::Scratch, I::Mask, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w); },
         [](auto old, auto source, auto mask) { return over(source * (1 - mask.a), old); }},
        {"operationBlendMaskWithColor", {I::Scratch, I::Mask, I::Target}, [&](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).color(shadow); },
         [&](auto old, auto, auto mask) { return over(old, shadowPixel * mask.a); }},
        {"operationBlendContent", {I::Scratch, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).flag(false); },
         [](auto old, auto source, auto) { return over(source, old); }},
        {"operationBlendContent", {I::Scratch, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).flag(true); },
         [](auto old, auto source, auto) { return over(source * old.a, old); }},
        {"operationBlendContentWithMask", {I::Scratch, I::Source, I::Mask, I::Target},
         [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w).flag(false); },
         [](auto old, auto source, auto mask) { return over(source * mask.a, old); }},
        {"operationMaskBlend", {I::Scratch, I::Source, I::Mask, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w).rect(w).scalar(0.5f); },
         [](auto old, auto source, auto mask) { return over(over(mask, source * mask.a) * 0.5f, old); }},
        {"operationCopyAndMask", {I::Mask, I::Source, I::Target}, [](OrvoKernelBytes &b, OrvoIntegralRect w) { b.rect(w).rect(w); },
         [](auto, auto source, auto mask) { return source * mask.a; }},
    };
    // The inputs are borrowed once and shared by the cases, which works because the results go to
    // a separate target.
    const OrvoBuffer_ColorPtr scratch = colorBufferHolding(oldImage);
    const OrvoBuffer_ColorPtr source = colorBufferHolding(sourceImage);
    const OrvoBuffer_ColorPtr mask = colorBufferHolding(maskImage);
    for (const KernelCase &c : cases) {
        // The two operationBlendContent cases print the same trace, so a failure there doesn't say
        // which flag value it came from.
        SCOPED_TRACE(c.kernel);
        // A fresh transparent target for each case keeps one result from leaking into the next,
        // and a kernel that took the old pixels from the target instead of the scratch texture
        // would find nothing there.
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        const std::map<Input, OrvoBuffer_ColorPtr> buffers = {{I::Scratch, scratch}, {I::Source, source}, {I::Mask, mask}, {I::Target, target}};
        pass([&](OrvoContext &context) {
            context.compute(QString::fromLatin1(c.kernel), target, target->totalRect(), [&](OrvoKernelArguments &encoder) {
                for (std::size_t i = 0; i < c.textures.size(); ++i) encoder.setTexture(buffers.at(c.textures[i])->texture(), std::uint32_t(i));
                OrvoKernelBytes bytes;
                c.bytes(bytes, target->totalRect());
                bytes.setOn(encoder);
            });
        });
        // Built with the same premultiplied format as the inputs, so the levels from rgbOf are
        // stored as they are.
        QImage expected(64, 64, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                expected.setPixel(x, y, rgbOf(c.expected(pixelOf(oldImage.pixel(x, y)), pixelOf(sourceImage.pixel(x, y)), pixelOf(maskImage.pixel(x, y)))));
        // Unpremultiplied comparison magnifies rounding at low alpha.
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 3}));
    }
}

// Used rects passed with an input stand for everything outside them being
// empty, whatever the texture holds there.
TEST_F(OrvoShaderLibraryTest, InputsAreEmptyOutsideTheirUsedRects)
{
    // Both inputs are filled completely and opaquely, so whatever is missing from the result was
    // cut by the used rects and not by the textures.
    const OrvoBuffer_ColorPtr scratch = colorBufferHolding(picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 255, 255)}}));
    const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{QRect(0, 0, 64, 64), qRgba(255, 0, 0, 255)}}));
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    pass([&](OrvoContext &context) {
        context.compute(QStringLiteral("operationBlend"), target, target->totalRect(), [&](OrvoKernelArguments &encoder) {
            encoder.setTexture(scratch->texture(), 0);
            encoder.setTexture(source->texture(), 1);
            encoder.setTexture(target->texture(), 2);
            // The rects follow the texture order and are given by corners: the scratch counts in
            // columns 0 to 31, the source in rows 0 to 15. Pixel (10, 30) is therefore blue, (40,
            // 5) red, and (40, 30) transparent although both textures hold colour there.
            OrvoKernelBytes().rect(OrvoIntegralRectMake(0, 0, 32, 64)).rect(OrvoIntegralRectMake(0, 0, 64, 16)).rect(target->totalRect()).setOn(encoder);
        });
    });
    // QRect takes a width and height, so the blue part spans rows 16 to 63; the red band is drawn
    // across the full width because the opaque source hides the scratch.
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()),
                               picture({{QRect(0, 16, 32, 48), qRgba(0, 0, 255, 255)}, {QRect(0, 0, 64, 16), qRgba(255, 0, 0, 255)}})));
}
