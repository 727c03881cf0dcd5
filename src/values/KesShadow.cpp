/*
 * Builds shadows and animates, compares and stores them by handling colour, offset and blur radius
 * side by side. Each operation passes the colour part to KesColor and does the vector and the
 * radius itself, then builds the result through shadowWithColor. Shadows are not changed after
 * construction, so the replacing methods may answer the receiver when nothing differs. A field
 * added here has to be carried through arithmetic, equality, hash, duplication and both coding
 * methods.
 */
#include "values/KesShadow.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/NSShadow.h"

namespace {
const KesShadow &shadowArgument(const KesObject *other)
{
    KES_ASSERT_VALUE_KIND(other, KesShadow, "[other isKindOfClass: [KesShadow class]]");
    return *static_cast<const KesShadow *>(other);
}
} // namespace

KesShadow::KesShadow(const KesColorPtr &color, KesVector2D offset, double blurRadius) : m_color(color), m_offset(offset), m_blurRadius(blurRadius)
{
    // The other methods call through the colour without testing it, so a shadow must have one from
    // the start.
    KES_ASSERT(color != nullptr);
}

KesShadowPtr KesShadow::shadowWithColor(const KesColorPtr &color, KesVector2D offset, double blurRadius)
{
    return std::make_shared<const KesShadow>(color, offset, blurRadius);
}

KesShadowPtr KesShadow::shadowFromNSShadow(const ns::Shadow &shadow)
{
    const KesColorPtr color = shadow.shadowColor ? KesColor::colorWithNSColor(*shadow.shadowColor) : KesColor::colorWithRed(0, 0, 0, 1.0 / 3.0);
    return shadowWithColor(color, KesVector2D{shadow.shadowOffset.width, shadow.shadowOffset.height},
                           shadow.shadowBlurRadius);
}

KesShadowPtr KesShadow::zero() { return shadowWithColor(KesColor::zero(), KesVector2D{0, 0}, 0); }

KesShadowPtr KesShadow::random()
{
    const KesColorPtr color = KesColor::random()->replacingSaturation(KesRandomInRange(0, 0.5), KesRandomInRange(0, 0.5));
    return shadowWithColor(color, KesVector2D{KesRandomInRange(-10, 10), KesRandomInRange(-10, 10)}, KesRandomInRange(0, 8));
}

KesShadowPtr KesShadow::replacingColor(const KesColorPtr &color, KesVector2D offset, double blurRadius) const
{
    return shadowWithColor(color, offset, blurRadius);
}

KesShadowPtr KesShadow::replacingColor(const KesColorPtr &color) const
{
    // Colours are compared by pointer here, so an equal colour held in another object still gives
    // a new shadow. The offset and blur versions below compare by value.
    if (color == m_color) return selfShadow();
    return shadowWithColor(color, m_offset, m_blurRadius);
}

KesShadowPtr KesShadow::replacingOffset(KesVector2D offset) const
{
    if (KesVector2DEqual(offset, m_offset)) return selfShadow();
    return shadowWithColor(m_color, offset, m_blurRadius);
}

KesShadowPtr KesShadow::replacingBlurRadius(double blurRadius) const
{
    // A change too small for KesEqual to notice is dropped, and the receiver keeps its old radius.
    if (KesEqual(blurRadius, m_blurRadius)) return selfShadow();
    return shadowWithColor(m_color, m_offset, blurRadius);
}

KesShadowPtr KesShadow::replacingCircle(KesCircle2D circle) const
{
    // This reverses circle(): the centre becomes the offset and the radius becomes the blur, while
    // the colour stays.
    if (KesCircle2DEqual(circle, this->circle())) return selfShadow();
    return shadowWithColor(m_color, KesVector2DFromPoint2D(circle.center), circle.radius);
}

KesShadowPtr KesShadow::flippingAboutAxis(KesAxis axis) const
{
    KES_ASSERT(axis == KesAxis_X || axis == KesAxis_Y);
    // The offset (3, 4) becomes (3, -4) about X and (-3, 4) about Y. When the negated component is
    // 0, replacingOffset finds no change and answers the receiver.
    return replacingOffset(axis == KesAxis_X ? KesVector2D{m_offset.x, -m_offset.y} : KesVector2D{-m_offset.x, m_offset.y});
}

KesValuePtr KesShadow::interpolateToValue(const KesValuePtr &other, double t) const
{
    const KesShadow &b = shadowArgument(other.get());
    // The colour's arithmetic answers a general value, which KesColorOf turns back into the colour
    // a shadow needs. The same step appears in the operations below.
    return shadowWithColor(KesColorOf(m_color->interpolateToValue(b.m_color, t)), KesVector2DInterpolate(m_offset, b.m_offset, t),
                           KesInterpolate(m_blurRadius, b.m_blurRadius, t));
}

