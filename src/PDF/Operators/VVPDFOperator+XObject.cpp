// The "XObject" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildXObjectOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Load XObject"), QStringLiteral("Do"), QStringLiteral("loadXObject"),
                                        VVPDFPopOperandsHandler(1)),
    };
}
