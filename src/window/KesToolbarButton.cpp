/*
 * Paints a named tool icon and sets the button's opacity from one status number, which its toolbar
 * item also hears of. The status has two main sources: for creation tools a notification from the
 * target leads through toolDidChange to setState and setStatus, while for switches setState
 * derives it from on or off. Either way updateVisualState then animates to the opacity that
 * statusAlpha gives. The name and target must be set before initialize runs, because it decides
 * from them whether to observe the notification.
 */
#include "window/KesToolbarButton.h"

#include "window/KesToolbarItem.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetIcons.h"
#include "foundation/WDMNotificationCenter.h"
#include "model/KesTool.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtCore/QEvent>

const QString KesToolDidChangeNotification = QStringLiteral("KesToolDidChangeNotification");

namespace {

bool kesToolbarNameIsIn(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n)) return true;
    return false;
}

} // namespace

// The name is still empty here, so a button made this way needs another initialize once its name
// and target are set.
KesToolbarButton::KesToolbarButton(QWidget *parent) : KesPlatformButton(parent)
{
    initialize();
}

KesToolbarButton::KesToolbarButton(QWidget *parent, FromBuilder) : KesPlatformButton(parent) {}

KesToolbarButton *KesToolbarButton::fromBuilder(QWidget *parent) { return new KesToolbarButton(parent, FromBuilder{}); }

// The registered callback captures this, so it must be gone before the button is.
KesToolbarButton::~KesToolbarButton() { WDMNotificationCenter::removeObserver(this); }

void KesToolbarButton::awakeFromNib() { initialize(); }

void KesToolbarButton::setToolName(const QString &name)
{
    // Only redraws: the status and the observation stay as they are until initialize runs again.
    m_toolName = name;
    setNeedsDisplay();
}

bool KesToolbarButton::isCreationTool() const
{
    // These spellings must match what NSStringFromKesTool returns, since toolDidChange compares
    // the two exactly. "Shapes" is not among them, so that button does not follow the tool.
    return kesToolbarNameIsIn(m_toolName, {"Rectangle", "Oval", "Bezier", "Text", "Polygon", "Star", "Scroll", "Scene", "Symbol"});
}

bool KesToolbarButton::isSwitch() const { return kesToolbarNameIsIn(m_toolName, {"Layers", "History"}); }

KesToolbarItem *KesToolbarButton::toolbarItem() const { return m_toolbarItem; }

void KesToolbarButton::setToolbarItem(KesToolbarItem *item)
{
    m_toolbarItem = item;
    if (m_toolbarItem) m_toolbarItem->toolbarButtonDidChangeStatus(this);
}

void KesToolbarButton::setStatus(int status)
{
    if (status == m_status) return;
    // Stored before the item is told, because the item reads status() back in the call.
    m_status = status;
    if (m_toolbarItem) m_toolbarItem->toolbarButtonDidChangeStatus(this);
    updateVisualState();
}

double KesToolbarButton::statusAlpha() const
{
    switch (m_status) {
    case 2: return 0.4;
    case 4: return 1.0;
    default: return isEnabled() ? 1.0 : 0.4;
    }
}

void KesToolbarButton::initialize()
{
    // The button paints through its own offscreen layer (drawRect), so it
    // needs no platform layer of its own here.
    setState(state());
    // The setState above gives a switch its first status, 3 or 4, even though the state is
    // unchanged; for other buttons it leaves the status alone.
    updateVisualState();
    // Removed before the early returns, so that a second run neither doubles the observation nor
    // keeps one of an earlier target.
    WDMNotificationCenter::removeObserver(this);
    if (isSwitch()) return;
    const std::shared_ptr<KesActionTarget> owner = target();
    if (!owner) return;
    WDMNotificationCenter::addObserver(
        this, [this](const KesNotification &notification) { toolDidChange(notification); }, KesToolDidChangeNotification,
        owner.get());
}

