#pragma once
// A box as the inspector's show rule sees it: its nib name (its class's
// name), its section, whether it may show for several objects at once and
// for a given object, which popover it can open, and the equality that lets
// an earlier instance take the place of a newly made one. The inspector's
// boxes adopt it; the core's tests give their own small boxes.
//
// A box that is equal to another is interchangeable with it: same class and
// nib name, refined by the boxes made on demand (a parameter, an argument,
// an event). A box equal to no box of the next list loses its binder.

#include "platform/core/KesObject.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class KesContext;
class KesInspectorBoxDescription;
using KesInspectorBoxDescriptionPtr = std::shared_ptr<KesInspectorBoxDescription>;
using KesInspectorBoxDescriptionArray = std::vector<KesInspectorBoxDescriptionPtr>;

class KesInspectorBoxDescription {
public:
    virtual ~KesInspectorBoxDescription();

    virtual QString nibName() const = 0;
    virtual QString sectionName() const = 0;
    virtual bool isCompatibleWithMultiselection() const { return true; }
    virtual bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const = 0;
    // The visible popover this box opens (0: none).
    virtual long popoverAbility() const { return 0; }
    // Same class and nib name; subclasses refine.
    virtual bool isEqualToBox(const KesInspectorBoxDescription &other) const;

    // Whether the box holds the inspector's binder; the show rule gives it and takes it away.
    virtual bool hasBinder() const = 0;
    virtual void setHasBinder(bool hasBinder) = 0;
};
