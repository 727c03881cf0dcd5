// The "Compatibility" operators: they do nothing. The scanner skips the
// operators the table does not know, inside a compatibility section or not.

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
