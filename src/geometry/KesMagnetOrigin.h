#pragma once
// The model object a magnet comes from (a scene, a layer, a path point):
// through it a guide highlights what attracted the drag, equal magnets are
// told apart, and a magnet finds itself again in a newer model.

#include "geometry/KesInterface.h"

class KesMagnetOrigin;
using KesMagnetOriginPtr = std::shared_ptr<const KesMagnetOrigin>;

class KesMagnetOrigin : public KesObject {
public:
    // The outline in root space, a path of straight segments, or nullptr.
    virtual cg::PathRef magnetOriginPathInContext(const KesEvaluationContext *context, double flatnessScale) const = 0;
    // The bounding box of that outline; the zero rectangle without one.
    virtual cg::Rect magnetOriginBoundsInContext(const KesEvaluationContext *context, double flatnessScale) const = 0;
    // Equal for origins that stand for the same thing.
    virtual QString magnetOriginEqualityKey() const = 0;
    virtual bool magnetOriginShouldOnlyHighlightOutline() const = 0;
    virtual bool isValidForModel(const KesModel *model) const = 0;
    // The origin standing for the same thing in another model, nullptr when it is gone.
    virtual KesMagnetOriginPtr equivalentOriginForModel(const KesModel *model) const = 0;
};
