// The "MarkedContent" operators: points of marked content are made and
// dropped; sequences are tracked, a shadow sequence gives the layers inside
// it its shadow and the shadow's drawn imitation is left out.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "platform/core/NSScalars.h"

namespace {

// A properties operand: the dictionary itself, or the named property list.
ns::DictionaryPtr mcProperties(VVPDFContent &content)
{
    // One operand is consumed whatever its type, so the tag written before it is next to be
    // popped.
    const KesObjectPtr operand = content.popObject();
    if (const auto dictionary = kes_cast<ns::Dictionary>(operand)) return dictionary;
    // A name refers to a property list kept elsewhere, which the content resolves.
    if (const auto name = kes_cast<ns::String>(operand)) return content.propertiesForName(name->text());
    // Any other operand counts as having no properties, and the callers go on with null.
    return nullptr;
}

// Shared by both begin operators. It opens the mark on the content, then switches on what the mark
// asks for; mcEndSequence switches it off when the matching mark closes.
void mcBeginSequence(VVPDFContent &content, const QString &tag, const ns::DictionaryPtr &properties)
{
    const VVPDFMarkPtr mark = content.beginMark(tag, properties);
    // The flag is only ever raised here, not lowered, so an ordinary sequence nested in a
    // placeholder does not end the placeholder early.
    if (content.isShadowPlaceholderMark(mark)) content.setBuildingShadowPlaceholder(true);
    // A mark without a shadow leaves the current one alone, so layers in a plain nested sequence
    // keep the shadow of the sequence around it.
    if (const std::optional<ns::Shadow> shadow = content.shadowFromMark(mark)) content.setShadow(shadow);
}

// Asks the closed mark what it was, using the content's own tests, and undoes just that part of
// the state.
void mcEndSequence(VVPDFContent &content, QString &)
{
    const VVPDFMarkPtr mark = content.endMark();
    // When the content returns no mark to close, the shadow and the placeholder flag stay
    // untouched.
    if (!mark) return;
    // Limited to shadow marks, so the end of an ordinary inner sequence does not take the shadow
    // from the layers that follow it.
    if (content.isShadowMark(mark)) content.setShadow(std::nullopt);
    if (content.isShadowPlaceholderMark(mark)) content.setBuildingShadowPlaceholder(false);
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildMarkedContentOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Marked Point"), QStringLiteral("MP"), QStringLiteral("markPoint"),
                                        [](VVPDFContent &content, QString &description) {
                                            // The tag serves as the description too; a missing
                                            // name becomes an empty tag and the point is still
                                            // marked.
                                            description = content.popName().value_or(QString());
                                            content.mark(description, nullptr);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Marked Point With Properties"), QStringLiteral("DP"), QStringLiteral("markPointWithProperties"),
                                        [](VVPDFContent &content, QString &description) {
                                            // The properties are written after the tag, as in
                                            // "/Tag /Name DP", so they must be popped first.
                                            // Swapping these two steps would read the property
                                            // list's name as the tag.
                                            const ns::DictionaryPtr properties = mcProperties(content);
                                            description = content.popName().value_or(QString());
                                            content.mark(description, properties);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Marked Sequence"), QStringLiteral("BMC"), QStringLiteral("beginMarkedSequence"),
                                        [](VVPDFContent &content, QString &description) {
                                            description = content.popName().value_or(QString());
                                            // This form has no properties operand, so null is
                                            // passed and nothing more is popped.
                                            mcBeginSequence(content, description, nullptr);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Marked Sequence With Properties"), QStringLiteral("BDC"),
                                        QStringLiteral("beginMarkedSequenceWithProperties"),
                                        [](VVPDFContent &content, QString &description) {
                                            // Same order as for the marked point: properties
                                            // first, then the tag beneath them.
                                            const ns::DictionaryPtr properties = mcProperties(content);
                                            description = content.popName().value_or(QString());
                                            mcBeginSequence(content, description, properties);
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("End Marked Sequence"), QStringLiteral("EMC"), QStringLiteral("endMarkedSequence"),
                                        mcEndSequence),
    };
}
