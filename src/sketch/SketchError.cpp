/*
 * Logs the message, then wraps it with its kind in a const object.
 */
#include "sketch/SketchError.h"

#include "platform/core/KesLog.h"

SketchErrorPtr SketchError::errorWithKind(long kind, const QString &info)
{
    KesLog("Info: %@", info);
    return std::make_shared<const SketchError>(kind, info);
}
