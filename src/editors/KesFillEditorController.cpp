/*
 * Adapts an editor of paints into an editor of fills. On the way in, setFills() stores the fills
 * and hands their paints down in the same order; on the way out, each report of paints is merged
 * back into the stored fills by index and passed to the delegate. The stored fills change only in
 * setFills(), so an edit becomes the editor's own state only when the owner gives the new fills
 * back.
 */
#include "editors/KesFillEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QEvent>

KesFillEditorDelegate::~KesFillEditorDelegate() = default;

// Checks, each time the view is shown, that fills and a context were set.
class KesFillEditorController::ShowWatch : public QObject {
public:
    // The watch is a child of the view it filters, so it goes away together with that view.
    ShowWatch(KesFillEditorController *editor, QObject *parent) : QObject(parent), m_editor(editor) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            KES_ASSERT_TEXT(!m_editor->m_fills.empty(), "self.fills.count > 0", "Set before displaying.");
            KES_ASSERT_TEXT(m_editor->m_context != nullptr, "self.context != nil", "Set before displaying.");
        }
        // False lets the event go on to the view; the watch only looks.
        return false;
    }

private:
    KesFillEditorController *m_editor;
};

std::shared_ptr<KesFillEditorController> KesFillEditorController::make()
{
    // The constructor is private, which rules out make_shared. A shared owner is required, because
    // paintEditor() calls shared_from_this().
    return std::shared_ptr<KesFillEditorController>(new KesFillEditorController());
}

KesFillEditorController::~KesFillEditorController()
{
    // The paint editor is shared and may outlive this object, so it is detached here.
    if (m_paintEditor) m_paintEditor->setDelegate(nullptr);
}

QWidget *KesFillEditorController::loadView()
{
    auto *root = new KesAnimatedContentView();
    root->installEventFilter(new ShowWatch(this, root));
    m_paintEditor = KesPaintEditorController::make();
    QWidget *paint = m_paintEditor->view();
    paint->setParent(root);
    paint->move(0, 0);
    paint->show();
    root->resize(paint->size());
    return root;
}

KesAnimatedContentView *KesFillEditorController::animatedView() { return static_cast<KesAnimatedContentView *>(view()); }

// Loads the view first, since loadView() is what makes the paint editor, and attaches this object
// as its delegate on first access.
const std::shared_ptr<KesPaintEditorController> &KesFillEditorController::paintEditor()
{
    view();
    if (!m_paintEditor->delegate()) m_paintEditor->setDelegate(shared_from_this());
    return m_paintEditor;
}

void KesFillEditorController::updateViewsForFills()
{
    const std::shared_ptr<KesPaintEditorController> &paint = paintEditor();
    paint->setAttributePrefix(QStringLiteral("fill_"));
    std::vector<KesPaintPtr> paints;
    paints.reserve(m_fills.size());
    // Paints keep the order of the fills; paintEditorDidUpdatePaints() relies on equal indexes.
    for (const KesFillPtr &fill : m_fills) paints.push_back(fill->paint());
    paint->setPaints(paints, m_context);
}

void KesFillEditorController::setFills(const std::vector<KesFillPtr> &fills, const KesContextPtr &context)
{
    KesAnimatedContentView *root = animatedView();
    // A field being edited commits before the new values arrive.
    if (QWidget *focus = root->window() ? root->window()->focusWidget() : nullptr) focus->clearFocus();
    // Replaced only after the focus is cleared, so a report caused by that commit is still merged
    // into the old fills it belongs to.
    m_context = context;
    m_fills = fills;
    updateViewsForFills();
    KesAnimationContext::runAnimationGroup([&](KesAnimationContext &group) {
        group.duration = 0.2;
        group.allowsImplicitAnimation = false;
        QWidget *paint = m_paintEditor->view();
        // The paint editor's view may have changed size with its new paints, so the root is fitted
        // to it before the desired size is updated.
        root->resize(paint->size());
        // The root's coordinates rise from its bottom: a taller root would
        // carry the paint editor down with its bottom edge. It stays at the top.
        paint->move(0, 0);
        root->updateDesiredSize();
    });
}

// Does not load the view: before that there is no paint editor, and the answer is false.
bool KesFillEditorController::isTracking() const { return m_paintEditor && m_paintEditor->isTracking(); }

void KesFillEditorController::paintEditorDidUpdatePaints(KesPaintEditorController &, const std::vector<KesPaintPtr> &paints)
{
    std::vector<KesFillPtr> fills;
    fills.reserve(m_fills.size());
    // Stops at the shorter list: three fills and two paints report two fills. m_fills itself is
    // left as it was.
    for (std::size_t i = 0; i < m_fills.size() && i < paints.size(); ++i) fills.push_back(m_fills[i]->replacingPaint(paints[i]));
    if (const auto receiver = delegate()) receiver->fillEditorDidChangeFills(*this, fills);
}

void KesFillEditorController::didUpdateSelectedGradientStop(std::size_t index)
{
    if (const auto receiver = delegate()) receiver->didUpdateSelectedGradientStop(index);
}
