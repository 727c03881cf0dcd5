#pragma once
// The attribute-container scheme shared by the layer styles: a container
// lists its animatable fields as named KesAttribute descriptors, answers the
// value held under a full name and takes a dictionary of named new values.
// Prefixed containers (paints, fills, strokes, patterns, shadow styles) put
// their prefix in front of every name, so one class can sit twice on a layer.

#include "animation/KesAttribute.h"

#include <QtCore/QString>
#include <optional>
#include <vector>

class KesAttributeVisitor;
class KesEvaluationContext;
namespace ns { class Dictionary; class Number; }

class KesAttributeContainer {
public:
    virtual ~KesAttributeContainer() = default;
    virtual std::vector<KesAttributePtr> attributes() const = 0;
    // What attributes() lists, in its order, read in place
    // (animation/KesAttributeVisit.h); by default from the descriptors.
    virtual void visitAttributes(const KesAttributeVisitor &visitor) const;
    // The provider (or the number of a plain integer or flag) held under the
    // full name; nil for a name the container does not know.
    virtual KesObjectPtr attributeValueForName(const QString &name) const = 0;
};

struct KesFieldRules;

namespace kes_styles {

// The styles' rules for the provider, integer and flag fields of a field
// table (animation/KesFieldTable.h): the checks below, providers written with
// the coder's provider coding, a missing integer read as 0. A class that
// hands defaults to the table leaves out the providers and flags equal to
// them, and reads a missing key as its default.
const KesFieldRules &fieldRules();

// The value of a provider at the context; a reference to something gone
// yields nothing there, and the provider's own value stands in. Nil for a nil provider.
KesValuePtr valueOf(const KesValueProviderPtr &provider, const KesEvaluationContext *context);
template <class T>
std::shared_ptr<const T> valueOf(const KesValueProviderPtr &provider, const KesEvaluationContext *context)
{
    return std::dynamic_pointer_cast<const T>(valueOf(provider, context));
}
// The number that value holds; the fallback for a nil provider or a value of another type.
double numberOf(const KesValueProviderPtr &provider, const KesEvaluationContext *context, double fallback = 0);

// The number handed under the name to changingAttributes (asserted to be a number); nil when there is none.
const ns::Number *numberChange(const ns::Dictionary &changes, const QString &name);

// The new provider under the name when it is another object than the current
// one (identity, not equality), else nil. A new value must be a value provider.
KesValueProviderPtr changedProvider(const ns::Dictionary &changes, const QString &name, const KesValueProviderPtr &current);

// Maps one provider field (prune test, inner mapping first, then the block);
// nil when the field stays.
KesValueProviderPtr mappedProvider(const KesValueProviderPtr &provider, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune);

// The provider stored under the key, of the given type; nil after decoder.fail(…).
KesValueProviderPtr decodeProvider(KesDecoder &decoder, const QString &key, KesType type);

// The stored string under the key; nil after decoder.fail(…).
std::optional<QString> decodeString(KesDecoder &decoder, const QString &key);

// The stored integer under the key; nil after decoder.fail(…), a missing key included.
std::optional<std::int64_t> decodeInteger(KesDecoder &decoder, const QString &key);

// The stored integer under the key; 0 when the key is missing.
std::int64_t decodeIntegerOrZero(KesDecoder &decoder, const QString &key);

// A stored enumeration value: kept when within [0, last], otherwise logged
// with the enumeration message and replaced by the default.
long storedEnumValue(long value, long last, long defaultValue, const char *field, const char *enumName, const char *place);

} // namespace kes_styles
