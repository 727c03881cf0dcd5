#include "geometry/KesAxisLayout.h"

#include "platform/core/KesAssert.h"

KesAxisLayout::KesAxisLayout(KesAxis axis) : m_axis(axis)
{
    KES_ASSERT(axis == KesAxis_X || axis == KesAxis_Y, "A layout lies on X or Y, not on %@.", NSStringFromKesAxis(axis));
}

KesAxisAttribute KesAxisLayout::fundamentalAttribute1() const { KES_ABSTRACT(this); }
KesAxisAttribute KesAxisLayout::fundamentalAttribute2() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isLeadingFlexible() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isDimensionFlexible() const { KES_ABSTRACT(this); }
bool KesAxisLayout::isTrailingFlexible() const { KES_ABSTRACT(this); }
