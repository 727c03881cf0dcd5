/*
 * Ties a subclass's controls to one root view: loadView creates the view, plants an event filter
 * in it that calls the editor when the view is shown, and has the subclass fill it. A value passes
 * through setValueProvider, which stores it before the subclass displays it, so the display step
 * can read it back from valueProvider() and context(). Edits go the other way through
 * sendEditedProvider and leave the stored provider as it was until the host sets a new one.
 */
#include "editors/KesValueEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QEvent>

// Tells the editor each time its root view is shown.
class KesValueEditorController::ShowWatch : public QObject {
public:
    ShowWatch(KesValueEditorController *editor, QObject *parent) : QObject(parent), m_editor(editor) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) m_editor->viewDidAppear();
        return false;
    }

private:
    KesValueEditorController *m_editor;
};

KesValueEditorController::KesValueEditorController() = default;

KesValueEditorController::~KesValueEditorController()
{
    // The view outlives the editor only in its superview; it must not call back.
    if (m_root && m_showWatch) {
        // The watch is the root's child and would otherwise live on with it, holding a plain
        // pointer to a destroyed editor.
        m_root->removeEventFilter(m_showWatch);
        delete m_showWatch.data();
    }
}

QWidget *KesValueEditorController::loadView()
{
    auto *root = new KesAnimatedContentView();
    const cg::Size size = initialViewSize();
    root->resize(int(size.width), int(size.height));
    m_showWatch = new ShowWatch(this, root);
    root->installEventFilter(m_showWatch);
    m_root = root;
    buildControls(root);
    return root;
}

KesAnimatedContentView *KesValueEditorController::view()
{
    return static_cast<KesAnimatedContentView *>(KesViewController::view());
}

void KesValueEditorController::setValueProvider(const KesValueProviderPtr &provider, const KesContextPtr &context)
{
    KES_ASSERT_TEXT(provider && provider->type() == valueType(), typeCondition());
    m_context = context;
    m_valueProvider = provider;
    updateEditorsForValueProvider();
    KesAnimatedContentView *root = view();
    KesAnimationContext::runAnimationGroup([&](KesAnimationContext &group) {
        group.duration = 0.2;
        group.allowsImplicitAnimation = false;
        root->updateDesiredSize();
    });
}

void KesValueEditorController::sendEditedProvider(const KesValueProviderPtr &provider)
{
    // The lock keeps the receiver alive during the call; with no delegate the report is dropped.
    if (const std::shared_ptr<KesValueProviderEditorDelegate> receiver = delegate())
        receiver->valueProviderEditorDidUpdateProvider(this, provider);
}

void KesValueEditorController::viewDidAppear()
{
    KES_ASSERT_TEXT(m_valueProvider != nullptr, "self.valueProvider != nil", "Set before displaying.");
    KES_ASSERT_TEXT(m_context != nullptr, "self.context != nil", "Set before displaying.");
    takeFocusWhenShown();
}
