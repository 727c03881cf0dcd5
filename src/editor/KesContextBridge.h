#pragma once
// What owns a context and processes event streams against it: the document,
// the transition model container, the inspector and its boxes. A bridge
// posts KesContextBridgeContextDidChangeNotification (with itself as the
// object) after its context changed; the views that follow a bridge observe
// it through KesContextBridgeChangeObservation, which also hands them the
// current context at once.

#include "editor/KesEditorForward.h"
#include "editor/KesProcessingContext.h"
#include "platform/notification/KesNotificationCenter.h"

#include <QtCore/QString>
#include <functional>

class KesContextBridge {
public:
    virtual ~KesContextBridge() = default;
    // Processes the stream against the bridge's context.
    virtual void processEventStream(const KesSystemEventStreamPtr &stream) = 0;
    virtual KesProcessingContextPtr context() const = 0;
    // Whether content dropped or pasted here can be imported (become layers
    // or scenes); the canvas refuses a drop that would import when not.
    virtual bool canImportContent() const { return true; }
};

inline const QString KesContextBridgeContextDidChangeNotification = QStringLiteral("KesContextBridgeContextDidChangeNotification");

// What an observer does when its bridge's context changed; given null when
// the observation starts, the notification afterwards.
using KesContextBridgeSelector = std::function<void(const KesNotification *)>;

// Makes the observer follow the current bridge instead of the previous one
// (null when there was none), then performs the selector once at once.
void KesContextBridgeChangeObservation(const void *observer, const KesContextBridge *previousBridge,
                                       const KesContextBridge *currentBridge, const KesContextBridgeSelector &selector);
// Posts the change notification of the bridge; bridges call it from setContext.
void KesContextBridgePostChangeNotification(const KesContextBridge *bridge);
