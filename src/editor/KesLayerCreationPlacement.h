#pragma once
// Where a creating tool would place a new layer: the parent it would join and
// the snapped first point. The layer-creating command answers them; the
// canvas asks them for the Symbol tool's preview, which it draws under the
// pointer without touching the document. Installed through
// KesInstalled<KesLayerCreationPlacement> by the application (tests install
// one through its Override); with none installed the canvas shows no
// preview. Main thread only.

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesTool.h"
#include "platform/core/KesInstalled.h"

#include <memory>
#include <vector>

class KesInterface;
class KesLayerNavigator;
using KesInterfacePtr = std::shared_ptr<const KesInterface>;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;

class KesLayerCreationPlacement {
public:
    virtual ~KesLayerCreationPlacement() = default;
    // The layer a new layer created at the point (model space) would join; nullptr for none.
    virtual KesLayerNavigatorPtr navigatorToParentLayerOfNewlyCreatedLayerInContext(const KesContext &context, KesPoint3D pointerPosition) const = 0;
    // The snapped first point (model space) of a layer made with the tool in
    // the parent, and, when asked, the guides with the creation marker.
    virtual KesPoint3D magnetizedPointerPosition(std::vector<KesInterfacePtr> *outMagnetInterfaces, KesPoint3D oldPointerPosition,
                                                 const KesLayerNavigatorPtr &parentLayerNavigator, KesTool tool, const KesContext &context,
                                                 KesPoint3D pointerPosition, const KesTransformerPtr &transformer) const = 0;
};
