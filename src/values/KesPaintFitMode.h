#pragma once
// How a picture (or a movie frame) is placed in a layer's rectangle.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QString>

enum KesPaintFitMode : long {
    KesPaintFitMode_Center = 0,
    KesPaintFitMode_Stretch = 1,
    KesPaintFitMode_AspectFit = 2,
    KesPaintFitMode_AspectFill = 3,
    KesPaintFitMode_Last = KesPaintFitMode_AspectFill,
};

// "Center", "Stretch", "AspectFit", "AspectFill"; "Mode?" for any other value.
QString NSStringFromKesPaintFitMode(long mode);

// The rectangle where a picture of the size is drawn in the target. A mode
// outside 0–3 (only a damaged document holds one) is reported with the
// enumeration message and placed as AspectFit, the default, so drawing goes on.
cg::Rect KesPaintFitModeApply(long mode, cg::Size pictureSize, cg::Rect target);

// A mode read from a document: kept when valid, otherwise reported and
// replaced by AspectFit.
KesPaintFitMode KesPaintFitModeFromStoredValue(long value);