KesValuePtr KesShadow::add(const KesValuePtr &other) const
{
    const KesShadow &b = shadowArgument(other.get());
    return shadowWithColor(KesColorOf(m_color->add(b.m_color)), KesVector2DAdd(m_offset, b.m_offset), m_blurRadius + b.m_blurRadius);
}

KesValuePtr KesShadow::subtract(const KesValuePtr &other) const
{
    const KesShadow &b = shadowArgument(other.get());
    // The radius is subtracted as it stands: 2 minus 5 gives -3, which a later addition can bring
    // back to 2.
    return shadowWithColor(KesColorOf(m_color->subtract(b.m_color)), KesVector2DSubtract(m_offset, b.m_offset), m_blurRadius - b.m_blurRadius);
}

KesValuePtr KesShadow::multiply(const KesValuePtr &other) const
{
    const KesShadow &b = shadowArgument(other.get());
    // A shadow equal to zero() answers itself and skips the three products, after the argument's
    // kind has been asserted.
    if (isEqualForAnimationTo(zero().get())) return selfValue();
    return shadowWithColor(KesColorOf(m_color->multiply(b.m_color)), KesVector2DMultiply(m_offset, b.m_offset), m_blurRadius * b.m_blurRadius);
}

KesValuePtr KesShadow::multiplyByConstant(double k) const
{
    // The constant scales the colour as well as the offset and the radius.
    return shadowWithColor(KesColorOf(m_color->multiplyByConstant(k)), KesVector2DMultiplyByScalar(m_offset, k), m_blurRadius * k);
}

bool KesShadow::isEqualForAnimationTo(const KesObject *other) const
{
    const KesShadow &b = shadowArgument(other);
    // The hash below combines the same three parts, so a change to what counts as equal belongs in
    // both.
    return m_color->isEqualForAnimationTo(b.m_color.get()) && KesVector2DEqual(m_offset, b.m_offset) && KesEqual(m_blurRadius, b.m_blurRadius);
}

KesHashValue KesShadow::hashForAnimation() const
{
    const KesHashValue h[3] = {m_color->hashForAnimation(), KesVector2DHash(m_offset), KesHashForDouble(m_blurRadius)};
    return _KesHashCombine(h, 3);
}

KesObjectPtr KesShadow::duplicate() const
{
    // The colour is duplicated as well, so the copy does not simply hold on to the receiver's
    // colour pointer.
    return shadowWithColor(std::static_pointer_cast<const KesColor>(m_color->duplicate()), m_offset, m_blurRadius);
}

void KesShadow::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeValueProvider(m_color, QStringLiteral("color"), coder, {});
    coder.encodeDouble(m_offset.x, QStringLiteral("offsetX"));
    coder.encodeDouble(m_offset.y, QStringLiteral("offsetY"));
    KesDefaultCoding::encodeDouble(m_blurRadius, QStringLiteral("blurRadius"), coder, {});
}

KesShadowPtr KesShadow::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr colorObject = KesDefaultCoding::decodeValueProvider(QStringLiteral("color"), decoder, {});
    // A missing offset component reads as 0, each on its own, so a document may hold just one of
    // the two.
    const double x = decoder.containsValueForKey(QStringLiteral("offsetX")) ? decoder.decodeDoubleForKey(QStringLiteral("offsetX")) : 0;
    const double y = decoder.containsValueForKey(QStringLiteral("offsetY")) ? decoder.decodeDoubleForKey(QStringLiteral("offsetY")) : 0;
    const double blur = KesDefaultCoding::decodeDouble(QStringLiteral("blurRadius"), decoder, {});
    // An earlier failure ends the read here, before the colour test could report a missing colour
    // on top of it.
    if (decoder.failed()) return nullptr;
    // The decoded provider may be absent or of another class. Both leave this null and are
    // reported as malformed, so the constructor's assertion is never reached from stored data.
    const auto color = kes_cast<KesColor>(colorObject);
    if (!color) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A shadow needs a colour under \"color\"."));
        return nullptr;
    }
    return shadowWithColor(color, KesVector2D{x, y}, blur);
}

QString KesShadow::description() const
{
    // The parts are listed in the order colour, offset, blur radius, with the radius given in
    // points.
    return KesDescription::descriptionOfObject(
        this, {m_color ? KesObjectPtr(m_color) : KesObjectPtr(ns::Null::null()), ns::str(KesFormat("%g, %g", m_offset.x, m_offset.y)),
               ns::str(KesFormat("%gpt", m_blurRadius))},
        true);
}
