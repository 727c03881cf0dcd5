#pragma once
// Closes the inspector popover when it no longer fits what the inspector
// shows: on Escape always, on any other event (pointer moves excepted) when
// some selected layer or scene cannot show it. It changes only the settings
// and always hands the stream on, so it never takes an event from the
// commands after it.

#include "editor/KesAction.h"
#include "model/KesModelSettings.h"

#include <set>

class KesLayer;
class KesScene;

class KesAction_ClosePopovers final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ClosePopovers"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Answers the stream.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // A scene shows only the fill popover (its background).
    static bool sceneSupportsPopover(const KesScene &scene, KesVisiblePopover popover, const QString &argumentName);
    // The popovers a layer of that kind shows whatever its attributes.
    static std::set<KesVisiblePopover> supportedStaticPopoversForLayer(const KesLayer &layer);
    // The static ones, and the argument popover of a Symbol layer that has an
    // attribute of that name.
    static bool layerSupportsPopover(const KesLayer &layer, KesVisiblePopover popover, const QString &argumentName);
};
