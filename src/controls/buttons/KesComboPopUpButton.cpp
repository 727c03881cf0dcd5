/*
 * Draws a pop-up button whose face is a row of captions cut from one colon-separated string, with
 * a rounded border layer that is tinted by hover. The hover state is m_cursorInside: setup clears
 * it, and setHovered changes it on enter and exit events. updateTrackingAreas sends one of those
 * events itself after a resize, a move or awakeFromNib. The flag and the highlight together choose
 * the accent look of captions and arrows, while the layer's tint follows the hover alone. A press
 * keeps the highlight on until the menu has closed.
 */
#include "controls/buttons/KesComboPopUpButton.h"

#include "controls/buttons/KesButtonFonts.h"
#include "controls/transport/KesViewLayerHost.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

namespace {
constexpr int kesComboTrackingTag = 0x4B43; // the hover area's
// Entered and exited, moved, always active, assumed inside at first.
constexpr unsigned kesComboTrackingOptions =
    KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways | KesTrackingAssumeInside;
} // namespace

KesComboPopUpButton::KesComboPopUpButton(QWidget *parent)
    : KesButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this))
{
    setup();
}

// The area goes while the button is still whole: m_host and the other members are destroyed only
// after this body.
KesComboPopUpButton::~KesComboPopUpButton() { removeTrackingAreasWithTag(kesComboTrackingTag); }

const ca::LayerRef &KesComboPopUpButton::layer() const { return m_host->layer(); }

void KesComboPopUpButton::awakeFromNib()
{
    setup();
    // setup has just cleared the hover flag and the tint, so the pointer's real position is read
    // after it. In the other order a pointer resting on the button would show as outside.
    updateTrackingAreas();
}

cg::Rect KesComboPopUpButton::borderFrame() const
{
    // Inset by (1, 0.5) and moved 0.5 towards the top in the button's
    // flipped sense; the layer tree runs y-up, so the move is +0.5 there.
    const cg::Rect inset = bounds().insetBy(1, 0.5);
    // Bounds of 100 by 20 at the origin are inset to (1, 0.5, 98, 19) and end as (1, 1, 98, 19).
    return cg::Rect(inset.minX(), inset.minY() + 0.5, inset.width(), inset.height());
}

void KesComboPopUpButton::setup()
{
    m_cursorInside = false;
    setHighlighted(false);
    setFont(KesArtSheet::inspectorFont());
    setAlignment(KesTextAlignment::Center);
    m_host->layOut();
    // One border for the button's life: a second set-up restyles it.
    if (!m_border) {
        m_border = ca::Layer::make();
        layer()->addSublayer(m_border);
    }
    m_border->setFrame(borderFrame());
    m_border->setBorderColor(KesLayerColor(*KesInspectorArtSheet::accentColor()->withAlpha(0.2)));
    m_border->setBorderWidth(0);
    m_border->setCornerRadius(3);
    m_border->setBackgroundColor(KesLayerColor(*backgroundColorWithHovered(false)));
    m_border->setOpacity(1);
    setNeedsDisplay();
}

KesArtColorPtr KesComboPopUpButton::backgroundColorWithHovered(bool hovered)
{
    return hovered ? KesInspectorArtSheet::accentColor()->withAlpha(0.2) : KesArtSheetEditor::neutralColor()->withAlpha(0.1);
}

void KesComboPopUpButton::setCombinedTitle(std::optional<QString> title)
{
    m_combinedTitle = std::move(title);
    setNeedsDisplay();
}

void KesComboPopUpButton::setKerning(double kerning)
{
    m_kerning = kerning;
    setNeedsDisplay();
}

ct::AttributedString KesComboPopUpButton::attributedComboTitleForString(const std::optional<QString> &string) const
{
    KES_ASSERT_TEXT(string.has_value(), "string != nil", "string must not be nil");
    const KesArtColorPtr &color =
        isHighlighted() || m_cursorInside ? KesInspectorArtSheet::accentColor() : KesArtSheetEditor::brightNeutralColor();
    ct::AttributedString caption(*string, KesArtSheet::inspectorColorComponentsFont(), color->rgba());
    caption.addKern(m_kerning);
    return caption;
}

// drawLabels indexes these rectangles by part, so both methods must cut the title in the same way.
// "R:G:B:A" gives x = 6, 48, 90 and 132, each 37 wide with a gap of 5; "RGB HEXADECIMAL:A" gives x
// = 6 and 132, each as wide as the button. Empty parts keep their place, and an empty title still
// counts as one part, unlike nullopt.
std::vector<cg::Rect> KesComboPopUpButton::labelRects() const
{
    std::vector<cg::Rect> rects;
    if (!m_combinedTitle) return rects;
    const QStringList parts = m_combinedTitle->split(QLatin1Char(':'));
    const bool columns = parts.size() > 2;
    const cg::Rect b = bounds();
    // Three parts or more sit in narrow columns; one or two spread wide.
    cg::Rect r(6, b.minY() - 2, columns ? 37 : b.width(), b.height());
    for (qsizetype i = 0; i < parts.size(); ++i) {
        rects.push_back(r);
        r.origin.x += columns ? 42 : 126;
    }
    return rects;
}

