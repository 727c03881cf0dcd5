/*
 * Provides an empty strip, 8 high, for layers and scenes outside the transition mode.
 */
#include "inspector/events/KesInspectorBox_EventsFooter.h"

#include "editor/KesContext.h"
#include "inspector/KesInspectorBoxView.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"

bool KesInspectorBox_EventsFooter::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // No context means not compatible, but a context without settings passes, as if outside the
    // transition mode.
    if (!context || (context->settings() && context->settings()->uiMode() == KesUIMode_Transition)) return false;
    return dynamic_cast<const KesLayer *>(object.get()) || dynamic_cast<const KesScene *>(object.get());
}

bool KesInspectorBox_EventsFooter::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    // The section name is compared too, so footers of different sections don't count as the same
    // box.
    return KesInspectorBox::isEqualToBox(other) && other.sectionName() == sectionName();
}

KesInspectorBoxView *KesInspectorBox_EventsFooter::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 8));
    return view;
}
