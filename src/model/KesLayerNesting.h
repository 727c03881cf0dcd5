#pragma once
// How deep layers nest inside one another, and how deep a document may nest
// them: the reader follows every sublayer through its own reference, so each
// level of nesting costs two levels of the decoder's depth, which is bounded.
// A document nesting deeper saves nothing, and the commands that nest layers
// refuse a result past the bound. The walks keep their own stack, so a tree
// of any depth is measured without deep recursion.

#include <QtCore/QString>

#include <cstddef>

class KesLayer;
class KesModel;

class KesLayerNesting {
public:
    // The most layers on one chain from a scene's root layer down (the root
    // layer not counted) that a document may hold and still be read.
    static constexpr std::size_t maximumDepth = 250;

    // The layers on the longest chain below the layer (0 without sublayers).
    static std::size_t depthBelowLayer(const KesLayer &layer);
    // The deepest of the scenes' root layers.
    static std::size_t depthOfModel(const KesModel &model);
    // Empty when the layers under a scene's root layer (nil: none) are
    // within the bound; else the sentence that says they are not.
    static QString problemOfScene(const QString &sceneName, const KesLayer *rootLayer);
    // The sentence a command shows when its result would nest too deep, empty
    // when it does not.
    static QString refusalOfModel(const KesModel &model);
};
