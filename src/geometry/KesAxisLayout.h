#pragma once
// How a layer sits on one axis of its parent and follows it when the parent
// is resized: which distances are pinned (fixed in points), which are
// proportional to the parent and which change freely. Layouts are immutable
// model values stored under their own identity; every edit, conversion and
// pin flip answers a new layout, or the receiver when nothing changes.
//
// The point kinds (KesAxisPointLayout.h) place a layer without a size of its
// own; the sized kinds (KesAxisSizableLayout.h) place and size the others.
// Every kind stores the value providers of one or two fundamental
// attributes; every other attribute is derived from them, the anchor and
// the parent dimension that the layout context answers.

#include "geometry/KesAxisAttribute.h"
#include "geometry/KesLayoutContext.h"
#include "geometry/KesProviderFields.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "platform/core/KesObject.h"
#include "values/KesValueProvider.h"

#include <vector>

class KesAttribute;
class KesAttributeVisitor;
using KesAttributePtr = std::shared_ptr<const KesAttribute>;
namespace ns { class Dictionary; }
using KesAttributeDictionaryPtr = std::shared_ptr<const ns::Dictionary>;

class KesAxisLayout;
using KesAxisLayoutPtr = std::shared_ptr<const KesAxisLayout>;

class KesAxisLayout : public KesObject, public KesCodable, public KesDuplicable {
public:
    // A layout always lies on X or Y.
    explicit KesAxisLayout(KesAxis axis);

    KesAxis axis() const { return m_axis; }

    // Copying answers the receiver; duplicate gives new identities to the
    // providers, clone shares them (only the change operations use it).
    KesAxisLayoutPtr copy() const { return selfLayout(); }
    virtual KesAxisLayoutPtr clone() const;
    KesObjectPtr duplicate() const override;
    KesAxisLayoutPtr duplicateLayout() const;

    // Coding: "axis" (always written; layouts declare no defaults).
    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    // The descriptors of the stored providers, in order.
    virtual std::vector<KesAttributePtr> attributes() const;
    // The same, read in place (animation/KesAttributeVisit.h); by default from the descriptors.
    virtual void visitAttributes(const KesAttributeVisitor &visitor) const;
    // The stored provider under a layer attribute name of this axis; nil for
    // the other axis, unknown names and derived attributes.
    KesObjectPtr attributeValueForName(const QString &name) const;
    virtual KesValueProviderPtr providerForAxisAttribute(KesAxisAttribute attribute) const;
    // A layout with the named providers replaced (names → value providers);
    // the receiver when nothing changes.
    virtual KesAxisLayoutPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const;
    virtual KesAxisLayoutPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    // The layout converted to the default kind of its family (anchored leading).
    virtual KesAxisLayoutPtr convertToDefaultInContext(const KesLayoutContext &context) const;
    virtual void assertValidity() const {}

    virtual KesAxisAttribute fundamentalAttribute1() const;
    virtual KesAxisAttribute fundamentalAttribute2() const;
    virtual bool isLeadingFlexible() const;
    virtual bool isDimensionFlexible() const;
    virtual bool isTrailingFlexible() const;
    // Whether a conversion may move this layout's anchor to the target's default.
    virtual bool allowsMovingAnchorDuringConversion() const;
    // Whether the provider that places the layer is keyframed.
    virtual bool hasAnimatedPosition() const;

    // The current value of any axis attribute.
    virtual double valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const;
    // The stored provider of the attribute, else a new constant of its current value.
    KesValueProviderPtr providerForConversionForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const;
    // The descriptor of a stored attribute; nil for a derived one.
    KesAttributePtr attributeForAxisAttribute(KesAxisAttribute attribute) const;

    bool hasIdenticalFundamentalAttributesAsAxisLayout(const KesAxisLayout &other) const
    {
        return fundamentalAttribute1() == other.fundamentalAttribute1() && fundamentalAttribute2() == other.fundamentalAttribute2();
    }
    // How far the layer's position moves when its anchor point moves by a distance.
    virtual double changeOfLeadingPositionForChangeOfAnchorPosition(double distance) const { return distance; }

    // The dictionary (layer attribute names → numbers) that sets one
    // attribute to a value; empty when this kind cannot set it.
    virtual KesAttributeDictionaryPtr adjustmentForAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const;
    KesAxisLayoutPtr adjustingAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const;
    // Each entry goes through its attribute's adjusting rule (limits,
    // keyframe editing); the receiver comes back when nothing changes.
    KesAxisLayoutPtr adjustingAttributes(const KesAttributeDictionaryPtr &adjustment, const KesLayoutContext &context) const;

    // Pin flips: the receiver when the flag already has the requested state,
    // else the layout converted to the kind of the same family with it.
    virtual KesAxisLayoutPtr changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const;
    virtual KesAxisLayoutPtr changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const;

    QString className() const override { return QStringLiteral("KesAxisLayout"); }

protected:
    KesAxisLayoutPtr selfLayout() const { return std::static_pointer_cast<const KesAxisLayout>(self()); }
    // Stops a context that does not know the layout.
    void assertContext(const KesLayoutContext &context) const;
    double parentDimension(const KesLayoutContext &context) const { return context.parentDimensionForAxisLayout(this); }
    // A provider's value in the context as a double (0 when it yields no number).
    static double doubleOfProvider(const KesValueProviderPtr &provider, const KesLayoutContext &context);
    // {name of the stored attribute: number}, for a stored attribute.
    KesAttributeDictionaryPtr adjustmentSetting(KesAxisAttribute attribute, double value) const;
    // Reads the axis of a stored layout; a decoding error (and None) when it is missing or not X or Y.
    static KesAxis decodeAxis(KesDecoder &decoder);

private:
    KesAxis m_axis;
};

// The empty adjustment.
KesAttributeDictionaryPtr KesEmptyAdjustment();
// Registers the codable layout kinds (after the libraries below). Idempotent.
void KesRegisterGeometryClasses();
