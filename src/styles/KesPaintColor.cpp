/*
 * Implements the paint that fills an area with one colour, held as a value provider that may be
 * animated. A static field table does the listing, changing, mapping and coding of the colour, and
 * the base class holds the prefix and supplies the answer when nothing changed. Edits work on a
 * copy of the parts, and a new paint is built only when the table reports a change.
 */
#include "styles/KesPaintColor.h"

#include "animation/KesAttributeVisit.h"
#include "animation/KesFieldTable.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesColor.h"

namespace {
using P = KesPaintColor::Parts;

// The colour, stored after the prefix; its group follows the paint's prefix.
const KesFieldTable<P> &fieldTable()
{
    // One table serves all colour paints, so its fill group cannot be right for each of them.
    // attributes and visitAttributes therefore pass attributeGroup() along: a paint under
    // "stroke_" lists its colour in the stroke group.
    static const KesFieldTable<P> table{KesAttributeGroup_Fill,
                                        kes_styles::fieldRules(),
                                        {
                                            {.name = "color", .member = &P::color, .type = KesTypeColor, .animated = true, .effect = 0},
                                        }};
    return table;
}
} // namespace

KesPaintColor::KesPaintColor(Parts parts, QString attributePrefix) : KesPaint(std::move(attributePrefix)), m_parts(std::move(parts))
{
    // Checked here as well as in paintColorWithColor, because clone and the duplicates construct
    // the paint directly.
    KES_ASSERT(m_parts.color && m_parts.color->type() == KesTypeColor, "");
}

KesPaintColorPtr KesPaintColor::paintColorWithColor(const KesValueProviderPtr &color, const QString &attributePrefix)
{
    KES_ASSERT(color && color->type() == KesTypeColor, "");
    return std::make_shared<const KesPaintColor>(Parts{.color = color}, attributePrefix);
}

KesPaintPtr KesPaintColor::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintColorWithColor(KesPaint::defaultColor(), prefix);
}

KesPaintPtr KesPaintColor::replacingContent(const KesValueProviderPtr &content) const
{
    // The content must be a non-nil provider of colour type, as paintColorWithColor asserts.
    return paintColorWithColor(content, attributePrefix());
}

KesPaintPtr KesPaintColor::clone() const
{
    // The parts are copied as they are, so both paints share one colour provider; duplicate renews
    // it through the table instead.
    return std::make_shared<const KesPaintColor>(m_parts, attributePrefix());
}

KesObjectPtr KesPaintColor::duplicate() const
{
    // Uses the same path as a change of prefix, so both renew the provider in the same way.
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintColor::duplicateWithAttributePrefix(const QString &prefix) const
{
    Parts parts = m_parts;
    fieldTable().duplicate(parts);
    return std::make_shared<const KesPaintColor>(parts, prefix);
}

std::vector<KesAttributePtr> KesPaintColor::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    for (KesAttributePtr &attribute : fieldTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

// The base paint lists nothing of its own.
void KesPaintColor::visitAttributes(const KesAttributeVisitor &visitor) const
{
    fieldTable().visit(m_parts, visitor, &attributePrefix(), attributeGroup());
}

KesObjectPtr KesPaintColor::attributeValueForName(const QString &name) const
{
    if (KesObjectPtr value = fieldTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintColor::changingAttributes(const ns::Dictionary &changes) const
{
    Parts parts = m_parts;
    // When no name matches a change, the base class returns the receiver, which is the identity
    // KesFill::changingAttributes tests for.
    if (!fieldTable().change(parts, changes, attributePrefix())) return KesPaint::changingAttributes(changes);
    // Only the colour is carried over. A further field in Parts would be lost here, in the mapping
    // below and in decoding, though clone and the duplicates would keep it.
    return paintColorWithColor(parts.color, attributePrefix());
}

KesPaintPtr KesPaintColor::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    Parts parts = m_parts;
    if (!fieldTable().map(parts, mapping, prune)) return KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    return paintColorWithColor(parts.color, attributePrefix());
}

void KesPaintColor::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    fieldTable().encode(m_parts, coder);
}

// Either step can end decoding with nil: first the prefix, then the table's colour. The paint is
// built only after both succeed, since its constructor asserts a colour.
KesObjectPtr KesPaintColor::initWithCoder(KesDecoder &decoder)
{
    const std::optional<QString> prefix = decodeAttributePrefix(decoder);
    if (!prefix) return nullptr;
    Parts parts;
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    return paintColorWithColor(parts.color, *prefix);
}

QString KesPaintColor::description() const
{
    return KesDescription::descriptionOfObject(this, {m_parts.color, ns::String::string(kes::quotedDescription(attributePrefix()))}, true);
}
