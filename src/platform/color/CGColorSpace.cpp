/*
 * Builds the named colour spaces once, creates custom ones from profiles, tables or other spaces,
 * and converts RGBA float pixels between RGB and Lab spaces. A conversion undoes the source's
 * transfer curve, runs a LittleCMS transform between the two profiles, then applies the target's
 * curve, so the built-in RGB profiles can stay linear. Transforms between named spaces are kept in
 * a table shared under a lock, keyed by the addresses of the two spaces, which works because named
 * spaces are never freed.
 */
#include "platform/color/CGColorSpace.h"

#include "platform/color/CGGradient.h"
#include "platform/core/KesLog.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace cg {

namespace {

// Every RGB space here is a set of primaries (matched through a linear-light
// LittleCMS profile, a pure matrix that is unbounded in float) and a transfer
// function applied around it. The sRGB curve is extended to negative values by
// mirroring (sign(x) · f(|x|)), as the platform's extended spaces do, so wide
// colours keep their hue through a conversion.
cmsHPROFILE makeLinearRGBProfile(const cmsCIExyYTRIPLE &primaries)
{
    // The white point comes from a colour temperature of 6504 K, and the gamma of 1.0 makes each
    // channel's curve the identity. The profile takes its own copies of the curve, so the one
    // curve can serve all three channels and be freed here.
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

const cmsCIExyYTRIPLE kSRGBPrimaries = {{0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
const cmsCIExyYTRIPLE kP3Primaries = {{0.6800, 0.3200, 1.0}, {0.2650, 0.6900, 1.0}, {0.1500, 0.0600, 1.0}};

// The lock guards only the transforms: the names are filled in before the table is first handed
// out and are just read afterwards.
struct Spaces {
    std::map<ColorSpaceName, ColorSpace *> byName;
    std::mutex lock;
    std::map<std::pair<const ColorSpace *, const ColorSpace *>, cmsHTRANSFORM> transforms;
};

Spaces &spaces()
{
    // Created once, thread-safely, and never destroyed (the spaces outlive
    // every static that might still convert at exit).
    static Spaces *s = [] {
        auto *result = new Spaces;
        // Each space gets a profile handle of its own, because a ColorSpace closes its handle when
        // destroyed.
        const auto add = [&](ColorSpaceName name, ColorSpaceModel model, ColorTransfer transfer, cmsHPROFILE profile) {
            result->byName[name] = new ColorSpace(name, model, transfer, profile);
        };
        using T = ColorTransfer;
        // Device, generic, plain and extended sRGB get the same primaries and curve but remain
        // distinct objects, so a conversion between two of them still runs a transform instead of
        // taking the same-space shortcut.
        add(ColorSpaceName::DeviceRGB, ColorSpaceModel::RGB, T::SRGB, makeLinearRGBProfile(kSRGBPrimaries));
        add(ColorSpaceName::GenericRGB, ColorSpaceModel::RGB, T::SRGB, makeLinearRGBProfile(kSRGBPrimaries));
        add(ColorSpaceName::SRGB, ColorSpaceModel::RGB, T::SRGB, makeLinearRGBProfile(kSRGBPrimaries));
        add(ColorSpaceName::DisplayP3, ColorSpaceModel::RGB, T::SRGB, makeLinearRGBProfile(kP3Primaries));
        add(ColorSpaceName::LinearSRGB, ColorSpaceModel::RGB, T::Linear, makeLinearRGBProfile(kSRGBPrimaries));
        add(ColorSpaceName::ExtendedSRGB, ColorSpaceModel::RGB, T::SRGB, makeLinearRGBProfile(kSRGBPrimaries));
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        cmsToneCurve *gray = cmsBuildGamma(nullptr, 1.0);
        add(ColorSpaceName::DeviceGray, ColorSpaceModel::Gray, T::SRGB, cmsCreateGrayProfile(&white, gray));
        cmsFreeToneCurve(gray);
        // The white is given as XYZ with Y at 1 and turned into the xyY form the profile maker
        // takes: x is 0.95 / 3.039, about 0.3126, and y is 1 / 3.039, about 0.3291.
        cmsCIEXYZ labWhiteXYZ{0.95, 1.0, 1.089};
        cmsCIExyY labWhite;
        cmsXYZ2xyY(&labWhite, &labWhiteXYZ);
        add(ColorSpaceName::Lab, ColorSpaceModel::Lab, T::Linear, cmsCreateLab4Profile(&labWhite));
        add(ColorSpaceName::Pattern, ColorSpaceModel::Pattern, T::Linear, nullptr);
        // Device CMYK has no profile: it converts by the plain formula.
        add(ColorSpaceName::DeviceCMYK, ColorSpaceModel::CMYK, T::Linear, nullptr);
        cmsToneCurve *genericGray = cmsBuildGamma(nullptr, 1.0);
        add(ColorSpaceName::GenericGray, ColorSpaceModel::Gray, T::SRGB, cmsCreateGrayProfile(&white, genericGray));
        cmsFreeToneCurve(genericGray);
        return result;
    }();
    return *s;
}

float sRGBDecode(float v)
{
    // Works on the magnitude and puts the sign back at the end: 0.5 gives about 0.214 and -0.5
    // about -0.214. Values above 1 are not clamped.
    const double a = std::fabs(double(v));
    const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return float(v < 0 ? -l : l);
}

float sRGBEncode(float v)
{
    // The inverse of sRGBDecode: 0.214 gives about 0.5. The straight part ends at 0.0031308, which
    // encodes to about 0.04045, the threshold where decoding switches branches.
    const double a = std::fabs(double(v));
    const double e = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055;
    return float(v < 0 ? -e : e);
}

cmsHTRANSFORM makeTransform(const ColorSpace *source, const ColorSpace *target)
{
    // No optimisation: the optimiser may replace the analytic curves by
    // sampled tables, which would clip wide colours. No cache: the one-pixel
    // cache is not safe across threads.
    const auto format = [](const ColorSpace *space) -> cmsUInt32Number {
        // Both formats are four floats per pixel with alpha last, so one buffer layout serves RGB
        // and Lab; the copy-alpha flag below carries the fourth float across.
        return space->model() == ColorSpaceModel::Lab ? TYPE_LabA_FLT : TYPE_RGBA_FLT;
    };
    return cmsCreateTransform(source->profile(), format(source), target->profile(), format(target), INTENT_PERCEPTUAL,
                              cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
}

cmsHTRANSFORM transformFor(const ColorSpace *source, const ColorSpace *target)
{
    Spaces &s = spaces();
    std::lock_guard<std::mutex> guard(s.lock);
    // The order of the pair matters: each direction has its own transform.
    const auto key = std::make_pair(source, target);
    auto it = s.transforms.find(key);
    if (it != s.transforms.end()) return it->second;
    cmsHTRANSFORM t = makeTransform(source, target);
    // A failed creation is stored as null too, so later calls for this pair get null without
    // trying again. Entries are never removed, so a returned handle stays valid after the lock is
    // released.
    s.transforms.emplace(key, t);
    return t;
}

} // namespace

ColorSpace::~ColorSpace()
{
    // The space owns its profile; pattern, device CMYK, indexed and separation spaces have none to
    // close.
    if (m_profile) cmsCloseProfile(static_cast<cmsHPROFILE>(m_profile));
}

QString ColorSpace::description() const
{
    switch (m_name) {
    case ColorSpaceName::DeviceRGB: return QStringLiteral("Device RGB");
    case ColorSpaceName::GenericRGB: return QStringLiteral("Generic RGB");
    case ColorSpaceName::SRGB: return QStringLiteral("sRGB IEC61966-2.1");
    case ColorSpaceName::DisplayP3: return QStringLiteral("Display P3");
    case ColorSpaceName::LinearSRGB: return QStringLiteral("sRGB IEC61966-2.1 Linear");
    case ColorSpaceName::ExtendedSRGB: return QStringLiteral("Extended sRGB");
    case ColorSpaceName::DeviceGray: return QStringLiteral("Device Gray");
    case ColorSpaceName::Lab: return QStringLiteral("Lab");
    case ColorSpaceName::Pattern: return QStringLiteral("Pattern");
    case ColorSpaceName::DeviceCMYK: return QStringLiteral("Device CMYK");
    case ColorSpaceName::GenericGray: return QStringLiteral("Generic Gray");
    case ColorSpaceName::Custom: break;
    }
    // Tested before the model, because a separation is created with the Gray model and would
    // otherwise be described as plain gray.
    if (!m_parts.separationName.isEmpty() || m_parts.separationTarget) return QStringLiteral("Separation ") + m_parts.separationName;
    switch (m_model) {
    case ColorSpaceModel::Indexed: return QStringLiteral("Indexed");
    case ColorSpaceModel::Pattern: return QStringLiteral("Pattern");
    case ColorSpaceModel::CMYK: return QStringLiteral("ICC CMYK");
    case ColorSpaceModel::RGB: return QStringLiteral("ICC RGB");
    case ColorSpaceModel::Gray: return m_profile ? QStringLiteral("ICC Gray") : QStringLiteral("Gray");
    case ColorSpaceModel::Lab: return QStringLiteral("ICC Lab");
    }
    return QString();
}

const ColorSpace *ColorSpaceGetNamed(ColorSpaceName name)
{
    // Throws std::out_of_range for a name not in the table, such as Custom.
    return spaces().byName.at(name);
}

ColorSpaceRef ColorSpaceRefGetNamed(ColorSpaceName name)
{
    // The named spaces live for the process: the reference never frees them.
    return ColorSpaceRef(ColorSpaceGetNamed(name), [](const ColorSpace *) {});
}

ColorSpaceRef ColorSpaceCreateWithICCProfile(const QByteArray &profile)
{
    if (profile.isEmpty()) return nullptr;
    cmsHPROFILE handle = cmsOpenProfileFromMem(profile.constData(), static_cast<cmsUInt32Number>(profile.size()));
    if (!handle) return nullptr;
    ColorSpaceModel model;
    // The profile's own header decides the model. A kind outside these four is refused, and its
    // handle must be closed here because no ColorSpace has taken it over yet.
    switch (cmsGetColorSpace(handle)) {
    case cmsSigRgbData: model = ColorSpaceModel::RGB; break;
    case cmsSigGrayData: model = ColorSpaceModel::Gray; break;
    case cmsSigCmykData: model = ColorSpaceModel::CMYK; break;
    case cmsSigLabData: model = ColorSpaceModel::Lab; break;
    default: cmsCloseProfile(handle); return nullptr;
    }
    // The new space takes over the handle. Its transfer is Linear so that no sRGB curve is applied
    // around the transform: the profile describes its own tone curves.
    return std::make_shared<const ColorSpace>(ColorSpaceName::Custom, model, ColorTransfer::Linear, handle);
}

ColorSpaceRef ColorSpaceCreatePattern(ColorSpaceRef base)
{
    if (!base) return ColorSpaceRefGetNamed(ColorSpaceName::Pattern);
    return std::make_shared<const ColorSpace>(ColorSpaceName::Custom, ColorSpaceModel::Pattern, ColorTransfer::Linear, nullptr,
                                              ColorSpaceParts{.base = std::move(base)});
}

ColorSpaceRef ColorSpaceCreateIndexed(ColorSpaceRef base, std::size_t highestIndex, const QByteArray &lookup)
{
    // The base must hold real colour components, so neither a pattern nor another indexed space
    // will do, and the highest index must fit in one byte.
    if (!base || base->model() == ColorSpaceModel::Pattern || base->model() == ColorSpaceModel::Indexed || highestIndex > 255)
        return nullptr;
    // The highest index is itself a valid entry, hence the one added: an index up to 255 over a
    // three-component base needs 256 * 3 = 768 bytes, one per component.
    const std::size_t needed = (highestIndex + 1) * base->numberOfComponents();
    if (static_cast<std::size_t>(lookup.size()) < needed) {
        KesLog("Indexed colour space refused: its table holds %ld bytes of the %lu it needs.", static_cast<long>(lookup.size()),
               static_cast<unsigned long>(needed));
        return nullptr;
    }
    ColorSpaceParts parts{.base = std::move(base), .highestIndex = highestIndex};
    // Bytes beyond the needed ones are ignored.
    parts.lookup.assign(lookup.constBegin(), lookup.constBegin() + static_cast<qsizetype>(needed));
    return std::make_shared<const ColorSpace>(ColorSpaceName::Custom, ColorSpaceModel::Indexed, ColorTransfer::Linear, nullptr,
                                              std::move(parts));
}

ColorSpaceRef ColorSpaceCreateSeparation(ColorSpaceRef target, std::shared_ptr<const Gradient> palette, const QString &name)
{
    // Without a profile and with the Gray model, this space is refused by ColorConvertRGBAPixels;
    // a caller has to go through its target and palette. The arguments are stored unchecked, null
    // included.
    return std::make_shared<const ColorSpace>(
        ColorSpaceName::Custom, ColorSpaceModel::Gray, ColorTransfer::SRGB, nullptr,
        ColorSpaceParts{.separationTarget = std::move(target), .separationPalette = std::move(palette), .separationName = name});
}

bool ColorConvertRGBAPixels(const ColorSpace *source, const ColorSpace *target, float *pixels, std::size_t count)
{
    const auto convertible = [](const ColorSpace *space) {
        return space && (space->model() == ColorSpaceModel::RGB || space->model() == ColorSpaceModel::Lab);
    };
    // Every refusal comes before the first write, so a false answer leaves the pixels as they
    // were.
    if (!convertible(source) || !convertible(target)) return false;
    if (source == target) return true;
    if (!source->profile() || !target->profile()) return false;
    // A space made at run time may be freed and its address reused: its
    // transforms are made for the one call, never cached by address.
    const bool transient = source->name() == ColorSpaceName::Custom || target->name() == ColorSpaceName::Custom;
    cmsHTRANSFORM t = transient ? makeTransform(source, target) : transformFor(source, target);
    if (!t) return false;
    // Deletes a one-call transform on every way out, including an exception from the buffer
    // allocation below; a cached one must survive for later calls.
    struct Release {
        cmsHTRANSFORM t;
        bool transient;
        ~Release() { if (transient) cmsDeleteTransform(t); }
    } release{t, transient};
    // Only the first three floats of each pixel are decoded; alpha is not a light value and passes
    // through unchanged.
    if (source->transfer() == ColorTransfer::SRGB)
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) pixels[i * 4 + c] = sRGBDecode(pixels[i * 4 + c]);
    // Separate buffers: in-place transforms are not promised for every format.
    float one[4];
    std::vector<float> many;
    // A single pixel uses the stack buffer and so needs no allocation; a count of zero also ends
    // here, with nothing written.
    float *out = one;
    if (count > 1) {
        many.resize(count * 4);
        out = many.data();
    }
    cmsDoTransform(t, pixels, out, static_cast<cmsUInt32Number>(count));
    std::copy(out, out + count * 4, pixels);
    // Must follow the transform, which yields linear light. Lab and profile-made targets are
    // Linear and keep the transform's output as it is.
    if (target->transfer() == ColorTransfer::SRGB)
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) pixels[i * 4 + c] = sRGBEncode(pixels[i * 4 + c]);
    return true;
}

bool ColorConvertRGBA(const ColorSpace *source, const ColorSpace *target, float pixel[4])
{
    return ColorConvertRGBAPixels(source, target, pixel, 1);
}

} // namespace cg
