/*
 * Builds the GPU state a renderer keeps for its lifetime and swaps the part that depends on its
 * size. Creation makes the atlas and the cache first, then gets the first buffer lender through
 * the same resize path that later size changes use, and last fills two tables of pipelines keyed
 * by name, from which the drawing code looks them up. Buffers kept between frames are borrowed
 * from the lender under the renderer's own identity, so they must be handed back before the lender
 * is replaced. Pipelines, samplers and the command queue do not depend on the size and survive a
 * resize.
 */
#include "Orvo/Pipelines/OrvoRenderer.h"

#include "Orvo/Shaders/OrvoShaders.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

namespace {

// One render pipeline to build. The name is the lookup key, and several rows may share the same
// two shader functions: the jitter flag is compiled into both as a constant, so
// operationRenderColor and operationRenderColorJitter differ in nothing else.
struct OrvoRenderPipelineRow {
    const char *name;
    const char *vertexFunction;
    const char *fragmentFunction;
    bool additive;
    bool jitter;
};

// Paint pipelines for no antialiasing and for jitter; the clearing pipeline
// last. Multisampled paint pipelines are not made: nothing asks for them.
constexpr OrvoRenderPipelineRow kOrvoRenderPipelineRows[] = {
    {"operationRenderColorJitter", "orvoVertexRender", "orvoFragmentColor", true, true},
    {"operationRenderColor", "orvoVertexRender", "orvoFragmentColor", true, false},
    {"operationRenderGradientAngularJitter", "orvoVertexRender", "orvoFragmentGradientAngular", true, true},
    {"operationRenderGradientAngular", "orvoVertexRender", "orvoFragmentGradientAngular", true, false},
    {"operationRenderGradientLinearJitter", "orvoVertexRender", "orvoFragmentGradientLinear", true, true},
    {"operationRenderGradientLinear", "orvoVertexRender", "orvoFragmentGradientLinear", true, false},
    {"operationRenderGradientRadialJitter", "orvoVertexRender", "orvoFragmentGradientRadial", true, true},
    {"operationRenderGradientRadial", "orvoVertexRender", "orvoFragmentGradientRadial", true, false},
    {"operationRenderImageJitter", "orvoVertexRender", "orvoFragmentImage", true, true},
    {"operationRenderImage", "orvoVertexRender", "orvoFragmentImage", true, false},
    {"operationRenderInvalidJitter", "orvoVertexRender", "orvoFragmentInvalid", true, true},
    {"operationRenderInvalid", "orvoVertexRender", "orvoFragmentInvalid", true, false},
    {"operationRenderCopyColor", "orvoVertexRenderClear", "orvoFragmentColorClear", false, false},
};

} // namespace

// Each name serves twice, as the kernel function looked up in the shader library and as the key
// the pipeline is stored under, so a kernel renamed in the shaders must be renamed here and
// wherever it is requested.
const QStringList &OrvoRenderer::computeKernelNames()
{
    static const QStringList names = {
        QStringLiteral("operationCopyAndMask"),        QStringLiteral("operationCopyRect"),
        QStringLiteral("operationCopyDepthRect"),      QStringLiteral("operationCopyStretchRect"),
        QStringLiteral("operationBlend"),              QStringLiteral("operationBlendWithOpacity"),
        QStringLiteral("operationBlendAndMask"),       QStringLiteral("operationBlendAndUnmask"),
        QStringLiteral("operationBlendMaskWithColor"), QStringLiteral("operationFillDepthRect"),
        QStringLiteral("operationFillRect"),           QStringLiteral("operationBlendRect"),
        QStringLiteral("operationSurfaceBlend"),       QStringLiteral("operationSurfaceMaskBlend"),
        QStringLiteral("operationMaskBlend"),          QStringLiteral("operationBlendContent"),
        QStringLiteral("operationBlendContentWithMask"), QStringLiteral("operationResolveMultisample"),
        QStringLiteral("operationMotionBlur"),
        // Blends in place into one target, in order where they overlap.
        QStringLiteral("operationBlendInOrder"),
        // The Gaussian blur's two directions.
        QStringLiteral("operationGaussianBlurHorizontal"), QStringLiteral("operationGaussianBlurVertical"),
        // Its columns with the colour put behind the target: a shadow.
        QStringLiteral("operationGaussianBlurVerticalBehind"),
        // The wide blur's box passes, a line per thread.
        QStringLiteral("operationBoxBlurRows"), QStringLiteral("operationBoxBlurColumns"),
    };
    return names;
}

