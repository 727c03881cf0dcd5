/*
 * Ties each storable geometry, axis layout and scroll class to the name it is coded under, once
 * per process. It has to run before anything looks these names up.
 */
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"

#include "animation/KesTimingFunction.h"
#include "foundation/KesCodingRegistry.h"

#include <mutex>

void KesRegisterGeometryClasses()
{
    // Later calls return at once, and a call from another thread waits until the first one has
    // finished, so no caller goes on with a half-filled registry.
    static std::once_flag once;
    std::call_once(once, [] {
        // Runs first, inside the same once block. It must not call back into
        // KesRegisterGeometryClasses, because entering call_once again on a flag that is still
        // running does not work.
        KesRegisterAnimationClasses();
        // The strings are part of the stored format. Renaming a C++ class must leave its string
        // alone, or add an alias as done for the scroll axis below.
        KesRegisterCodableClass<KesAxisPointLayout_AnchoredLeading>(QStringLiteral("KesAxisPointLayout_AnchoredLeading"));
        KesRegisterCodableClass<KesAxisPointLayout_AnchoredTrailing>(QStringLiteral("KesAxisPointLayout_AnchoredTrailing"));
        KesRegisterCodableClass<KesAxisPointLayout_FloatingPosition>(QStringLiteral("KesAxisPointLayout_FloatingPosition"));
        KesRegisterCodableClass<KesAxisSizableLayout_AnchoredLeading>(QStringLiteral("KesAxisSizableLayout_AnchoredLeading"));
        KesRegisterCodableClass<KesAxisSizableLayout_AnchoredTrailing>(QStringLiteral("KesAxisSizableLayout_AnchoredTrailing"));
        KesRegisterCodableClass<KesAxisSizableLayout_FixedMargins>(QStringLiteral("KesAxisSizableLayout_FixedMargins"));
        KesRegisterCodableClass<KesAxisSizableLayout_FloatingPosition>(QStringLiteral("KesAxisSizableLayout_FloatingPosition"));
        KesRegisterCodableClass<KesAxisSizableLayout_ProportionalResizing>(QStringLiteral("KesAxisSizableLayout_ProportionalResizing"));
        KesRegisterCodableClass<KesGeometryTransformable>(QStringLiteral("KesGeometryTransformable"));
        KesRegisterCodableClass<KesGeometryMovable>(QStringLiteral("KesGeometryMovable"));
        KesRegisterCodableClass<KesGeometryBezier>(QStringLiteral("KesGeometryBezier"));
        KesRegisterCodableClass<KesGeometry3DTransform>(QStringLiteral("KesGeometry3DTransform"));
        // KesGeometryResizable, the parent of this class, has no entry of its own; KesGeometryRect
        // supplies the initWithCoder that builds a concrete object. The string equals what
        // className answers.
        KesRegisterCodableClass<KesGeometryRect>(QStringLiteral("KesGeometryRect"));
        KesRegisterCodableClass<KesGeometryRoundRect>(QStringLiteral("KesGeometryRoundRect"));
        KesRegisterCodableClass<KesGeometryOval>(QStringLiteral("KesGeometryOval"));
        KesRegisterCodableClass<KesGeometryPolygon>(QStringLiteral("KesGeometryPolygon"));
        KesRegisterCodableClass<KesGeometryStar>(QStringLiteral("KesGeometryStar"));
        KesRegisterCodableClass<KesGeometryScrollRect>(QStringLiteral("KesGeometryScrollRect"));
        KesRegisterCodableClass<KesAxisScrollWithDimension>(QStringLiteral("KesAxisScrollWithDimension"));
        KesRegisterCodableClass<KesAxisScrollWithPaging>(QStringLiteral("KesAxisScrollWithPaging"));
        // Documents written before the scroll axis was renamed.
        KesCodingRegistry::registerAlias(QStringLiteral("KesAxisScroll"), QStringLiteral("KesAxisScrollWithDimension"), KesCodingAliasScope::OwnTexts);
        KesRegisterCodableClass<KesGeometryScene>(QStringLiteral("KesGeometryScene"));
        KesRegisterCodableClass<KesPerspective>(QStringLiteral("KesPerspective"));
    });
}
