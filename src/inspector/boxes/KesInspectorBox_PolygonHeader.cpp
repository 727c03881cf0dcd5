/*
 * Gives the disclosure header of the polygon section its title text.
 */
#include "inspector/boxes/KesInspectorBox_PolygonHeader.h"

QString KesInspectorBox_PolygonHeader::title() const { return QStringLiteral("Polygon"); }
