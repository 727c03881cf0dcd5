/*
 * Describes five transform fields as data for the fields box, which builds them; no view code is
 * needed here.
 */
#include "inspector/boxes/KesInspectorBox_Transform.h"

// Each entry holds a label, an attribute key and a function that supplies the formatter, so no
// formatter is made while the list is built.
KesInspectorBox_Transform::KesInspectorBox_Transform()
    : KesInspectorFieldsBox(KesInspectorBoxRule::Transform,
        {
         {QStringLiteral("Depth"), QStringLiteral("z"), [] { return KesInspectorBoxLayout::pointFormatter(false); }},
         {QStringLiteral("Rotation X"), QStringLiteral("rotationX"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
         {QStringLiteral("Rotation Y"), QStringLiteral("rotationY"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
         {QStringLiteral("Rotation Z"), QStringLiteral("rotationZ"), [] { return KesInspectorBoxLayout::degreesFormatter(); }},
         {QStringLiteral("Scale"), QStringLiteral("scale"), [] { return KesInspectorBoxLayout::percentFormatter(true); }},
        },
        3)
{
}
