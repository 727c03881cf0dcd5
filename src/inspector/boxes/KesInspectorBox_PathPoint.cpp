/*
 * Declares three bound fields for the computed values of path points and leaves building and
 * binding to the base class. Only the corner radius takes the positive point formatter;
 * coordinates may be negative.
 */
#include "inspector/boxes/KesInspectorBox_PathPoint.h"

KesInspectorBox_PathPoint::KesInspectorBox_PathPoint()
    : KesInspectorFieldsBox(KesInspectorBoxRule::PathPoint,
        {
         {QStringLiteral("X"), QStringLiteral("computedPathPointX"), [] { return KesInspectorBoxLayout::pointFormatter(false); }},
         {QStringLiteral("Y"), QStringLiteral("computedPathPointY"), [] { return KesInspectorBoxLayout::pointFormatter(false); }},
         {QStringLiteral("Corner"), QStringLiteral("computedPathPointCorner"), [] { return KesInspectorBoxLayout::pointFormatter(true); }},
        },
        3)
{
}
