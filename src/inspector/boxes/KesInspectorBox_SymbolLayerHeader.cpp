/*
 * Supplies only the title; the disclosure behaviour is all inherited.
 */
#include "inspector/boxes/KesInspectorBox_SymbolLayerHeader.h"

QString KesInspectorBox_SymbolLayerHeader::title() const { return QStringLiteral("Symbol"); }
