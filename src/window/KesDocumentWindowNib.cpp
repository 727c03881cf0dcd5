/*
 * Builds a document's window in code, with toolbars, a sidebar, the canvas above the timelines, a
 * bottom bar and an inspector, and presents it to a controller as small adapter objects. Work goes
 * in three steps: load makes the window and its widgets, awakeFromNib gives the controls their
 * target and wakes them, and controllerParts wraps the widgets for the controller. The adapters
 * reach the widgets through the nib or a guarded pointer and check for null, as Qt may delete a
 * widget first. Panels come from installed factories, with a placeholder for each kind except the
 * simulator. The window itself keeps the nib alive.
 */
#include "window/KesDocumentWindowNib.h"

#include "window/KesDocumentWindow.h"
#include "window/KesDocumentWindowView.h"
#include "window/KesToolbar.h"
#include "window/KesToolbarButton.h"
#include "window/KesToolbarItem.h"
#include "window/KesToolbarView.h"
#include "window/KesWindowPlaceholders.h"
#include "window/feedback/KesFeedbackViewController.h"

#include "canvas/KesCanvasWidget.h"
#include "canvas/KesTextEditorView.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesSplitView.h"
#include "controls/containers/KesTabView.h"
#include "controls/containers/NSScroller+KestorAdditions.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "controls/transport/KesLoopButton.h"
#include "controls/transport/KesMainButton.h"
#include "controls/transport/KesPlayButton.h"
#include "controls/transport/KesRecordButton.h"
#include "controls/transport/KesSliderTimeline.h"
#include "controls/transport/KesZoomButton.h"
#include "controls/transport/KesZoomSlider.h"
#include "foundation/KesMath.h"
#include "model/KesTool.h"
#include "platform/core/KesInstalled.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

// The sidebar's width and the bottom bar's height are fixed, so the split view between them takes
// whatever the window gains or loses.
constexpr int kesSidebarWidth = 240;
constexpr int kesBottomBarHeight = 30;
constexpr int kesToolbarHeight = 52;

// The canvas's superview: every child but the scrollers' canvas fills it, so
// the text editor's container, the bubble's anchor and a transition canvas
// lie exactly over the canvas.
class KesCanvasArea final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Children sit at rect(), in this widget's own coordinates, so they start at (0, 0) wherever
    // the area lies. Child objects that are no widgets are passed over, and so are children that
    // are windows of their own, whose geometry is in screen coordinates.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children())
            if (auto *view = qobject_cast<QWidget *>(child); view && !view->isWindow()) view->setGeometry(rect());
    }
    // Covers a child added after the area has its size, when no resize need follow. Qt can
    // announce a child from inside its own constructor, before its subclass part exists, so
    // nothing beyond plain QWidget calls may be made on it here.
    void childEvent(QChildEvent *event) override
    {
        QWidget::childEvent(event);
        if (event->type() == QEvent::ChildAdded)
            if (auto *view = qobject_cast<QWidget *>(event->child())) view->setGeometry(rect());
    }
};

// The slot of a toolbar that holds the mode strip; the strip moves to the
// toolbar the window shows and is centred again whenever the slot resizes.
class KesModeStripSlot final : public QWidget {
public:
    // Expanding across lets the slot take the free width of its toolbar, which is the room the
    // strip is centred in. The height of 41 is the one buildToolbars gives the strip.
    explicit KesModeStripSlot(QWidget *parent = nullptr) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(41);
    }
    QSize sizeHint() const override { return {400, 41}; }

protected:
    // The strip is looked up among the children on each resize because setToolbar moves it between
    // two slots; the slot without it finds nothing and does nothing. The strip keeps its width and
    // takes the slot's height before updateUI places it.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children())
            if (auto *strip = dynamic_cast<KesToolbarView *>(child)) {
                strip->resize(strip->width(), height());
                strip->updateUI();
            }
    }
};