// With bounds from 0 to 180 the arrows span x = 167 to 174, which leaves 6 free at the right edge.
cg::Rect KesComboPopUpButton::arrowsFrame() const { return cg::Rect(bounds().maxX() - 13, -2, 7, 20); }

void KesComboPopUpButton::drawLabels(cg::Context &context)
{
    if (!m_combinedTitle) return;
    const QStringList parts = m_combinedTitle->split(QLatin1Char(':'));
    const std::vector<cg::Rect> rects = labelRects();
    for (qsizetype i = 0; i < parts.size(); ++i)
        ct::AttributedStringDrawInRect(context, attributedComboTitleForString(parts[i]), rects[size_t(i)], isFlipped());
}

void KesComboPopUpButton::drawRect(cg::Context &context, const cg::Rect &)
{
    // The face in the context's fill colour, as it stands.
    context.fillRect(bounds());
    // The face is filled before the state is saved, so the alpha below dims the captions and
    // arrows but not the ground.
    context.saveGState();
    // One layer at that opacity: the artwork's shadows set the context's alpha of their own.
    context.setAlpha(enabledAlpha());
    context.beginTransparencyLayer();
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawPopArrows(art, arrowsFrame(), isHighlighted() || m_cursorInside);
    drawLabels(context);
    context.endTransparencyLayer();
    context.restoreGState();
}

void KesComboPopUpButton::paintEvent(QPaintEvent *event)
{
    // The base paints first, so that the layer tree with the border's tint lies over it.
    KesButton::paintEvent(event);
    m_host->paint();
}

// ---- hover

void KesComboPopUpButton::updateTrackingAreas()
{
    // Removing by tag first keeps a single hover area however often this runs.
    removeTrackingAreasWithTag(kesComboTrackingTag);
    addTrackingArea({bounds(), kesComboTrackingOptions, kesComboTrackingTag});
    KesPlatformEvent event;
    event.locationOnScreen = KesInputState::pointerLocation();
    event.modifierFlags = KesInputState::modifierFlags();
    // The new area assumes the pointer is inside, which may be untrue, and a resting pointer sends
    // nothing by itself. One of the two events is therefore sent by hand, so that flag and tint
    // match the real position.
    if (bounds().contains(mouseLocation())) {
        event.type = KesPlatformEventType_MouseEntered;
        mouseEntered(event, kesComboTrackingTag);
    } else {
        event.type = KesPlatformEventType_MouseExited;
        mouseExited(event, kesComboTrackingTag);
    }
}

void KesComboPopUpButton::setHovered(bool inside)
{
    m_cursorInside = inside;
    if (m_border) m_border->setBackgroundColor(KesLayerColor(*backgroundColorWithHovered(inside)));
    setNeedsDisplay();
}

// The hover works while disabled too: only the face is dimmed.
void KesComboPopUpButton::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    // Events from areas with another tag leave the hover as it is.
    if (trackingTag == kesComboTrackingTag) setHovered(true);
}

void KesComboPopUpButton::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesComboTrackingTag) setHovered(false);
}

void KesComboPopUpButton::resizeEvent(QResizeEvent *event)
{
    // Past the base's own hover area: this button keeps one of its own.
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    if (m_border) m_border->setFrame(borderFrame());
    updateTrackingAreas();
}

void KesComboPopUpButton::moveEvent(QMoveEvent *event)
{
    // A move can slide the button under or away from a resting pointer, so the hover is read again
    // although the size is unchanged.
    KesPlatformButton::moveEvent(event);
    updateTrackingAreas();
}

// ---- opening

void KesComboPopUpButton::mouseDown(const KesPlatformEvent &)
{
    if (!isEnabled()) return;
    setFocus(Qt::MouseFocusReason);
    setHighlighted(true);
    if (m_border) m_border->setOpacity(1);
    QMenu *menu = readingMenu();
    if (menu) {
        menu->setFont(KesQtFontForFont(KesArtSheet::inspectorFont()));
        // Two less than the button, which is the border's width, rounded up to a whole number:
        // 100.5 gives 98.5 and so 99.
        menu->setMinimumWidth(int(std::ceil(frame().width() - 2)));
        const QPointer<KesComboPopUpButton> alive(this);
        KesPopUpMenuPositioningItem(*menu, nullptr, cg::Point(1, 20), *this);
        // The button can be destroyed while the menu is up; clearing the highlight would then
        // touch freed memory.
        if (!alive) return;
    }
    setHighlighted(false);
}
