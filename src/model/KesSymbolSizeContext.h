#pragma once
// What a ray cast into a symbol's content asks of the context it is given
// besides the evaluation: the size a symbol's scene is drawn at. The
// editing context implements it.

#include "foundation/KesGeometry2D.h"

#include <QtCore/QString>

class KesSymbolSizeContext {
public:
    virtual ~KesSymbolSizeContext() = default;
    // The scene's own size; NaN by NaN when there is no such scene.
    virtual KesSize2D symbolNativeSizeForSceneName(const QString &sceneName) const = 0;
};