// The bubble needs a platform view to point into: one of the canvas's
// frame, y up as the canvas's own coordinates are. It only maps points, so
// it stays hidden: shown over the canvas, it was painted (a canvas-sized
// bitmap of nothing) with every frame of the canvas.
class KesBubbleAnchor final : public KesPlatformView {
public:
    // The explicit hide() matters: Qt shows a child together with its parent unless the child was
    // hidden on purpose. The canvas area still resizes the hidden anchor, so its mapping of points
    // stays right.
    explicit KesBubbleAnchor(QWidget *parent) : KesPlatformView(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
};

// Qt's floating-point components run from 0 to 1, so a red of 255 is passed on as 1.0; the alpha
// goes along unchanged.
KesArtColorPtr kesArtColorFromQt(const QColor &color) { return KesArtColor::colorWithRGBA(color.redF(), color.greenF(), color.blueF(), color.alphaF()); }

// The left tab view as one of the canvas's overlays, for as long as it lives.
class KesTabViewOverlay final : public KesGrabsEvent {
public:
    explicit KesTabViewOverlay(KesTabView *tabView) : m_tabView(tabView) {}
    // Once the tab view is deleted the guarded pointer is null, and the overlay answers no to
    // every event instead of calling into it.
    bool grabsEvent(const KesPlatformEvent &event) const override { return m_tabView && m_tabView->grabsEvent(event); }

private:
    QPointer<KesTabView> m_tabView;
};

// The tool a creation button stands for, as its item's tag.
long kesToolNumberOfName(const QString &name)
{
    // Walks the tool numbers from the first to the last inclusive and compares their names, so it
    // relies on the enum having no gaps and on these two being its ends. A tool added after
    // KesTool_EventTarget would not be found.
    for (long tool = KesTool_Select; tool <= KesTool_EventTarget; ++tool)
        if (NSStringFromKesTool(KesTool(tool)) == name) return tool;
    // An unknown name gives 0, the same tag the command buttons carry.
    return 0;
}

// ---- the panels: what the installed factory makes, else the placeholder

// A half answer counts as none; its view would have no owner.
template <class Panel>
KesMadePanel<Panel> kesAnsweredPanel(KesMadePanel<Panel> made)
{
    // The view is deleted here because no panel came with it to look after it; deleting a null
    // view does nothing. The empty answer then sends the caller on to its placeholder.
    if (made) return made;
    delete made.view;
    return {};
}

// Two cases end at the placeholder: no factory is installed, or the factory's answer is
// incomplete. The caller therefore gets a panel and a view either way and can use the view without
// a check. The history and inspector makers below work alike.
KesMadePanel<KesBrowserPanel> kesMakeBrowserPanel(const KesDocumentPtr &document)
{
    if (const auto factory = KesInstalled<KesBrowserPanelFactory>::current())
        if (auto made = kesAnsweredPanel(factory->browserPanelForDocument(document))) return made;
    auto *page = new KesPlaceholderView(QStringLiteral("The layer list arrives in a later version of Tirra."));
    return {std::make_shared<KesBrowserPlaceholder>(page), page};
}

KesMadePanel<KesHistoryPanel> kesMakeHistoryPanel(const KesDocumentPtr &document)
{
    if (const auto factory = KesInstalled<KesHistoryPanelFactory>::current())
        if (auto made = kesAnsweredPanel(factory->historyPanelForDocument(document))) return made;
    auto *page = new KesPlaceholderView(QStringLiteral("The version history arrives in a later version of Tirra."));
    return {std::make_shared<KesHistoryPlaceholder>(page), page};
}

KesMadePanel<KesInspectorPanel> kesMakeInspectorPanel(const KesDocumentPtr &document)
{
    if (const auto factory = KesInstalled<KesInspectorPanelFactory>::current())
        if (auto made = kesAnsweredPanel(factory->inspectorPanelForDocument(document))) return made;
    auto *view = new KesInspectorPlaceholderView;
    return {std::make_shared<KesInspectorPlaceholder>(view), view};
}

} // namespace

// ---- the parts over the views

struct KesDocumentWindowNib::Parts {
    class Window;
    class Canvas;
    class SplitView;
    class ModeStrip;
    class Toolbars;
    class Transport;
    class ErrorBubble;
    class BrowserTab;
    // Shared by two parts: Canvas stacks transition editors under it, and ErrorBubble points into
    // it. The canvas area owns the widget, hence the guarded pointer.
    QPointer<KesBubbleAnchor> bubbleAnchor;
    std::vector<KesUIScrollerSetup> scrollers;
};

// Holds the nib by a plain pointer, like most of the parts below, so it must not be used after the
// nib is gone. The nib lives at least as long as its window, which holds it through keepAlive.
class KesDocumentWindowNib::Parts::Window final : public KesUIDocumentWindowPart {
public:
    explicit Window(KesDocumentWindowNib *nib) : m_nib(nib) {}
    // focusWidget() names the child that has, or would get, the focus in this window, even while
    // the window is inactive. With none, the window stands in, and passing that answer back to
    // makeFirstResponder clears the focus, so saving and restoring works in both cases.
    QWidget *firstResponder() const override
    {
        if (!m_nib->window) return nullptr;
        QWidget *focus = m_nib->window->focusWidget();
        return focus ? focus : m_nib->window.data();
    }
    void makeFirstResponder(QWidget *responder) override
    {
        if (m_nib->window) m_nib->window->makeFirstResponder(responder);
    }
    // Empty until the first setToolbar, although the document toolbar is already visible after
    // buildToolbars.
    std::optional<KesWindowToolbarKind> toolbar() const override { return m_toolbar; }
    void setToolbar(KesWindowToolbarKind kind) override
    {
        // Stored before the checks below, so toolbar() reports the requested kind even if one of
        // the toolbars no longer exists.
        m_toolbar = kind;
        KesToolbar *shown = kind == KesWindowToolbarKind::Document ? m_nib->documentToolbar : m_nib->transitionToolbar;
        KesToolbar *hidden = kind == KesWindowToolbarKind::Document ? m_nib->transitionToolbar : m_nib->documentToolbar;
        if (!shown || !hidden) return;
        hidden->hide();
        shown->show();
        // The one mode strip goes with the toolbar shown.
        if (m_nib->toolbarView)
            if (QWidget *slot = kind == KesWindowToolbarKind::Document ? m_nib->m_documentStripSlot : m_nib->m_transitionStripSlot;
                slot && m_nib->toolbarView->parentWidget() != slot) {
                // Qt hides a widget when it gets a new parent and moves it to (0, 0), so the strip
                // has to be shown again and placed by updateUI. The slot may already have its
                // final size, and then no resize event would centre it.
                m_nib->toolbarView->setParent(slot);
                m_nib->toolbarView->show();
                m_nib->toolbarView->updateUI();
            }
    }

private:
    KesDocumentWindowNib *m_nib;
    std::optional<KesWindowToolbarKind> m_toolbar;
};

