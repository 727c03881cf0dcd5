/*
 * Supplies only the title; opening and closing are inherited.
 */
#include "inspector/boxes/KesInspectorBox_TextHeader.h"

QString KesInspectorBox_TextHeader::title() const { return QStringLiteral("Text"); }
