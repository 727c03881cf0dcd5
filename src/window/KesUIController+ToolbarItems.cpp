// The window controller as the delegate of its two toolbars: the items the
// window's builder cannot hold (the layers-and-history switch and the
// transition's scene previews), and the feedback item it inserts on demand.
#include "window/KesUIController.h"

#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/KesToolbarSceneView.h"
#include "window/KesToolbarTransitionArrowView.h"
#include "window/feedback/KesFeedbackViewController.h"

#include "artwork/KesArtColor.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/layers/CALayer.h"

namespace {

// The rounded, translucent dark grey behind the layers and history switches.
class KesToolbarBrowsersBackground final : public QWidget {
public:
    // The host is built on this widget and holds the layer that carries the corner radius and
    // colour, so the widget paints nothing of its own. Both properties are set once here.
    explicit KesToolbarBrowsersBackground(QWidget *parent = nullptr) : QWidget(parent), m_host(*this)
    {
        m_host.layer()->setCornerRadius(5);
        // The platform's dark grey, a third of white.
        m_host.layer()->setBackgroundColor(ca::ColorMakeSRGB(1.0 / 3, 1.0 / 3, 1.0 / 3, 0.4));
    }
    const ca::LayerRef &layer() const { return m_host.layer(); }

protected:
    // Qt reaches the layer through these two overrides: a paint event has the host draw, a resize
    // has it lay out again. Without them the background would neither appear nor follow the
    // widget's size.
    void paintEvent(QPaintEvent *) override { m_host.paint(); }
    void resizeEvent(QResizeEvent *) override { m_host.layOut(); }

private:
    KesViewLayerHost m_host;
};

// Identifiers are matched by exact, case-sensitive comparison, so the lower-case "feedback" must
// keep its spelling. The same constants serve for making an item and for finding it in a bar
// later.
const QString kesBrowsersItemIdentifier = QStringLiteral("Browsers");
const QString kesTransitionItemIdentifier = QStringLiteral("Transition");
const QString kesFeedbackItemIdentifier = QStringLiteral("feedback");
const QString kesMirrorItemIdentifier = QStringLiteral("Mirror");

// A button without a fixed target: its action travels down the road from
// the button (the window, its controller, its document, the application).
class KesToolbarRoadTarget final : public KesActionTarget {
public:
    void performAction(const QString &action, KesPlatformControl *sender) override
    {
        // The sender is passed twice, the second time as the place where the road starts, so the
        // same target object can serve buttons in different windows.
        KesActionRoad::sendAction(action, sender, sender);
    }
};

const std::shared_ptr<KesActionTarget> &kesToolbarRoadTarget()
{
    // Made on first use and then shared by each mirror button; this works because the target holds
    // no state of its own.
    static const std::shared_ptr<KesActionTarget> target = std::make_shared<KesToolbarRoadTarget>();
    return target;
}

} // namespace

// The bars are told apart by address, not by content. Any toolbar other than the document one gets
// the longer list, where the transition item stands between two flexible spaces.
QStringList KesUIController::toolbarDefaultItemIdentifiers(const KesToolbar &toolbar) const
{
    if (&toolbar == m_parts.documentToolbar.data()) return {kesBrowsersItemIdentifier};
    return {kesBrowsersItemIdentifier,       KesToolbarSpaceItemIdentifier, KesToolbarSpaceItemIdentifier,
            KesToolbarSpaceItemIdentifier,   KesToolbarSpaceItemIdentifier, KesToolbarFlexibleSpaceItemIdentifier,
            kesTransitionItemIdentifier,     KesToolbarFlexibleSpaceItemIdentifier};
}

// Mirror is allowed but is not a default, so the default layout leaves it out and
// insertMirrorToolbarItems() has to add it.
QStringList KesUIController::toolbarAllowedItemIdentifiers(const KesToolbar &toolbar) const
{
    return toolbarDefaultItemIdentifiers(toolbar) << kesMirrorItemIdentifier;
}

