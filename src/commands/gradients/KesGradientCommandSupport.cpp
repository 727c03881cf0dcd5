/*
 * Holds the two checks that the gradient commands have in common: whether an event is a press on a
 * given kind of handle, and which gradient paint belongs to the open popover.
 */
#include "commands/gradients/KesGradientCommandSupport.h"

#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesLayer.h"
#include "platform/core/KesDynamicType.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesStroke.h"

namespace kes_gradient_commands {

bool isPressOnGradientHandle(const KesSystemEventStreamPtr &stream, const std::type_info &handleType)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    // The dynamic type is compared for equality, so a handle of a derived class does not match its
    // base and each command answers to its own handle class alone.
    return event->type() == KesSystemEventType_PointerDown && event->gizmo() && KesDynamicType(event->gizmo()) == handleType;
}

std::shared_ptr<const KesPaintGradient> popoverGradientPaint(const KesLayer &layer, KesVisiblePopover popover, QString *prefix)
{
    KesPaintPtr paint;
    if (popover == KesVisiblePopover_Fill && layer.fill()) {
        paint = layer.fill()->paint();
        *prefix = QStringLiteral("fill_");
    } else if (popover == KesVisiblePopover_Stroke && layer.stroke()) {
        paint = layer.stroke()->paint();
        *prefix = QStringLiteral("stroke_");
    }
    // The prefix may already have been written when null is returned, so callers should use it
    // only together with a paint.
    if (!paint || paint->paintKind() != KesPaintKind_Gradient) return nullptr;
    return std::dynamic_pointer_cast<const KesPaintGradient>(paint);
}

} // namespace kes_gradient_commands
