// The "TextState" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextStateOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Set Character Spacing"), QStringLiteral("Tc"), QStringLiteral("setCharacterSpacing"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Word Spacing"), QStringLiteral("Tw"), QStringLiteral("setWordSpacing"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Horizontal Scaling"), QStringLiteral("Tz"), QStringLiteral("setHorizontalScaling"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Leading"), QStringLiteral("TL"), QStringLiteral("setLeading"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Font"), QStringLiteral("Tf"), QStringLiteral("setFont"),
                                        VVPDFPopOperandsHandler(2)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Rendering Mode"), QStringLiteral("Tr"), QStringLiteral("setRenderingMode"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Rise"), QStringLiteral("Ts"), QStringLiteral("setRise"),
                                        VVPDFPopOperandsHandler(1)),
    };
}