// A bar that is missing or already has a mirror item is passed over, so a repeated call adds no
// second one. The index is the current item count, read for each bar, which makes the insertion an
// append.
void KesUIController::insertMirrorToolbarItems()
{
    // At the end of each bar, after the builder's items, which follow the
    // delegate's leading ones.
    for (KesToolbar *toolbar : {m_parts.documentToolbar.data(), m_parts.transitionToolbar.data()})
        if (toolbar && !KesToolbarItemWithIdentifier(*toolbar, kesMirrorItemIdentifier))
            toolbar->insertItemWithItemIdentifier(kesMirrorItemIdentifier, toolbar->items().size());
}

// Browsers and Mirror are made for either bar, while Transition is made just for the transition
// bar; asking for it on the document bar falls through to null.
QWidgetAction *KesUIController::toolbarItemForItemIdentifier(KesToolbar &toolbar, const QString &identifier, bool willBeInsertedIntoToolbar)
{
    if (identifier == kesBrowsersItemIdentifier) return makeBrowsersItem(willBeInsertedIntoToolbar);
    if (identifier == kesTransitionItemIdentifier && &toolbar == m_parts.transitionToolbar.data()) return makeTransitionItem(willBeInsertedIntoToolbar);
    if (identifier == kesMirrorItemIdentifier) return makeMirrorItem(toolbar, willBeInsertedIntoToolbar);
    return nullptr;
}

namespace {

// A subitem of fixed size whose palette label is its label.
KesToolbarItem *kesToolbarSubitem(const QString &identifier, const QString &label, const QString &action, const std::shared_ptr<KesActionTarget> &target,
                                  QSizeF size)
{
    // Minimum and maximum get the same size, which pins the item's width and height. A null target
    // leaves the item's target unset, as for the arrow, which has no action either.
    auto *item = new KesToolbarItem(identifier);
    item->setLabel(label);
    item->setPaletteLabel(label);
    item->setAction(action);
    if (target) item->setTarget(target);
    item->setMinSize(size);
    item->setMaxSize(size);
    return item;
}

} // namespace

// Builds a group of two 50-wide subitems under one 100-wide view holding the real buttons. The
// call needs the controller to be owned by a shared_ptr already, since shared_from_this() throws
// otherwise; it therefore cannot run from the constructor.
QWidgetAction *KesUIController::makeBrowsersItem(bool willBeInsertedIntoToolbar)
{
    const std::shared_ptr<KesActionTarget> target = shared_from_this();
    KesToolbarItem *layers = kesToolbarSubitem(QStringLiteral("Layers"), QStringLiteral("Layers"), QStringLiteral("showLayersBrowser:"), target, {50, 32});
    KesToolbarItem *history = kesToolbarSubitem(QStringLiteral("History"), QStringLiteral("History"), QStringLiteral("showHistoryBrowser:"), target, {50, 32});
    auto *group = new KesToolbarItemGroup(kesBrowsersItemIdentifier);
    group->setMinSize({100, 32});
    group->setMaxSize({100, 32});
    group->setVisibilityPriority(KesToolbarItemVisibilityPriorityUser);
    group->setSubitems({layers, history});

    auto *container = new KesToolbarBrowsersBackground;
    container->setGeometry(0, 0, 100, 32);
    container->setFixedSize(100, 32);
    const auto makeSwitch = [&](const QString &name, KesToolbarItem *item, int x) {
        // The buttons must stay direct children of the container: setBrowserSwitchesOn() searches
        // just that level of the group's view.
        auto *button = new KesToolbarButton(container);
        button->setGeometry(x, 0, 50, 32);
        // The tool name is also the key by which setBrowserSwitchesOn() tells the two switches
        // apart, so "Layers" has to stay the same in both places.
        button->setToolName(name);
        button->setTarget(target);
        button->setAction(item->action());
        return button;
    };
    KesToolbarButton *layersButton = makeSwitch(QStringLiteral("Layers"), layers, 0);
    // A new pair starts with layers switched on, whatever panel is showing; setBrowserSwitchesOn()
    // brings it in line afterwards.
    layersButton->setState(1);
    layersButton->initialize();
    KesToolbarButton *historyButton = makeSwitch(QStringLiteral("History"), history, 50);
    historyButton->initialize();
    // An item that is not going into a bar must not replace the remembered buttons, or later state
    // changes through these members would go to a copy outside the window.
    if (willBeInsertedIntoToolbar) {
        m_layersToolbarButton = layersButton;
        m_historyToolbarButton = historyButton;
    }
    group->setView(container);
    return group;
}

