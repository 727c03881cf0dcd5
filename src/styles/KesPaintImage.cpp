/*
 * Paints with an image provider placed by a fit mode. Instances do not change: edits, mappings and
 * resource reuse work on a copy of the parts and build another paint, whose constructor checks the
 * image again. One static field table describes both stored fields and drives attribute lookup,
 * changes, mapping, duplication and coding. The base class handles the attribute prefix, which is
 * encoded before the table's fields and must be decoded in that order. A field added to the parts
 * also has to pass through paintImageWithImage, which takes image and mode separately.
 */
#include "styles/KesPaintImage.h"

#include "animation/KesFieldTable.h"
#include "styles/KesPaintFitModeField.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesImage.h"

namespace {
using P = KesPaintImage::Parts;

// A stored image must hold its resources.
bool holdsResources(const KesValueProviderPtr &image, const QString &key, KesDecoder &decoder)
{
    // Rejecting the value here turns a bad archive into a decoding error. Otherwise the same value
    // would reach the constructor's assertion.
    if (KesAsResourceContainer(image.get())) return true;
    decoder.fail(KesCodingError_Malformed, KesFormat("The value for key %@ holds no resources (is class %@)", key, image->className()));
    return false;
}

// The image and the fit mode ("fitMode", stored as "mode", required; a mode
// outside 0–3 is reported and read as AspectFit). Their group follows the
// paint's prefix.
const KesFieldTable<P> &fieldTable()
{
    // Built once, on first use, and shared by all image paints; the entries hold member pointers,
    // not values.
    static const KesFieldTable<P> table{
        KesAttributeGroup_Fill,
        kes_styles::fieldRules(),
        {
            {.name = "image", .member = &P::image, .type = KesTypeImage, .animated = true, .effect = 0, .acceptsProvider = &holdsResources},
            KesPaintFitModeField(&P::mode),
        }};
    return table;
}
} // namespace

KesPaintImage::KesPaintImage(Parts parts, QString attributePrefix) : KesPaint(std::move(attributePrefix)), m_parts(std::move(parts))
{
    // The checks read m_parts because the parameter has already been moved from. The null test
    // comes first, since the type test and the next assertion dereference the image.
    KES_ASSERT(m_parts.image && m_parts.image->type() == KesTypeImage, "");
    KES_ASSERT(KesAsResourceContainer(m_parts.image.get()), "Object must conform to %@ (is class %@). %@", QStringLiteral("KesResourceContainer"),
               m_parts.image->className(), QString());
}

KesPaintImagePtr KesPaintImage::paintImageWithImage(const KesValueProviderPtr &image, long mode, const QString &attributePrefix)
{
    return std::make_shared<const KesPaintImage>(Parts{.image = image, .mode = mode}, attributePrefix);
}

KesPaintPtr KesPaintImage::defaultPaintWithAttributePrefix(const QString &prefix)
{
    return paintImageWithImage(KesImage::zero(), KesPaintFitMode_AspectFit, prefix);
}

KesPaintImagePtr KesPaintImage::replacingImage(const KesValueProviderPtr &image) const
{
    return paintImageWithImage(image, m_parts.mode, attributePrefix());
}

KesPaintImagePtr KesPaintImage::replacingMode(long mode) const
{
    return paintImageWithImage(m_parts.image, mode, attributePrefix());
}

// The content of this paint is its image, so this does the same as replacingImage but returns the
// base type.
KesPaintPtr KesPaintImage::replacingContent(const KesValueProviderPtr &content) const
{
    return paintImageWithImage(content, m_parts.mode, attributePrefix());
}

KesPaintPtr KesPaintImage::clone() const
{
    // The clone shares the image provider with the receiver, whereas duplicate runs the parts
    // through the table.
    return std::make_shared<const KesPaintImage>(m_parts, attributePrefix());
}

KesObjectPtr KesPaintImage::duplicate() const
{
    return duplicateWithAttributePrefix(attributePrefix());
}

KesPaintPtr KesPaintImage::duplicateWithAttributePrefix(const QString &prefix) const
{
    // The table duplicates in place, so it needs a copy that can be written to.
    Parts parts = m_parts;
    fieldTable().duplicate(parts);
    return std::make_shared<const KesPaintImage>(parts, prefix);
}

ns::MutableSetPtr KesPaintImage::allTransitiveResourcesWithMode(KesResourceSetMode mode) const
{
    // No null test is needed, because the constructor asserted that the image is a resource
    // container.
    return KesAsResourceContainer(m_parts.image.get())->allTransitiveResourcesWithMode(mode);
}

KesPaintPtr KesPaintImage::reusingTransitiveResources(const ns::Set &resources) const
{
    const KesObjectPtr reused = KesAsResourceContainer(m_parts.image.get())->objectReusingTransitiveResources(resources);
    // A reused object that is not a value provider becomes null in the cast and then fails the
    // constructor's assertion.
    return replacingContent(std::dynamic_pointer_cast<const KesValueProvider>(reused));
}

std::vector<KesAttributePtr> KesPaintImage::attributes() const
{
    std::vector<KesAttributePtr> result = KesPaint::attributes();
    // The base attributes stay in front; the table's list is a temporary, so its entries can be
    // moved out.
    for (KesAttributePtr &attribute : fieldTable().attributes(m_parts, attributePrefix(), attributeGroup())) result.push_back(std::move(attribute));
    return result;
}

KesObjectPtr KesPaintImage::attributeValueForName(const QString &name) const
{
    // Own fields are asked first, and names the table does not know go to the base class.
    if (KesObjectPtr value = fieldTable().valueForName(m_parts, name, attributePrefix())) return value;
    return KesPaint::attributeValueForName(name);
}

KesPaintPtr KesPaintImage::changingAttributes(const ns::Dictionary &changes) const
{
    const KesPaintPtr base = KesPaint::changingAttributes(changes);
    Parts parts = m_parts;
    // The table call stands on the left so that it always runs and fills the parts. If nothing
    // changed, base is this very paint, so callers can detect an edit without effect by comparing
    // pointers.
    const bool changed = fieldTable().change(parts, changes, attributePrefix()) || base.get() != this;
    return changed ? paintImageWithImage(parts.image, parts.mode, attributePrefix()) : base;
}

KesPaintPtr KesPaintImage::replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const
{
    const KesPaintPtr base = KesPaint::replacingObjectsByTransitiveMapping(mapping, prune);
    Parts parts = m_parts;
    // The table reports whether mapping altered a field; if not, the base result is passed on and
    // no new paint is built here.
    if (fieldTable().map(parts, mapping, prune)) return paintImageWithImage(parts.image, parts.mode, attributePrefix());
    return base;
}

void KesPaintImage::encodeWithCoder(KesCoder &coder) const
{
    KesPaint::encodeWithCoder(coder);
    fieldTable().encode(m_parts, coder);
}

KesObjectPtr KesPaintImage::initWithCoder(KesDecoder &decoder)
{
    // Both failures return null before any paint is constructed, so the constructor's assertions
    // only see a decoded image.
    const std::optional<QString> prefix = decodeAttributePrefix(decoder);
    if (!prefix) return nullptr;
    Parts parts;
    if (!fieldTable().decode(parts, decoder)) return nullptr;
    return paintImageWithImage(parts.image, parts.mode, *prefix);
}

QString KesPaintImage::description() const
{
    return KesDescription::descriptionOfObject(this,
                                               {m_parts.image, ns::String::string(NSStringFromKesPaintFitMode(m_parts.mode)),
                                                ns::String::string(kes::quotedDescription(attributePrefix()))},
                                               true);
}
