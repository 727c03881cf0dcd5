#pragma once
// What the gradient commands share: the press a handle drag starts from and
// the gradient paint an open inspector popover edits. Their drag feedback is
// the commands' common KesInterfacesAfter.

#include "editor/KesAction.h"
#include "editor/KesProcessingContext.h"
#include "model/KesModelSettings.h"

#include <QtCore/QString>
#include <typeinfo>
#include <vector>

class KesLayer;
class KesPaintGradient;

namespace kes_gradient_commands {

// Scene editor, pointer down, a handle of exactly that class.
bool isPressOnGradientHandle(const KesSystemEventStreamPtr &stream, const std::type_info &handleType);

// The layer's gradient paint that the open popover edits (Fill: the fill's,
// Stroke: the stroke's) and its attribute prefix; null when neither popover
// is open or that paint is a colour or an image, which have no stops.
std::shared_ptr<const KesPaintGradient> popoverGradientPaint(const KesLayer &layer, KesVisiblePopover popover, QString *prefix);

} // namespace kes_gradient_commands
