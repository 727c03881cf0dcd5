/*
 * Converts values on their way between a binding's model side and a control. The percent pair
 * shares one helper that reads a float out of a number or text object and scales it, while the two
 * mixed-flag transformers reduce their input to a boolean and wrap the chosen colour or font in a
 * value object. A lookup by name can find them once the registration function at the end has run.
 */
#include "controls/core/KesValueTransformers.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QRegularExpression>
#include <mutex>

namespace {

// The platform's float reading of a number or a text (the text's leading
// number, 0 when it has none); nothing for any other object.
std::optional<float> kesTransformerFloatValue(const KesObject &value)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(&value)) return float(number->doubleValue());
    if (const auto *string = dynamic_cast<const ns::String *>(&value)) {
        // Takes the number at the start and ignores the rest: " 12.5 pt" reads as 12.5, "1e3x" as
        // 1000 and "pt 12" as 0.
        static const QRegularExpression leading(QStringLiteral(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?))"));
        const QRegularExpressionMatch match = leading.match(string->text());
        return match.hasMatch() ? match.captured(1).toFloat() : 0.0f;
    }
    return std::nullopt;
}

KesObjectPtr kesTransformerScaled(const KesObjectPtr &value, float factor, bool divides)
{
    // Null passes through, so an unset value stays unset instead of failing below.
    if (!value) return nullptr;
    const std::optional<float> f = kesTransformerFloatValue(*value);
    if (!f) KES_FAIL("Value (%@) does not respond to -floatValue.", value->className());
    // The arithmetic is done in float and widened afterwards: 0.25 becomes 25 exactly, while 7
    // reversed comes out as about 0.0700000003.
    return ns::Number::numberWithDouble(double(divides ? *f / factor : *f * factor));
}

bool kesTransformerIsMultiple(const KesObjectPtr &value)
{
    // Null and objects other than numbers count as not mixed, so even the text "1" gives the
    // normal look.
    const auto *number = dynamic_cast<const ns::Number *>(value.get());
    return number && number->boolValue();
}

} // namespace

KesObjectPtr KesPercentValueTransformer::transformedValue(const KesObjectPtr &value) const
{
    return kesTransformerScaled(value, 100.0f, false);
}

KesObjectPtr KesPercentValueTransformer::reverseTransformedValue(const KesObjectPtr &value) const
{
    return kesTransformerScaled(value, 100.0f, true);
}

KesArtColorPtr KesMultipleToColorValueTransformer::colorForMultiple(const KesObjectPtr &isMultiple)
{
    return kesTransformerIsMultiple(isMultiple) ? KesInspectorArtSheet::multipleColor() : KesInspectorArtSheet::accentColor();
}

KesObjectPtr KesMultipleToColorValueTransformer::transformedValue(const KesObjectPtr &value) const
{
    return std::make_shared<KesArtColorValue>(colorForMultiple(value));
}

ct::FontRef KesMultipleToFontValueTransformer::fontForMultiple(const KesObjectPtr &isMultiple)
{
    return kesTransformerIsMultiple(isMultiple) ? KesArtSheet::inspectorSectionFontItalic() : KesArtSheet::inspectorSectionFont();
}

KesObjectPtr KesMultipleToFontValueTransformer::transformedValue(const KesObjectPtr &value) const
{
    return std::make_shared<KesFontValue>(fontForMultiple(value));
}

void KesRegisterControlsValueTransformers()
{
    // A second thread calling at the same time waits here until all three are registered.
    static std::once_flag once;
    std::call_once(once, [] {
        KesValueTransformer::setValueTransformer(std::make_shared<KesPercentValueTransformer>(), QStringLiteral("KesPercentValueTransformer"));
        KesValueTransformer::setValueTransformer(std::make_shared<KesMultipleToColorValueTransformer>(),
                                                 QStringLiteral("KesMultipleToColorValueTransformer"));
        KesValueTransformer::setValueTransformer(std::make_shared<KesMultipleToFontValueTransformer>(),
                                                 QStringLiteral("KesMultipleToFontValueTransformer"));
    });
}
