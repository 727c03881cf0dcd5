#pragma once
// The content interpreter's object: one page's (or form's) content being
// read into a layer tree. This library declares what the colour-space and
// shading-function operations read of it (its resources, its page and its
// root group); the interpreter, its scanner and its operators complete it.
//
// Colour spaces (VVPDFContent+ColorSpaces.cpp): PDF colour-space names and
// arrays resolved into platform spaces; calibrated spaces become generic
// ones, DeviceN its alternate (reported once per page as unsupported), a
// separation a one-component space with a palette sampled from its tint
// transform.
//
// Shading functions (VVPDFContent+Functions.cpp): PDF functions of types 0
// (sampled), 2 (exponential of order 1) and 3 (stitching) turned into
// gradients; a sampled ramp is reduced to the stops at which its slope
// changes. Type 4 (PostScript calculator) functions are refused.

#include "PDF/Bridge/VVPDFStream.h"
#include "PDF/VVPDFGroupLayer.h"
#include "PDF/VVPDFPage.h"
#include "platform/color/CGGradient.h"

#include <optional>
#include <set>

class VVPDFContent;
using VVPDFContentPtr = std::shared_ptr<VVPDFContent>;

class VVPDFContent final : public KesObject {
public:
    // Break thresholds of the sampled functions: 0.025 and 5 degrees, in radians.
    static constexpr double kGradientAngleTolerance = 0.0004363323129985824;
    static constexpr double kGradientSecondAngleTolerance = 0.08726646259971647;

    // A content over the page's resources.
    static VVPDFContentPtr contentWithPage(const VVPDFPagePtr &page);
    VVPDFContent(VVPDFPagePtr page, ns::DictionaryPtr resources);

    const VVPDFPagePtr &page() const { return m_page; }
    const ns::DictionaryPtr &resources() const { return m_resources; }
    const VVPDFGroupLayerPtr &rootGroupLayer() const { return m_rootGroupLayer; }

    // MARK: Colour spaces
    // The device table, then the resources' "ColorSpace" entry of that name.
    cg::ColorSpaceRef colorSpaceForName(const QString &name) const;
    // A bridged name or array.
    cg::ColorSpaceRef colorSpaceFromObject(const KesObjectPtr &object) const;
    // "DeviceGray", "DefaultGray", "DeviceRGB", "DefaultRGB", "DeviceCMYK", "DefaultCMYK", "Pattern".
    static cg::ColorSpaceRef deviceColorSpaceForName(const QString &name);
    // "CalGray", "CalRGB", "Lab", "CalCMYK".
    static cg::ColorSpaceRef CIEBasedColorSpaceForName(const QString &name);
    // The profile's space; when refused, the "Alternate" device space, else by "N".
    static cg::ColorSpaceRef ICCBasedColorSpaceWithStream(const VVPDFStreamPtr &stream);

    // MARK: Shading functions
    using BreakSet = std::set<std::size_t>;
    std::optional<cg::Gradient> gradientFromFunction(const KesObjectPtr &function, const cg::ColorSpaceRef &space) const;
    bool isFunctionValidForGradient(const ns::DictionaryPtr &function, std::size_t components) const;
    std::optional<cg::Gradient> gradientFromLinearFunction(const ns::DictionaryPtr &function, const cg::ColorSpaceRef &space) const;
    std::optional<cg::Gradient> gradientFromStitchedFunction(const ns::DictionaryPtr &function, const cg::ColorSpaceRef &space) const;
    std::optional<cg::Gradient> gradientFromSampledFunction(const VVPDFStreamPtr &function, const cg::ColorSpaceRef &space) const;
    // 0, 1 repeated count times.
    static ns::ArrayPtr arrayOfZeroToOneRanges(std::size_t count);
    // Normalised samples, interleaved (component k of sample j at j × n + k).
    static std::optional<std::vector<float>> samplesFromFunction(const VVPDFStreamPtr &function, std::size_t components);
    static void clampSamples(std::vector<float> &samples, std::size_t components, const ns::Array &range);
    static std::vector<BreakSet> findGradientBreaksInSamples(const std::vector<float> &samples, std::size_t components,
                                                             std::size_t window);
    static BreakSet findGradientBreaksInDeltas(const std::vector<float> &deltas, std::size_t window);
    static BreakSet gradientBreaksFromComponentBreaks(const std::vector<BreakSet> &breaks, std::size_t window);
    static std::optional<cg::Color> colorAtIndex(std::size_t index, const cg::ColorSpaceRef &space, const std::vector<float> &samples);
    // The window of a sampled function: Size / 64 past 63 samples, else 1.
    static std::size_t gradientWindowForSize(std::int64_t size) { return size > 63 ? std::size_t(size / 64) : 1; }

    QString className() const override { return QStringLiteral("VVPDFContent"); }

private:
    VVPDFPagePtr m_page;
    ns::DictionaryPtr m_resources;
    VVPDFGroupLayerPtr m_rootGroupLayer;
};
