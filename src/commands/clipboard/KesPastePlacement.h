#pragma once
// Where pasted and duplicated copies go, shared by the paste and the
// duplicate: scenes placed beside the scenes they copy, layers and points
// moved over the selection they replace, and copies brought into the part
// of the canvas in view.

#include "editor/KesEditorForward.h"
#include "editor/KesProcessingContext.h"
#include "foundation/KesGeometry2D.h"
#include "platform/geometry/CGGeometry.h"

class KesModelNavigator;
class KesLayerNavigator;
class KesPathNavigator;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesPathNavigatorPtr = std::shared_ptr<const KesPathNavigator>;

namespace kes_clipboard {

// How far pasted and duplicated copies step from what they are placed over.
inline constexpr double pasteStep = 10;

// The interaction rectangle of the stream's current event's transformer;
// the zero rectangle without one.
cg::Rect visibleRectOfStream(const KesSystemEventStreamPtr &stream);

// The context's interfaces plus one.
KesInterfaceArrayPtr interfacesPlus(const KesContext &context, const KesInterfacePtr &interface);

// The source's selected scenes imported after the model's last selected
// scene and selected, then moved to the best free position (asked of the
// model before the import) near the given rectangle.
KesModelPtr importScenesPlacedNear(const KesModelPtr &model, const KesModelNavigator &source, cg::Rect nearRect, const KesContext &context);

// The deepest edited layer of the model; nullptr without one.
KesLayerNavigatorPtr deepestEditedLayer(const KesModelPtr &model);

// The same layer (by identity) in the model; nullptr when it is gone.
KesLayerNavigatorPtr sameLayerIn(const KesModelPtr &model, const KesLayerNavigator &layer);

// The layer's selection in the model moved so that the centre of its bounds
// (flatness 1, in the layer's space) lands on the point plus the offset.
KesModelPtr movingSelectedSublayersCentreTo(const KesModelPtr &model, const KesLayerNavigator &layer, KesPoint2D centre, KesVector2D offset,
                                            const KesContext &context);

// The layer's selection in the model moved so that its centre lands where a
// ray through the root-parent point meets the layer's plane.
KesModelPtr movingSelectedSublayersOntoRayThrough(const KesModelPtr &model, const KesLayerNavigator &layer, KesPoint2D rootParentPoint,
                                                  const KesContext &context);

// The centre of a rectangle.
inline KesPoint2D centreOf(const cg::Rect &rect) { return {rect.midX(), rect.midY()}; }

} // namespace kes_clipboard
