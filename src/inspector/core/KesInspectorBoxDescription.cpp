/*
 * Default box equality compares exact dynamic types, so a subclass instance never equals a base
 * instance.
 */
#include "inspector/core/KesInspectorBoxDescription.h"

#include <typeinfo>

KesInspectorBoxDescription::~KesInspectorBoxDescription() = default;

bool KesInspectorBoxDescription::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    return typeid(*this) == typeid(other) && nibName() == other.nibName();
}
