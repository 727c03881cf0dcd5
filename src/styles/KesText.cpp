/*
 * Implements an immutable text style whose fields are described once, in a static field table.
 * Listing, changing, mapping, duplicating, encoding and decoding all hand a Parts value to that
 * table. An edit works on a copy of the parts and ends in a new object, or in the same object when
 * the table reports no change. The string, font name and numbers are providers, evaluated against
 * a context when asked for, while wrapping and the modes are plain values.
 */
#include "styles/KesText.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesFieldTable.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

namespace {

using P = KesText::Parts;

// Center, the second constant, is also the initial value in Parts, so a replaced mode agrees with
// the default text. Change both together. The decoder is not needed here, but the table's
// readInteger hook passes it.
long readHorizontal(long stored, KesDecoder &)
{
    return kes_styles::storedEnumValue(stored, KesTextHorizontalAlignmentMode_Justified, KesTextHorizontalAlignmentMode_Center, "horizontalAlignmentMode",
                                       "KesTextHorizontalAlignmentMode", "+[KesText initWithCoder:]");
}
// The fallback Middle must likewise stay equal to the initial value in Parts.
long readVertical(long stored, KesDecoder &)
{
    return kes_styles::storedEnumValue(stored, KesTextVerticalAlignmentMode_Bottom, KesTextVerticalAlignmentMode_Middle, "verticalAlignmentMode",
                                       "KesTextVerticalAlignmentMode", "+[KesText initWithCoder:]");
}
// The fallback End must likewise stay equal to the initial value in Parts.
long readTruncation(long stored, KesDecoder &)
{
    return kes_styles::storedEnumValue(stored, KesTextTruncationMode_Middle, KesTextTruncationMode_End, "truncationMode", "KesTextTruncationMode",
                                       "+[KesText initWithCoder:]");
}

// Every field, in the order of the descriptors and of the stored keys. Modes
// out of range are reported and read as the default text's.
const KesFieldTable<P> &fieldTable()
{
    // Built on the first call and shared by every text afterwards. The rows hold pointers to
    // members rather than values, so one table serves any Parts. A field added to Parts without a
    // row here would be missed by coding, attributes, changes and mapping.
    static const KesFieldTable<P> table{KesAttributeGroup_Text,
                                        kes_styles::fieldRules(),
                                        {
                                            {.name = "string", .member = &P::string, .type = KesTypeString, .animated = true},
                                            {.name = "fontName", .member = &P::fontName, .type = KesTypeString},
                                            {.name = "fontSize", .member = &P::fontSize, .kind = KesAttributeKind_Dimension, .animated = true},
                                            {.name = "characterSpacing", .member = &P::characterSpacing, .animated = true},
                                            {.name = "lineSpacing", .member = &P::lineSpacing, .animated = true},
                                            {.name = "isWrapped", .member = &P::isWrapped},
                                            {.name = "horizontalAlignmentMode", .member = &P::horizontalAlignmentMode, .readInteger = &readHorizontal},
                                            {.name = "verticalAlignmentMode", .member = &P::verticalAlignmentMode, .readInteger = &readVertical},
                                            {.name = "truncationMode", .member = &P::truncationMode, .readInteger = &readTruncation},
                                        }};
    return table;
}
} // namespace

KesText::KesText(Parts parts) : m_parts(std::move(parts))
{
    // Each row's member is a variant, and get_if picks out the five provider rows, skipping
    // isWrapped and the three modes, which cannot be null. A null provider is reported by its
    // field name, for example "fontName".
    for (const KesField<P> &f : fieldTable().fields())
        if (const auto *provider = std::get_if<KesValueProviderPtr P::*>(&f.member))
            KES_ASSERT((m_parts.**provider) != nullptr, "%@", QString::fromLatin1(f.name));
}

KesTextPtr KesText::textWithString(Parts parts) { return std::make_shared<const KesText>(std::move(parts)); }

KesTextPtr KesText::defaultText()
{
    // Wrapping and the modes are not named here, so they keep the initial values from Parts:
    // wrapped, Center, Middle and End.
    return std::make_shared<const KesText>(Parts{.string = KesString::stringWithValue(QStringLiteral("Hello")),
                                                 .fontName = KesString::stringWithValue(defaultFontName()),
                                                 .fontSize = KesNumber::numberWithValue(defaultFontSize()),
                                                 .characterSpacing = KesNumber::numberWithValue(0),
                                                 .lineSpacing = KesNumber::numberWithValue(0)});
}

