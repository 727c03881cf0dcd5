// The "InlineImage" operators. Their handlers pop their operands and do nothing
// else until the family's work lands.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildInlineImageOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Inline Image"), QStringLiteral("BI"), QStringLiteral("beginInlineImage"),
                                        VVPDFPopOperandsHandler(0)),
        VVPDFOperator::operatorWithName(QStringLiteral("Inline Image"), QStringLiteral("EI"), QStringLiteral("endInlineImage"),
                                        VVPDFPopOperandsHandler(1)),
    };
}

QString VVPDFOperator::keyFromInlineImageKeyAbbreviation(const QString &key) { return key; }

QString VVPDFOperator::valueFromInlineImageValueAbbreviation(const QString &value) { return value; }
