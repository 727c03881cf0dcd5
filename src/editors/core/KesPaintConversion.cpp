/*
 * Turns a list of paints into the new list to report when the paint kind, the content or the fit
 * mode changes. The list methods send each paint through convertPaint, which hands back a paint
 * already of the wanted class and otherwise builds that class's default, filled where it can be
 * with a colour or gradient drawn from the old paint, the rest of the list or the last edited
 * colour. The list's first colour and gradient are looked up on first need and then kept. Results
 * stand in the order of the input paints.
 */
#include "editors/core/KesPaintConversion.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesPaintFitMode.h"

#include <array>

namespace {

const std::array<QString, KesPaintClassCount> &kesPaintClassNames()
{
    static const std::array<QString, KesPaintClassCount> names = {
        QStringLiteral("KesPaintColor"),          QStringLiteral("KesPaintGradientAxial"), QStringLiteral("KesPaintGradientRadial"),
        QStringLiteral("KesPaintGradientAngular"), QStringLiteral("KesPaintImage"),         QStringLiteral("KesPaintVideo"),
    };
    return names;
}

// Guards the index into the name table; -1, the answer for no class, fails it too.
bool kesIsPaintClass(long paintClass) { return paintClass >= 0 && paintClass < KesPaintClassCount; }

// The cast relies on the duplicate of a colour being a colour again; the gradient helper below
// relies on the same for gradients.
KesColorPtr kesDuplicateColor(const KesColorPtr &color) { return std::static_pointer_cast<const KesColor>(color->duplicate()); }
KesGradientPtr kesDuplicateGradient(const KesGradientPtr &gradient) { return std::static_pointer_cast<const KesGradient>(gradient->duplicate()); }

} // namespace

QString KesPaintClassName(KesPaintClass paintClass)
{
    return kesIsPaintClass(paintClass) ? kesPaintClassNames()[std::size_t(paintClass)] : QStringLiteral("(null)");
}

long KesPaintClassFromName(const QString &name)
{
    for (long i = 0; i < KesPaintClassCount; ++i)
        if (kesPaintClassNames()[std::size_t(i)] == name) return i;
    return -1;
}

bool KesPaintIsOfClass(const KesPaintPtr &paint, KesPaintClass paintClass)
{
    // A null paint is of no class: dynamic_cast of a null pointer gives null, so each case answers
    // false.
    const KesPaint *p = paint.get();
    switch (paintClass) {
    case KesPaintClass_Color: return dynamic_cast<const KesPaintColor *>(p) != nullptr;
    case KesPaintClass_GradientAxial: return dynamic_cast<const KesPaintGradientAxial *>(p) != nullptr;
    case KesPaintClass_GradientRadial: return dynamic_cast<const KesPaintGradientRadial *>(p) != nullptr;
    case KesPaintClass_GradientAngular: return dynamic_cast<const KesPaintGradientAngular *>(p) != nullptr;
    case KesPaintClass_Image: return dynamic_cast<const KesPaintImage *>(p) != nullptr;
    case KesPaintClass_Video: return dynamic_cast<const KesPaintVideo *>(p) != nullptr;
    }
    return false;
}

long KesPaintClassOfPaint(const KesPaintPtr &paint)
{
    // Classes are tried in enum order and the first match wins.
    for (long i = 0; i < KesPaintClassCount; ++i)
        if (KesPaintIsOfClass(paint, KesPaintClass(i))) return i;
    return -1;
}

// The context is held as a plain pointer and not owned, so it must stay alive as long as contents
// are evaluated through this object.
KesPaintConversion::KesPaintConversion(std::vector<KesPaintPtr> paints, const KesEvaluationContext *context, QString attributePrefix,
                                       KesColorPtr lastEditedColor)
    : m_paints(std::move(paints)), m_context(context), m_attributePrefix(std::move(attributePrefix)), m_lastEditedColor(std::move(lastEditedColor))
{
}

KesValuePtr KesPaintConversion::contentValue(const KesPaintPtr &paint) const
{
    // Null stands for no paint or no content alike; the callers' dynamic casts then find neither a
    // colour nor a gradient in it.
    if (!paint) return nullptr;
    const KesValueProviderPtr content = paint->content();
    return content ? content->valueInContext(m_context) : nullptr;
}