class KesDocumentWindowNib::Parts::Canvas final : public KesUICanvasPart {
public:
    Canvas(KesDocumentWindowNib *nib, Parts *parts) : m_nib(nib), m_parts(parts) {}
    KesEditorViewPtr editorView() const override { return m_nib->editorView; }
    QWidget *widget() const override { return m_nib->canvas; }
    // Qt measures y down from the top, while the answer measures it up from the bottom of the
    // superview. A canvas 100 high at y 20 in an area 460 high gives 460 - 20 - 100 = 340; one
    // that fills the area gives 0.
    cg::Rect frame() const override
    {
        if (!m_nib->canvas) return {};
        const QRect r = m_nib->canvas->geometry();
        const double superHeight = m_nib->canvasArea ? m_nib->canvasArea->height() : r.height();
        return cg::Rect(r.x(), superHeight - r.y() - r.height(), r.width(), r.height());
    }
    cg::Size superviewSize() const override
    {
        return m_nib->canvasArea ? cg::Size(m_nib->canvasArea->width(), m_nib->canvasArea->height()) : cg::Size();
    }
    // The width comes from the canvas's current style, so it follows the platform's scroll bars;
    // without a canvas it is 0.
    double overlayScrollerWidth() const override
    {
        QWidget *canvas = m_nib->canvas;
        return canvas ? canvas->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, canvas) : 0;
    }
    void setSuperviewAppearanceLight() override
    {
        if (m_nib->canvasArea) m_nib->canvasArea->setPalette(KesDocumentWindow::contentPalette());
    }
    // The canvas carries its two scrollers bound to its camera already; they
    // take the look the setup asks for.
    void addScroller(const KesUIScrollerSetup &setup) override
    {
        // Recorded first, so the setup is kept even when there is no canvas or scroller to apply
        // it to.
        m_parts->scrollers.push_back(setup);
        if (!m_nib->canvas) return;
        QScrollBar *bar = setup.orientation == Qt::Horizontal ? m_nib->canvas->horizontalScroller() : m_nib->canvas->verticalScroller();
        if (!bar) return;
        bar->setEnabled(setup.enabled);
        // Works one way: a setup that does not ask for a hidden slot leaves the bar as it is and
        // does not bring a hidden slot back.
        if (setup.knobSlotHidden) KesScrollerHideKnobSlot(bar);
    }
    // Puts the panel's view over the canvas but under the text editor, so text editing stays on
    // top.
    void addAboveCanvas(const std::shared_ptr<KesTransitionEditorPanel> &panel) override
    {
        QWidget *view = panel ? panel->view() : nullptr;
        if (!view || !m_nib->canvasArea || !m_nib->textEditorContainer) return;
        view->setParent(m_nib->canvasArea);
        view->setGeometry(m_nib->canvas ? m_nib->canvas->geometry() : m_nib->canvasArea->rect());
        // stackUnder works between siblings, so the view must already be a child of the canvas
        // area. The anchor was made after the canvas and before the text container, so directly
        // under the anchor is above the one and below the other. Without an anchor the text
        // container marks the place.
        view->stackUnder(m_parts->bubbleAnchor ? static_cast<QWidget *>(m_parts->bubbleAnchor) : m_nib->textEditorContainer.data());
        // Needed because setParent hid the view.
        view->show();
    }

private:
    KesDocumentWindowNib *m_nib;
    Parts *m_parts;
};

// Carries calls both ways: the controller's go down to the split view, and the split view's wish
// to collapse comes back up through splitViewWantsCollapse. With the view gone it reports itself
// as not collapsed, with a divider position of 0.
class KesDocumentWindowNib::Parts::SplitView final : public KesUISplitViewPart, public KesSplitViewCollapseDelegate {
public:
    explicit SplitView(KesSplitView *view) : m_view(view) {}
    bool isCollapsed() const override { return m_view && m_view->isCollapsed(); }
    void setIsCollapsed(bool collapsed, bool animate, double delay) override
    {
        if (m_view) m_view->setIsCollapsed(collapsed, animate, delay);
    }
    double uncollapsedDividerPosition() const override { return m_view ? m_view->uncollapsedDividerPosition() : 0; }
    // Held weakly, so the part does not keep its delegate alive, and the two cannot own each other
    // in a circle.
    void setCollapseDelegate(const std::shared_ptr<KesUISplitViewCollapseDelegate> &delegate) override { m_delegate = delegate; }
    void splitViewWantsCollapse(KesSplitView *) override
    {
        // The delegate gets this part and not the view, so it works with the same interface it
        // already uses. If the delegate is gone the wish is dropped.
        if (auto delegate = m_delegate.lock()) delegate->splitViewWantsCollapse(*this);
    }

private:
    QPointer<KesSplitView> m_view;
    std::weak_ptr<KesUISplitViewCollapseDelegate> m_delegate;
};

