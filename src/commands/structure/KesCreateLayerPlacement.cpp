/*
 * Forwards both placement questions to static functions of KesAction_CreateLayer, so a preview
 * asking here and the command itself share one computation. No state is kept between the calls:
 * the caller passes the parent navigator to the second one itself.
 */
#include "commands/structure/KesCreateLayerPlacement.h"

#include "commands/structure/KesAction_CreateLayer.h"

KesLayerNavigatorPtr KesCreateLayerPlacement::navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context,
                                                                                                 KesPoint3D pointerPosition) const
{
    return KesAction_CreateLayer::navigatorToParentLayerOfNewlyCreatedLayerInContext(context, pointerPosition);
}

KesPoint3D KesCreateLayerPlacement::magnetizedPointerPosition(std::vector<KesInterfacePtr> *outMagnetInterfaces, KesPoint3D oldPointerPosition,
                                                              const KesLayerNavigatorPtr &parentLayerNavigator, KesTool tool,
                                                              const KesContext &context, KesPoint3D pointerPosition,
                                                              const KesTransformerPtr &transformer) const
{
    // Starts as the raw pointer position, so there is a valid point to answer even if the call
    // below leaves it alone. Magnet interfaces go straight into the caller's vector.
    KesPoint3D magnetized = pointerPosition;
    KesAction_CreateLayer::getMagnetizedPointerPosition(&magnetized, outMagnetInterfaces, oldPointerPosition, parentLayerNavigator, tool, context,
                                                        pointerPosition, transformer);
    return magnetized;
}
