/*
 * Supplies the title text that the disclosure header asks for.
 */
#include "inspector/boxes/KesInspectorBox_StarHeader.h"

QString KesInspectorBox_StarHeader::title() const { return QStringLiteral("Star"); }
