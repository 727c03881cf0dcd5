// The "TextState" operators: the fields of the current state's text state.
// A character spacing above half a unit either way is read as 0, and a
// rendering mode that starts or stops clipping starts a new run.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Operators/VVPDFOperator.h"

#include <cmath>

namespace {

// Gives a reference into the current graphics state, so a write through it changes what later
// operators read.
VVPDFTextState &tsTextOf(VVPDFContent &content) { return *content.graphicsState()->text(); }

// Modes 4 to 7 add the text to the clip.
bool tsIsClippingMode(int mode) { return mode >= 4 && mode <= 7; }

// Makes the handler for operators that store one number. The factor scales only the stored value,
// while the description keeps the operand: Tz with 80 stores 0.8 and reports 80.
VVPDFOperatorHandler tsSetNumber(double VVPDFTextState::*field, double factor = 1)
{
    return [field, factor](VVPDFContent &content, QString &description) {
        const double value = content.popNumber();
        tsTextOf(content).*field = value * factor;
        description = VVStringFromNumber(value);
    };
}

// The limit itself is kept: 0.5 is stored as 0.5, but 0.6 and -0.6 are both stored as 0. The
// description gives the operand as read, so it can differ from what is stored.
void tsSetCharacterSpacing(VVPDFContent &content, QString &description)
{
    const double value = content.popNumber();
    tsTextOf(content).characterSpacing = std::fabs(value) > 0.5 ? 0 : value;
    description = VVStringFromNumber(value);
}

// The size is popped first because it is written after the name. Without a name a null dictionary
// is passed on with the size, so useFontDictionary is called either way and supplies the
// description.
void tsSetFont(VVPDFContent &content, QString &description)
{
    const double size = content.popNumber();
    const std::optional<QString> name = content.popName();
    description = content.useFontDictionary(name ? content.fontDictionaryForName(*name) : nullptr, size);
}

void tsSetRenderingMode(VVPDFContent &content, QString &description)
{
    const double value = content.popNumber();
    // The operand is a double, and converting one that is out of range or not finite to int is
    // undefined, hence the test and the clamp. Fractions are cut toward zero, so 7.9 becomes mode
    // 7; infinity and NaN become mode 0.
    const int mode = std::isfinite(value) ? int(std::trunc(std::clamp(value, -1e6, 1e6))) : 0;
    // Taken before the mode is overwritten, because both comparisons below need the old value.
    // Going from 0 to 7 ends the run, stores 7 and begins a new one; going from 4 to 5 clips on
    // both sides, so the run stays open.
    const bool clipsBefore = tsIsClippingMode(tsTextOf(content).renderingMode);
    // The run so far ends under the mode it was shown in.
    if (clipsBefore != tsIsClippingMode(mode)) content.endText();
    tsTextOf(content).renderingMode = mode;
    // Begun only after the mode is stored, so the new run starts under the new mode.
    if (clipsBefore != tsIsClippingMode(mode)) content.beginText();
    description = QString::number(mode);
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextStateOperators()
{
    // Handlers made by tsSetNumber carry their field as a member pointer, so another plain numeric
    // field needs just an entry here.
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Set Character Spacing"), QStringLiteral("Tc"), QStringLiteral("setCharacterSpacing"),
                                        tsSetCharacterSpacing),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Word Spacing"), QStringLiteral("Tw"), QStringLiteral("setWordSpacing"),
                                        tsSetNumber(&VVPDFTextState::wordSpacing)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Horizontal Scaling"), QStringLiteral("Tz"), QStringLiteral("setHorizontalScaling"),
                                        tsSetNumber(&VVPDFTextState::horizontalScale, 0.01)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Leading"), QStringLiteral("TL"), QStringLiteral("setLeading"),
                                        tsSetNumber(&VVPDFTextState::leading)),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Font"), QStringLiteral("Tf"), QStringLiteral("setFont"), tsSetFont),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Rendering Mode"), QStringLiteral("Tr"), QStringLiteral("setRenderingMode"),
                                        tsSetRenderingMode),
        VVPDFOperator::operatorWithName(QStringLiteral("Set Text Rise"), QStringLiteral("Ts"), QStringLiteral("setRise"),
                                        tsSetNumber(&VVPDFTextState::rise)),
    };
}
