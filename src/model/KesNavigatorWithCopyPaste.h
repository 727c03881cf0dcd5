#pragma once
// What a navigator offers to copy and paste: whether its selection can be
// copied, the navigator cut down to that selection (and the events that go
// with it), and extra pasteboard items for other applications. The model,
// layer and path navigators adopt it; the clipboard pack holds one and
// carries it within and between processes.

#include "model/KesModelForward.h"
#include "platform/core/KesObject.h"

#include <memory>
#include <vector>

class KesSceneEvaluationContext;
class KesNavigatorWithCopyPaste;
using KesNavigatorWithCopyPastePtr = std::shared_ptr<const KesNavigatorWithCopyPaste>;

class KesNavigatorWithCopyPaste {
public:
    virtual ~KesNavigatorWithCopyPaste() = default;

    // There are selected scenes, sublayers or points to copy.
    virtual bool canBeCopyPasted() const = 0;
    // The navigator reduced to the selection and its events: this navigator
    // itself, or another that can also be copy-pasted; nullptr when nothing
    // can be copied.
    virtual KesNavigatorWithCopyPastePtr navigatorForCopyPaste() const = 0;
    // Extra items for other applications, in order (for scenes, one PNG image
    // per selected scene); empty when there are none.
    virtual std::vector<KesContentObjectPtr> additionalCopyPasteItemsInContext(const KesSceneEvaluationContext &context) const = 0;
    // The navigator as an object, for archiving it through its own coding.
    virtual KesObjectPtr copyPasteNavigatorObject() const = 0;
};