// Lays three 160-wide parts side by side, at 0, 160 and 320, to fill the 480-wide group. The arrow
// view spans the whole width and is the parent of the two scene views, which also get a pointer
// back to it.
QWidgetAction *KesUIController::makeTransitionItem(bool willBeInsertedIntoToolbar)
{
    const std::shared_ptr<KesActionTarget> target = shared_from_this();
    KesToolbarItem *start =
        kesToolbarSubitem(QStringLiteral("StartScene"), QStringLiteral("StartScene"), QStringLiteral("moveToTimelineStart:"), target, {160, 32});
    KesToolbarItem *arrow = kesToolbarSubitem(QStringLiteral("Arrow"), QString(), QString(), nullptr, {160, 32});
    KesToolbarItem *end = kesToolbarSubitem(QStringLiteral("EndScene"), QStringLiteral("EndScene"), QStringLiteral("moveToTimelineEnd:"), target, {160, 32});
    auto *group = new KesToolbarItemGroup(kesTransitionItemIdentifier);
    group->setMinSize({480, 32});
    group->setMaxSize({480, 32});
    group->setVisibilityPriority(KesToolbarItemVisibilityPriorityUser);
    group->setSubitems({start, arrow, end});

    auto *arrowView = new KesToolbarTransitionArrowView;
    arrowView->setGeometry(0, 0, 480, 32);
    arrowView->setFixedSize(480, 32);
    const auto makeSceneView = [&](KesToolbarItem *item, int x) {
        auto *view = new KesToolbarSceneView(arrowView);
        view->setGeometry(x, 0, 160, 32);
        view->setTarget(target);
        view->setAction(item->action());
        view->setToolbarItem(item);
        view->setArrowView(arrowView);
        return view;
    };
    KesToolbarSceneView *startView = makeSceneView(start, 0);
    auto *spacer = new QWidget(arrowView);
    spacer->setGeometry(160, 0, 160, 32);
    // The spacer covers the middle third, from 160 to 320; being transparent for mouse events, it
    // lets clicks there reach the arrow view beneath.
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    KesToolbarSceneView *endView = makeSceneView(end, 320);
    arrowView->setLeftSceneView(startView);
    arrowView->setRightSceneView(endView);
    if (willBeInsertedIntoToolbar) {
        m_toolbarStartSceneView = startView;
        m_toolbarEndSceneView = endView;
    }
    group->setView(arrowView);
    return group;
}

// Unlike the browser switches, this button does not target the controller directly: its action
// goes along the road from the button itself.
QWidgetAction *KesUIController::makeMirrorItem(KesToolbar &toolbar, bool willBeInsertedIntoToolbar)
{
    auto *item = new KesToolbarItem(kesMirrorItemIdentifier);
    item->setLabel(QStringLiteral("Mirror"));
    item->setPaletteLabel(QStringLiteral("Mirror"));
    item->setAction(QStringLiteral("toggleMirrorPopover:"));
    item->setMinSize({50, 32});
    item->setMaxSize({50, 32});
    auto *button = new KesToolbarButton;
    button->setGeometry(0, 0, 50, 32);
    button->setFixedSize(50, 32);
    button->setToolName(QStringLiteral("Mirror"));
    button->setTarget(kesToolbarRoadTarget());
    button->setAction(item->action());
    button->initialize();
    item->setView(button);
    if (willBeInsertedIntoToolbar) {
        // Each bar has its own member here, so making the second bar's button does not displace
        // the first one's, as happens with the browser switches.
        if (&toolbar == m_parts.documentToolbar.data()) m_documentMirrorButton = button;
        else m_transitionMirrorButton = button;
    }
    return item;
}

// Gives null while no mirror button has been made for insertion into the bar asked for.
KesToolbarButton *KesUIController::mirrorToolbarButton(KesWindowToolbarKind toolbar) const
{
    return toolbar == KesWindowToolbarKind::Document ? m_documentMirrorButton.data() : m_transitionMirrorButton.data();
}

