#pragma once
// The layer-creating command's placement for those below the commands (the
// canvas's Symbol preview): its parent and snapped first point, as a click
// with the tool would make them. The application installs one through
// KesInstalled<KesLayerCreationPlacement>.

#include "editor/KesLayerCreationPlacement.h"

class KesCreateLayerPlacement final : public KesLayerCreationPlacement {
public:
    KesLayerNavigatorPtr navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context, KesPoint3D pointerPosition) const override;
    KesPoint3D magnetizedPointerPosition(std::vector<KesInterfacePtr> *outMagnetInterfaces, KesPoint3D oldPointerPosition,
                                         const KesLayerNavigatorPtr &parentLayerNavigator, KesTool tool, const KesContext &context,
                                         KesPoint3D pointerPosition, const KesTransformerPtr &transformer) const override;
};
