#pragma once
// What the fill, stroke and shadow boxes share about their styles: the
// sample of one style for the sample button (its value evaluated in the
// context, the null object for none or a hidden style), the paint a dropped
// image makes of a layer's paint, and the command event of an editor's
// report (the list checked to hold no object twice). For the fill and the
// stroke, whose boxes answer alike: the streams of an editor's report, of
// the editor's selected gradient stop and of an image dropped on the
// sample (every style given the image as its paint).

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesEditorForward.h"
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

// What a painted style's box sends: its command (50 or 51), the condition
// its lists are checked with and the attribute prefix of a dropped image's paint.
struct PaintedStyleCommand {
    long command;
    const char *condition;
    const char *prefix;
};

// The editor's report as a one-event stream, continuous while it tracks.
KesSystemEventStreamPtr editorReportStream(const PaintedStyleCommand &kind, const std::vector<KesObjectPtr> &styles, bool tracking);
// Command 102 with the stop's index, as a one-event stream.
KesSystemEventStreamPtr selectedGradientStopStream(std::size_t index);
// The command with the list as a one-event stream.
KesSystemEventStreamPtr styleListStream(const PaintedStyleCommand &kind, const std::vector<KesObjectPtr> &styles);
// The image of a dropped resource (the empty image without one).
KesImagePtr droppedImage(const KesImageResourcePtr &resource);
// Each style with the dropped image as its paint, as one command; the
// style's type has paint() and replacingPaint().
template <class StylePtr>
KesSystemEventStreamPtr droppedImageStream(const PaintedStyleCommand &kind, const std::vector<StylePtr> &styles,
                                           const KesImageResourcePtr &resource, const KesContext *context)
{
    const KesImagePtr image = droppedImage(resource);
    std::vector<KesObjectPtr> replaced;
    replaced.reserve(styles.size());
    for (const StylePtr &style : styles)
        replaced.push_back(style->replacingPaint(paintWithDroppedImage(style->paint(), image, context, QString::fromLatin1(kind.prefix))));
    return styleListStream(kind, replaced);
}

} // namespace KesInspectorStyleSamples