class KesDocumentWindowNib::Parts::ModeStrip final : public KesUIModeStripPart {
public:
    explicit ModeStrip(KesToolbarView *strip) : m_strip(strip) {}
    void setMode(qint64 mode) override
    {
        if (m_strip) m_strip->setMode(int(mode));
    }

private:
    QPointer<KesToolbarView> m_strip;
};

class KesDocumentWindowNib::Parts::Toolbars final : public KesUIToolbarsPart {
public:
    explicit Toolbars(KesDocumentWindowNib *nib) : m_nib(nib) {}
    // Each toolbar has a zoom button of its own, so a title set for one kind leaves the other
    // button showing its old text; both need a call to agree.
    void setZoomButtonTitle(KesWindowToolbarKind toolbar, const QString &title) override
    {
        KesToolbarButton *button = toolbar == KesWindowToolbarKind::Document ? m_nib->zoomToolbarButton : m_nib->zoomTransitionToolbarButton;
        if (button) button->setTitle(title);
    }
    // The transition's scene previews are the controller's own: it makes
    // them as the toolbars' delegate, so the builder holds none.
    QWidget *startSceneView() const override { return nullptr; }
    QWidget *endSceneView() const override { return nullptr; }

private:
    KesDocumentWindowNib *m_nib;
};

class KesDocumentWindowNib::Parts::Transport final : public KesUITransportPart {
public:
    explicit Transport(KesDocumentWindowNib *nib) : m_nib(nib) {}
    void setPlayButtonOn(bool on) override
    {
        if (m_nib->playButton) m_nib->playButton->setState(on ? 1 : 0);
    }
    void setRecordButtonOn(bool on) override
    {
        if (m_nib->recordButton) m_nib->recordButton->setState(on ? 1 : 0);
    }
    void setLoopButtonOn(bool on) override
    {
        if (m_nib->loopButton) m_nib->loopButton->setState(on ? 1 : 0);
    }
    // Colours whichever button mainButton points to, which is the animation button as
    // buildToolbars leaves it, not all three editor buttons.
    void setMainButtonColors(const QColor &mainColor, const QColor &textColor) override
    {
        if (!m_nib->mainButton) return;
        m_nib->mainButton->setMainColor(kesArtColorFromQt(mainColor));
        m_nib->mainButton->setTextColor(kesArtColorFromQt(textColor));
    }
    double timeSliderValue() const override { return m_nib->timeSlider ? m_nib->timeSlider->doubleValue() : 0; }

private:
    KesDocumentWindowNib *m_nib;
};

class KesDocumentWindowNib::Parts::ErrorBubble final : public KesUIErrorBubblePart {
public:
    ErrorBubble(KesDocumentWindowNib *nib, Parts *parts) : m_nib(nib), m_parts(parts) {}
    // Every interface origin of this window is drawn on the canvas, so the
    // bubble points into the canvas's space.
    void showError(const QString &message, cg::Rect rect, const KesSystemEventOriginPtr &, int preferredEdge) override
    {
        // The canvas area gives the anchor the same frame as the canvas, so a rectangle in canvas
        // coordinates can be passed on without conversion.
        if (m_nib->errorController) m_nib->errorController->showError(message, rect, m_parts->bubbleAnchor, preferredEdge);
    }
    void hideError() override
    {
        if (m_nib->errorController) m_nib->errorController->hideError();
    }

private:
    KesDocumentWindowNib *m_nib;
    Parts *m_parts;
};

class KesDocumentWindowNib::Parts::BrowserTab final : public KesUIBrowserTabPart {
public:
    explicit BrowserTab(KesTabView *tabView) : m_tabView(tabView) {}
    // A page's object name serves as its identifier; buildContent sets "Layers" and "History".
    // With no page selected the answer is an empty string.
    QString selectedTabIdentifier() const override
    {
        QWidget *page = m_tabView ? m_tabView->selectedTabViewItem() : nullptr;
        return page ? page->objectName() : QString();
    }
    void selectTabViewItemWithIdentifier(const QString &identifier) override
    {
        // The tab view knows its pages only through its selection.
        if (!m_tabView) return;
        // The search really moves the selection, so the starting index is kept. With "Layers" at 0
        // selected, asking for "History" selects 0, sees no match, selects 1 and stops there.
        const int before = m_tabView->indexOfSelectedTabViewItem();
        for (int i = 0; i < m_tabView->numberOfTabViewItems(); ++i) {
            m_tabView->selectTabViewItemAtIndex(i);
            if (selectedTabIdentifier() == identifier) return;
        }
        // Reached when no page has the identifier: the selection goes back to where it was, so an
        // unknown name ends with no change.
        m_tabView->selectTabViewItemAtIndex(before);
    }

private:
    QPointer<KesTabView> m_tabView;
};

