/*
 * Builds the renderer's paints and gives them the equality and hashes that let equal paints be
 * matched. Each constructor settles transparency and validity once, since paints are immutable
 * afterwards. Image paints hash a sample of their bytes but compare by address, so a hash match
 * alone never proves two of them equal.
 */
#include "Orvo/Paints/OrvoPaint.h"

#include "foundation/KesHash.h"
#include "foundation/KesValueBoxing.h"
#include "platform/core/KesAssert.h"
#include "values/KesColor.h"
#include "values/WDMRGB.h"

#include <QtCore/QHashFunctions>
#include <algorithm>

// A NaN area also fails, because its comparison with 0 is false.
bool OrvoPaintCanShowData(const QByteArray &data, const cg::Rect &rect)
{
    return !data.isEmpty() && rect.size.width * rect.size.height > 0;
}

KesHashValue OrvoDataHash(const QByteArray &data)
{
    // Data shorter than 80 bytes is hashed whole: 30 bytes give a head of 30. Longer data of equal
    // length differing only after byte 80 gets the same hash, so callers still need an equality
    // test.
    const qsizetype head = std::min<qsizetype>(data.size(), 80);
    return KesHashCombine({KesHashForInteger(KesHashValue(data.size())),
                           KesHashValue(qHashBits(data.constData(), std::size_t(head)))});
}

QString OrvoPaint::shaderPaint() const { KES_FAIL("This method is abstract"); }

OrvoPaint_Color::OrvoPaint_Color(OrvoColor color) : OrvoPaint(color.w < 1.0f), m_color(color) {}

OrvoPaint_ColorPtr OrvoPaint_Color::paintWithKesColor(const KesColor &color)
{
    const WDMRGB rgb = WDMRGBFromHSB(WDMHSB{WDMRGBSpace_SRGB, color.hue(), color.saturation(), color.brightness()});
    // Alpha is narrowed before the constructor tests it: 0.99999999 becomes 1.0f, giving an opaque
    // paint.
    return paintWithColor(OrvoColor{float(rgb.red), float(rgb.green), float(rgb.blue), float(color.alpha())});
}

bool OrvoPaint_Color::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    // The exact class must match.
    if (!other || typeid(*other) != typeid(OrvoPaint_Color)) return false;
    const OrvoColor c = static_cast<const OrvoPaint_Color *>(other)->m_color;
    return c.x == m_color.x && c.y == m_color.y && c.z == m_color.z && c.w == m_color.w;
}

KesHashValue OrvoPaint_Color::hash() const
{
    const KesHashValue words[5] = {OrvoClassHash<OrvoPaint_Color>(), KesHashForDouble(m_color.x), KesHashForDouble(m_color.y),
                                   KesHashForDouble(m_color.z), KesHashForDouble(m_color.w)};
    return _KesHashCombine(words, 5);
}

namespace {

bool orvoGradientIsTransparent(const KesGradient &gradient)
{
    return std::any_of(gradient.colors().begin(), gradient.colors().end(), [](const KesColorPtr &c) { return c->alpha() < 1.0; });
}

} // namespace

OrvoPaint_Gradient::OrvoPaint_Gradient(KesGradientPtr gradient)
    : OrvoPaint(gradient && orvoGradientIsTransparent(*gradient)), m_gradient(std::move(gradient))
{
    KES_ASSERT(m_gradient);
}

OrvoPaint_Image::OrvoPaint_Image(QByteArray data, const cg::Rect &rect, bool isTransparent)
    : OrvoPaint(isTransparent), m_data(std::move(data)), m_rect(rect)
{
    // Reads the member, because the parameter has already been moved from.
    KES_ASSERT_TEXT(!m_data.isEmpty(), "data.length > 0");
    KES_ASSERT_TEXT(rect.size.width * rect.size.height > 0, "rect.size.width * rect.size.height > 0");
    const KesHashValue words[3] = {OrvoClassHash<OrvoPaint_Image>(), OrvoDataHash(m_data), kes::valueWithCGRect(m_rect)->hash()};
    m_hash = _KesHashCombine(words, 3);
}

OrvoPaint_ImagePtr OrvoPaint_Image::drawablePaintWithImageData(QByteArray data, const cg::Rect &rect, bool isTransparent)
{
    if (!OrvoPaintCanShowData(data, rect)) return nullptr;
    return paintWithImageData(std::move(data), rect, isTransparent);
}

bool OrvoPaint_Image::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(OrvoPaint_Image)) return false;
    const auto *image = static_cast<const OrvoPaint_Image *>(other);
    // Separately loaded copies of one image hash alike for equal rects, yet are unequal here.
    return image->m_data.constData() == m_data.constData() && image->m_data.size() == m_data.size() && image->m_rect.equalTo(m_rect);
}

bool OrvoPaint_Invalid::isEqual(const KesObject *other) const
{
    return other == this || (other && typeid(*other) == typeid(OrvoPaint_Invalid));
}
