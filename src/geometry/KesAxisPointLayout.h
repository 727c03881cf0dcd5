/*
 * Declares an abstract base that holds the one provider and three final kinds that give the number
 * its meaning. The base does whatever needs only the provider itself, relying on its kinds for two
 * things: fundamentalAttribute1, which together with the axis picks the field table, and
 * withProvider, which rebuilds the same kind around another provider. The kinds differ in which
 * sides are flexible, in their arithmetic and in what they convert to. Layouts are passed around
 * as shared pointers to const, so an edit produces another layout instead of altering one that
 * others may hold.
 */
#pragma once
// Point layouts place the position of a layer without a size of its own (a
// bezier path, a 3D transform group) on one axis of its parent: at a fixed
// distance from the parent's leading edge, from its trailing edge, or at a
// fixed fraction of the parent's dimension. Each kind stores one provider.

#include "geometry/KesAxisLayout.h"
#include "geometry/KesAxisLayoutFields.h"

class KesAxisPointLayout;
// Only pointers to the sized layouts are needed here, so a declaration is enough and the source
// file includes their header.
class KesAxisSizableLayout;
using KesAxisPointLayoutPtr = std::shared_ptr<const KesAxisPointLayout>;
using KesAxisSizableLayoutPtr = std::shared_ptr<const KesAxisSizableLayout>;

// A further kind needs a stored attribute with an entry in the field tables, a constructor that
// rejects a null provider, and its own expandingToSizableLayoutWithDimension, whose base version
// fails when called.
class KesAxisPointLayout : public KesAxisLayout {
public:
    KesAxisAttribute fundamentalAttribute2() const override { return KesAxisAttribute_NoAttribute; }
    // No size is stored, so there is no dimension that could follow the parent's.
    bool isDimensionFlexible() const override { return false; }
    // The anchor is a constant that no adjustment can set, so a conversion has nothing to move.
    bool allowsMovingAnchorDuringConversion() const override { return false; }
    bool hasAnimatedPosition() const override;
    KesAxisLayoutPtr convertToDefaultInContext(const KesLayoutContext &context) const override;

    // The one stored provider (fundamental attribute 1).
    using Parts = KesAxisPointLayoutParts;
    // A reference into this layout: copy the pointer if it must outlive the layout.
    const KesValueProviderPtr &provider() const { return m_parts.provider; }
    // The three kinds read their number through this call, so it always reflects the given context
    // and is not cached.
    double providerValueInContext(const KesLayoutContext &context) const { return doubleOfProvider(m_parts.provider, context); }

    // Cheap compared with duplicate(): the new layout shares this one's provider.
    KesAxisLayoutPtr clone() const override { return withProvider(m_parts.provider); }
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesValueProviderPtr providerForAxisAttribute(KesAxisAttribute attribute) const override;
    KesAxisLayoutPtr changingAttributes(const KesAttributeDictionaryPtr &attributes) const override;
    KesAxisLayoutPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const override;
    QString description() const override;

    // The sized layout of the same name with this point as its anchor point.
    virtual KesAxisSizableLayoutPtr expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const;

    // A layout of the receiver's kind holding that very provider.
    virtual KesAxisPointLayoutPtr withProvider(const KesValueProviderPtr &provider) const = 0;
    // The coding key and description label of the provider.
    virtual QString providerKey() const = 0;

protected:
    KesAxisPointLayout(KesAxis axis, KesValueProviderPtr provider);
    // The body is in the source file, so it can be instantiated only there. A kind implemented in
    // another source file could not use it as it stands.
    template <class T>
    static KesObjectPtr decodeKind(KesDecoder &decoder, KesAxisAttribute attribute);
    // Depends on a virtual call, so it must not be used in this class's constructor, where the
    // override of the actual kind is not yet in effect.
    const KesFieldTable<Parts> &table() const { return kes_axis_layout::pointTable(fundamentalAttribute1(), axis()); }

    // Not null once a layout is constructed, since each kind's constructor asserts it. The methods
    // that edit work on a copy and leave this member alone.
    Parts m_parts;
};

// At a fixed distance from the parent's leading edge.
class KesAxisPointLayout_AnchoredLeading final : public KesAxisPointLayout {
public:
    KesAxisPointLayout_AnchoredLeading(KesAxis axis, KesValueProviderPtr leadingPosition);
    static KesAxisPointLayoutPtr layoutForAxis(KesAxis axis);
    static KesAxisPointLayoutPtr layoutForX(const KesValueProviderPtr &leadingPosition);
    static KesAxisPointLayoutPtr layoutForY(const KesValueProviderPtr &leadingPosition);
    // A source that is already of this kind gives a duplicate; any other is converted by the
    // values it has in the context.
    static KesAxisPointLayoutPtr convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    const KesValueProviderPtr &leadingPosition() const { return m_parts.provider; }
    double leadingPositionInContext(const KesLayoutContext &context) const { return providerValueInContext(context); }
    // Only describes the edit. The layout stays as it is until the dictionary is given to
    // changingAttributes, which returns the edited one.
    KesAttributeDictionaryPtr adjustmentForLeadingPosition(double value) const { return adjustmentSetting(KesAxisAttribute_LeadingPosition, value); }