// ---- building

std::shared_ptr<KesDocumentWindowNib> KesDocumentWindowNib::load(const KesDocumentPtr &document)
{
    std::shared_ptr<KesDocumentWindowNib> nib(new KesDocumentWindowNib);
    // Must come before buildContent, which stores the bubble anchor in it.
    nib->m_parts = std::make_shared<Parts>();
    nib->document = document;
    nib->window = new KesDocumentWindow;
    // The window keeps a plain pointer and does not own the document, so whoever holds the
    // document must keep it for as long as the window uses it.
    nib->window->setDocument(document.get());
    // A new window fits the screen's available area (a scaled screen may
    // hold fewer points than the window's usual size).
    QSize size(1280, 800), minimum(900, 560);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size());
        // Bounded by the size already cut to the screen, since Qt would enlarge a window smaller
        // than its minimum. With 800 by 600 available, the size becomes 800 by 600 and the minimum
        // 800 by 560.
        minimum = minimum.boundedTo(size);
    }
    nib->window->setMinimumSize(minimum);
    nib->window->resize(size);
    nib->buildToolbars();
    nib->buildContent();
    nib->feedbackViewController = std::make_shared<KesFeedbackViewController>(document, nib->window);
    // Ties the nib's life to the window, so it survives after the caller drops its pointer and the
    // plain pointers in the parts stay valid while the window exists.
    nib->window->keepAlive(nib);
    return nib;
}

KesDocumentWindowNib::~KesDocumentWindowNib() = default;

