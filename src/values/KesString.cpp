/*
 * Holds a text as an animatable value: it interpolates to another text, compares and hashes by its
 * characters, and saves and restores them under one key. Operations that produce a string build a
 * new immutable shared object, so an existing value keeps its text. The operand's kind is asserted
 * before it is cast, and arithmetic fails outright.
 */
#include "values/KesString.h"

#include "foundation/KesDefaultCoding.h"
#include "foundation/KesDescription.h"
#include "foundation/KesMath.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QHash>

namespace {
const KesString &stringArgument(const KesObject *other)
{
    KES_ASSERT_VALUE_KIND(other, KesString, "[other isKindOfClass: [KesString class]]");
    return *static_cast<const KesString *>(other);
}
} // namespace

// A copy of the characters, so that no shared buffer of the caller's string is kept.
KesString::KesString(const QString &value) : m_value(kes::duplicate(value)) {}

KesStringPtr KesString::stringWithValue(const QString &value) { return std::make_shared<const KesString>(value); }

KesStringPtr KesString::random()
{
    // The upper bound is 7FFFFFFF in hexadecimal, so the number fits the eight digits; smaller
    // ones are padded, 255 giving "000000FF".
    const auto n = static_cast<unsigned long>(KesRandomInRange(0, 2147483647));
    return stringWithValue(KesFormat("%08lX", n));
}

KesValuePtr KesString::velocityInContext(const KesEvaluationContext *) const { return zero(); }

KesValuePtr KesString::interpolateToValue(const KesValuePtr &other, double phase) const
{
    const KesString &target = stringArgument(other.get());
    return stringWithValue(kes::interpolateToString(m_value, target.m_value, phase));
}

// supportsArithmetics() returns false for this class, so callers must ask it before using any of
// these four.
KesValuePtr KesString::add(const KesValuePtr &) const { KES_FAIL("This method should not be called for KesString"); }
KesValuePtr KesString::subtract(const KesValuePtr &) const { KES_FAIL("This method should not be called for KesString"); }
KesValuePtr KesString::multiply(const KesValuePtr &) const { KES_FAIL("This method should not be called for KesString"); }
KesValuePtr KesString::multiplyByConstant(double) const { KES_FAIL("This method should not be called for KesString"); }

bool KesString::isEqualForAnimationTo(const KesObject *other) const { return m_value == stringArgument(other).m_value; }

// Hashes the same field that isEqualForAnimationTo compares, so equal texts get equal hashes;
// change the two together.
KesHashValue KesString::hashForAnimation() const { return qHash(m_value); }

void KesString::encodeWithCoder(KesCoder &coder) const
{
    KesDefaultCoding::encodeObject(ns::str(m_value), QStringLiteral("value"), coder, {});
}

KesStringPtr KesString::initWithCoder(KesDecoder &decoder)
{
    const KesObjectPtr object = KesDefaultCoding::decodeObject(QStringLiteral("value"), decoder, {});
    // A failure already recorded by the decoder keeps its own error instead of being reported as
    // malformed below.
    if (decoder.failed()) return nullptr;
    const auto text = kes_cast<ns::String>(object);
    if (!text) {
        decoder.fail(KesCodingError_Malformed, QStringLiteral("A string value needs a text under \"value\"."));
        return nullptr;
    }
    return stringWithValue(text->text());
}

QString KesString::description() const
{
    return KesDescription::descriptionOfObject(this, {ns::str(kes::quotedDescription(m_value))}, false);
}
