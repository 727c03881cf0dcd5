// The "TextObject" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextObjectOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Text"), QStringLiteral("BT"), QStringLiteral("beginTextObject"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("End Text"), QStringLiteral("ET"), QStringLiteral("endTextObject"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
