// The "TextShowing" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextShowingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text"), QStringLiteral("Tj"), QStringLiteral("showText"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text on New Line"), QStringLiteral("'"), QStringLiteral("showTextOnNewLine"),
                                        VVPDFPopOperandsHandler(1)),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text on New Line with Spacing"), QStringLiteral("\""), QStringLiteral("showTextOnNewLineWithSpacing"),
                                        VVPDFPopOperandsHandler(3)),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text with Individual Spacing"), QStringLiteral("TJ"), QStringLiteral("showTextWithIndividualSpacing"),
                                        VVPDFPopOperandsHandler(1)),
    };
}
