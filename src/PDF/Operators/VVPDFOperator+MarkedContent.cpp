// The "MarkedContent" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildMarkedContentOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Marked Point"), QStringLiteral("MP"), QStringLiteral("markPoint"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Marked Point With Properties"), QStringLiteral("DP"), QStringLiteral("markPointWithProperties"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Marked Sequence"), QStringLiteral("BMC"), QStringLiteral("beginMarkedSequence"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Marked Sequence With Properties"), QStringLiteral("BDC"), QStringLiteral("beginMarkedSequenceWithProperties"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("End Marked Sequence"), QStringLiteral("EMC"), QStringLiteral("endMarkedSequence"),
                                        VVPDFPopOperandsHandler(0)),
    };
}
