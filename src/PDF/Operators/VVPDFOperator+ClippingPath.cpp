// The "ClippingPath" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildClippingPathOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Clip"), QStringLiteral("W"), QStringLiteral("clip"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Clip Even-Odd"), QStringLiteral("W*"), QStringLiteral("clipEvenOdd"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
