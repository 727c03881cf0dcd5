/*
 * Tests an object's runtime class against each accepted class in turn, so subclasses pass too, and
 * a further kind of sample needs its own cast here.
 */
#include "values/KesSampleButtonSamplable.h"

#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesImage.h"
#include "values/KesShadow.h"

bool KesConformsToSampleButtonSamplable(const KesObject *object)
{
    if (!object) return false;
    return dynamic_cast<const KesColor *>(object) || dynamic_cast<const KesGradient *>(object) || dynamic_cast<const KesImage *>(object)
        || dynamic_cast<const KesShadow *>(object) || dynamic_cast<const ns::Null *>(object);
}
