#include "styles/KesText.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <array>

namespace {
const QString StringName = QStringLiteral("string");
const QString FontNameName = QStringLiteral("fontName");
const QString FontSizeName = QStringLiteral("fontSize");
const QString CharacterSpacingName = QStringLiteral("characterSpacing");
const QString LineSpacingName = QStringLiteral("lineSpacing");
const QString IsWrappedName = QStringLiteral("isWrapped");
const QString HorizontalName = QStringLiteral("horizontalAlignmentMode");
const QString VerticalName = QStringLiteral("verticalAlignmentMode");
const QString TruncationName = QStringLiteral("truncationMode");

// The five provider fields in order, with the type each yields.
struct ProviderField {
    const QString *name;
    KesValueProviderPtr KesText::Parts::*field;
    KesType type;
};
const std::array<ProviderField, 5> &providerFields()
{
    static const std::array<ProviderField, 5> table{{{&StringName, &KesText::Parts::string, KesTypeString},
                                                     {&FontNameName, &KesText::Parts::fontName, KesTypeString},
                                                     {&FontSizeName, &KesText::Parts::fontSize, KesTypeNumber},
                                                     {&CharacterSpacingName, &KesText::Parts::characterSpacing, KesTypeNumber},
                                                     {&LineSpacingName, &KesText::Parts::lineSpacing, KesTypeNumber}}};
    return table;
}

// The three mode fields in order, with their last valid value and default.
struct ModeField {
    const QString *name;
    long KesText::Parts::*field;
    long last;
    long defaultValue;
    const char *enumName;
};
const std::array<ModeField, 3> &modeFields()
{
    static const std::array<ModeField, 3> table{
        {{&HorizontalName, &KesText::Parts::horizontalAlignmentMode, KesTextHorizontalAlignmentMode_Justified, KesTextHorizontalAlignmentMode_Center,
          "KesTextHorizontalAlignmentMode"},
         {&VerticalName, &KesText::Parts::verticalAlignmentMode, KesTextVerticalAlignmentMode_Bottom, KesTextVerticalAlignmentMode_Middle,
          "KesTextVerticalAlignmentMode"},
         {&TruncationName, &KesText::Parts::truncationMode, KesTextTruncationMode_Middle, KesTextTruncationMode_End, "KesTextTruncationMode"}}};
    return table;
}
} // namespace

KesText::KesText(Parts parts) : m_parts(std::move(parts))
{
    for (const ProviderField &f : providerFields()) KES_ASSERT((m_parts.*f.field) != nullptr, "%@", *f.name);
}

KesTextPtr KesText::textWithString(const KesValueProviderPtr &string, const KesValueProviderPtr &fontName, const KesValueProviderPtr &fontSize,
                                   const KesValueProviderPtr &characterSpacing, const KesValueProviderPtr &lineSpacing, bool isWrapped,
                                   long horizontalAlignmentMode, long verticalAlignmentMode, long truncationMode)
{
    return std::make_shared<const KesText>(Parts{string, fontName, fontSize, characterSpacing, lineSpacing, isWrapped, horizontalAlignmentMode,
                                                 verticalAlignmentMode, truncationMode});
}

KesTextPtr KesText::defaultText()
{
    return textWithString(KesString::stringWithValue(QStringLiteral("Hello")), KesString::stringWithValue(defaultFontName()),
                          KesNumber::numberWithValue(defaultFontSize()), KesNumber::numberWithValue(0), KesNumber::numberWithValue(0), true,
                          KesTextHorizontalAlignmentMode_Center, KesTextVerticalAlignmentMode_Middle, KesTextTruncationMode_End);
}

KesTextPtr KesText::emptyText()
{
    Parts parts = defaultText()->m_parts;
    parts.string = KesString::stringWithValue(QString(QLatin1String("")));
    return std::make_shared<const KesText>(parts);
}

QString KesText::stringInContext(const KesEvaluationContext *context) const
{
    const KesValuePtr result = kes_styles::valueOf(m_parts.string, context);
    const auto string = kes_cast<KesString>(result);
    KES_ASSERT(string != nullptr, "KesString value is nil");
    return string->value();
}

QString KesText::fontNameInContext(const KesEvaluationContext *context) const
{
    const auto name = kes_cast<KesString>(kes_styles::valueOf(m_parts.fontName, context));
    return name ? name->value() : QString();
}

double KesText::fontSizeInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.fontSize, context); }
double KesText::characterSpacingInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.characterSpacing, context); }
double KesText::lineSpacingInContext(const KesEvaluationContext *context) const { return kes_styles::numberOf(m_parts.lineSpacing, context); }

double KesText::verticalAlignmentCoefficient() const
{
    return KesTextVerticalAlignmentCoefficientForMode(m_parts.verticalAlignmentMode);
}

KesTextLayoutFields KesText::layoutFieldsInContext(const KesEvaluationContext *context) const
{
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
    return std::make_shared<const KesText>(m_parts);
}

