/*
 * Gives the disclosure header of the point section its title text.
 */
#include "inspector/boxes/KesInspectorBox_PathPointHeader.h"

QString KesInspectorBox_PathPointHeader::title() const { return QStringLiteral("Point"); }