void KesToolbarButton::toolDidChange(const KesNotification &notification)
{
    if (!isCreationTool()) return;
    // No user info, no "tool" entry, or one that is not a number leaves the button as it was.
    const auto *number = notification.userInfo ? dynamic_cast<const ns::Number *>(notification.userInfo->objectForKey(QStringLiteral("tool")).get()) : nullptr;
    if (!number) return;
    const auto tool = static_cast<KesTool>(number->integerValue());
    const bool isCurrent = NSStringFromKesTool(tool) == m_toolName;
    // For the "Oval" button: 1 while Oval is current, 2 while Rectangle is, 0 while a viewing tool
    // is.
    const int newStatus = KesToolIsViewing(tool) ? 0 : isCurrent ? 1 : 2;
    // Both are compared, since the state can differ while the status already fits.
    if (newStatus == m_status && (state() == 1) == isCurrent) return;
    // For a creation tool setState does not touch the status, so setStatus follows it and the
    // opacity ends at the new status's value.
    setState(isCurrent ? 1 : 0);
    setStatus(newStatus);
}

void KesToolbarButton::updateVisualState()
{
    const double alpha = statusAlpha();
    KesAnimationContext::runAnimationGroup([&](KesAnimationContext &context) {
        context.duration = 0.2;
        KesViewAnimator::setAlphaValue(this, alpha);
    });
}

void KesToolbarButton::setEnabled(bool enabled)
{
    // changeEvent refreshes the look, also when an ancestor changes it.
    QWidget::setEnabled(enabled);
}

void KesToolbarButton::changeEvent(QEvent *event)
{
    KesPlatformButton::changeEvent(event);
    // Statuses 0, 1 and 3 move between 1.0 and 0.4 here; 2 and 4 give the same opacity either way.
    if (event->type() == QEvent::EnabledChange) updateVisualState();
    if (event->type() == QEvent::ActivationChange) setNeedsDisplay();
}

void KesToolbarButton::setState(int state)
{
    // Any state other than 1 counts as off.
    const int s = state == 1 ? 3 : 4;
    // A button that is not a switch gets past this test while its status is 0 to 2, so it
    // refreshes its look on each call.
    if (s == m_status && state == this->state()) return;
    if (state != this->state()) KesPlatformButton::setState(state);
    if (isSwitch()) {
        // The status's own setter, so the item hears of it.
        if (s != m_status) {
            // Written directly rather than through setStatus, so that the one updateVisualState
            // below serves both the status and the state.
            m_status = s;
            if (m_toolbarItem) m_toolbarItem->toolbarButtonDidChangeStatus(this);
        }
    }
    updateVisualState();
}

double KesToolbarButton::iconWidthForToolName(const QString &name)
{
    // drawIcon centres by this width, so a new icon drawn in the wide frame has to be listed here
    // or it sits off centre.
    return kesToolbarNameIsIn(name, {"Unembed", "Embed", "Group", "Align", "Shapes", "Combine", "ZoomTo"}) ? 44 : 32;
}

void KesToolbarButton::drawRect(cg::Context &context, const cg::Rect &)
{
    // The icon goes into a layer of its own, so that the pressed darkening
    // (source-atop) reaches only the pixels the icon drew.
    context.saveGState();
    context.beginTransparencyLayer();
    drawIcon(context);
    if (isHighlighted()) {
        context.setFillColor(cg::Color{nullptr, {0, 0, 0}, 0.2});
        context.setBlendMode(cg::BlendMode::SourceAtop);
        context.fillRect(bounds());
    }
    context.endTransparencyLayer();
    context.restoreGState();
}

