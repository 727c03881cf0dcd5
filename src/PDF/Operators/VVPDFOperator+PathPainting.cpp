// The "PathPainting" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildPathPaintingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Stroke"), QStringLiteral("S"), QStringLiteral("stroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Close and Stroke"), QStringLiteral("s"), QStringLiteral("closeAndStroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill"), QStringLiteral("f"), QStringLiteral("fill"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill (Legacy)"), QStringLiteral("F"), QStringLiteral("fillLegacy"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill Even-Odd"), QStringLiteral("f*"), QStringLiteral("fillEvenOdd"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill and Stroke"), QStringLiteral("B"), QStringLiteral("fillAndStroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Fill Even-Odd and Stroke"), QStringLiteral("B*"), QStringLiteral("fillEvenOddAndStroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Close, Fill and Stroke"), QStringLiteral("b"), QStringLiteral("closeAndFillAndStroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Close, Fill Even-Odd and Stroke"), QStringLiteral("b*"), QStringLiteral("closeAndFillEvenOddAndStroke"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("End Path"), QStringLiteral("n"), QStringLiteral("endPath"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
