// The "GraphicsState" operators: saving and restoring the state, the
// transform, the line style, flatness and external graphics states. A line
// cap or join outside 0, 1 and 2 (which the model has no style for) is read
// as 0 and logged.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/core/NSScalars.h"

namespace {

// Handlers here pop their operands from the content, write them into the current graphics state
// and fill a description for display. Operands come off in the reverse of their written order, so
// the last one written is read first. Saving and restoring go straight to the content's push and
// pop, while the other setters reach the state through the content at the moment they run. The
// external state operator hands the whole job to the content, and the rendering intent leaves the
// state as it is.
void gsConcatCTM(VVPDFContent &content, QString &description)
{
    const cg::AffineTransform matrix = content.popTransform();
    // A reference, so the assignment below changes the state itself. The order matters: with a
    // matrix that scales by 2 and a transform so far that moves by (10, 0), the point (1, 0)
    // becomes (2, 0) and then (12, 0); the other order would give (22, 0).
    cg::AffineTransform &transform = content.graphicsState()->transform();
    // The matrix applies to points first, the transform so far after it.
    transform = matrix.concatenating(transform);
    // The text shows the operand as written in the stream, not the combined transform.
    description = VVStringFromTransform(matrix);
}

// Takes an array and a phase: "[3 2] 1 d" stores the pattern 3, 2 with phase 1 and is described as
// a bracketed list followed by "from" and the phase.
void gsSetDashPattern(VVPDFContent &content, QString &description)
{
    // The phase is written after the array, so it has to be popped before it.
    const double phase = content.popNumber();
    // An operand that is not an array gives null here; the pattern then stays empty and is still
    // stored, replacing the one set before.
    const auto array = kes_cast<ns::Array>(content.popObject());
    std::vector<double> pattern;
    QStringList values;
    // Elements that are not numbers are skipped, so the stored pattern can be shorter than the
    // array.
    if (array)
        for (const KesObjectPtr &element : *array)
            if (const auto number = kes_cast<ns::Number>(element)) {
                pattern.push_back(number->doubleValue());
                // The texts are gathered alongside the numbers because the pattern is moved away
                // before the description is built.
                values << VVStringFromNumber(number->doubleValue());
            }
    content.graphicsState()->setDashPattern(std::move(pattern));
    content.graphicsState()->setDashPhase(phase);
    description = QStringLiteral("[") + values.join(QStringLiteral(", ")) + QStringLiteral("] from ") + VVStringFromNumber(phase);
}

// Looks up a named external graphics state and lets the content apply it; the description is
// whatever the loader reports.
void gsSetGraphicState(VVPDFContent &content, QString &description)
{
    const std::optional<QString> name = content.popName();
    // Without a name operand both the state and the description stay as they were.
    if (!name) return;
    description = content.loadExternalGraphicsState(content.externalGraphicsStateForName(*name));
}

} // namespace

// Builds the table of symbols and handlers. Short handlers are lambdas in place, the longer ones
// are the functions above.
std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildGraphicsStateOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Save Graphics State"), QStringLiteral("q"), QStringLiteral("saveState"),
                                        [](VVPDFContent &content, QString &) { content.pushGraphicsState(); }),
        VVPDFOperator::operatorWithName(QStringLiteral("Restore Graphics State"), QStringLiteral("Q"), QStringLiteral("restoreState"),
                                        [](VVPDFContent &content, QString &) { content.popGraphicsState(); }),
        VVPDFOperator::operatorWithName(QStringLiteral("Concat CTM"), QStringLiteral("cm"), QStringLiteral("concatCTM"), gsConcatCTM),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Width"), QStringLiteral("w"), QStringLiteral("setLineWidth"),
                                        [](VVPDFContent &content, QString &description) {
                                            // Popping consumes the operand, so the value is held
                                            // in a local for both the state and the description.
                                            const double width = content.popNumber();
                                            content.graphicsState()->setLineWidth(width);
                                            description = VVStringFromNumber(width);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Cap"), QStringLiteral("J"), QStringLiteral("setLineCap"),
                                        [](VVPDFContent &content, QString &description) {
                                            // The number passes through the validator before it
                                            // reaches the state, so "5 J" stores the style for 0.
                                            content.graphicsState()->setLineCap(VVPDFContent::validLineCap(content.popNumber()));
                                            // Read back from the state, so the text names the cap
                                            // in force and not the raw operand.
                                            description = VVPDFGraphicsState::descriptionForLineCap(content.graphicsState()->lineCap());
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Line Join"), QStringLiteral("j"), QStringLiteral("setLineJoin"),
                                        [](VVPDFContent &content, QString &description) {
                                            content.graphicsState()->setLineJoin(VVPDFContent::validLineJoin(content.popNumber()));
                                            // As with the cap, the description follows the
                                            // validated join: "7 j" is described as the join for
                                            // 0.
                                            description = VVPDFGraphicsState::descriptionForLineJoin(content.graphicsState()->lineJoin());
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Miter Limit"), QStringLiteral("M"), QStringLiteral("setMiterLimit"),
                                        [](VVPDFContent &content, QString &description) {
                                            const double limit = content.popNumber();
                                            content.graphicsState()->setMiterLimit(limit);
                                            description = VVStringFromNumber(limit);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Dash Pattern"), QStringLiteral("d"), QStringLiteral("setDashPattern"), gsSetDashPattern),
        // Rendering intents are ignored.
        VVPDFOperator::operatorWithName(QStringLiteral("Set Coloring Intent"), QStringLiteral("ri"), QStringLiteral("setColorIntent"),
                                        [](VVPDFContent &content, QString &description) { description = content.popName().value_or(QString()); }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Flatness"), QStringLiteral("i"), QStringLiteral("setFlatness"),
                                        [](VVPDFContent &content, QString &description) {
                                            const double flatness = content.popNumber();
                                            content.graphicsState()->setFlatness(flatness);
                                            description = VVStringFromNumber(flatness);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Graphics State"), QStringLiteral("gs"), QStringLiteral("setGraphicState"), gsSetGraphicState),
    };
}
