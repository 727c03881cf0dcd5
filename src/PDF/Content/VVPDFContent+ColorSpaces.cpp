/*
 * Turns colour space names and arrays from bridged resources into platform colour spaces. A name
 * is tried as a device space first and then looked up in the resources, whose entry goes to
 * colorSpaceFromObject. That method picks a case by the array's first element and calls itself for
 * base and alternate spaces, and it uses the gradient code for Separation tints. A null result
 * means the space could not be resolved, so callers must check for it.
 */
#include "PDF/Content/VVPDFContent.h"

#include "foundation/KesArrayAdditions.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"

#include <map>

namespace {

// The Default names map straight to device spaces. As this table is asked before the resources, a
// DefaultRGB entry defined there is not consulted by colorSpaceForName.
const std::map<QString, cg::ColorSpaceName> &deviceColorSpaceNames()
{
    static const std::map<QString, cg::ColorSpaceName> table = {
        {QStringLiteral("DeviceGray"), cg::ColorSpaceName::DeviceGray}, {QStringLiteral("DefaultGray"), cg::ColorSpaceName::DeviceGray},
        {QStringLiteral("DeviceRGB"), cg::ColorSpaceName::DeviceRGB},   {QStringLiteral("DefaultRGB"), cg::ColorSpaceName::DeviceRGB},
        {QStringLiteral("DeviceCMYK"), cg::ColorSpaceName::DeviceCMYK}, {QStringLiteral("DefaultCMYK"), cg::ColorSpaceName::DeviceCMYK},
        {QStringLiteral("Pattern"), cg::ColorSpaceName::Pattern},
    };
    return table;
}

// Matched on the family name alone: the array's second element, with its white point or gamma, is
// not read.
const std::map<QString, cg::ColorSpaceName> &calibratedColorSpaceNames()
{
    static const std::map<QString, cg::ColorSpaceName> table = {
        {QStringLiteral("CalGray"), cg::ColorSpaceName::GenericGray},
        {QStringLiteral("CalRGB"), cg::ColorSpaceName::GenericRGB},
        {QStringLiteral("Lab"), cg::ColorSpaceName::Lab},
        {QStringLiteral("CalCMYK"), cg::ColorSpaceName::DeviceCMYK},
    };
    return table;
}

std::optional<QString> nameOf(const KesObjectPtr &object)
{
    if (const auto string = kes_cast<ns::String>(object)) return string->text();
    return std::nullopt;
}

} // namespace

cg::ColorSpaceRef VVPDFContent::deviceColorSpaceForName(const QString &name)
{
    const auto &table = deviceColorSpaceNames();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : cg::ColorSpaceRefGetNamed(found->second);
}

cg::ColorSpaceRef VVPDFContent::CIEBasedColorSpaceForName(const QString &name)
{
    const auto &table = calibratedColorSpaceNames();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : cg::ColorSpaceRefGetNamed(found->second);
}

cg::ColorSpaceRef VVPDFContent::colorSpaceForName(const QString &name) const
{
    if (cg::ColorSpaceRef device = deviceColorSpaceForName(name)) return device;
    if (!m_resources) return nullptr;
    const auto spaces = kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("ColorSpace")));
    if (!spaces) return nullptr;
    return colorSpaceFromObject(spaces->objectForKey(name));
}

