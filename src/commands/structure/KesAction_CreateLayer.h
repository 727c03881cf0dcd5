#pragma once
// Drawing a new layer with a creating tool (Rectangle, Oval, Bezier, Text,
// Polygon, Star, Scroll, Symbol): a click makes a layer of the default size
// centred on the snapped point (a Symbol instance at its scene's size), a
// drag makes it with the dragged frame, or, with the Bezier tool, a path
// whose first point gets the dragged handle. The tool goes back to Select at
// the press. One undo step, "Create %@" with the new layer's name.
//
// The shapes get the default fill colour at a brightness taken from one
// process-wide index that advances after every creation, whatever was made.
// The parent of a new layer and the snapped first point are also asked by
// the tool hover, to show where a click would place the layer.

#include "editor/KesAction.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"

class KesMagneticField;
using KesMagneticFieldPtr = std::shared_ptr<const KesMagneticField>;

class KesAction_CreateLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_CreateLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The deepest edited layer of the scene under the pointer (else of the
    // edited scene); the parent of a Bezier layer in point editing.
    static KesLayerNavigatorPtr navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context, KesPoint3D pointerPosition);
    // The field of the first point for the settings' tool; nil for a tool
    // that creates nothing, and for a Symbol placed outside its scene's plane.
    static KesMagneticFieldPtr magneticFieldForCreatingLayerInContext(const KesContext &context, KesPoint3D pointerPosition,
                                                                      const KesTransformerPtr &transformer);
    // The snapped first point and, when asked, the guides with the creation
    // marker. The point must be given ("outMagnetizedPointerPosition != NULL").
    static void getMagnetizedPointerPosition(KesPoint3D *outMagnetizedPointerPosition, std::vector<KesInterfacePtr> *outMagnetInterfaces,
                                             KesPoint3D oldPointerPosition, const KesLayerNavigatorPtr &parentLayerNavigator, KesTool tool,
                                             const KesContext &context, KesPoint3D pointerPosition, const KesTransformerPtr &transformer);

    // The index the next shape's fill brightness comes from (0 to 4).
    static unsigned long defaultColorIndex();
    // Back to 0, as in a fresh process (tests).
    static void resetDefaultColorIndex();
};
