#pragma once
// What the fill, stroke and shadow boxes share about their styles: the
// sample of one style for the sample button (its value evaluated in the
// context, the null object for none or a hidden style), the paint a dropped
// image makes of a layer's paint, and the command event of an editor's
// report (the list checked to hold no object twice).

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "styles/KesPaint.h"
#include "values/KesImage.h"

#include <vector>

namespace KesInspectorStyleSamples {

// The provider's value in the context (the null object when nil), or the
// null object when the style is hidden.
KesObjectPtr sample(const KesValueProviderPtr &provider, bool visible, const KesContext *context);
// An image paint keeps its fit mode and takes the image adjusted in the
// context; any other paint becomes an aspect-fill image paint of the image
// with the attribute prefix.
KesPaintPtr paintWithDroppedImage(const KesPaintPtr &paint, const KesImagePtr &image, const KesContext *context, const QString &prefix);
// Command 50 or 51 with the list; the list must hold no object twice
// (the condition names the list).
KesMutableSystemEventPtr styleListEvent(long command, const std::vector<KesObjectPtr> &styles, const char *condition);

} // namespace KesInspectorStyleSamples
