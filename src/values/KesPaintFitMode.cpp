/*
 * Names the fit modes, checks stored ones and turns a mode into a drawing rectangle. Placement
 * runs each mode through the stored-value check first, then maps it to the rectangle helper's
 * numbering and leaves the geometry to that helper.
 */
#include "values/KesPaintFitMode.h"

#include "foundation/CGRect+KestorAdditions.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

QString NSStringFromKesPaintFitMode(long mode)
{
    switch (mode) {
    case KesPaintFitMode_Center: return QStringLiteral("Center");
    case KesPaintFitMode_Stretch: return QStringLiteral("Stretch");
    case KesPaintFitMode_AspectFit: return QStringLiteral("AspectFit");
    case KesPaintFitMode_AspectFill: return QStringLiteral("AspectFill");
    default: return QStringLiteral("Mode?");
    }
}

KesPaintFitMode KesPaintFitModeFromStoredValue(long value)
{
    // The range test relies on the modes being contiguous from 0 and on KesPaintFitMode_Last
    // naming the highest.
    if (value >= 0 && value <= KesPaintFitMode_Last) return KesPaintFitMode(value);
    KesLog("%s WARNING: %@", "KesPaintFitMode", KesFormat("mode: Unexpected enum %@ value of %ld. %@", QStringLiteral("KesPaintFitMode"), value,
                                                          QStringLiteral("Using AspectFit.")));
    return KesPaintFitMode_AspectFit;
}

cg::Rect KesPaintFitModeApply(long mode, cg::Size pictureSize, cg::Rect target)
{
    // The fit modes and the rectangle helper's content modes are numbered differently.
    long contentMode = 0;
    // After the check one of the four cases matches. Stretch, stored as 1, becomes 2; a damaged 7
    // is logged on each call and becomes AspectFit, which is 0.
    switch (KesPaintFitModeFromStoredValue(mode)) {
    case KesPaintFitMode_Center: contentMode = 3; break;     // no scaling
    case KesPaintFitMode_Stretch: contentMode = 2; break;    // stretch
    case KesPaintFitMode_AspectFit: contentMode = 0; break;  // aspect fit
    case KesPaintFitMode_AspectFill: contentMode = 1; break; // aspect fill
    }
    return KesCGRectApplyContentMode(cg::Rect(0, 0, pictureSize.width, pictureSize.height), target, contentMode);
}
