// The "Color" operators: the colour space and colour of the state's stroke
// or fill paint, tiling patterns included. A colour space resets the paint's
// colour to the space's default.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/color/NSColor+WDMAdditions.h"

namespace {

// Handlers call this each time they run, so they reach the paint of the graphics state current at
// that moment, not the one in place when the operator table was built.
const VVPDFPaintPtr &coPaintOf(VVPDFContent &content, bool stroke)
{
    return stroke ? content.graphicsState()->stroke() : content.graphicsState()->fill();
}

VVPDFOperatorHandler coSetColorSpace(bool stroke)
{
    return [stroke](VVPDFContent &content, QString &description) {
        // With no name to pop, the paint is given a null colour space and the description is
        // empty.
        const std::optional<QString> name = content.popName();
        coPaintOf(content, stroke)->setColorSpace(name ? content.colorSpaceForName(*name) : nullptr);
        description = name.value_or(QString());
    };
}

VVPDFOperatorHandler coSetColor(bool stroke)
{
    return [stroke](VVPDFContent &content, QString &description) {
        // These operators name no colour space, so the components are read for whichever space the
        // paint already has, normally set by an earlier CS or cs.
        description = VVPDFOperator::descriptionOfColor(content.popColorToPaint(*coPaintOf(content, stroke)));
    };
}

VVPDFOperatorHandler coSetDeviceColor(bool stroke, cg::ColorSpaceName space)
{
    return [stroke, space](VVPDFContent &content, QString &description) {
        const VVPDFPaintPtr &paint = coPaintOf(content, stroke);
        // The space has to be set before the pop, because popColorToPaint is given only the paint
        // and no space of its own. For "1 0 0 rg" the fill paint becomes DeviceRGB first, and the
        // three operands are then read as one RGB colour; "0.5 g" likewise reads a single gray
        // value.
        paint->setColorSpace(cg::ColorSpaceRefGetNamed(space));
        description = VVPDFOperator::descriptionOfColor(content.popColorToPaint(*paint));
    };
}

VVPDFOperatorHandler coSetSpecialColor(bool stroke)
{
    return [stroke](VVPDFContent &content, QString &description) {
        const VVPDFPaintPtr &paint = coPaintOf(content, stroke);
        // Outside a pattern space SCN and scn act just as SC and sc do: the operands are all
        // components and no name is popped.
        if (!paint->isPattern()) {
            description = VVPDFOperator::descriptionOfColor(content.popColorToPaint(*paint));
            return;
        }
        // The name is the last operand written and so the first popped. In "0.2 0.4 0.6 P1 scn",
        // P1 must come off before the three components can be reached.
        const std::optional<QString> name = content.popName();
        // Filled in by the lookup; it counts only when a pattern was found, which is why the test
        // below checks the pattern first.
        bool colored = false;
        const VVPDFStreamPtr pattern = content.tilingPatternForName(name.value_or(QString()), &colored);
        // An uncoloured pattern is painted in the colour given before its name.
        std::optional<cg::Color> color;
        // A coloured pattern brings its own colours and has no components before its name, so
        // popping here would take operands that aren't there. The colour is kept apart from the
        // paint and handed over together with the pattern.
        if (pattern && !colored) color = content.popColorWithColorSpace(paint->colorSpace());
        // Also reached when the lookup found nothing; the pattern is then null and the colour
        // empty, so loadTilingPattern has to accept both.
        content.loadTilingPattern(pattern, color, paint);
        description = name.value_or(QString());
        // The test keeps descriptionOfColor's "none" out of the text: a coloured pattern P1 is
        // described as "P1" alone, an uncoloured one as "P1" followed by its components and colour
        // name.
        if (color) description += QStringLiteral(" ") + VVPDFOperator::descriptionOfColor(color);
    };
}

} // namespace

// Upper-case tokens act on the stroke paint and lower-case ones on the fill, so the flag given to
// each handler maker must match the token's case. The handlers capture the flag and the space by
// value, and so stay valid after this function returns.
std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildColorOperators()
{
    using N = cg::ColorSpaceName;
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Set Stroke Color Space"), QStringLiteral("CS"), QStringLiteral("setStrokeCS"), coSetColorSpace(true)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Fill Color Space"), QStringLiteral("cs"), QStringLiteral("setFillCS"), coSetColorSpace(false)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Stroke Color"), QStringLiteral("SC"), QStringLiteral("setStrokeColor"), coSetColor(true)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Fill Color"), QStringLiteral("sc"), QStringLiteral("setFillColor"), coSetColor(false)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Special Stroke Color"), QStringLiteral("SCN"), QStringLiteral("setSpecialStrokeColor"),
                                        coSetSpecialColor(true)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Special Fill Color"), QStringLiteral("scn"), QStringLiteral("setSpecialFillColor"),
                                        coSetSpecialColor(false)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Gray Stroke Color"), QStringLiteral("G"), QStringLiteral("setGrayStrokeColor"),
                                        coSetDeviceColor(true, N::DeviceGray)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Gray Fill Color"), QStringLiteral("g"), QStringLiteral("setGrayFillColor"),
                                        coSetDeviceColor(false, N::DeviceGray)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set RGB Stroke Color"), QStringLiteral("RG"), QStringLiteral("setRGBStrokeColor"),
                                        coSetDeviceColor(true, N::DeviceRGB)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set RGB Fill Color"), QStringLiteral("rg"), QStringLiteral("setRGBFillColor"),
                                        coSetDeviceColor(false, N::DeviceRGB)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set CMYK Stroke Color"), QStringLiteral("K"), QStringLiteral("setCMYKStrokeColor"),
                                        coSetDeviceColor(true, N::DeviceCMYK)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set CMYK Fill Color"), QStringLiteral("k"), QStringLiteral("setCMYKFillColor"),
                                        coSetDeviceColor(false, N::DeviceCMYK)),
    };
}

QString VVPDFOperator::descriptionOfColor(const std::optional<cg::Color> &color)
{
    // An empty colour is legal here, so handlers can pass on the result of a pop without checking
    // it.
    if (!color) return QStringLiteral("none");
    QStringList components;
    for (double c : color->components) components << KesFormat("%g", c);
    // Components 1, 0, 0 give "1, 0, 0" and then the colour's natural name in parentheses.
    return components.join(QStringLiteral(", ")) + QStringLiteral(" (") + cg::ColorNaturalName(*color) + QStringLiteral(")");
}
