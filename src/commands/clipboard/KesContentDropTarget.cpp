/*
 * Works out once, in the constructor, what lies under the pointer for dragged content, and answers
 * later questions from that result. The search narrows from scene to root layer to the layer hit,
 * and stops at the first stage that finds nothing, leaving the later members null. The queries
 * test those members, so an instance is usable wherever the pointer is.
 */
#include "commands/clipboard/KesContentDropTarget.h"

#include "foundation/KesInteractionSpaceTransformer.h"
#include "geometry/KesMagneticField.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"

#include <algorithm>

namespace {

// The line kinds and snapping of a new layer's first point.
constexpr KesMagnetLineKind kDropAllLines = 0x3F;
constexpr KesMagnetSettings kDropFirstPointFlags = KesMagnetSettings_Guides | KesMagnetSettings_Grid;

} // namespace

// Event and context are kept as references, so both must outlive this object.
KesContentDropTarget::KesContentDropTarget(const KesSystemEvent &event, const KesContext &context)
    : m_event(event), m_context(context), m_objects(event.contentObjects())
{
    if (m_objects.empty() || !context.model()) return;
    const KesPoint3D pointer = event.pointerPosition();
    m_scene = KesModelNavigator::navigatorWithModel(context.model())->navigatorToSceneAtPoint(pointer, context);
    if (!m_scene) return;
    m_root = m_scene->navigatorToRootLayer();
    const KesPoint3D inScene = m_root->intersectionPointWithRayCastThroughRootParentSpacePoint(pointer, context);
    // A ray that misses the root layer's plane gives no point to hit-test. The scene and root stay
    // set, only the target remains null.
    if (KesPoint3DIsBad(inScene)) return;
    const double flatness = event.transformer() ? event.transformer()->flatnessScale() : 1;
    // One acceptable object is enough for a hit. With an image and a video dragged over a layer
    // that takes only videos, that layer is the target.
    const KesLayerPtr hit = m_root->topmostSublayerAtPoint(inScene, true, flatness, context, [&](const KesLayer &layer) {
        return std::any_of(m_objects.begin(), m_objects.end(),
                           [&](const KesContentObjectPtr &object) { return layer.acceptsContentObjectOfType(object->contentType()); });
    });
    if (!hit) return;
    // The root layer can be the hit itself and then needs no search among its descendants.
    m_target = hit == m_root->layer() ? m_root : m_root->navigatorToTransitiveSublayer(hit);
}

KesContentObjectPtr KesContentDropTarget::replacingObjectOfType(KesContentType type) const
{
    if (!m_target) return nullptr;
    const KesContentObjectPtr first = m_event.firstContentObjectOfType(type);
    // The type is tested again because the target may have been hit for another object's sake: in
    // the image and video case above, asking for an image gives null.
    return first && m_target->layer()->acceptsContentObjectOfType(type) ? first : nullptr;
}

KesPoint3D KesContentDropTarget::snappedPointInScene(std::vector<KesInterfacePtr> *guides) const
{
    if (!m_root) return KesPoint3DBad;
    const KesPoint3D pointer = m_event.pointerPosition();
    const KesMagneticFieldPtr field =
        KesMagneticField::magneticFieldForInitialCreationPointInLayerNavigator(m_root, m_event.transformer(), &m_context);
    std::vector<KesInterfacePtr> found;
    // Without a field the pointer is used unsnapped. Snapping comes before the ray cast, since it
    // works on the pointer position and not on a point in the layer.
    const KesPoint3D snapped =
        field ? field->magnetizedPoint(pointer, kDropAllLines, &found, kDropFirstPointFlags, m_context.settings()->snapSettings()) : pointer;
    // The caller's list is replaced, so guides from an earlier call do not linger when nothing
    // snaps.
    if (guides) *guides = std::move(found);
    return m_root->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, m_context);
}
