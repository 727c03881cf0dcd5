// The "TextShowing" operators: shown strings, decoded through the text
// state's map, are appended to the open run; adjustments in a TJ array above
// half a unit become horizontal space (a positive one kerns closer).

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/core/NSScalars.h"

#include <cmath>

namespace {

std::optional<QByteArray> tshBytesOf(const KesObjectPtr &object)
{
    // Any other kind of object, null included, gives no bytes, which lets the TJ loop go on and
    // try the element as a number.
    if (const auto data = kes_cast<ns::Data>(object)) return data->bytes();
    return std::nullopt;
}

// Shared end of Tj and TJ. Missing bytes are passed on to decodeString as they are, and a failed
// or empty decoding leaves the run untouched.
void tshShowBytes(VVPDFContent &content, const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> text = content.decodeString(bytes);
    if (text && !text->isEmpty()) content.appendString(text);
}

void tshShowText(VVPDFContent &content, QString &) { tshShowBytes(content, content.popString()); }

// The string is popped before T* runs and pushed back for Tj, so the line move comes first and the
// text lands on the new line. Only the result of T* is kept as the description.
void tshShowTextOnNewLine(VVPDFContent &content, QString &description)
{
    const KesObjectPtr string = content.popObject();
    description = content.invokeOperators({QStringLiteral("T*")});
    content.pushOperands({string}, QStringLiteral("Tj"));
}

void tshShowTextOnNewLineWithSpacing(VVPDFContent &content, QString &description)
{
    // Operands pop in reverse of their written order: the string was written last, the word
    // spacing first.
    const KesObjectPtr string = content.popObject();
    const double characterSpacing = content.popNumber();
    const double wordSpacing = content.popNumber();
    QStringList steps;
    // Both spacings must be set before the ' step, since that step shows the string. They go
    // through Tw and Tc, so they stay in the text state afterwards and Tc's limit of half a unit
    // applies here too.
    steps << content.pushOperands({ns::Number::numberWithDouble(wordSpacing)}, QStringLiteral("Tw"));
    steps << content.pushOperands({ns::Number::numberWithDouble(characterSpacing)}, QStringLiteral("Tc"));
    steps << content.pushOperands({string}, QStringLiteral("'"));
    description = steps.join(QStringLiteral(", "));
}

void tshShowTextWithIndividualSpacing(VVPDFContent &content, QString &)
{
    const auto elements = kes_cast<ns::Array>(content.popObject());
    // An operand that is not an array shows nothing.
    if (!elements) return;
    for (const KesObjectPtr &element : *elements) {
        if (const std::optional<QByteArray> bytes = tshBytesOf(element)) {
            tshShowBytes(content, bytes);
        } else if (const auto number = kes_cast<ns::Number>(element)) {
            // Adjustments are thousandths of the text scale's width, with the sign turned round:
            // at width 12, -250 appends 12 * 250 / 1000 = 3, while 100 appends -1.2. Exactly 0.5
            // is still skipped, as is an element that is neither data nor number.
            const double adjustment = number->doubleValue();
            if (std::fabs(adjustment) > 0.5)
                content.appendSpace(content.graphicsState()->text()->scale().width * (-adjustment / 1000));
        }
    }
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextShowingOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text"), QStringLiteral("Tj"), QStringLiteral("showText"), tshShowText),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text on New Line"), QStringLiteral("'"), QStringLiteral("showTextOnNewLine"),
                                        tshShowTextOnNewLine),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text on New Line with Spacing"), QStringLiteral("\""),
                                        QStringLiteral("showTextOnNewLineWithSpacing"), tshShowTextOnNewLineWithSpacing),
        VVPDFOperator::operatorWithName(QStringLiteral("Show Text with Individual Spacing"), QStringLiteral("TJ"),
                                        QStringLiteral("showTextWithIndividualSpacing"), tshShowTextWithIndividualSpacing),
    };
}
