#pragma once
// The quantities that can be asked of or set on an axis layout, and the layer
// attribute names under which each is addressed on the X and Y axis ("left"
// and "top" for the leading position, "width" and "height" for the
// dimension, …). Leading is left on X and top on Y.

#include "foundation/KesAxis.h"

#include <QtCore/QString>

enum KesAxisAttribute : long {
    KesAxisAttribute_NoAttribute = 0,
    KesAxisAttribute_LeadingPosition = 1,
    KesAxisAttribute_TrailingPosition = 2,
    KesAxisAttribute_RelativePosition = 3,
    KesAxisAttribute_Dimension = 4,
    KesAxisAttribute_RelativeDimension = 5,
    KesAxisAttribute_LeadingMargin = 6,
    KesAxisAttribute_TrailingMargin = 7,
    KesAxisAttribute_Anchor = 8,
};

using KesNameOfAttribute = QString;

// "no axis", "axis X", "axis Y"; "<axis?>" for any other value.
QString NSStringFromKesAxis(KesAxis axis);
// "LeadingPosition", …; "<attribute?>" for any other value.
QString NSStringFromKesAxisAttribute(KesAxisAttribute attribute);
// The X or Y name of attributes 1 to 8. NoAttribute, a larger attribute or
// axis None are programming errors; an axis above 2 has no name.
KesNameOfAttribute KesLayerAttributeFromAxisAttribute(KesAxisAttribute attribute, KesAxis axis);
// The attribute whose X or Y name this is; NoAttribute for any other name.
KesAxisAttribute KesAxisAttributeFromLayerAttribute(const KesNameOfAttribute &name);
// X for the eight X names, Y for the eight Y names, None otherwise.
KesAxis KesAxisFromLayerAttribute(const KesNameOfAttribute &name);