void KesPaintConversion::findListValues() const
{
    if (m_listValuesFound) return;
    // Set before the search, so a list with neither a colour nor a gradient is still walked only
    // once. The results stay valid because the paints and the context pointer are not replaced
    // after construction.
    m_listValuesFound = true;
    for (const KesPaintPtr &paint : m_paints) {
        const KesValuePtr value = contentValue(paint);
        if (!m_firstListColor) m_firstListColor = std::dynamic_pointer_cast<const KesColor>(value);
        if (!m_firstListGradient) m_firstListGradient = std::dynamic_pointer_cast<const KesGradient>(value);
        if (m_firstListColor && m_firstListGradient) return;
    }
}

KesPaintPtr KesPaintConversion::convertPaint(const KesPaintPtr &paint, long paintClass) const
{
    if (paintClass < 0) return nullptr;
    // A class of 6 or more passes this line and the next and ends in the failure in
    // defaultPaintForClass.
    if (kesIsPaintClass(paintClass) && paintClass != KesPaintClass_Video && KesPaintClassOfPaint(paint) == paintClass) return paint;
    if (paintClass == KesPaintClass_Video && KesPaintIsOfClass(paint, KesPaintClass_Video)) return paint;
    return defaultPaintForClass(paintClass, paint);
}

KesPaintPtr KesPaintConversion::defaultPaintForClass(long paintClass, const KesPaintPtr &paint) const
{
    switch (paintClass) {
    case KesPaintClass_Color:
        return KesPaintColor::defaultPaintWithAttributePrefix(m_attributePrefix)->replacingContent(colorInspiredByPaint(paint));
    case KesPaintClass_GradientAxial:
        return KesPaintGradientAxial::defaultPaintWithAttributePrefix(m_attributePrefix)->replacingContent(gradientInspiredByPaint(paint));
    case KesPaintClass_GradientRadial:
        return KesPaintGradientRadial::defaultPaintWithAttributePrefix(m_attributePrefix)->replacingContent(gradientInspiredByPaint(paint));
    case KesPaintClass_GradientAngular:
        return KesPaintGradientAngular::defaultPaintWithAttributePrefix(m_attributePrefix)->replacingContent(gradientInspiredByPaint(paint));
    // Image and video defaults take nothing from the old paint, unlike the classes above.
    case KesPaintClass_Image: return KesPaintImage::defaultPaintWithAttributePrefix(m_attributePrefix);
    case KesPaintClass_Video: return KesPaintVideo::defaultPaintWithAttributePrefix(m_attributePrefix);
    }
    KES_FAIL("Unsupported KesPaint class: %@", QString::number(paintClass));
    return nullptr;
}

KesColorPtr KesPaintConversion::colorInspiredByPaint(const KesPaintPtr &paint) const
{
    if (const auto color = std::dynamic_pointer_cast<const KesColor>(contentValue(paint))) return color;
    findListValues();
    if (m_firstListColor) return kesDuplicateColor(m_firstListColor);
    if (m_lastEditedColor) return kesDuplicateColor(m_lastEditedColor);
    // The paint and the list hold no colour by now, so this is the paint's own gradient, the
    // list's first one or the default. gradientInspiredByPaint does not call back here, so the two
    // cannot loop.
    const KesGradientPtr gradient = gradientInspiredByPaint(paint);
    if (gradient && gradient->count() > 0) return gradient->colors().front();
    return KesColor::black();
}

KesGradientPtr KesPaintConversion::gradientInspiredByPaint(const KesPaintPtr &paint) const
{
    const KesValuePtr value = contentValue(paint);
    if (const auto gradient = std::dynamic_pointer_cast<const KesGradient>(value)) return gradient;
    findListValues();
    // A gradient elsewhere in the list wins over the paint's own colour: in a list of a red paint
    // and a gradient paint, red turns into that gradient and not into one built from red.
    if (m_firstListGradient) return kesDuplicateGradient(m_firstListGradient);
    if (const auto color = std::dynamic_pointer_cast<const KesColor>(value))
        return KesGradient::gradientWithColors({kesDuplicateColor(color), tandemColorForUsageInGradient(color)});
    return KesPaint::defaultGradient();
}

