/*
 * Holds what an inspector box works with: its lazily built view, the current context, the binder
 * and the controller that takes its events. An update makes sure the view exists, stores the
 * context and then has the bound controls reread their values. The selection helpers all start
 * from the context's model and give an empty answer without one. Control tracking is passed to the
 * binder as the start and end of continuous events.
 */
#include "inspector/KesInspectorBox.h"
#include "inspector/core/KesInspectorSelection.h"

#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <typeinfo>

KesInspectorBox::~KesInspectorBox() = default;

// Call this before the box is compared or hashed, as both use the nib name, and before it is given
// a binder, which comes from the controller.
void KesInspectorBox::initWithNibName(const QString &nibName, const QString &sectionName, KesInspectorController *controller)
{
    m_nibName = nibName;
    m_sectionName = sectionName;
    m_inspectorController = controller;
}

KesInspectorBoxView *KesInspectorBox::view()
{
    // The view is built at the first request, and again if the pointer has become null since.
    if (m_view.isNull()) m_view = buildView();
    return m_view;
}

bool KesInspectorBox::isCompatibleWithObject(const KesObjectPtr &, const KesContext *) const { return true; }

void KesInspectorBox::processEventStream(const KesSystemEventStreamPtr &stream)
{
    if (m_inspectorController) m_inspectorController->processEventStream(stream);
}

void KesInspectorBox::setContext(const KesContextPtr &context) { m_context = context; }

void KesInspectorBox::beginUpdateWithContext(const KesContextPtr &context)
{
    // Asking for the view first makes sure its controls exist when the bindings are reread. The
    // context has to be in place by then too, or they would read the previous one.
    view();
    setContext(context);
    rereadBoundControls();
}

void KesInspectorBox::rereadBoundControls()
{
    // A box may be bindable itself, and it is reread even while it has no view.
    if (auto *self = dynamic_cast<KesBindable *>(this)) self->rereadBindings();
    if (m_view.isNull()) return;
    // findChildren searches the whole tree below the view, so nested controls are reread as well.
    for (QWidget *child : m_view->findChildren<QWidget *>())
        if (auto *bindable = dynamic_cast<KesBindable *>(child)) bindable->rereadBindings();
}

KesLayerArray KesInspectorBox::selectedLayers() const
{
    // Several of a box's reads ask within one update: the context (and so
    // the selection) is the same until the next.
    if (m_selectedLayersContext == m_context) return m_selectedLayers;
    // The context is recorded before the early return below, so an empty answer is cached too. The
    // cache is keyed by the context alone: a selection changed under the same context object is
    // not seen here.
    m_selectedLayersContext = m_context;
    m_selectedLayers.clear();
    KesLayerArray &layers = m_selectedLayers;
    if (!m_context || !m_context->model()) return layers;
    for (const KesNavigatorPtr &navigator : KesInspectorSelection::navigatorsForModel(m_context->model())) {
        // A scene stands for its root layer, and other navigators are skipped. Two selected layers
        // and one scene therefore give three entries, in the navigators' order.
        if (const auto layer = kes_cast<KesLayerNavigator>(navigator)) layers.push_back(layer->layer());
        else if (const auto scene = kes_cast<KesSceneNavigator>(navigator)) layers.push_back(scene->scene()->rootLayer());
    }
    return layers;
}

KesLayerNavigatorPtr KesInspectorBox::deepestEditedLayerNavigator() const
{
    if (!m_context || !m_context->model()) return nullptr;
    return KesModelNavigator::navigatorWithModel(m_context->model())->navigatorToDeepestEditedLayer();
}

KesLayerArray KesInspectorBox::selectedSublayersOfDeepestEditedLayer() const
{
    const KesLayerNavigatorPtr navigator = deepestEditedLayerNavigator();
    // An empty array answers both for no edited layer and for a navigator without a layer.
    return navigator && navigator->layer() ? navigator->layer()->selectedSublayers() : KesLayerArray{};
}

bool KesInspectorBox::isInTransitionEditor() const { return m_context && m_context->settings()->uiMode() == KesUIMode_Transition; }

void KesInspectorBox::setBinder(const KesBinderPtr &binder)
{
    m_binder = binder;
    // The callback runs with the new binder already stored, but before the controls reread their
    // values.
    if (onBinderChange) onBinderChange();
    // Every "binder.…" path changed.
    rereadBoundControls();
}

void KesInspectorBox::setHasBinder(bool hasBinder)
{
    // Turning the binder on needs a controller to take it from, while turning it off works without
    // one.
    KES_ASSERT(!hasBinder || m_inspectorController);
    setBinder(hasBinder ? m_inspectorController->binder() : nullptr);
}

void KesInspectorBox::controlDidBeginTracking(KesBindable *)
{
    // Without a binder the tracking goes unreported, here and at its end.
    if (const KesBinderPtr b = binder()) b->beginContinuousEvents();
}

void KesInspectorBox::controlDidEndTracking(KesBindable *)
{
    if (const KesBinderPtr b = binder()) b->endContinuousEvents();
}

KesObjectPtr KesInspectorBox::valueForKey(const QString &key) const
{
    // This is the one key answered here; others give null.
    if (key == QLatin1String("binder")) return binder();
    return nullptr;
}

void KesInspectorBox::setValueForKey(const KesObjectPtr &, const QString &) {}

bool KesInspectorBox::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    // The other must be of the receiver's class or a subclass of it, so a
    // box is not equal to an instance of its superclass.
    const auto *box = dynamic_cast<const KesInspectorBox *>(&other);
    return box && box->nibName() == nibName() && isKindOfReceiverClass(*box);
}

// typeid compares the objects' dynamic classes, so this test passes for exactly the same class.
bool KesInspectorBox::isKindOfReceiverClass(const KesInspectorBox &other) const { return typeid(other) == typeid(*this); }

// Equal boxes share a nib name and so a hash. Boxes of different classes with the same nib name
// collide here, and isEqualToBox tells them apart.
std::size_t KesInspectorBox::hash() const { return qHash(m_nibName); }
