// The video renderer's frames: finding the samples around a video time,
// the sharp picture of a moment, and the average of sub-frames.

#include "export/KesVideoRenderer.h"

#include "editor/KesContext.h"
#include "editor/KesJointOverride.h"
#include "model/KesModel.h"

#include <algorithm>
#include <cmath>

std::int64_t KesVideoRenderer::indexOfSampleBeforeVideoTime(double t)
{
    const double time = m_referenceTime + t;
    const std::int64_t count = std::int64_t(m_samples.size());
    std::int64_t i = std::clamp<std::int64_t>(m_lastSampleIndex, 0, count - 1);
    std::int64_t answer = 0;
    for (;;) {
        const KesVideoRendererSamplePtr s = sampleForIndex(i);
        const KesVideoRendererSamplePtr n = sampleForIndex(i + 1);
        if (!s) {
            answer = 0;
            break;
        }
        if (!n) {
            answer = count - 1;
            break;
        }
        // The interval is half-open: a time equal to a sample's own belongs to that sample, and
        // where neighbours share one time the walk moves on to the later one.
        if (s->sampleTime() <= time && time < n->sampleTime()) {
            answer = i;
            break;
        }
        i += time < s->sampleTime() ? -1 : 1;
    }
    m_lastSampleIndex = answer;
    return answer;
}

KesVideoRendererSamplePtr KesVideoRenderer::sampleForIndex(std::int64_t index) const
{
    if (index < 0 || index >= std::int64_t(m_samples.size())) return nullptr;
    return m_samples[std::size_t(index)];
}

// With a gap of 0.5 s, 0.1 s after the first sample gives 0.2. The NaN test has to come before the
// clamp, because std::clamp hands a NaN back unchanged.
double KesVideoRenderer::phaseBetweenSamples(const KesVideoRendererSample &s0, const KesVideoRendererSample &s1, double secondsSinceFirst)
{
    const double gap = s1.sampleTime() - s0.sampleTime();
    const double ratio = secondsSinceFirst / gap;
    if (std::isnan(ratio)) return 0;
    return std::clamp(ratio, 0.0, 1.0);
}

// Model, scene name and symbols are taken whole from the earlier sample, while the overrides blend
// towards the later one by the phase. Each context is built from the one before it, so calls
// depend on the frames already rendered.
cg::ImagePtr KesVideoRenderer::sharpImageForFrameAtVideoTime(double t)
{
    const KesContextPtr previous = m_context ? m_context : KesContext::emptyContext();
    const std::int64_t i = indexOfSampleBeforeVideoTime(t);
    const KesVideoRendererSamplePtr s0 = sampleForIndex(i);
    // At the last sample there is no successor, so it stands in for both ends. The gap is then 0,
    // and phaseBetweenSamples decides the phase without a special case here.
    const KesVideoRendererSamplePtr s1 = sampleForIndex(i + 1) ? sampleForIndex(i + 1) : s0;
    const double dt = t - (s0->sampleTime() - m_referenceTime);
    const double phase = phaseBetweenSamples(*s0, *s1, dt);
    // Scene time runs on from the earlier sample by the elapsed seconds; the later sample's scene
    // time is not read.
    const KesModelSettingsPtr settings = previous->settings()->replacingTime(s0->sceneTime() + dt, s0->sceneName());
    const auto override = std::make_shared<const KesInterpolatedOverride>(s0->overrides(), s1->overrides(), phase);
    const KesContextPtr context = previous->replacingModel(s0->model(), settings, KesEmptyInterfaceArray(), override, s0->symbolProvider());
    m_context = context;
    const KesScenePtr scene = s0->model() ? s0->model()->sceneWithName(s0->sceneName()) : nullptr;
    if (!scene || !m_rasterizer) return nullptr;
    const cg::Size size = pictureSize();
    return m_rasterizer(scene, m_sceneScale, *context, cg::Rect(0, 0, size.width, size.height),
                        [this, s0, s1, phase](cg::Context &bitmap, const cg::Rect &rect) { drawOverlayForSample(*s0, *s1, phase, rect, bitmap); });
}

cg::ImagePtr KesVideoRenderer::blurredImageForFrameAtVideoTime(double t)
{
    const std::int64_t n = m_motionBlurFrames;
    if (n <= 1) return sharpImageForFrameAtVideoTime(t);
    // At 60 frames per second with 4 sub-frames the step is 1/240 s, so the pictures show t -
    // 3/240, t - 2/240, t - 1/240 and t.
    const double step = (1.0 / double(m_frameRate)) / double(n);
    std::vector<cg::ImagePtr> images;
    images.reserve(std::size_t(n));
    // Earliest first: the sub-frames spread over the interval ending at t.
    for (std::int64_t k = n - 1; k >= 0; --k) {
        // The clamp matters at the movie's start: for t = 0 all sub-frames fall on time 0 and
        // average to a sharp picture.
        cg::ImagePtr image = sharpImageForFrameAtVideoTime(std::clamp(t - double(k) * step, 0.0, m_videoDuration));
        if (!image) return nullptr;
        images.push_back(std::move(image));
    }
    return renderBlurredImageFromImages(images);
}

cg::ImagePtr KesVideoRenderer::renderBlurredImageFromImages(const std::vector<cg::ImagePtr> &images)
{
    if (images.empty() || !images.front()) return nullptr;
    const cg::Image &first = *images.front();
    const std::size_t count = first.width() * 4 * first.height();
    // Allocated on first use and kept for the export's other frames.
    if (m_motionBlurBuffer.size() != count) m_motionBlurBuffer.assign(count, 0.0f);
    if (m_imageUnpackBuffer.size() != count) m_imageUnpackBuffer.assign(count, 0.0f);
    // The sums of the previous frame are still in the buffer when its size is unchanged, so it
    // must be cleared before adding.
    std::fill(m_motionBlurBuffer.begin(), m_motionBlurBuffer.end(), 0.0f);
    for (const cg::ImagePtr &image : images) {
        const QByteArray bytes = image->data();
        // The size comes from the first picture; a shorter one fails the frame instead of being
        // read past its end.
        if (std::size_t(bytes.size()) < count) return nullptr;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (std::size_t i = 0; i < count; ++i) m_imageUnpackBuffer[i] = float(p[i]);
        for (std::size_t i = 0; i < count; ++i) m_motionBlurBuffer[i] += m_imageUnpackBuffer[i];
    }
    const float n = float(images.size());
    QByteArray averaged(qsizetype(count), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(averaged.data());
    // Bytes 10 and 11 sum to 21, and 21 / 2 = 10.5 rounds to 11, since lround takes halves away
    // from zero.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(std::clamp(std::lround(m_motionBlurBuffer[i] / n), 0L, 255L));
    return createImageFrom(first, averaged);
}

cg::ImagePtr KesVideoRenderer::createImageFrom(const cg::Image &image, const QByteArray &data)
{
    const cg::ImagePtr made = cg::ImageCreateWithBitmapInfo(data, image.colorSpace(), image.bitmapInfo(), image.width(), image.height());
    // Made here, so not shared yet: the flag can still be set.
    if (made) std::const_pointer_cast<cg::Image>(made)->setShouldInterpolate(image.shouldInterpolate());
    return made;
}