void KesDocumentWindowNib::buildToolbars()
{
    // The action is set on both the button and its item, but neither has a target yet;
    // awakeFromNib supplies it. The item carries the tag, the button the tool name.
    const auto makeButtonItem = [](KesToolbar *toolbar, const QString &toolName, const QString &action, qint64 tag) {
        // The item's view holds the button as its one subview.
        auto *holder = new QWidget;
        KesToolbarButton *button = KesToolbarButton::fromBuilder(holder);
        button->setToolName(toolName);
        button->setAction(action);
        // The icon's width is cut to a whole number and 4 is added, so 28.5 gives 28 + 4 = 32. The
        // holder is then fixed to that size, which keeps the toolbar's layout from stretching the
        // button.
        button->setGeometry(0, 0, int(KesToolbarButton::iconWidthForToolName(toolName)) + 4, 32);
        holder->setFixedSize(button->size());
        auto *item = new KesToolbarItem(toolName, toolbar);
        item->setLabel(toolName);
        item->setView(holder);
        item->setAction(action);
        item->setTag(int(tag));
        toolbar->addItem(item);
        return button;
    };
    const auto makeStripSlot = [](KesToolbar *toolbar, const QString &identifier) {
        auto *item = new KesToolbarItem(identifier, toolbar);
        item->setView(new KesModeStripSlot);
        toolbar->addItem(item);
        return static_cast<KesModeStripSlot *>(item->view());
    };

    documentToolbar = new KesToolbar(window);
    documentToolbar->setObjectName(QStringLiteral("documentToolbar"));
    for (const char *tool : KesDocumentToolbarTools) {
        const QString name = QString::fromLatin1(tool);
        // The symbol tool needs a scene to show: its button opens the menu
        // of symbols, whose entries choose the tool with their scene.
        const QString action = name == QLatin1String("Symbol") ? QStringLiteral("showSymbolsMenu:") : QStringLiteral("changeToolWithButton:");
        // The buttons appear in the order of KesDocumentToolbarTools, and each item's tag is its
        // tool's number, from which the tool can be told without its name.
        toolButtons.emplace_back(makeButtonItem(documentToolbar, name, action, kesToolNumberOfName(name)));
    }
    m_documentStripSlot = makeStripSlot(documentToolbar, QStringLiteral("modeStrip"));
    const struct {
        const char *name, *action;
    } commands[] = {{"Group", "embedSelectionInGroup:"}, {"Align", "showAlignments:"}, {"Combine", "showBooleans:"},
                    {"Simulator", "toggleShowSimulator:"}, {"ZoomTo", "showZoomMenu:"}};
    // Catches a command added to one list and not the other. It compares the counts alone, so
    // names and order still have to be kept in step by hand.
    static_assert(std::size(commands) == std::size(KesDocumentToolbarCommands));
    for (const auto &command : commands)
        commandButtons.emplace_back(makeButtonItem(documentToolbar, QString::fromLatin1(command.name), QString::fromLatin1(command.action), 0));
    // Relies on ZoomTo being the last entry of the table above; a command added after it would
    // receive the zoom titles instead.
    zoomToolbarButton = commandButtons.back();

    transitionToolbar = new KesToolbar(window);
    transitionToolbar->setObjectName(QStringLiteral("transitionToolbar"));
    m_transitionStripSlot = makeStripSlot(transitionToolbar, QStringLiteral("modeStrip"));
    zoomTransitionToolbarButton = makeButtonItem(transitionToolbar, QStringLiteral("ZoomTo"), QStringLiteral("showZoomMenu:"), 0);

    for (KesToolbar *toolbar : {documentToolbar.data(), transitionToolbar.data()}) {
        toolbar->setFixedHeight(kesToolbarHeight);
        window->addToolBar(Qt::TopToolBarArea, toolbar);
    }
    // Both toolbars share the top area, and one is visible at a time. The document toolbar starts,
    // which agrees with the strip being created in its slot below.
    transitionToolbar->hide();

    // The feedback item is not on the bar at first: the controller inserts
    // it at the end when the feedback form opens.
    for (KesToolbar *toolbar : {documentToolbar.data(), transitionToolbar.data()})
        toolbar->defineItem(QStringLiteral("feedback"), [this, toolbar]() -> QWidgetAction * {
            // Runs when the item is asked for, not now, and builds a new button and item for the
            // toolbar it was defined on.
            auto *holder = new QWidget;
            KesToolbarButton *button = KesToolbarButton::fromBuilder(holder);
            button->setToolName(QStringLiteral("Feedback"));
            // The button opens the form and closes it again.
            button->setAction(QStringLiteral("toggleFeedbackForm:"));
            button->setGeometry(0, 0, int(KesToolbarButton::iconWidthForToolName(QStringLiteral("Feedback"))) + 4, 32);
            holder->setFixedSize(button->size());
            auto *item = new KesToolbarItem(QStringLiteral("feedback"), toolbar);
            item->setLabel(QStringLiteral("Feedback"));
            item->setView(holder);
            item->setAction(QStringLiteral("toggleFeedbackForm:"));
            // The target is looked up at this moment, so an item made after awakeFromNib gets the
            // controller. One made earlier, or after the controller is gone, is left without a
            // target.
            if (const std::shared_ptr<KesActionTarget> target = m_toolbarTarget.lock()) {
                item->setTarget(target);
                button->setTarget(target);
            }
            // An item made later has missed the walk in awakeFromNib, so it is woken here in the
            // same order: target first, then the button, then the item.
            button->awakeFromNib();
            item->awakeFromNib();
            return item;
        });

    // The strip with its editor switches and transport buttons.
    toolbarView = new KesToolbarView(m_documentStripSlot);
    toolbarView->setGeometry(0, 0, 100, 41);
    animationButton = new KesMainButton(toolbarView);
    transitionButton = new KesMainButton(toolbarView);
    hookButton = new KesMainButton(toolbarView);
    // The three editor buttons start on the same frame, and updateUI of the strip is left to
    // arrange them. A height of 33 at y 4 leaves 4 below in the strip's 41, so they are centred
    // vertically.
    for (KesMainButton *b : {animationButton.data(), transitionButton.data(), hookButton.data()}) b->setGeometry(0, 4, 100, 33);
    animationButton->setAction(QStringLiteral("toggleAnimationEditor:"));
    transitionButton->setAction(QStringLiteral("toggleTransitionEditor:"));
    hookButton->setAction(QStringLiteral("toggleHooksEditor:"));
    mainButton = animationButton;
    playButton = new KesPlayButton(toolbarView);
    recordButton = new KesRecordButton(toolbarView);
    loopButton = new KesLoopButton(toolbarView);
    // The transport buttons are 27 high at y 7, which again leaves equal margins: 7 + 27 + 7 = 41.
    playButton->setGeometry(0, 7, 27, 27);
    recordButton->setGeometry(0, 7, 31, 27);
    loopButton->setGeometry(0, 7, 27, 27);
    playButton->setAction(QStringLiteral("togglePlay:"));
    recordButton->setAction(QStringLiteral("toggleRecord:"));
    loopButton->setAction(QStringLiteral("toggleLoop:"));
    toolbarView->setEditorButtons(animationButton, transitionButton, hookButton);
    toolbarView->setTransportButtons(playButton, recordButton, loopButton);
}

