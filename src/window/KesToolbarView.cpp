/*
 * Lays out a strip of six buttons from one integer, the mode. setMode stores it and updateUI does
 * the rest: it fades the buttons in or out, titles the editor ones, measures what is shown, then
 * places the strip and its buttons. Both button setters have to run before awakeFromNib, which
 * makes everything invisible and starts the first layout; until then a mode is only remembered.
 */
#include "window/KesToolbarView.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesMainButton.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesViewAnimation.h"

KesToolbarView::KesToolbarView(QWidget *parent) : KesPlatformView(parent) {}

KesToolbarView::~KesToolbarView() = default;

void KesToolbarView::setEditorButtons(KesMainButton *animation, KesMainButton *transition, KesMainButton *hook)
{
    m_animationButton = animation;
    m_transitionButton = transition;
    m_hookButton = hook;
}

void KesToolbarView::setTransportButtons(KesPlatformButton *play, KesPlatformButton *record, KesPlatformButton *loop)
{
    m_playButton = play;
    m_recordButton = record;
    m_loopButton = loop;
}

void KesToolbarView::awakeFromNib()
{
    // updateUI uses all six buttons without testing them, even the ones a mode hides.
    KES_ASSERT(m_animationButton && m_transitionButton && m_hookButton && m_playButton && m_recordButton && m_loopButton);
    // Set without animation, so that the first layout fades in from nothing.
    KesViewAnimator::setAlphaValueAtOnce(this, 0);
    for (QWidget *button : std::initializer_list<QWidget *>{m_animationButton, m_transitionButton, m_hookButton, m_playButton,
                                                            m_recordButton, m_loopButton})
        KesViewAnimator::setAlphaValueAtOnce(button, 0);
    // Has to precede updateUI, which returns at once while the flag is false.
    m_isAwokenFromNib = true;
    updateUI();
}

void KesToolbarView::setMode(int mode)
{
    if (mode == m_mode) return;
    m_mode = mode;
    updateUI();
}

std::vector<KesPlatformButton *> KesToolbarView::shownButtons(int mode) const
{
    switch (mode) {
    case 2: return {m_animationButton, m_hookButton};
    case 3: return {m_transitionButton};
    case 4: return {m_animationButton, m_playButton, m_recordButton};
    case 5: return {m_animationButton};
    case 6: return {m_animationButton, m_recordButton};
    case 7: return {m_hookButton};
    case 8: return {m_transitionButton, m_playButton};
    // Takes mode 1 and also 0, the value before the first setMode.
    default: return {};
    }
}

// Also tells updateUI which buttons it may cast to KesMainButton; the transport buttons are held
// as plain KesPlatformButton.
bool KesToolbarView::isEditorButton(const KesPlatformButton *button) const
{
    return button == m_animationButton || button == m_transitionButton || button == m_hookButton;
}

void KesToolbarView::updateUI()
{
    if (!m_isAwokenFromNib) return;
    ++m_layoutCount;
    KesAnimationContext::runAnimationGroup([&](KesAnimationContext &context) {
        context.duration = 0.3;
        const std::vector<KesPlatformButton *> shown = shownButtons(m_mode);
        const auto isShown = [&](const KesPlatformButton *b) { return std::find(shown.begin(), shown.end(), b) != shown.end(); };
        for (KesPlatformButton *button : {static_cast<KesPlatformButton *>(m_animationButton.data()),
                                          static_cast<KesPlatformButton *>(m_transitionButton.data()),
                                          static_cast<KesPlatformButton *>(m_hookButton.data()), m_playButton.data(),
                                          m_recordButton.data(), m_loopButton.data()}) {
            KesViewAnimator::setAlphaValue(button, isShown(button) ? 1 : 0);
            button->setEnabled(isShown(button));
            // A hidden button keeps its place, often over a shown one (the
            // editor buttons start at one frame): it lets presses through.
            button->setAttribute(Qt::WA_TransparentForMouseEvents, !isShown(button));
        }

        m_hookButton->setMainColor(KesArtSheetEditor::hookColor());
        m_animationButton->setMainColor(KesArtSheetEditor::recordColor());
        m_transitionButton->setMainColor(KesArtSheetEditor::timeColor());
        // Titles are set before the widths are measured, because an editor button is sized by its
        // content.
        const bool animating = m_mode == 4 || m_mode == 5 || m_mode == 6;
        m_animationButton->setTitle(animating ? QStringLiteral("Stop Editing Animation") : QStringLiteral("Edit Animation"));
        m_transitionButton->setTitle(m_mode == 8 ? QStringLiteral("Stop Editing Transition") : QStringLiteral("Edit Transition"));
        m_hookButton->setTitle(m_mode == 7 ? QStringLiteral("Stop Editing Drivers") : QStringLiteral("Edit Drivers"));

        // The width first: 4 points of margin at each end, 10 between
        // buttons; a transport button overlaps the next gap by 2 points.
        double total = 4;
        // In mode 4, with an animation button of content width 100 and transport buttons 30 wide,
        // the total is 4 + (115 + 10) + 38 + 38 + 4 = 209. The second loop then puts the buttons
        // at 4, 139 and 177 and also ends at 209.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            KesPlatformButton *button = shown[i];
            const bool last = i + 1 == shown.size();
            if (isEditorButton(button)) total += static_cast<KesMainButton *>(button)->intrinsicContentWidth() + 15 + (last ? 0 : 10);
            else total += 10 + button->width() - 2;
        }
        total += 4;

        // With nothing shown the total is just the two margins, so the strip shrinks to 8 points
        // while it fades out.
        KesViewAnimator::setAlphaValue(this, shown.empty() ? 0 : 1);
        const double superWidth = parentWidget() ? parentWidget()->width() : 0;
        // Centred on the parent's width; the vertical position and the height stay as they are.
        KesViewAnimator::setFrame(this, cg::Rect(KesRound(superWidth * 0.5 - total * 0.5), y(), total, height()));

        double x = 4;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            KesPlatformButton *button = shown[i];
            const bool last = i + 1 == shown.size();
            if (isEditorButton(button)) {
                const double width = static_cast<KesMainButton *>(button)->intrinsicContentWidth() + 15;
                KesViewAnimator::setFrame(button, cg::Rect(x, button->y(), width, 33));
                x += width + (last ? 0 : 10);
            } else {
                x += 10;
                // A transport button keeps its own size and only moves sideways, unlike an editor
                // button, whose width is set anew each time.
                KesViewAnimator::setFrame(button, cg::Rect(x, button->y(), button->width(), button->height()));
                x += button->width() - 2;
            }
        }
        x += 4;
        // Both loops have to add up the same gaps: a spacing changed in one but not in the other
        // fails here.
        KES_ASSERT(KesEqual(x, total));
    });
}

void KesToolbarView::drawRect(cg::Context &context, const cg::Rect &)
{
    // A black pill: the corner radius is half the height. The buttons sit
    // inside it, so painting the shape (smooth at its ends) stands for
    // masking the layer to its bounds.
    context.setFillColor(cg::Color{nullptr, {0, 0, 0}, 1});
    // Taken from the current bounds, so the ends stay half circles at whatever height: 40 points
    // give a radius of 20.
    context.addPath(*KesArtRoundedRect(bounds(), bounds().size.height * 0.5));
    context.fillPath();
}
