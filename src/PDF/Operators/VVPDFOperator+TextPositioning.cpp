// The "TextPositioning" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextPositioningOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line By"), QStringLiteral("Td"), QStringLiteral("moveToNextLineBy"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line with Leading"), QStringLiteral("TD"), QStringLiteral("moveToNextLineWithLeading"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Transform"), QStringLiteral("Tm"), QStringLiteral("setTextTransform"),
                                        VVPDFPopOperandsHandler(6)),
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line"), QStringLiteral("T*"), QStringLiteral("moveToNextLine"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
