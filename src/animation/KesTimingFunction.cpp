/*
 * Hashes the virtual className(), so functions reporting the same name share one value.
 */
#include "animation/KesTimingFunction.h"

#include <QtCore/QHash>


KesHashValue KesTimingFunction::classHash() const { return qHash(className()); }

