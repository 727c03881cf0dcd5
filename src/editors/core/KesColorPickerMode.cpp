/*
 * Describes the colour picker's modes in a fixed table and answers questions about them. Resolving
 * turns the saved placeholder into a concrete mode and remembers the result in the defaults; the
 * concrete mode then selects the table row, the order of the fields and the way a colour is split
 * into three values and put together again. Apart from that stored number nothing here changes.
 */
#include "editors/core/KesColorPickerMode.h"

#include "platform/core/KesAssert.h"
#include "platform/defaults/KesDefaults.h"

const QString KesColorPickerModeDefaultsKey = QStringLiteral("KesColorPickerMode");

const std::vector<KesColorPickerModeRow> &KesColorPickerModeRows()
{
    using F = KesColorComponentFormat;
    // The rows must stay in the order of the enumeration, because KesColorPickerModeRowFor finds
    // them by position.
    static const std::vector<KesColorPickerModeRow> rows = {
        {KesColorPickerMode_HSB, QStringLiteral("H:S:B:A"), false, true, {F::Degrees, F::Percent, F::Percent}, F::Percent, 1},
        {KesColorPickerMode_HSBFractions, QStringLiteral("H:S:B:A"), false, true,
         {F::StaticFraction, F::StaticFraction, F::StaticFraction}, F::StaticFraction, 0.01},
        {KesColorPickerMode_RGB, QStringLiteral("R:G:B:A"), false, false, {F::Byte, F::Byte, F::Byte}, F::Byte, 1},
        {KesColorPickerMode_Hex, QStringLiteral("RGB HEXADECIMAL:A"), true, false, {F::Byte, F::Byte, F::Byte}, F::Percent, 1},
    };
    return rows;
}

const KesColorPickerModeRow &KesColorPickerModeRowFor(KesColorPickerMode mode)
{
    if (mode < KesColorPickerMode_HSB || mode >= KesColorPickerMode_Max)
        KES_FAIL("self.mode: Unexpected enum %@ value of %ld. %@", QStringLiteral("KesColorPickerMode"), long(mode),
                 QStringLiteral("This mode is not valid."));
    // Modes count from one and rows from zero, hence the subtraction; the range check has to come
    // before it.
    return KesColorPickerModeRows()[std::size_t(mode - 1)];
}

KesColorPickerMode KesColorPickerResolveMode(KesColorPickerMode requested, KesDefaults &defaults)
{
    std::int64_t mode = requested;
    if (mode == KesColorPickerMode_Saved) {
        mode = defaults.integerForKey(KesColorPickerModeDefaultsKey);
        // A stored number outside the known modes becomes HSB before it is cast to the
        // enumeration.
        if (mode < KesColorPickerMode_HSB || mode > KesColorPickerMode_Hex) mode = KesColorPickerMode_HSB;
    }
    // Written for an explicit request too, so that the next request for the saved mode finds it.
    defaults.setInteger(mode, KesColorPickerModeDefaultsKey);
    return KesColorPickerMode(mode);
}

std::vector<KesColorPickerField> KesColorPickerKeyViewLoop(KesColorPickerMode mode)
{
    using F = KesColorPickerField;
    if (mode == KesColorPickerMode_Hex) return {F::Hex, F::Alpha};
    return {F::Component1, F::Component2, F::Component3, F::Alpha};
}

std::array<double, 3> KesColorPickerComponentValues(KesColorPickerMode mode, const KesColor &color)
{
    // The hexadecimal row does not show HSB, so that mode gets red, green and blue here.
    if (KesColorPickerModeRowFor(mode).showsHSB) return {color.hue(), color.saturation(), color.brightness()};
    const WDMRGB rgb = color.rgb();
    return {rgb.red, rgb.green, rgb.blue};
}

KesColorPtr KesColorPickerColorFromFields(KesColorPickerMode mode, const KesColor &original,
                                          const std::array<double, 3> &components, std::uint32_t hex, double alpha)
{
    const KesColorPickerModeRow &row = KesColorPickerModeRowFor(mode);
    KesColorPtr color;
    // The hexadecimal row is tested first, since it takes its colour from hex and ignores the
    // components; the other modes ignore hex. Alpha is passed on in all three branches.
    if (row.showsHexRow)
        color = original.replacingHex(hex, alpha);
    else if (row.showsHSB)
        color = original.replacingHue(components[0], components[1], components[2], alpha);
    else
        color = original.replacingRed(components[0], components[1], components[2], alpha);
    return std::static_pointer_cast<const KesColor>(color->duplicate());
}