// Keeps the two switches exclusive: exactly one of each pair gets state 1. The remembered buttons
// are set first, then the pair in each bar; a button reached both ways gets the same value twice.
void KesUIController::setBrowserSwitchesOn(bool layersOn)
{
    if (m_layersToolbarButton) m_layersToolbarButton->setState(layersOn ? 1 : 0);
    if (m_historyToolbarButton) m_historyToolbarButton->setState(layersOn ? 0 : 1);
    // Both bars hold a switch while only the last one made is kept: the
    // other bar's must not show the panel that is gone when it comes back.
    for (KesToolbar *toolbar : {m_parts.documentToolbar.data(), m_parts.transitionToolbar.data()}) {
        // A missing bar, a missing item or an item that is not a group all end up as null here,
        // and the bar is skipped.
        auto *group = toolbar ? dynamic_cast<KesToolbarItemGroup *>(KesToolbarItemWithIdentifier(*toolbar, kesBrowsersItemIdentifier)) : nullptr;
        if (!group || !group->view()) continue;
        // Qt's typed lookup knows only classes it has meta-objects for, and
        // would take any child widget for a button.
        for (QWidget *child : group->view()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *button = dynamic_cast<KesToolbarButton *>(child)) button->setState((button->toolName() == QLatin1String("Layers")) == layersOn ? 1 : 0);
    }
}

// Since both bars make a Browsers item, this and the history accessor return the pair made last
// for insertion, not necessarily the one in the visible bar.
KesToolbarButton *KesUIController::layersToolbarButton() const { return m_layersToolbarButton; }
KesToolbarButton *KesUIController::historyToolbarButton() const { return m_historyToolbarButton; }
KesToolbarSceneView *KesUIController::toolbarStartSceneView() const { return m_toolbarStartSceneView; }
KesToolbarSceneView *KesUIController::toolbarEndSceneView() const { return m_toolbarEndSceneView; }

// Works on the bar the window currently shows, and on the document bar when there is no window. An
// item already there is returned as it is; with insert false, its absence gives null and the bar
// stays unchanged.
QWidgetAction *KesUIController::feedbackToolbarItemInsertIfNeeded(bool insert)
{
    const bool transitionShown = m_parts.window && m_parts.window->toolbar() == KesWindowToolbarKind::Transition;
    KesToolbar *toolbar = transitionShown ? m_parts.transitionToolbar.data() : m_parts.documentToolbar.data();
    if (!toolbar) return nullptr;
    if (QWidgetAction *found = KesToolbarItemWithIdentifier(*toolbar, kesFeedbackItemIdentifier)) return found;
    if (!insert) return nullptr;
    toolbar->insertItemWithItemIdentifier(kesFeedbackItemIdentifier, toolbar->items().size());
    // The item is looked up again after the insertion, so the caller gets null if none with this
    // identifier is in the bar; openFeedbackFormForced() checks for that.
    return KesToolbarItemWithIdentifier(*toolbar, kesFeedbackItemIdentifier);
}

void KesUIController::openFeedbackFormForced(bool forced)
{
    KesFeedbackViewController *form = feedbackViewController();
    // This must come before the toggle below, which would otherwise close a form that is already
    // open.
    if (form && form->isFormShown()) return;
    // Forced means the feedback item may be added to the bar; unforced, the form opens only if the
    // item is already there, whose widget is then handed to the form.
    QWidgetAction *item = feedbackToolbarItemInsertIfNeeded(forced);
    if (!item || !form) return;
    form->toggleFeedbackForm(item->defaultWidget());
}

void KesUIController::openFeedback(QObject *)
{
    openFeedbackFormForced(true);
}

// Both handlers capture this, so they must not be run after the controller is gone.
void KesUIController::registerToolbarItemActions()
{
    addAction(QStringLiteral("openFeedback:"), [this](QObject *sender) { openFeedback(sender); });
    // The feedback button's own action: it closes the form it opened.
    addAction(QStringLiteral("toggleFeedbackForm:"), [this](QObject *sender) {
        KesFeedbackViewController *form = feedbackViewController();
        // Closing passes no widget, as opposed to opening, where the item's widget is given. When
        // the form is hidden, the action takes the same way as openFeedback: and may insert the
        // item.
        if (form && form->isFormShown()) form->toggleFeedbackForm(nullptr);
        else openFeedback(sender);
    });
}
