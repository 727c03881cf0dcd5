#pragma once
// How a layer sits on one axis of its parent and follows it when the parent
// is resized. This is the part every layout kind shares that the resizing
// inspector reads: the axis, the two fundamental attributes a kind stores,
// and which of leading distance, dimension and trailing distance change with
// the parent. The kinds hold the value providers of their attributes.

#include "geometry/KesAxisAttribute.h"
#include "platform/core/KesObject.h"

class KesAxisLayout;
using KesAxisLayoutPtr = std::shared_ptr<const KesAxisLayout>;

class KesAxisLayout : public KesObject {
public:
    // A layout always lies on X or Y.
    explicit KesAxisLayout(KesAxis axis);

    KesAxis axis() const { return m_axis; }

    virtual KesAxisAttribute fundamentalAttribute1() const;
    virtual KesAxisAttribute fundamentalAttribute2() const;
    virtual bool isLeadingFlexible() const;
    virtual bool isDimensionFlexible() const;
    virtual bool isTrailingFlexible() const;

    bool hasIdenticalFundamentalAttributesAsAxisLayout(const KesAxisLayout &other) const
    {
        return fundamentalAttribute1() == other.fundamentalAttribute1() && fundamentalAttribute2() == other.fundamentalAttribute2();
    }

    QString className() const override { return QStringLiteral("KesAxisLayout"); }

private:
    KesAxis m_axis;
};
