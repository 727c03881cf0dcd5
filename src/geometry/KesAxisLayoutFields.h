#pragma once
// The stored providers of the axis layouts as field tables. A layout's
// attribute names carry its axis ("left", "top") and its kind (which
// fundamental attributes it stores), while the stored keys carry neither
// ("leadingPosition"), so there is one table per kind and axis, made once
// from those two.

#include "animation/KesFieldTable.h"
#include "geometry/KesAxisAttribute.h"

// A point layout's one provider (fundamental attribute 1).
struct KesAxisPointLayoutParts {
    KesValueProviderPtr provider;
};

// A sized layout's anchor and the providers of its two fundamental attributes.
struct KesAxisSizableLayoutParts {
    KesValueProviderPtr anchor;
    KesValueProviderPtr first;
    KesValueProviderPtr second;
};

namespace kes_axis_layout {
// The coding key (and description label) of a stored attribute.
QString keyForAttribute(KesAxisAttribute attribute);
// The table of the point kind storing the attribute, on the axis.
const KesFieldTable<KesAxisPointLayoutParts> &pointTable(KesAxisAttribute attribute, KesAxis axis);
// The table of the sized kind storing the two attributes, on the axis.
const KesFieldTable<KesAxisSizableLayoutParts> &sizableTable(KesAxisAttribute first, KesAxisAttribute second, KesAxis axis);
} // namespace kes_axis_layout
