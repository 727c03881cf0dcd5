// The "Compatibility" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildCompatibilityOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Compatibility Section"), QStringLiteral("BX"), QStringLiteral("beginCompatibility"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("End Compatibility Section"), QStringLiteral("EX"), QStringLiteral("endCompatibility"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
