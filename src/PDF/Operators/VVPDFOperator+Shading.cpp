// The "Shading" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildShadingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Paint Gradient"), QStringLiteral("sh"), QStringLiteral("paintShading"),
                                        VVPDFPopOperandsHandler(1)),
    };
}
