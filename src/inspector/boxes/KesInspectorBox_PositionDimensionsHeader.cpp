/*
 * Supplies the section title that the disclosure header base class asks for.
 */
#include "inspector/boxes/KesInspectorBox_PositionDimensionsHeader.h"

QString KesInspectorBox_PositionDimensionsHeader::title() const { return QStringLiteral("Position and Size"); }
