/*
 * Gives the inherited disclosure header the title of its section.
 */
#include "inspector/boxes/KesInspectorBox_ProjectionHeader.h"

QString KesInspectorBox_ProjectionHeader::title() const { return QStringLiteral("Projection"); }
