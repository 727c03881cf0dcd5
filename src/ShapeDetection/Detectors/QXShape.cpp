/*
 * Makes the base unusable on its own: its public constructor and recogniser both fail, while
 * subclasses construct through the protected Concrete tag.
 */
#include "ShapeDetection/Detectors/QXShape.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

QXShape::QXShape() { KES_FAIL("This class is abstract."); }

QXShapePtr QXShape::createFromPolybezier(const QXPolybezierPtr &)
{
    KES_FAIL("This class is abstract.");
    return nullptr;
}

QString QXShape::debugDescription() const { return KesFormat("<%@ %p: %@>", className(), static_cast<const void *>(this), description()); }
