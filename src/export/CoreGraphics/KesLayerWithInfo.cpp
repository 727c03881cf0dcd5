/*
 * Describes a record for display, with an empty name when no layer is set.
 */
#include "export/CoreGraphics/KesLayerWithInfo.h"

#include "model/KesLayer.h"
#include "platform/core/KesFormat.h"

QString KesLayerWithInfo::description() const { return KesFormat("<Info for %@>", layer ? layer->name() : QString()); }
