#pragma once
// The one shape of every debugging description: the class name and address
// followed by components, either on one line ("Class:0x… (a,b)") or as a
// tree drawn with box-drawing marks under the first line. For logs and the
// debugger only: nothing parses it back.

#include "platform/core/KesObject.h"

#include <vector>

namespace ca { struct Transform3D; }

class KesDescription {
public:
    // Texts as themselves, numbers short ("YES", "NO", "%g"), data as a byte
    // count, arrays as their elements; any other object as its class name and
    // address, then the components (each by its description) inside "(…)" on
    // one line, or drawn as a tree when multi-line.
    static QString descriptionOfObject(const KesObject *object, const std::vector<KesObjectPtr> &components, bool multiline = false);
    // No components at all: "nil" for nil, else as above without them.
    static QString descriptionOfObject(const KesObject *object);
    // The components alone, in braces on one line ("{a,b}", "{}" for none).
    static QString descriptionOfComponents(const std::vector<KesObjectPtr> &components);
    // Single line: the descriptions joined by ","; multi-line: each on a
    // branch "\n ├╴…" (the last "\n └╴…") with its further lines indented
    // under the branch. Empty for no objects.
    static QString descriptionOfObjects(const std::vector<KesObjectPtr> &objects, bool multiline);
    // Each line of the text as "   %@\n".
    static QString indentString(const QString &text);
    // "CATransform3D" and its translation, rotation (degrees), mean scale and
    // camera distance as a tree.
    static QString descriptionOfTransform3D(const ca::Transform3D &transform);

private:
    static QString describe(const KesObject *object, const std::vector<KesObjectPtr> *components, bool multiline);
};
