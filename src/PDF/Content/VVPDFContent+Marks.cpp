// Marked content and the shadows producers write into it: a sequence tagged
// "AAPL:Style" whose style is a shadow gives the layers drawn inside it that
// shadow, and the drawing inside "AAPL:StyleContent" (the shadow's blurred
// imitation) is left out. Every other mark is only tracked.

#include "PDF/Content/VVPDFContent.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/NSScalars.h"

namespace {

// Keeps the stack of open marked-content sequences and reads a shadow out of the marks that carry
// one. A tag and its properties become a mark whose parent is the innermost open one; beginMark
// pushes it on m_marks and endMark takes it off again. The shadow path starts at shadowFromMark,
// which lets isShadowMark check the tag and dictionaries before shadowFromAppleStyle converts the
// entries. Nothing here changes the content's current shadow: the result goes back to the caller.
const QString kVVShadowMarkTag = QStringLiteral("AAPL:Style");
const QString kVVShadowPlaceholderMarkTag = QStringLiteral("AAPL:StyleContent");

std::optional<QString> nameForKey(const ns::DictionaryPtr &dictionary, const QString &key)
{
    const auto name = dictionary ? kes_cast<ns::String>(dictionary->objectForKey(key)) : nullptr;
    return name ? std::optional<QString>(name->text()) : std::nullopt;
}

// A value as the logs show it: a name as itself, anything else by its description.
std::optional<QString> describedValue(const KesObjectPtr &value)
{
    if (!value) return std::nullopt;
    if (const auto name = kes_cast<ns::String>(value)) return name->text();
    return value->description();
}

} // namespace

ns::DictionaryPtr VVPDFContent::propertiesForName(const QString &name) const
{
    const auto properties = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("Properties"))) : nullptr;
    return properties ? kes_cast<ns::Dictionary>(properties->objectForKey(name)) : nullptr;
}

// Builds the mark without opening it: the innermost open mark becomes its parent, and m_marks
// stays as it is until beginMark pushes the result.
VVPDFMarkPtr VVPDFContent::mark(const QString &tag, const ns::DictionaryPtr &properties) const
{
    return VVPDFMark::markWithParent(m_marks.empty() ? nullptr : m_marks.back(), tag, properties);
}

VVPDFMarkPtr VVPDFContent::beginMark(const QString &tag, const ns::DictionaryPtr &properties)
{
    VVPDFMarkPtr opened = mark(tag, properties);
    m_marks.push_back(opened);
    return opened;
}

VVPDFMarkPtr VVPDFContent::endMark()
{
    // An end without a matching begin gives null and leaves the stack empty, so callers must
    // expect no mark.
    if (m_marks.empty()) return nullptr;
    VVPDFMarkPtr closed = std::move(m_marks.back());
    m_marks.pop_back();
    return closed;
}

bool VVPDFContent::isShadowMark(const VVPDFMarkPtr &mark) const
{
    if (!mark || mark->tag() != kVVShadowMarkTag) return false;
    const ns::DictionaryPtr &properties = mark->properties();
    if (!properties) return false;
    // The property list's Type may be absent, but when present it must be the name PropertyList; a
    // number here fails just as a wrong name does.
    const KesObjectPtr type = properties->objectForKey(QStringLiteral("Type"));
    if (type) {
        const auto name = kes_cast<ns::String>(type);
        if (!name || name->text() != QLatin1String("PropertyList")) {
            VVLogImportError("Marked content has wrong Property List type %@", VVQuotedString(describedValue(type)));
            return false;
        }
    }
    const auto style = kes_cast<ns::Dictionary>(properties->objectForKey(QStringLiteral("Style")));
    if (!style) return false;
    // Read through nameForKey, so a Type that is absent or not a name passes; only a different
    // name is refused.
    const std::optional<QString> styleType = nameForKey(style, QStringLiteral("Type"));
    if (styleType && *styleType != QLatin1String("Style")) {
        VVLogImportError("Apple Style dictionary has wrong type %@", VVQuotedString(styleType));
        return false;
    }
    const std::optional<QString> subtype = nameForKey(style, QStringLiteral("Subtype"));
    // Subtype has no default: an empty optional differs from Shadow, so a style without one is
    // logged and refused too.
    if (subtype != QStringLiteral("Shadow")) {
        VVLogImportError("Unsupported Apple Style subtype %@", VVQuotedString(subtype));
        return false;
    }
    return true;
}

bool VVPDFContent::isShadowPlaceholderMark(const VVPDFMarkPtr &mark) const
{
    return mark && mark->tag() == kVVShadowPlaceholderMarkTag;
}

std::optional<ns::Shadow> VVPDFContent::shadowFromMark(const VVPDFMarkPtr &mark) const
{
    if (!isShadowMark(mark)) return std::nullopt;
    // isShadowMark has already found the properties and a Style dictionary in them, which is why
    // neither is tested again here.
    return shadowFromAppleStyle(kes_cast<ns::Dictionary>(mark->properties()->objectForKey(QStringLiteral("Style"))));
}

ns::Shadow VVPDFContent::shadowFromAppleStyle(const ns::DictionaryPtr &style) const
{
    std::optional<cg::Color> color;
    const cg::ColorSpaceRef space = colorSpaceFromObject(style ? style->objectForKey(QStringLiteral("ColorSpace")) : nullptr);
    const auto components = style ? kes_cast<ns::Array>(style->objectForKey(QStringLiteral("Color"))) : nullptr;
    // The colour needs both a colour space and a component array; without either it stays empty,
    // while radius and offset are still read.
    if (space && components) {
        std::vector<double> values;
        for (const KesObjectPtr &component : *components) {
            const auto number = kes_cast<ns::Number>(component);
            values.push_back(number ? number->doubleValue() : 0.0);
        }
        color = cg::ColorSpaceColorWithComponents(space, values);
    }
    const auto radius = style ? kes_cast<ns::Number>(style->objectForKey(QStringLiteral("Radius"))) : nullptr;
    cg::Size offset(0, 0);
    const auto pair = style ? kes_cast<ns::Array>(style->objectForKey(QStringLiteral("Offset"))) : nullptr;
    // Only an array of exactly two gives an offset: [3 -2] becomes width 3 and height -2, while
    // [3] leaves it at 0, 0.
    if (pair && pair->count() == 2) {
        const auto width = kes_cast<ns::Number>(pair->objectAtIndex(0));
        const auto height = kes_cast<ns::Number>(pair->objectAtIndex(1));
        offset = cg::Size(width ? width->doubleValue() : 0.0, height ? height->doubleValue() : 0.0);
    }
    return shadowWithColor(color, offset, radius ? radius->doubleValue() : 0.0);
}

ns::Shadow VVPDFContent::shadowWithColor(const std::optional<cg::Color> &color, cg::Size offset, double radius)
{
    ns::Shadow shadow;
    shadow.shadowColor = color;
    shadow.shadowOffset = offset;
    shadow.shadowBlurRadius = radius;
    return shadow;
}