// A bare name is resolved as a device name and does not go back to the resources, so an entry that
// names itself cannot loop. "CalRGB" as a bare name gives null, while an array starting with it
// gives the generic RGB space.
cg::ColorSpaceRef VVPDFContent::colorSpaceFromObject(const KesObjectPtr &object) const
{
    if (const std::optional<QString> name = nameOf(object)) return deviceColorSpaceForName(*name);
    const auto array = kes_cast<ns::Array>(object);
    if (!array) return nullptr;
    const std::optional<QString> family = nameOf(kes::at(*array, 0));
    if (!family) return nullptr;
    if (cg::ColorSpaceRef calibrated = CIEBasedColorSpaceForName(*family)) return calibrated;
    if (*family == QLatin1String("ICCBased")) return ICCBasedColorSpaceWithStream(kes_cast<VVPDFStream>(kes::at(*array, 1)));
    if (*family == QLatin1String("Pattern")) {
        const KesObjectPtr base = kes::at(*array, 1);
        // The base is optional here: a missing one is passed on as null, as is one that cannot be
        // resolved.
        return cg::ColorSpacePatternWithBase(base ? colorSpaceFromObject(base) : nullptr);
    }
    if (*family == QLatin1String("Indexed")) {
        const cg::ColorSpaceRef base = colorSpaceFromObject(kes::at(*array, 1));
        const auto hival = kes_cast<ns::Number>(kes::at(*array, 2));
        if (!base || !hival) return nullptr;
        std::optional<QByteArray> table;
        const KesObjectPtr lookup = kes::at(*array, 3);
        // The lookup table may be a stream or a string, which the bridge delivers as data.
        // Anything else leaves the table empty, and the space is still requested.
        if (const auto stream = kes_cast<VVPDFStream>(lookup)) table = stream->data();
        else if (const auto data = kes_cast<ns::Data>(lookup)) table = data->bytes();
        const std::uint64_t highest = hival->unsignedIntegerValue();
        if (highest >= 256) return nullptr; // the standard's limit; also keeps the count below from wrapping
        // The third element is the highest index, not the count: 255 means 256 entries.
        return cg::ColorSpaceIndexedWithCount(base, std::size_t(highest) + 1, table);
    }
    if (*family == QLatin1String("Separation")) {
        const QString colorant = nameOf(kes::at(*array, 1)).value_or(QString());
        const cg::ColorSpaceRef alternate = colorSpaceFromObject(kes::at(*array, 2));
        std::shared_ptr<const cg::Gradient> palette;
        // The tint function is turned into a gradient in the alternate space. When that fails the
        // palette stays null, and the space is still built from the alternate and the colorant.
        if (alternate)
            if (std::optional<cg::Gradient> gradient = gradientFromFunction(kes::at(*array, 3), alternate))
                palette = std::make_shared<const cg::Gradient>(std::move(*gradient));
        return cg::ColorSpaceSeparationWithTarget(alternate, palette, colorant);
    }
    if (*family == QLatin1String("DeviceN")) {
        // Falls back to the alternate space, the third element, after reporting. Content without a
        // page has nowhere to report to.
        if (m_page) m_page->reportUnsupportedFeature(QStringLiteral("DeviceN Color Space"));
        return colorSpaceFromObject(kes::at(*array, 2));
    }
    return nullptr;
}

// Tries the embedded profile, then a device space named by Alternate, then a device space chosen
// by N. With N 3 and a four-component profile, the profile is refused and, without a usable
// Alternate, the result is DeviceRGB.
cg::ColorSpaceRef VVPDFContent::ICCBasedColorSpaceWithStream(const VVPDFStreamPtr &stream)
{
    if (!stream) return nullptr;
    const auto components = kes_cast<ns::Number>(stream->dictionary()->objectForKey(QStringLiteral("N")));
    if (const std::optional<QByteArray> data = stream->data()) {
        cg::ColorSpaceRef space = cg::ColorSpaceCreateWithICCProfile(*data);
        // A profile of another number of components than the stream says is refused too.
        if (space && (!components || components->integerValue() == std::int64_t(space->numberOfComponents()))) return space;
    }
    if (const std::optional<QString> alternate = nameOf(stream->dictionary()->objectForKey(QStringLiteral("Alternate"))))
        if (cg::ColorSpaceRef device = deviceColorSpaceForName(*alternate)) return device;
    // A missing N counts as 0 and ends in the default case, giving null.
    switch (components ? components->integerValue() : 0) {
    case 4: return cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceCMYK);
    case 3: return cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceRGB);
    case 1: return cg::ColorSpaceRefGetNamed(cg::ColorSpaceName::DeviceGray);
    default: return nullptr;
    }
}
