#pragma once
// What copying scenes asks of the export library: a scene rendered offscreen
// and encoded as a PNG image, for the pasteboard items other applications
// read. The export library implements it and installs it through
// KesInstalled<KesSceneImageExporter> when the application starts; without
// one installed, copied scenes carry no images.

#include "platform/core/KesInstalled.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>

class KesScene;
class KesSceneEvaluationContext;

class KesSceneImageExporter {
public:
    // Size type 0 reads the size as a scale factor of the scene's size.
    struct Options {
        QString suffix;
        double size = 1;
        long sizeType = 0;
    };

    virtual ~KesSceneImageExporter() = default;
    // The PNG data of the scene evaluated in the context; a null QByteArray
    // when it cannot be rendered.
    virtual QByteArray singleResourceForScene(const KesScene &scene, const Options &options, const KesSceneEvaluationContext &context) const = 0;

};