// Lays the window out as a row of sidebar, middle and inspector, the middle being a column of
// split view and bottom bar. Many widgets are made without a parent: the layouts adopt them, and
// setCentralWidget at the end gives the whole tree to the window.
void KesDocumentWindowNib::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The sidebar with the left tab view below its separator.
    sidebar = new KesDocumentWindowView;
    sidebar->setFixedWidth(kesSidebarWidth);
    auto *sidebarColumn = new QVBoxLayout(sidebar);
    sidebarColumn->setContentsMargins(0, 3, 0, 0);
    leftTabView = new KesTabView;
    const KesDocumentPtr owner = document.lock();
    // The pages' names are the identifiers the controller selects them by.
    const KesMadePanel<KesBrowserPanel> browser = kesMakeBrowserPanel(owner);
    // Set here and not in the factories, so an installed panel and a placeholder answer to the
    // same identifier. BrowserTab compares these names exactly.
    browser.view->setObjectName(QStringLiteral("Layers"));
    const KesMadePanel<KesHistoryPanel> history = kesMakeHistoryPanel(owner);
    history.view->setObjectName(QStringLiteral("History"));
    leftTabView->addTabViewItem(browser.view);
    leftTabView->addTabViewItem(history.view);
    sidebarColumn->addWidget(leftTabView);
    // The tab view takes just the page; the panel object behind it is kept alive by the nib.
    browserController = browser.panel;
    historyController = history.panel;
    row->addWidget(sidebar);

    // The canvas above the timelines, the bottom bar below both.
    auto *middle = new QWidget;
    auto *column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    mainSplitView = new KesSplitView;
    canvasArea = new KesCanvasArea;
    canvasArea->setObjectName(QStringLiteral("canvasArea"));
    editorView = KesEditorView::editorViewWithSize(cg::Size(800, 600));
    // The order of creation is the stacking order: canvas at the bottom, then the anchor, then the
    // text editor's container. addAboveCanvas depends on it, so a new overlay must be created at
    // its proper place here.
    canvas = new KesCanvasWidget(editorView, canvasArea);
    // Canvas and window share one Space flag through this object, so panning sees the key
    // whichever of them received it.
    editorView->setWindow(window->canvasWindow());
    if (auto bridge = document.lock()) editorView->setContextBridge(bridge);
    m_parts->bubbleAnchor = new KesBubbleAnchor(canvasArea);
    textEditorContainer = new KesTextEditorContainer(canvasArea);
    timelineArea = new QWidget;
    timelineArea->setObjectName(QStringLiteral("timelineArea"));
    auto *timelineColumn = new QVBoxLayout(timelineArea);
    timelineColumn->setContentsMargins(0, 0, 0, 0);
    animationView = new QWidget;
    animationView->setObjectName(QStringLiteral("animationView"));
    timelineColumn->addWidget(animationView);
    mainSplitView->setTopView(canvasArea);
    mainSplitView->setBottomView(timelineArea);
    // The laid-out place of the divider: timelines 260 points high below
    // the canvas; the bottom keeps its height as the window resizes.
    mainSplitView->resize(800, 720);
    // The heights 460 and 260 add up to the 720 of the split view. They have to be in place before
    // awakeFromNib, where the split view collapses and remembers this divider position.
    canvasArea->setGeometry(0, 0, 800, 460);
    timelineArea->setGeometry(0, 460, 800, 260);
    column->addWidget(mainSplitView, 1);

    auto *bottomBar = new QWidget;
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setFixedHeight(kesBottomBarHeight);
    auto *bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(10, 0, 10, 0);
    timeSlider = new KesSliderTimeline;
    timeSlider->setMinValue(0);
    timeSlider->setMaxValue(100);
    timeSlider->setFixedHeight(22);
    bar->addWidget(timeSlider, 1);
    bar->addSpacing(20);
    zoomOutButton = new KesZoomButton;
    zoomOutButton->setZoomOut(true);
    zoomOutButton->setAction(QStringLiteral("zoomOut:"));
    zoomSlider = new KesZoomSlider;
    zoomSlider->setFixedSize(120, 22);
    zoomInButton = new KesZoomButton;
    zoomInButton->setAction(QStringLiteral("zoomIn:"));
    for (KesZoomButton *button : {zoomOutButton.data(), zoomInButton.data()}) button->setFixedSize(22, 22);
    bar->addWidget(zoomOutButton);
    bar->addWidget(zoomSlider);
    bar->addWidget(zoomInButton);
    column->addWidget(bottomBar);
    row->addWidget(middle, 1);

    const KesMadePanel<KesInspectorPanel> inspector = kesMakeInspectorPanel(owner);
    inspectorView = inspector.view;
    // Rounded to the nearest whole number, as Qt takes an int and a plain cast would cut 259.6
    // down to 259.
    inspectorView->setFixedWidth(int(std::lround(KesInspectorWidth())));
    inspectorController = inspector.panel;
    row->addWidget(inspectorView);

    content->setPalette(KesDocumentWindow::contentPalette());
    // Without the fill a plain child widget paints no background, and the window's dark colour
    // would show through between the panels.
    content->setAutoFillBackground(true);
    window->setCentralWidget(content);
    errorController = std::make_shared<VVErrorController>();
    // After the two fallbacks below, both factories are set, so the controller can ask them for
    // panels without a check of its own.
    timelineFactory = KesInstalled<KesTimelinePanelFactory>::current();
    if (!timelineFactory) timelineFactory = std::make_shared<KesTimelinePlaceholderFactory>();
    transitionEditorFactory = KesInstalled<KesTransitionEditorPanelFactory>::current();
    if (!transitionEditorFactory) transitionEditorFactory = std::make_shared<KesTransitionEditorPlaceholderFactory>();
    // The one panel without a placeholder: with no factory installed simulatorWindow stays null,
    // and the window has no simulator to close with it.
    if (const auto factory = KesInstalled<KesSimulatorPanelFactory>::current()) simulatorWindow = factory->simulatorPanelForDocument(owner);
    if (simulatorWindow) window->setSimulatorWindow(simulatorWindow->panelWindow());
}

