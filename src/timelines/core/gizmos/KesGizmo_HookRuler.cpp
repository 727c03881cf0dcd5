/*
 * Lays out the ruler strip above the driver editor and chooses the spacing of its tick marks.
 * Drawing area and hit area are one rectangle, taken from the visible interaction area less the
 * title column. The tick distances are in units of the master's value and depend on the zoom
 * alone, the minor distance being derived from the major one. The ruler holds nothing but the
 * master's navigator, which also decides the model it is valid for.
 */
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

#include <cmath>

namespace {

// The title column left of the driver view's strip, and the strip's height.
constexpr double kTitleColumnWidth = 190;
constexpr double kRulerHeight = 27;

} // namespace

KesGizmo_HookRuler::KesGizmo_HookRuler(KesLayerAttributeNavigatorPtr masterHookNavigator)
    : m_masterHookNavigator(std::move(masterHookNavigator))
{
    // Tests the member, as the parameter has been moved from by now.
    KES_ASSERT_TEXT(m_masterHookNavigator != nullptr, "masterHookNavigator != nil", "");
}

KesGizmo_HookRulerPtr KesGizmo_HookRuler::gizmoWithMasterHookNavigator(const KesLayerAttributeNavigatorPtr &masterHookNavigator)
{
    return std::make_shared<const KesGizmo_HookRuler>(masterHookNavigator);
}

double KesGizmo_HookRuler::majorTickmarkModelDistanceForZoom(double zoom)
{
    // Takes the largest power of ten that spans at most 200 at this zoom, which must be positive.
    // Zoom 1 gives 100. Zoom 3 gives 10, spanning only 30, so the next line raises it to 50,
    // spanning 150. Major marks therefore lie at least 45 and less than 225 apart.
    const double a = std::pow(10.0, std::floor(std::log10(200 / zoom)));
    return zoom * a < 45 ? 5 * a : a;
}

double KesGizmo_HookRuler::minorTickmarkModelDistanceForZoom(double zoom)
{
    const double major = majorTickmarkModelDistanceForZoom(zoom);
    // A power of ten, whichever side of the whole number its logarithm lands on.
    const double exponent = std::log10(major);
    // A major distance of 100 is split into ten steps of 10, and one of 50 into five steps of 10,
    // so minor marks fall on powers of ten in both cases.
    return KesEqual(exponent, std::round(exponent)) ? major / 10 : major / 5;
}

cg::Rect KesGizmo_HookRuler::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // The same formula as below with an empty interaction area at the origin.
    if (!transformer) return cg::Rect(kTitleColumnWidth, 0, -kTitleColumnWidth, kRulerHeight).integral();
    const cg::Rect interaction = transformer->interactionRect();
    // An interaction area at x 0 and 800 wide gives a strip from 190 to 800. Its top stays at 0
    // whatever the area's vertical origin.
    return cg::Rect(interaction.origin.x + kTitleColumnWidth, 0, interaction.size.width - kTitleColumnWidth, kRulerHeight).integral();
}

cg::Rect KesGizmo_HookRuler::viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return viewRectangleWithTransformer(transformer);
}

bool KesGizmo_HookRuler::intersectsRect(cg::Rect rect, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    return viewHitRectangleWithTransformer(transformer).intersects(rect);
}

bool KesGizmo_HookRuler::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

bool KesGizmo_HookRuler::isValidForModel(const KesModel *model) const
{
    const KesModelNavigatorPtr root = m_masterHookNavigator->parentLayer()->navigatorToParentModel();
    return root && model && root->model().get() == model;
}

KesInterfacePtr KesGizmo_HookRuler::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerAttributeNavigator>(m_masterHookNavigator->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // The ruler has no highlight or substituted gizmo to carry over, so the factory is enough.
    return gizmoWithMasterHookNavigator(navigator);
}