KesTextPtr KesText::emptyText()
{
    // Starting from the default text keeps the font, size and spacing of the two texts the same if
    // the defaults change.
    Parts parts = defaultText()->m_parts;
    parts.string = KesString::stringWithValue(QString(QLatin1String("")));
    return std::make_shared<const KesText>(parts);
}

QString KesText::stringInContext(const KesEvaluationContext *context) const
{
    const KesValuePtr result = kes_styles::valueOf(m_parts.string, context);
    const auto string = kes_cast<KesString>(result);
    // A result that is not a KesString fails the cast above and is caught here, before the value
    // is read.
    KES_ASSERT(string != nullptr, "KesString value is nil");
    return string->value();
}

QString KesText::fontNameInContext(const KesEvaluationContext *context) const
{
    const auto name = kes_cast<KesString>(kes_styles::valueOf(m_parts.fontName, context));
    // More lenient than the string: a font name that does not evaluate to a KesString gives a null
    // QString and no assertion.
    return name ? name->value() : QString();
}

double KesText::fontSizeInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.fontSize, context); }
double KesText::characterSpacingInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.characterSpacing, context); }
double KesText::lineSpacingInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.lineSpacing, context); }

double KesText::verticalAlignmentCoefficient() const
{
    // Needs no context because the mode is a stored integer, not a provider.
    return KesTextVerticalAlignmentCoefficientForMode(m_parts.verticalAlignmentMode);
}

KesTextLayoutFields KesText::layoutFieldsInContext(const KesEvaluationContext *context) const
{
    // Turns the style into plain values, so the layout code needs neither the providers nor the
    // context. The modes are copied as they stand, which means an invalid one given to
    // textWithString() still reaches the layout.
    KesTextLayoutFields fields;
    fields.string = stringInContext(context);
    fields.fontName = fontNameInContext(context);
    fields.fontSize = fontSizeInContext(context);
    fields.characterSpacing = characterSpacingInContext(context);
    fields.lineSpacing = lineSpacingInContext(context);
    fields.isWrapped = m_parts.isWrapped;
    fields.horizontalAlignmentMode = m_parts.horizontalAlignmentMode;
    fields.verticalAlignmentMode = m_parts.verticalAlignmentMode;
    fields.truncationMode = m_parts.truncationMode;
    return fields;
}

KesTextPtr KesText::clone() const
{
    // Copies the fields as they are, whereas duplicate() also runs the table's duplication over
    // them.
    return std::make_shared<const KesText>(m_parts);
}

KesObjectPtr KesText::duplicate() const
{
    Parts parts = m_parts;
    // Works on the local copy, so this text keeps its own providers.
    fieldTable().duplicate(parts);
    return std::make_shared<const KesText>(parts);
}

std::vector<KesAttributePtr> KesText::attributes() const { return fieldTable().attributes(m_parts); }

void KesText::visitAttributes(const KesAttributeVisitor &visitor) const { fieldTable().visit(m_parts, visitor); }

KesObjectPtr KesText::attributeValueForName(const QString &name) const { return fieldTable().valueForName(m_parts, name); }

KesTextPtr KesText::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    // The table edits the copy and reports whether to use it. On false the copy is dropped and
    // this same object is returned. On true the constructor runs its null assertions on the edited
    // providers.
    return fieldTable().change(parts, changes) ? std::make_shared<const KesText>(parts) : selfText();
}

KesTextPtr KesText::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    // Follows the same rule as changingAttributes(): a mapping that reports no change returns this
    // object.
    return fieldTable().map(parts, mapping, prune) ? std::make_shared<const KesText>(parts) : selfText();
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesText::validateUsingValidator(KesValidator &validator) const
{
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}

void KesText::encodeWithCoder(KesCoder &coder) const { fieldTable().encode(m_parts, coder); }

KesObjectPtr KesText::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    // A fresh Parts has null providers, which the constructor asserts against. Returning here
    // keeps refused input from reaching it.
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    return std::make_shared<const KesText>(parts);
}

QString KesText::description() const
{
    // Lists the string, font name and size only, so a difference in spacing, wrapping or modes
    // does not show up in this list.
    return KesDescription::descriptionOfObject(this, {m_parts.string, m_parts.fontName, ns::String::string(KesFormat("%@pt", m_parts.fontSize))}, true);
}