    // Picks the table for encoding and editing, and must match the attribute that initWithCoder
    // and convertFromAxisLayout name in the source file.
    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_LeadingPosition; }
    // With a leading position of 50, a parent growing from 200 to 300 leaves that distance alone
    // while the trailing one goes from 150 to 250.
    bool isLeadingFlexible() const override { return false; }
    bool isTrailingFlexible() const override { return true; }
    double valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const override;
    KesAttributeDictionaryPtr adjustmentForAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisSizableLayoutPtr expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const override;
    KesAxisPointLayoutPtr withProvider(const KesValueProviderPtr &provider) const override;
    // The same text as keyForAttribute gives for this attribute. The description uses this one and
    // coding uses the table's, so change both together.
    QString providerKey() const override { return QStringLiteral("leadingPosition"); }
    QString className() const override { return QStringLiteral("KesAxisPointLayout_AnchoredLeading"); }
};

// At a fixed distance from the parent's trailing edge.
class KesAxisPointLayout_AnchoredTrailing final : public KesAxisPointLayout {
public:
    KesAxisPointLayout_AnchoredTrailing(KesAxis axis, KesValueProviderPtr trailingPosition);
    static KesAxisPointLayoutPtr layoutForAxis(KesAxis axis);
    static KesAxisPointLayoutPtr convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    const KesValueProviderPtr &trailingPosition() const { return m_parts.provider; }
    // Counted from the trailing edge inwards, so a larger value moves the point towards the
    // leading edge.
    double trailingPositionInContext(const KesLayoutContext &context) const { return providerValueInContext(context); }
    KesAttributeDictionaryPtr adjustmentForTrailingPosition(double value) const { return adjustmentSetting(KesAxisAttribute_TrailingPosition, value); }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_TrailingPosition; }
    // With a trailing position of 50, a parent growing from 200 to 300 moves the leading position
    // from 150 to 250.
    bool isLeadingFlexible() const override { return true; }
    bool isTrailingFlexible() const override { return false; }
    double valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const override;
    KesAttributeDictionaryPtr adjustmentForAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisSizableLayoutPtr expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const override;
    KesAxisPointLayoutPtr withProvider(const KesValueProviderPtr &provider) const override;
    // Has to stay equal to the key that the field table uses for the trailing position.
    QString providerKey() const override { return QStringLiteral("trailingPosition"); }
    QString className() const override { return QStringLiteral("KesAxisPointLayout_AnchoredTrailing"); }
};

// At a fixed fraction of the parent's dimension.
class KesAxisPointLayout_FloatingPosition final : public KesAxisPointLayout {
public:
    KesAxisPointLayout_FloatingPosition(KesAxis axis, KesValueProviderPtr relativePosition);
    static KesAxisPointLayoutPtr layoutForAxis(KesAxis axis);
    static KesAxisPointLayoutPtr convertFromAxisLayout(const KesAxisLayout &source, const KesLayoutContext &context);
    static KesObjectPtr initWithCoder(KesDecoder &decoder);

    const KesValueProviderPtr &relativePosition() const { return m_parts.provider; }
    // A fraction, not a distance: 0 is the leading edge, 0.5 the middle and 1 the trailing edge.
    double relativePositionInContext(const KesLayoutContext &context) const { return providerValueInContext(context); }
    KesAttributeDictionaryPtr adjustmentForRelativePosition(double value) const { return adjustmentSetting(KesAxisAttribute_RelativePosition, value); }

    KesAxisAttribute fundamentalAttribute1() const override { return KesAxisAttribute_RelativePosition; }
    // Neither distance is held. With 0.25, a parent growing from 200 to 300 moves the leading
    // position from 50 to 75 and the trailing one from 150 to 225.
    bool isLeadingFlexible() const override { return true; }
    bool isTrailingFlexible() const override { return true; }
    double valueForAxisAttribute(KesAxisAttribute attribute, const KesLayoutContext &context) const override;
    KesAttributeDictionaryPtr adjustmentForAxisAttribute(KesAxisAttribute attribute, double value, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingLeadingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisLayoutPtr changingTrailingToFlexible(bool flexible, const KesLayoutContext &context) const override;
    KesAxisSizableLayoutPtr expandingToSizableLayoutWithDimension(const KesValueProviderPtr &dimension) const override;
    KesAxisPointLayoutPtr withProvider(const KesValueProviderPtr &provider) const override;
    // Has to stay equal to the key that the field table uses for the relative position.
    QString providerKey() const override { return QStringLiteral("relativePosition"); }
    QString className() const override { return QStringLiteral("KesAxisPointLayout_FloatingPosition"); }
};
