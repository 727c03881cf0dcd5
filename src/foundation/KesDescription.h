#pragma once
// Debugging descriptions built from named components: the class name and the
// address, then the components, on one line or as an indented tree.

#include "platform/core/KesObject.h"

#include <vector>

class KesDescription {
public:
    // Components: strings as they are, numbers in short form, the null object
    // as "NSNull", nil (nullptr) as "nil", other objects by their description.
    static QString descriptionOfObject(const KesObject *object, const std::vector<KesObjectPtr> &components, bool multiline = false);
    static QString descriptionOfObject(const KesObject *object) { return descriptionOfObject(object, {}, false); }
    // The components alone, on one line.
    static QString descriptionOfComponents(const std::vector<KesObjectPtr> &components);
};
