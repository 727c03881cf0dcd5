#pragma once
// What the video boxes show and send, without a view, for the fill or the
// stroke of the selected layers: the paint of that side, whether a box of
// each kind shows for an object (a layer, or a scene through its root
// layer), the video kinds and looping states folded over the selection,
// and the styles that switch every video to a kind (the same video and fit
// mode; a paint already of the kind stays as it is).

#include "foundation/KesMultivalue.h"
#include "model/KesLayer.h"
#include "styles/KesPaint.h"

#include <vector>

class KesInspectorVideos {
public:
    static KesPaintPtr paintOfLayer(const KesLayer &layer, bool isFill);
    // The kind box: a layer whose side shows a video.
    static bool showsKind(const KesObjectPtr &object, bool isFill);
    // The manual (or automatic) box: the layer, or the scene's root layer,
    // whose side is visible with a paint of exactly that kind.
    static bool showsVideoOfKind(const KesObjectPtr &object, bool isFill, long videoKind);
    static KesMultivaluePtr kinds(const KesLayerArray &layers, bool isFill);
    static KesMultivaluePtr looping(const KesLayerArray &layers, bool isFill);
    // One new fill (or stroke) per layer, in order.
    static std::vector<KesObjectPtr> stylesSwitchedToKind(const KesLayerArray &layers, bool isFill, long videoKind);
    static QString attributeName(bool isFill, const QString &word);
};
