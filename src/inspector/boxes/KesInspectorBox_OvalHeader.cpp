/*
 * Gives the disclosure header of the oval section its title text.
 */
#include "inspector/boxes/KesInspectorBox_OvalHeader.h"

QString KesInspectorBox_OvalHeader::title() const { return QStringLiteral("Oval"); }
