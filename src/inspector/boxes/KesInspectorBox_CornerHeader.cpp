/*
 * Gives the disclosure header of the corner section its title text.
 */
#include "inspector/boxes/KesInspectorBox_CornerHeader.h"

QString KesInspectorBox_CornerHeader::title() const { return QStringLiteral("Corners"); }