void KesDocumentWindowNib::awakeFromNib(const std::shared_ptr<KesActionTarget> &toolbarTarget)
{
    // Kept for the feedback items, which are made on demand after this method has run.
    m_toolbarTarget = toolbarTarget;
    for (KesToolbar *toolbar : {documentToolbar.data(), transitionToolbar.data()}) {
        if (!toolbar) continue;
        // Wakes the items the builder put on the bar. The delegate is set after the walk, so the
        // list is not changed by it while it is being read.
        for (QWidgetAction *action : toolbar->items())
            if (auto *item = dynamic_cast<KesToolbarItem *>(action)) {
                if (toolbarTarget) item->setTarget(toolbarTarget);
                // The item holding the mode strip has no toolbar button, so that item alone is
                // woken. For the rest, target and button come before the item, which may then find
                // its button ready.
                if (KesToolbarButton *button = item->toolbarButtonSubview()) {
                    if (toolbarTarget) button->setTarget(toolbarTarget);
                    button->awakeFromNib();
                }
                item->awakeFromNib();
            }
        // The controller makes the items the builder cannot hold.
        if (auto delegate = std::dynamic_pointer_cast<KesToolbarDelegate>(toolbarTarget)) toolbar->setDelegate(delegate);
    }
    // The controls are of different classes, so the list is spelled out with their common base. A
    // null target leaves them as they are and does not clear anything.
    for (KesPlatformControl *control : std::initializer_list<KesPlatformControl *>{animationButton, transitionButton, hookButton, playButton, recordButton,
                                                                                  loopButton, zoomOutButton, zoomInButton})
        if (control && toolbarTarget) control->setTarget(toolbarTarget);
    for (KesTransportButton *b : std::initializer_list<KesTransportButton *>{playButton, recordButton, loopButton})
        if (b) b->awakeFromNib();
    // Follows the transport buttons it contains, so they are awake before the strip is.
    if (toolbarView) toolbarView->awakeFromNib();
    // Collapsed from the start, remembering where the divider was laid out.
    if (mainSplitView) mainSplitView->awakeFromNib();
    if (timeSlider) timeSlider->awakeFromNib();
    if (zoomSlider) zoomSlider->awakeFromNib();
    // Last, because the window restores its saved frame here and needs the document and the
    // finished content for that.
    if (window) window->awakeFromNib();
}

KesUIControllerParts KesDocumentWindowNib::controllerParts() const
{
    // The method is const, but the parts change widgets through the nib, hence the cast. They hold
    // this pointer without owning the nib.
    auto *self = const_cast<KesDocumentWindowNib *>(this);
    KesUIControllerParts parts;
    // If the document has been released, the parts go out without one; the rest is still filled
    // in.
    if (auto doc = document.lock()) parts.document = KesUIDocumentPartForDocument(doc);
    parts.window = std::make_shared<Parts::Window>(self);
    if (canvas) parts.editorView = std::make_shared<Parts::Canvas>(self, m_parts.get());
    auto split = std::make_shared<Parts::SplitView>(mainSplitView);
    // The same object goes to the controller and to the split view, so both directions run through
    // one part. Each call of this method makes new parts and replaces the delegate, so the split
    // view then reports to the latest set and no longer to an earlier one.
    if (mainSplitView) mainSplitView->setCollapseDelegate(split);
    parts.mainSplitView = split;
    parts.toolbarView = std::make_shared<Parts::ModeStrip>(toolbarView);
    parts.toolbars = std::make_shared<Parts::Toolbars>(self);
    parts.documentToolbar = documentToolbar;
    parts.transitionToolbar = transitionToolbar;
    parts.transport = std::make_shared<Parts::Transport>(self);
    parts.errorController = std::make_shared<Parts::ErrorBubble>(self, m_parts.get());
    parts.browserTabView = std::make_shared<Parts::BrowserTab>(leftTabView);
    parts.animationView = animationView;
    // Lets the tab view claim events that fall on it before the canvas uses them; the wrapper does
    // not keep the tab view alive.
    if (leftTabView) parts.leftTabView = std::make_shared<KesTabViewOverlay>(leftTabView);
    parts.textEditorContainer = textEditorContainer;
    parts.browserController = browserController;
    parts.historyController = historyController;
    parts.inspectorController = inspectorController;
    parts.simulatorWindow = simulatorWindow;
    parts.feedbackViewController = feedbackViewController;
    parts.timelineFactory = timelineFactory;
    parts.transitionEditorFactory = transitionEditorFactory;
    return parts;
}
