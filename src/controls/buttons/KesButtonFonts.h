#pragma once
// The Qt font a menu shows for one of the artwork's fonts: the same family
// at the same size in points, unhinted like the artwork's own text.

#include "platform/text/CTFont.h"

#include <QtGui/QFont>

QFont KesQtFontForFont(const ct::FontRef &font);
