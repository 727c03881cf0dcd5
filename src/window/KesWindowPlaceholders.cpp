/*
 * Builds the notes that fill the window's unfinished panels. Each timeline or transition object
 * makes its own note view without a parent and keeps only a guarded pointer to it, so the widget
 * tree can destroy the view first. Once a view has a parent, that parent deletes it; a view still
 * without one is deleted by its panel's destructor. The factories choose which note is shown and
 * drop the context bridges they are passed.
 */
#include "window/KesWindowPlaceholders.h"

#include "controls/containers/KesViewSubstitution.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The inspector stand-in takes no pointer event from the canvas.
class KesPlaceholderOverlay final : public KesGrabsEvent {
public:
    bool grabsEvent(const KesPlatformEvent &) const override { return false; }
};

} // namespace

KesPlaceholderView::KesPlaceholderView(const QString &note, QWidget *parent) : QWidget(parent), m_label(new QLabel(note, this))
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // The palette is copied, changed in one role and set back, so the label keeps its other
    // colours.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(150, 150, 150));
    m_label->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_label);
}

QString KesPlaceholderView::note() const { return m_label->text(); }
void KesPlaceholderView::setNote(const QString &note) { m_label->setText(note); }

KesInspectorPlaceholderView::KesInspectorPlaceholderView(QWidget *parent)
    : KesPlaceholderView(QStringLiteral("The inspector arrives in a later version of Tirra."), parent)
{
    // A click gives the background keyboard focus, but the Tab key passes it by.
    setFocusPolicy(Qt::ClickFocus);
}

KesInspectorPlaceholder::KesInspectorPlaceholder(KesInspectorPlaceholderView *view)
    : m_view(view), m_overlay(std::make_shared<KesPlaceholderOverlay>())
{
}

// ---- timelines

QString KesTimelinePlaceholder::noteForKind(KesTimelineKind kind)
{
    switch (kind) {
    case KesTimelineKind::Animation: return QStringLiteral("The animation timeline arrives in a later version of Tirra.");
    case KesTimelineKind::Transition: return QStringLiteral("The transition timeline arrives in a later version of Tirra.");
    case KesTimelineKind::Hooks: return QStringLiteral("The drivers editor arrives in a later version of Tirra.");
    // The empty kind has no fixed text: it falls out of the switch to a null string, and its view
    // stays blank until setMessage fills it.
    case KesTimelineKind::Empty: break;
    }
    return {};
}

KesTimelinePlaceholder::KesTimelinePlaceholder(KesTimelineKind kind, QWidget *viewToSubstitute)
    : m_kind(kind), m_view(new KesPlaceholderView(noteForKind(kind)))
{
    m_view->setObjectName(QStringLiteral("timeline"));
    // Without a parent there is no place to take over, so the view stays parentless and remains
    // the destructor's to delete.
    if (viewToSubstitute && viewToSubstitute->parentWidget())
        KesSubstituteViewForPlaceholder(viewToSubstitute, m_view, KesSubstitutionOrder::ReplaceThenFrame);
}

KesTimelinePlaceholder::~KesTimelinePlaceholder()
{
    // A view that never found a place belongs to nobody else.
    if (m_view && !m_view->parentWidget()) delete m_view.data();
}

void KesTimelinePlaceholder::setMessage(const QString &message)
{
    // Just the empty kind takes a message; the other kinds keep the note from noteForKind, and the
    // call is silently ignored.
    if (m_kind == KesTimelineKind::Empty && m_view) m_view->setNote(message);
}

QString KesTimelinePlaceholder::shownNote() const { return m_view ? m_view->note() : QString(); }

std::shared_ptr<KesTimelinePanel> KesTimelinePlaceholderFactory::timelineControllerWithContextBridge(KesTimelineKind kind,
                                                                                                     const std::shared_ptr<KesContextBridge> &,
                                                                                                     QWidget *viewToSubstitute)
{
    return std::make_shared<KesTimelinePlaceholder>(kind, viewToSubstitute);
}

std::shared_ptr<KesTimelinePanel> KesTimelinePlaceholderFactory::timelineControllerWithViewToSubstitute(QWidget *viewToSubstitute)
{
    return std::make_shared<KesTimelinePlaceholder>(KesTimelineKind::Empty, viewToSubstitute);
}

// ---- the transition canvas

KesTransitionEditorPlaceholder::KesTransitionEditorPlaceholder(const cg::Rect &frame)
    : m_view(new KesPlaceholderView(QStringLiteral("Editing transitions on the canvas arrives in a later version of Tirra.")))
{
    m_view->setObjectName(QStringLiteral("transitionCanvas"));
    // Child widgets are see-through by default, so without a filled background the canvas beneath
    // would show behind the note.
    m_view->setAutoFillBackground(true);
    // The conversion to int drops fractions, so 640.8 by 480.5 becomes 640 by 480. The frame's
    // origin is not used.
    m_view->resize(int(frame.size.width), int(frame.size.height));
}

KesTransitionEditorPlaceholder::~KesTransitionEditorPlaceholder()
{
    // This also covers a view already handed to deleteLater: deleting it here makes Qt drop the
    // pending deletion.
    if (m_view && !m_view->parentWidget()) delete m_view.data();
}

void KesTransitionEditorPlaceholder::setToInitialPosition()
{
    if (m_view) m_view->hide();
}

void KesTransitionEditorPlaceholder::animateToFinalPosition()
{
    if (m_view) m_view->show();
}

void KesTransitionEditorPlaceholder::animateToInitialPosition()
{
    if (!m_view) return;
    // Hiding takes effect at once, while deleteLater waits for the event loop. Until then view()
    // still returns the hidden widget, and afterwards null, which the other methods check for.
    m_view->hide();
    m_view->deleteLater();
}

std::shared_ptr<KesTransitionEditorPanel> KesTransitionEditorPlaceholderFactory::transitionEditorViewWithFrame(cg::Rect frame,
                                                                                                               const std::shared_ptr<KesContextBridge> &,
                                                                                                               const std::shared_ptr<KesContextBridge> &,
                                                                                                               const KesEditorViewPtr &)
{
    return std::make_shared<KesTransitionEditorPlaceholder>(frame);
}
