// The "PathConstruction" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildPathConstructionOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Move To"), QStringLiteral("m"), QStringLiteral("moveTo"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Line To"), QStringLiteral("l"), QStringLiteral("lineTo"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve To"), QStringLiteral("c"), QStringLiteral("curveTo"),
                                        VVPDFPopOperandsHandler(6)),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve (From Sharp) To"), QStringLiteral("v"), QStringLiteral("curveFirstStraightTo"),
                                        VVPDFPopOperandsHandler(4)),
        VVPDFOperator::operatorWithName(QStringLiteral("Curve (To Sharp) To"), QStringLiteral("y"), QStringLiteral("curveLastStraightTo"),
                                        VVPDFPopOperandsHandler(4)),
        VVPDFOperator::operatorWithName(QStringLiteral("Close"), QStringLiteral("h"), QStringLiteral("close"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Rectangle"), QStringLiteral("re"), QStringLiteral("rect"),
                                        VVPDFPopOperandsHandler(4)),
    };
}
