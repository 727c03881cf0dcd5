// The "GraphicsState" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildGraphicsStateOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Save Graphics State"), QStringLiteral("q"), QStringLiteral("saveState"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Restore Graphics State"), QStringLiteral("Q"), QStringLiteral("restoreState"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Concat CTM"), QStringLiteral("cm"), QStringLiteral("concatCTM"),
                                        VVPDFPopOperandsHandler(6)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Width"), QStringLiteral("w"), QStringLiteral("setLineWidth"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Cap"), QStringLiteral("J"), QStringLiteral("setLineCap"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Join"), QStringLiteral("j"), QStringLiteral("setLineJoin"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Miter Limit"), QStringLiteral("M"), QStringLiteral("setMiterLimit"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Dash Pattern"), QStringLiteral("d"), QStringLiteral("setDashPattern"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Coloring Intent"), QStringLiteral("ri"), QStringLiteral("setColorIntent"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Flatness"), QStringLiteral("i"), QStringLiteral("setFlatness"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Graphics State"), QStringLiteral("gs"), QStringLiteral("setGraphicState"),
                                        VVPDFPopOperandsHandler(1)),
    };
}
