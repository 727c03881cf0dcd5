// The "Color" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildColorOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Set Stroke Color Space"), QStringLiteral("CS"), QStringLiteral("setStrokeCS"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Fill Color Space"), QStringLiteral("cs"), QStringLiteral("setFillCS"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Stroke Color"), QStringLiteral("SC"), QStringLiteral("setStrokeColor"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Fill Color"), QStringLiteral("sc"), QStringLiteral("setFillColor"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Special Stroke Color"), QStringLiteral("SCN"), QStringLiteral("setSpecialStrokeColor"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Special Fill Color"), QStringLiteral("scn"), QStringLiteral("setSpecialFillColor"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Gray Stroke Color"), QStringLiteral("G"), QStringLiteral("setGrayStrokeColor"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Gray Fill Color"), QStringLiteral("g"), QStringLiteral("setGrayFillColor"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set RGB Stroke Color"), QStringLiteral("RG"), QStringLiteral("setRGBStrokeColor"),
                                        VVPDFPopOperandsHandler(3)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set RGB Fill Color"), QStringLiteral("rg"), QStringLiteral("setRGBFillColor"),
                                        VVPDFPopOperandsHandler(3)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set CMYK Stroke Color"), QStringLiteral("K"), QStringLiteral("setCMYKStrokeColor"),
                                        VVPDFPopOperandsHandler(4)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set CMYK Fill Color"), QStringLiteral("k"), QStringLiteral("setCMYKFillColor"),
                                        VVPDFPopOperandsHandler(4)),
    };
}

QString VVPDFOperator::descriptionOfColor(const std::optional<cg::Color> &color)
{
    return color ? QStringLiteral("color") : QString();
}
