#include "inspector/boxes/KesInspectorBox_TransformHeader.h"

QString KesInspectorBox_TransformHeader::title() const { return QStringLiteral("Transform"); }