KesColorPtr KesPaintConversion::tandemColorForUsageInGradient(const KesColorPtr &color)
{
    const double saturation = color->saturation();
    const double brightness = color->brightness();
    // White keeps saturation 0 so that its partner is a grey; the general rule below would raise
    // it to 0.3 and tint it.
    if (saturation == 0 && brightness == 1) return color->replacingSaturation(saturation, 0.7);
    if (brightness == 0) return color->replacingSaturation(saturation, 0.3);
    // Saturation 0.8 and brightness 0.9 give 1 and 0.5. Brightness needs no clamp: from a value in
    // 0 … 1 the two branches stay between 0.1 and 0.9.
    return color->replacingSaturation(KesClampTo(saturation + 0.3, 0, 1), brightness < 0.5 ? brightness + 0.4 : brightness - 0.4);
}

std::vector<KesPaintPtr> KesPaintConversion::paintsForKindChange(long paintClass) const
{
    std::vector<KesPaintPtr> result;
    result.reserve(m_paints.size());
    // For a negative class convertPaint answers null, so the result is then a list of nulls as
    // long as the input.
    for (const KesPaintPtr &paint : m_paints) result.push_back(convertPaint(paint, paintClass));
    return result;
}

std::vector<KesPaintPtr> KesPaintConversion::paintsForContentEdit(const KesValueProviderPtr &provider) const
{
    const KesPaintPtr visible = visiblePaint();
    // Only the visible paint is checked against the provider; the others may be of any class,
    // since the loop converts them to the visible one's class first.
    KES_ASSERT_TEXT(visible && visible->content() && provider && visible->content()->type() == provider->type(),
                    "self.visiblePaint.content.type == provider.type");
    const long visibleClass = KesPaintIsOfClass(visible, KesPaintClass_Video) ? long(KesPaintClass_Video) : KesPaintClassOfPaint(visible);
    std::vector<KesPaintPtr> result;
    result.reserve(m_paints.size());
    for (const KesPaintPtr &paint : m_paints) {
        // Converting comes before adjusting, so that a gradient paint in a list led by a colour
        // already has a colour as content when the new colour is applied.
        const KesPaintPtr converted = convertPaint(paint, visibleClass);
        // Duplicated once for each paint instead of handing the same provider to the whole list.
        const auto newValue = std::static_pointer_cast<const KesValueProvider>(provider->duplicate());
        // Where the content is not animatable, or there is none, the new value replaces it
        // outright.
        const KesValueProviderPtr content = converted->hasAnimatableContent() && converted->content()
                                                ? converted->content()->adjustingWithValueProvider(newValue, m_context)
                                                : newValue;
        result.push_back(converted->replacingContent(content));
    }
    return result;
}

std::vector<KesPaintPtr> KesPaintConversion::paintsForImageMode(long mode) const
{
    KES_ASSERT_TEXT(mode <= KesPaintFitMode_AspectFill, "mode <= KesPaintFitMode_AspectFill");
    std::vector<KesPaintPtr> result;
    // The static cast holds because convertPaint answers only image paints for this class.
    for (const KesPaintPtr &paint : m_paints)
        result.push_back(std::static_pointer_cast<const KesPaintImage>(convertPaint(paint, KesPaintClass_Image))->replacingMode(mode));
    return result;
}

std::vector<KesPaintPtr> KesPaintConversion::paintsForVideoMode(long mode) const
{
    KES_ASSERT_TEXT(mode <= KesPaintFitMode_AspectFill, "mode <= KesPaintFitMode_AspectFill");
    bool hasVideo = false;
    // One video anywhere in the list is enough, not necessarily the visible paint; the paints that
    // are not video become default video paints below.
    for (const KesPaintPtr &paint : m_paints) hasVideo = hasVideo || KesPaintIsOfClass(paint, KesPaintClass_Video);
    KES_ASSERT_TEXT(hasVideo, "desiredVideoPaint != nil");
    std::vector<KesPaintPtr> result;
    for (const KesPaintPtr &paint : m_paints)
        result.push_back(std::static_pointer_cast<const KesPaintVideo>(convertPaint(paint, KesPaintClass_Video))->replacingMode(mode));
    return result;
}
