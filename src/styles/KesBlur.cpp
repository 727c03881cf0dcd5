#include "styles/KesBlur.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesFieldTable.h"

#include "foundation/KesDescription.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

namespace {

using P = KesBlur::Parts;

// The radius and the kind, in the order of the descriptors and of the stored
// keys; a stored kind other than 0 or 1 is reported and read as a layer blur.
const KesFieldTable<P> &fieldTable()
{
    static const KesFieldTable<P> table{KesAttributeGroup_Blur,
                                        kes_styles::fieldRules(),
                                        {
                                            {.name = "blurRadius", .member = &P::radius, .animated = true, .effect = 0, .key = "radius"},
                                            {.name = "blurKind",
                                             .member = &P::kind,
                                             .effect = 0,
                                             .readInteger = [](long stored, KesDecoder &) -> long {
                                                 return kes_styles::storedEnumValue(stored, KesBlurKind_Background, KesBlurKind_Layer, "kind", "KesBlurKind",
                                                                                    "+[KesBlur initWithCoder:]");
                                             },
                                             .required = true,
                                             .key = "kind"},
                                        }};
    return table;
}

KesBlurPtr make(const P &parts) { return std::make_shared<const KesBlur>(parts); }

} // namespace

KesBlur::KesBlur(long kind, KesValueProviderPtr radius) : KesBlur(Parts{.radius = std::move(radius), .kind = kind}) {}

KesBlur::KesBlur(Parts parts) : m_parts(std::move(parts))
{
    KES_ASSERT(m_parts.radius != nullptr, "");
}

KesBlurPtr KesBlur::blurWithKind(long kind, double radius)
{
    return make({.radius = KesNumber::numberWithValue(radius), .kind = kind});
}

KesBlurPtr KesBlur::defaultBlur()
{
    return blurWithKind(KesBlurKind_Layer, 10);
}

KesBlurPtr KesBlur::clone() const
{
    return make(m_parts);
}

KesObjectPtr KesBlur::duplicate() const
{
    Parts parts = m_parts;
    fieldTable().duplicate(parts);
    return make(parts);
}

std::vector<KesAttributePtr> KesBlur::attributes() const { return fieldTable().attributes(m_parts); }

void KesBlur::visitAttributes(const KesAttributeVisitor &visitor) const { fieldTable().visit(m_parts, visitor); }

KesObjectPtr KesBlur::attributeValueForName(const QString &name) const { return fieldTable().valueForName(m_parts, name); }

KesBlurPtr KesBlur::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    return fieldTable().change(parts, changes) ? make(parts) : selfBlur();
}

KesBlurPtr KesBlur::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    return fieldTable().map(parts, mapping, prune) ? make(parts) : selfBlur();
}

// Each attribute's value goes to the validator under its name; a scalar's
// number and a nil value are passed over there, so they are not made. The
// decoded-model check judges layers by this step without a validator
// (KesDecodedModelCheck.cpp): a step that does more must be known there.
void KesBlur::validateUsingValidator(KesValidator &validator) const
{
    visitAttributes([&](const KesAttributeView &attribute) {
        if (attribute.object()) validator.validateChild(attribute.value(), attribute.name());
    });
}

void KesBlur::encodeWithCoder(KesCoder &coder) const { fieldTable().encode(m_parts, coder); }

KesObjectPtr KesBlur::initWithCoder(KesDecoder &decoder)
{
    Parts parts;
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    return make(parts);
}

QString KesBlur::description() const
{
    return KesDescription::descriptionOfObject(
        this, {m_parts.radius, ns::String::string(m_parts.kind == KesBlurKind_Background ? QStringLiteral("background") : QStringLiteral("layer"))}, true);
}
