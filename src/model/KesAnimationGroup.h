#pragma once
// The timeline state of an animated object (a scene or a layer): which part of
// its time interval is selected, whether it is shown expanded, and its role in
// a scene transition. Immutable; stored by reference; no identity of its own.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "model/KesModelForward.h"
#include "values/KesValueProvider.h"

#include <cstdint>

enum KesBuildKind : std::int64_t {
    KesBuildKind_None = 0,
    KesBuildKind_BuildIn = 1,
    KesBuildKind_BuildOut = 2,
    KesBuildKind_Rebuild = 3,
};

// "None", "BuildIn", "BuildOut", "Rebuild"; "<kind?>" for other values.
QString NSStringFromKesBuildKind(KesBuildKind kind);

class KesAnimationGroup final : public KesObject, public KesCosmosIdentity, public KesCodable, public KesDuplicable {
public:
    KesAnimationGroup(std::uint64_t selection, bool expanded, KesBuildKind buildKind)
        : m_selection(selection), m_expanded(expanded), m_buildKind(buildKind) {}
    static KesAnimationGroupPtr animationGroupWithSelection(std::uint64_t selection, bool expanded, KesBuildKind buildKind);
    // Selection 0, expanded.
    static KesAnimationGroupPtr animationGroupWithBuildKind(KesBuildKind buildKind);

    // KesTimeIntervalSelection bits: 1 start edge, 2 end edge, 4 middle.
    std::uint64_t selection() const { return m_selection; }
    bool isExpanded() const { return m_expanded; }
    KesBuildKind buildKind() const { return m_buildKind; }

    KesAnimationGroupPtr clone() const;
    KesObjectPtr duplicate() const override { return clone(); }
    // The receiver when the value is unchanged.
    KesAnimationGroupPtr replacingSelection(std::uint64_t selection) const;
    KesAnimationGroupPtr replacingExpanded(bool expanded) const;
    // A group contains no objects: always the receiver.
    KesAnimationGroupPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &, const KesTransitivePrune &) const;

    // Equal values, whichever objects.
    bool isEqualForCoding(const KesObject *other) const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesAnimationGroupPtr initWithCoder(KesDecoder &decoder);
    bool hasKesCosmosID() const override { return true; }

    QString className() const override { return QStringLiteral("KesAnimationGroup"); }
    // One line: the build kind's name, "Expanded" or "Collapsed", "selected:…".
    QString description() const override;

private:
    KesAnimationGroupPtr me() const { return std::static_pointer_cast<const KesAnimationGroup>(self()); }

    std::uint64_t m_selection;
    bool m_expanded;
    KesBuildKind m_buildKind;
};