// Derived from the row table, so a pipeline added there appears here in the same order without a
// second list to maintain.
const QStringList &OrvoRenderer::renderPipelineNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const OrvoRenderPipelineRow &row : kOrvoRenderPipelineRows) list << QString::fromLatin1(row.name);
        return list;
    }();
    return names;
}

// Construction takes two steps because the set-up calls shared_from_this, which works only once a
// shared_ptr owns the object; the same work in the constructor would throw. The constructor is
// private, hence the plain new instead of make_shared.
std::shared_ptr<OrvoRenderer> OrvoRenderer::rendererWithDevice(mtl::DevicePtr device, OrvoSize size)
{
    std::shared_ptr<OrvoRenderer> renderer(new OrvoRenderer());
    renderer->initWithDevice(std::move(device), size);
    return renderer;
}

OrvoRenderer::~OrvoRenderer() = default;

void OrvoRenderer::initWithDevice(mtl::DevicePtr device, OrvoSize size)
{
    KES_ASSERT_TEXT(device != nullptr, "device != nil");
    m_device = std::move(device);
    m_resourceContext = std::make_shared<OrvoResourceContext>();
    // With no lender yet, the first setSize skips its check for borrowed buffers.
    m_bufferLender = nullptr;
    // The atlas and the cache take their texture size from the renderer as
    // they are made, so the size is known before them.
    m_size = size;
    const std::shared_ptr<OrvoRenderer> self = shared_from_this();
    m_atlas = OrvoAtlas::atlasWithRenderer(self, 10);
    m_cache = OrvoCache::cacheWithRenderer(self, 5);
    // Makes the first lender. This must follow the atlas and the cache, since setSize empties both
    // through returnPersistentBuffers without testing them for null.
    setSize(size);
    m_textureLoader = std::make_shared<mtk::TextureLoader>(m_device);

    const mtl::LibraryPtr library = m_device->newLibrary(OrvoShaderLibrary());
    // A kernel that fails to build is logged and left out of the table, so set-up goes on and a
    // later lookup of that name answers nullptr.
    for (const QString &name : computeKernelNames()) {
        if (mtl::ComputePipelineStatePtr pipeline = newComputePipelineState(name, name, *library)) m_computePipelineStates.insert(name, pipeline);
    }
    for (const OrvoRenderPipelineRow &row : kOrvoRenderPipelineRows) {
        addNewRenderPipelineState(QString::fromLatin1(row.name), row.additive, row.jitter, QString::fromLatin1(row.vertexFunction),
                                  QString::fromLatin1(row.fragmentFunction), *library);
    }

    // The samplers differ in what they read outside the texture: mirroring turns coordinate 1.1
    // into 0.9, clamping to the edge repeats the border texels, and clamping to zero reads
    // nothing, so an image does not smear past its edges.
    m_samplerStateForMotionBlur = newSamplerState(mtl::SamplerAddressMode::MirrorRepeat, mtl::SamplerMinMagFilter::Linear);
    m_samplerStateForGradient = newSamplerState(mtl::SamplerAddressMode::ClampToEdge, mtl::SamplerMinMagFilter::Linear);
    m_samplerStateForImage = newSamplerState(mtl::SamplerAddressMode::ClampToZero, mtl::SamplerMinMagFilter::Linear);
    m_samplerStateForStretchCopy = newSamplerState(mtl::SamplerAddressMode::ClampToEdge, mtl::SamplerMinMagFilter::Linear);

    m_commandQueue = m_device->newCommandQueue();
    m_coreVideoMetalTextureCache = cv::MetalTextureCache::create(m_device);
    if (!m_coreVideoMetalTextureCache) KES_FAIL("Unable to create Core Video Vulkan Texture Cache");
}

// The kept buffers go back first because they are borrowed under this same client and would
// otherwise count as still in use in the check below. The lender is replaced even when the size is
// unchanged.
void OrvoRenderer::setSize(OrvoSize size)
{
    returnPersistentBuffers();
    if (m_bufferLender) {
        KES_ASSERT_TEXT(m_bufferLender->numberOfBorrowedBuffersForClient(shared_from_this()) == 0,
                        "[self.bufferLender numberOfBorrowedBuffersForClient: self] == 0",
                        "Cannot change renderer size while rendering is in progress and some buffers were not yet returned to bufferLender");
    }
    m_size = size;
    m_bufferLender = OrvoBufferLender::bufferLenderWithDevice(m_device);
}

