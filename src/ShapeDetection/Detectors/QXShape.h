#pragma once
// The abstract base of the shapes recognised in a polybezier: rectangles,
// rounded rectangles, ellipses, regular polygons and stars. Each recogniser
// answers createFromPolybezier with a new shape or nil (also for a nil
// polybezier); a shape is filled through its setters once and is a value
// afterwards: a copy is the shape itself, and equal shapes have equal
// parameters within the tolerance.

#include "ShapeDetection/QXPolybezier.h"

class QXShape;
using QXShapePtr = std::shared_ptr<const QXShape>;

class QXShape : public KesObject {
public:
    // Fails "This class is abstract." when the new object is exactly a QXShape.
    QXShape();
    // Sent to the base itself: "This class is abstract." and nil.
    static QXShapePtr createFromPolybezier(const QXPolybezierPtr &polybezier);

    QXShapePtr copy() const { return std::static_pointer_cast<const QXShape>(self()); }
    bool isEqual(const KesObject *other) const override { return other == this; }
    QString description() const override { return QStringLiteral("Shape"); }
    // "<QXRectangle 0x…: Rectangle: …>".
    QString debugDescription() const;
    QString className() const override { return QStringLiteral("QXShape"); }

protected:
    // The shape-kind tag lets the base constructor tell itself from a subclass.
    struct Concrete {};
    explicit QXShape(Concrete) {}
};