KesObjectPtr KesText::duplicate() const
{
    Parts parts = m_parts;
    for (const ProviderField &f : providerFields()) parts.*f.field = std::static_pointer_cast<const KesValueProvider>((m_parts.*f.field)->duplicate());
    return std::make_shared<const KesText>(parts);
}

std::vector<KesAttributePtr> KesText::attributes() const
{
    const auto add = [](const QString &name, KesObjectPtr value, KesAttributeKind kind, bool animated) {
        return KesAttribute::attributeWithName(name, std::move(value), kind, KesAttributeGroup_Text, animated, KesAttributeEffect_Path);
    };
    return {add(StringName, m_parts.string, KesAttributeKind_Other, true),
            add(FontNameName, m_parts.fontName, KesAttributeKind_Other, false),
            add(FontSizeName, m_parts.fontSize, KesAttributeKind_Dimension, true),
            add(CharacterSpacingName, m_parts.characterSpacing, KesAttributeKind_Other, true),
            add(LineSpacingName, m_parts.lineSpacing, KesAttributeKind_Other, true),
            add(IsWrappedName, ns::Number::numberWithBool(m_parts.isWrapped), KesAttributeKind_Other, false),
            add(HorizontalName, ns::Number::numberWithInteger(m_parts.horizontalAlignmentMode), KesAttributeKind_Other, false),
            add(VerticalName, ns::Number::numberWithInteger(m_parts.verticalAlignmentMode), KesAttributeKind_Other, false),
            add(TruncationName, ns::Number::numberWithInteger(m_parts.truncationMode), KesAttributeKind_Other, false)};
}

KesObjectPtr KesText::attributeValueForName(const QString &name) const
{
    for (const ProviderField &f : providerFields())
        if (name == *f.name) return m_parts.*f.field;
    if (name == IsWrappedName) return ns::Number::numberWithBool(m_parts.isWrapped);
    for (const ModeField &f : modeFields())
        if (name == *f.name) return ns::Number::numberWithInteger(m_parts.*f.field);
    return nullptr;
}

KesTextPtr KesText::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    bool changed = false;
    for (const ProviderField &f : providerFields()) {
        if (const KesValueProviderPtr provider = kes_styles::changedProvider(changes, *f.name, m_parts.*f.field)) {
            parts.*f.field = provider;
            changed = true;
        }
    }
    if (const ns::Number *number = kes_styles::numberChange(changes, IsWrappedName)) {
        if (number->boolValue() != parts.isWrapped) {
            parts.isWrapped = number->boolValue();
            changed = true;
        }
    }
    for (const ModeField &f : modeFields()) {
        if (const ns::Number *number = kes_styles::numberChange(changes, *f.name)) {
            const long value = static_cast<long>(number->integerValue());
            if (value != parts.*f.field) {
                parts.*f.field = value;
                changed = true;
            }
        }
    }
    return changed ? std::make_shared<const KesText>(parts) : selfText();
}

KesTextPtr KesText::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    bool changed = false;
    for (const ProviderField &f : providerFields()) {
        if (const KesValueProviderPtr mapped = kes_styles::mappedProvider(m_parts.*f.field, mapping, prune)) {
            parts.*f.field = mapped;
            changed = true;
        }
    }
    return changed ? std::make_shared<const KesText>(parts) : selfText();
}

void KesText::validateUsingValidator(KesValidator &validator) const
{
    for (const KesAttributePtr &attribute : attributes()) validator.validateChild(attribute->value(), attribute->name());
}

void KesText::encodeWithCoder(KesCoder &coder) const
{
    for (const ProviderField &f : providerFields()) coder.encodeValueProvider(m_parts.*f.field, *f.name);
    coder.encodeBool(m_parts.isWrapped, IsWrappedName);
    for (const ModeField &f : modeFields()) coder.encodeInteger(m_parts.*f.field, *f.name);
}

KesObjectPtr KesText::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    for (const ProviderField &f : providerFields()) {
        parts.*f.field = kes_styles::decodeProvider(decoder, *f.name, f.type);
        if (!(parts.*f.field)) return nullptr;
    }
    parts.isWrapped = decoder.decodeBoolForKey(IsWrappedName);
    for (const ModeField &f : modeFields()) {
        const std::int64_t stored = kes_styles::decodeIntegerOrZero(decoder, *f.name);
        if (decoder.failed()) return nullptr;
        const QByteArray field = f.name->toLatin1();
        parts.*f.field = kes_styles::storedEnumValue(static_cast<long>(stored), f.last, f.defaultValue, field.constData(), f.enumName,
                                                     "+[KesText initWithCoder:]");
    }
    if (decoder.failed()) return nullptr;
    return std::make_shared<const KesText>(parts);
}

QString KesText::description() const
{
    return KesDescription::descriptionOfObject(this, {m_parts.string, m_parts.fontName, ns::String::string(KesFormat("%@pt", m_parts.fontSize))}, true);
}