// May be called repeatedly: each pointer is cleared once its buffer is returned, so no buffer goes
// back twice. The lender is touched only for a buffer that is held, which lets this run before the
// first lender exists.
void OrvoRenderer::returnPersistentBuffers()
{
    const std::shared_ptr<OrvoRenderer> self = shared_from_this();
    // Nothing writes into the zero buffers after their first clear: they go
    // back clean, so the next pass that borrows them clears nothing (their
    // used rect is whole only so that copies from them are never skipped).
    if (m_zeroColorBuffer) {
        m_zeroColorBuffer->setUsedRect(OrvoIntegralRectNull());
        m_bufferLender->returnBuffer(m_zeroColorBuffer, self);
        m_zeroColorBuffer = nullptr;
    }
    if (m_zeroDepthBuffer) {
        m_zeroDepthBuffer->setUsedRect(OrvoIntegralRectNull());
        m_bufferLender->returnBuffer(m_zeroDepthBuffer, self);
        m_zeroDepthBuffer = nullptr;
    }
    // Unlike the zero buffers, this one holds drawn pixels, so its used rect stays as it is; a
    // null rect would pass it off as clean to the next borrower.
    if (m_drawnRootBuffer) {
        m_bufferLender->returnBuffer(m_drawnRootBuffer, self);
        m_drawnRootBuffer = nullptr;
    }
    // The record describes pixels that are being given up, so it goes with them, and also when
    // they lived in a result texture. The next frame then has nothing to compare with and draws
    // its root whole.
    m_drawnRoot.reset();
    // Rects are removed before the buffers, so that pages emptied by the first call can be dropped
    // by the second.
    m_atlas->removeAllRects();
    m_atlas->removeUnusedBuffers();
    m_cache->clear();
}

void OrvoRenderer::precacheImageTexture(const mtl::TexturePtr &texture, const OrvoImageKeyPtr &key)
{
    m_resourceContext->storeImageTexture(texture, key);
}

void OrvoRenderer::keepOnlyImageTexturesForKeys(const std::vector<OrvoImageKeyPtr> &keys)
{
    m_resourceContext->keepOnlyImageTexturesForKeys(keys);
    m_coreVideoMetalTextureCache->flush();
}

// Stops playback only; this loop takes no player out of the resource context.
void OrvoRenderer::stopAllVideos()
{
    for (const KesVideoPlayerPtr &player : m_resourceContext->allVideoPlayers()) player->stopPlayback();
}

// One address mode applies to all three axes. The caller chooses just the magnification filter, as
// minification and mipmap filtering are linear throughout.
mtl::SamplerStatePtr OrvoRenderer::newSamplerState(mtl::SamplerAddressMode addressMode, mtl::SamplerMinMagFilter magFilter) const
{
    mtl::SamplerDescriptor descriptor;
    descriptor.sAddressMode = descriptor.tAddressMode = descriptor.rAddressMode = addressMode;
    descriptor.minFilter = mtl::SamplerMinMagFilter::Linear;
    descriptor.mipFilter = mtl::SamplerMipFilter::Linear;
    descriptor.magFilter = magFilter;
    return m_device->newSamplerState(descriptor);
}

// Answers nullptr when either the function or the pipeline cannot be made. A missing function
// skips the second step, so the logged error still belongs to the step that failed.
mtl::ComputePipelineStatePtr OrvoRenderer::newComputePipelineState(const QString &label, const QString &function, const mtl::Library &library) const
{
    KesError error;
    const mtl::FunctionPtr kernel = library.newFunction(function, {}, &error);
    mtl::ComputePipelineStatePtr pipeline = kernel ? m_device->newComputePipelineState(kernel, &error) : nullptr;
    if (!pipeline) {
        KesLog("Failed to create compute pipeline state, error %@", error.message);
        return nullptr;
    }
    Q_UNUSED(label);
    return pipeline;
}

