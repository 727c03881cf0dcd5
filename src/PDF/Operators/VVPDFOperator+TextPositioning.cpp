// The "TextPositioning" operators: an explicit move ends the run and starts
// another at the new position; the next line (T*) continues the same run,
// spaced by the leading.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/core/NSScalars.h"

namespace {

// Moves the text position by changing the baseline transform in the text state or by adding a line
// to the run. Explicit moves close the run, change the transform and open a new run, in that
// order, so that the old run ends under its old transform. The move with leading is built from two
// other operators.
VVPDFTextState &tpTextOf(VVPDFContent &content) { return *content.graphicsState()->text(); }

// Offsets add up on the current baseline: if it scales by 2, "5 0 Td" shifts the origin by 10.
// With no baseline set, the move starts from the identity.
void tpMoveToNextLineBy(VVPDFContent &content, QString &description)
{
    // The vertical offset is written last, so it is popped first.
    const double ty = content.popNumber();
    const double tx = content.popNumber();
    content.endText();
    VVPDFTextState &text = tpTextOf(content);
    // In text space: the translation applies before the transform so far.
    text.baselineTransform = text.baselineTransform.value_or(cg::AffineTransform::identity()).translatedBy(tx, ty);
    content.beginText();
    description = VVStringFromPoint(tx, ty);
}

// Replays itself as "TL" and "Td" by pushing fresh operands for each, and joins their two
// descriptions.
void tpMoveToNextLineWithLeading(VVPDFContent &content, QString &description)
{
    const double ty = content.popNumber();
    const double tx = content.popNumber();
    // The leading is the negated vertical offset: "0 -14 TD" sets a leading of 14 and then moves
    // by (0, -14).
    const QString leading = content.pushOperands({ns::Number::numberWithDouble(-ty)}, QStringLiteral("TL"));
    const QString move = content.pushOperands({ns::Number::numberWithDouble(tx), ns::Number::numberWithDouble(ty)}, QStringLiteral("Td"));
    description = leading + QStringLiteral(", ") + move;
}

void tpSetTextTransform(VVPDFContent &content, QString &description)
{
    const cg::AffineTransform transform = content.popTransform();
    content.endText();
    // Replaces the baseline outright, unlike "Td", so earlier moves have no effect on it.
    tpTextOf(content).baselineTransform = transform;
    content.beginText();
    description = VVStringFromTransform(transform);
}

// Neither ends the run nor touches the baseline transform; the new line is appended before the
// leading from the text state is applied.
void tpMoveToNextLine(VVPDFContent &content, QString &)
{
    content.appendNewLine();
    content.setLeading(tpTextOf(content).leading, 0);
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextPositioningOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line By"), QStringLiteral("Td"), QStringLiteral("moveToNextLineBy"),
                                        tpMoveToNextLineBy),
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line with Leading"), QStringLiteral("TD"),
                                        QStringLiteral("moveToNextLineWithLeading"), tpMoveToNextLineWithLeading),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Transform"), QStringLiteral("Tm"), QStringLiteral("setTextTransform"),
                                        tpSetTextTransform),
        VVPDFOperator::operatorWithName(QStringLiteral("Move To Next Line"), QStringLiteral("T*"), QStringLiteral("moveToNextLine"), tpMoveToNextLine),
    };
}
