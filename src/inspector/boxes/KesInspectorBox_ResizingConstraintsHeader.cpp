/*
 * Supplies the "Resizing" title to the inherited disclosure header.
 */
#include "inspector/boxes/KesInspectorBox_ResizingConstraintsHeader.h"

QString KesInspectorBox_ResizingConstraintsHeader::title() const { return QStringLiteral("Resizing"); }