void KesToolbarButton::drawIcon(cg::Context &cgContext)
{
    using Icons = KesArtSheetIcons;
    m_iconWidth = iconWidthForToolName(m_toolName);
    KesArtContext c(cgContext, isFlipped());
    c.save();
    // Bounds 60 wide and a 44 icon give 30 - 22 = 8; bounds 24 wide and a 32 icon give -4, so the
    // frame overhangs equally on both sides.
    c.translate(bounds().size.width * 0.5 - m_iconWidth * 0.5, 0);
    const auto &uTop = Icons::utilityColorTop(), &uBottom = Icons::utilityColorBottom();
    const auto &wTop = Icons::iconWarmNeutralTopColor(), &wBottom = Icons::iconWarmNeutralBottomColor();
    const auto &tTop = Icons::toolColorTop(), &tBottom = Icons::toolColorBottom();
    const KesArtColorPtr background = KesArtColor::colorWithRGBA(0, 0, 0, 0.5);
    // Only the History and Layers branches use the colours chosen from this. Just status 4 picks
    // the warm pair, so a switch still at 0 paints like one turned on.
    const bool warmSwitch = m_status == 4;
    const auto &sTop = warmSwitch ? wTop : tTop, &sBottom = warmSwitch ? wBottom : tBottom;
    const QString &n = m_toolName;
    // A name without a branch paints nothing. Some branches read more than the name: ZoomTo passes
    // on the button's title, and Mirror picks its top colour from the state, not the status.
    if (n == QLatin1String("Rectangle")) Icons::drawIconRectangle(c, uTop, uBottom, background);
    else if (n == QLatin1String("Oval")) Icons::drawIconOval(c, uTop, uBottom, background);
    else if (n == QLatin1String("Text")) Icons::drawIconText(c, uTop, uBottom, background);
    else if (n == QLatin1String("Star")) Icons::drawIconStar(c, uTop, uBottom, background);
    else if (n == QLatin1String("Polygon")) Icons::drawIconPolygon(c, uTop, uBottom, background);
    else if (n == QLatin1String("Scroll")) Icons::drawIconScroll(c, uTop, uBottom, background);
    else if (n == QLatin1String("Bezier")) Icons::drawIconBezier(c, uTop, uBottom, wTop, wBottom, background);
    else if (n == QLatin1String("Symbol")) Icons::drawIconSymbol(c, uTop, uBottom, wBottom, background, true);
    else if (n == QLatin1String("Scene")) Icons::drawIconScene(c, wTop, wBottom, wTop, background);
    else if (n == QLatin1String("Shapes")) Icons::drawIconShapes(c, uTop, uBottom, wBottom, background);
    else if (n == QLatin1String("History")) Icons::drawIconHistory(c, sTop, sBottom, sTop, sBottom, background);
    else if (n == QLatin1String("Layers")) Icons::drawIconLayers(c, sTop, sBottom, background);
    else if (n == QLatin1String("Embed")) Icons::drawIconEmbed(c, tTop, tBottom, wTop, wBottom, background);
    else if (n == QLatin1String("Group")) Icons::drawIconEmbedInGroup(c, tTop, tBottom, wTop, wBottom, background);
    else if (n == QLatin1String("BringToFront")) Icons::drawIconBringToFront(c, tTop, tBottom, wTop, wBottom, background);
    else if (n == QLatin1String("Align")) Icons::drawIconAlign(c, tTop, tBottom, wTop, wBottom, background);
    else if (n == QLatin1String("SendToBack")) Icons::drawIconSendToBack(c, tTop, tBottom, wTop, wBottom, wBottom, background);
    else if (n == QLatin1String("Unembed")) Icons::drawIconUnembed(c, tTop, tBottom, wBottom, background);
    else if (n == QLatin1String("Combine")) Icons::drawIconCombine(c, tTop, tBottom, wBottom, background);
    else if (n == QLatin1String("FlipVertical")) Icons::drawIconFlipVertical(c, tTop, tBottom, wTop, background);
    else if (n == QLatin1String("FlipHorizontal")) Icons::drawIconFlipHorizontal(c, tTop, tBottom, wTop, background);
    else if (n == QLatin1String("ZoomIn")) Icons::drawIconZoomIn(c, background);
    else if (n == QLatin1String("ZoomOut")) Icons::drawIconZoomOut(c, background);
    else if (n == QLatin1String("ZoomTo")) Icons::drawIconZoomTo(c, background, title());
    else if (n == QLatin1String("Handoff")) Icons::drawIconHandoff(c, wTop, wBottom, wTop, background);
    else if (n == QLatin1String("Simulator")) Icons::drawIconSimulator(c, uTop, uBottom, wTop, wBottom, background);
    else if (n == QLatin1String("Feedback")) Icons::drawIconFeedback(c, uTop, uBottom, background);
    else if (n == QLatin1String("Mirror"))
        Icons::drawIconMirror(c, state() == 1 ? Icons::activeMirrorTopColor() : uTop, wTop, wBottom, background);
    else if (n == QLatin1String("Cloud")) Icons::drawCloud(c, background, wTop, wBottom);
    c.restore();
}