// A missing shader function fails an assertion, whereas a pipeline the device rejects is logged
// and answered as nullptr.
mtl::RenderPipelineStatePtr OrvoRenderer::newRenderPipelineState(const QString &label, bool useAdditiveBlending, bool useJitterAntialiasing,
                                                                 const QString &vertexShader, const QString &fragmentShader,
                                                                 const mtl::Library &library) const
{
    // Constant 0 goes to both stages, so the vertex and fragment functions agree on whether jitter
    // is on.
    mtl::FunctionConstantValues constants;
    constants.setConstantValue(useJitterAntialiasing, 0);
    KesError vertexError;
    const mtl::FunctionPtr vertexFunction = library.newFunction(vertexShader, constants, &vertexError);
    KES_ASSERT_TEXT(vertexError.code == 0 && vertexFunction != nullptr, "error == nil && vertexFunction != nil",
                    "Failed to obtain vertex function named '%@' with error: %@", vertexShader,
               vertexError.message);
    KesError fragmentError;
    const mtl::FunctionPtr fragmentFunction = library.newFunction(fragmentShader, constants, &fragmentError);
    KES_ASSERT_TEXT(fragmentError.code == 0 && fragmentFunction != nullptr, "error == nil && fragmentFunction != nil",
                    "Failed to obtain fragment function named '%@' with error: %@",
               fragmentShader, fragmentError.message);

    mtl::RenderPipelineDescriptor descriptor;
    descriptor.label = label;
    descriptor.vertexFunction = vertexFunction;
    descriptor.fragmentFunction = fragmentFunction;
    // A pipeline must match the pass it is used in, so these pipelines need a single-sample colour
    // attachment of this format.
    descriptor.colorAttachment.pixelFormat = mtl::PixelFormat::BGRA8Unorm;
    descriptor.sampleCount = 1;
    // Source and destination are summed with factor one in all channels: 0.25 over 0.5 gives 0.75,
    // and 0.75 over 0.5 stops at 1, the format's limit. Without blending the source replaces what
    // was there.
    if (useAdditiveBlending) {
        mtl::RenderPipelineColorAttachment &attachment = descriptor.colorAttachment;
        attachment.blendingEnabled = true;
        attachment.rgbBlendOperation = attachment.alphaBlendOperation = mtl::BlendOperation::Add;
        attachment.sourceRGBBlendFactor = attachment.sourceAlphaBlendFactor = mtl::BlendFactor::One;
        attachment.destinationRGBBlendFactor = attachment.destinationAlphaBlendFactor = mtl::BlendFactor::One;
    }
    // The paint pipelines' vertex function reads whole triangles from buffer
    // 0 itself (its jitter widens each triangle by its neighbours' corners),
    // so only the clearing pipeline takes buffer 0 as an attribute stream.
    if (vertexShader != QLatin1String("orvoVertexRender")) {
        // One position of two floats per vertex, tightly packed: the stride of 8 bytes is two
        // times 4, so vertex 3 starts at byte 24. Vertex data bound for clearing must keep this
        // layout.
        descriptor.vertexDescriptor.attributes = {mtl::VertexAttribute{mtl::VertexFormat::Float2, 0, 0}};
        descriptor.vertexDescriptor.layouts = {mtl::VertexBufferLayout{8, mtl::VertexStepFunction::PerVertex, 1}};
    }

    KesError error;
    mtl::RenderPipelineStatePtr pipeline = m_device->newRenderPipelineState(descriptor, &error);
    if (!pipeline) KesLog("Failed to create render pipeline state, error %@", error.message);
    return pipeline;
}

// A pipeline that could not be made is not stored, so its lookup answers nullptr; a name already
// present gets the new pipeline.
void OrvoRenderer::addNewRenderPipelineState(const QString &name, bool useAdditiveBlending, bool useJitterAntialiasing, const QString &vertexShader,
                                             const QString &fragmentShader, const mtl::Library &library)
{
    if (mtl::RenderPipelineStatePtr pipeline = newRenderPipelineState(name, useAdditiveBlending, useJitterAntialiasing, vertexShader, fragmentShader, library))
        m_renderPipelineStates.insert(name, pipeline);
}

// Shorthand for paint pipelines: it fixes the vertex function to the one that fetches its own
// triangles, so the pipeline gets no vertex descriptor.
void OrvoRenderer::addNewRenderPipelineState(const QString &name, bool useAdditiveBlending, bool useJitterAntialiasing, const QString &fragmentShader,
                                             const mtl::Library &library)
{
    addNewRenderPipelineState(name, useAdditiveBlending, useJitterAntialiasing, QStringLiteral("orvoVertexRender"), fragmentShader, library);
}
