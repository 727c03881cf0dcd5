#pragma once
// The shared pointers of the event pipeline's classes.

#include <memory>

class KesContext;
class KesInteractionSpaceTransformer;
class KesPointerTarget;
class KesSystemEvent;
class KesSystemEventOrigin;
class KesSystemEventStreamProtocol;
class KesSystemEventStreamDelegate;
class KesSystemEventStreamOriginDelegate;

using KesPointerTargetPtr = std::shared_ptr<const KesPointerTarget>;
// Events are filled by their factories (and by the streams that re-target a
// duplicate), then only read.
using KesSystemEventPtr = std::shared_ptr<const KesSystemEvent>;
using KesMutableSystemEventPtr = std::shared_ptr<KesSystemEvent>;
using KesSystemEventOriginPtr = std::shared_ptr<const KesSystemEventOrigin>;
using KesSystemEventStreamPtr = std::shared_ptr<KesSystemEventStreamProtocol>;
using KesTransformerPtr = std::shared_ptr<const KesInteractionSpaceTransformer>;
