/*
 * Shows a two-part pill as a tree of layers sized to its own texts. Title and hover changes
 * rebuild the attributed strings first and then refresh the tree, since the part rectangles are
 * measured from those strings. The tree is found by name under the host's layer and its parts by
 * name within it, so the names given in contentLayer and looked up in updateContentLayer must
 * agree. A refresh also sets the button's width, and a resize lays out the host and renews the
 * tracking area.
 */
#include "controls/transport/KesAddMasterHookButton.h"

#include "artwork/KesArtSheetEditor.h"
#include "controls/transport/KesViewLayerHost.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <cmath>
#include <limits>

namespace {
constexpr int kesMasterHookTrackingTag = 0x48;
const QString kesMasterHookTreeName = QStringLiteral("contentLayer");

double kesMasterHookTextWidth(const ct::AttributedString &text)
{
    // The infinite limit keeps the text from wrapping, so this is its natural width on one line.
    return ct::AttributedStringBoundingSize(text, std::numeric_limits<double>::infinity()).width;
}

// The colour and text changes of one refresh fade over this long.
constexpr double kesMasterHookFadeDuration = 0.3;
} // namespace

KesAddMasterHookButton::KesAddMasterHookButton(QWidget *parent)
    // A flipped tree, y down as the widget's own drawing runs. The pill is
    // symmetric top to bottom and its texts stand about its middle, so the
    // frames keep their values.
    : KesPlatformButton(parent), m_host(std::make_unique<KesViewLayerHost>(*this, true))
{
    // The order counts: the strings must exist before anything is measured, and the tree must hang
    // under the layer before updateShownContentLayer can find it by name.
    updateAttributedStrings();
    layer()->addSublayer(contentLayer());
    updateShownContentLayer();
}

KesAddMasterHookButton::~KesAddMasterHookButton() { removeTrackingAreasWithTag(kesMasterHookTrackingTag); }

const ca::LayerRef &KesAddMasterHookButton::layer() const { return m_host->layer(); }

void KesAddMasterHookButton::setIsHovered(bool hovered)
{
    m_isHovered = hovered;
    updateAttributedStrings();
    updateShownContentLayer();
}

void KesAddMasterHookButton::setIsTitleHovered(bool hovered)
{
    m_isTitleHovered = hovered;
    updateAttributedStrings();
    updateShownContentLayer();
}

void KesAddMasterHookButton::setIsAttributeHovered(bool hovered)
{
    m_isAttributeHovered = hovered;
    updateAttributedStrings();
    updateShownContentLayer();
}

void KesAddMasterHookButton::setTitle(const QString &title)
{
    KesPlatformButton::setTitle(title);
    updateAttributedStrings();
    // The old tree goes first, so that one tree bears the name; later refreshes look it up by that
    // name and could otherwise reach the old one.
    layer()->removeAllSublayers();
    const ca::LayerRef tree = contentLayer();
    layer()->addSublayer(tree);
    updateContentLayer(*tree);
}

void KesAddMasterHookButton::updateAttributedStrings()
{
    const cg::RGBA black{0, 0, 0, 1};
    m_layerTitle = ct::AttributedString(kes::uppercaseWordStringFromCamelCase(title()), ct::BoldSystemFontOfSize(9), black);
    const ct::AttributedString arrow = arrowString();
    // Appended run by run, the arrow keeps its size of 11 beside the title's 9. It becomes part of
    // m_layerTitle, so titleWidth includes it.
    for (const ct::AttributedRun &run : arrow.runs())
        m_layerTitle.appendString(arrow.string().mid(run.location, run.length), run.font, run.color);
    m_attributeTitle = ct::AttributedString(attributeName(), ct::BoldSystemFontOfSize(9), black);
}

ct::AttributedString KesAddMasterHookButton::arrowString()
{
    return ct::AttributedString(QStringLiteral(" \u25BE"), ct::BoldSystemFontOfSize(11), cg::RGBA{0, 0, 0, 1});
}

KesArtColorPtr KesAddMasterHookButton::primaryColor() const
{
    const KesArtColorPtr &hook = KesArtSheetEditor::hookColor();
    return m_isTitleHovered ? hook : hook->withAlpha(0.8);
}

KesArtColorPtr KesAddMasterHookButton::secondaryColor() const { return KesArtSheetEditor::hookColor()->withAlpha(m_isAttributeHovered ? 0.8 : 0.6); }

KesArtColorPtr KesAddMasterHookButton::primaryBackgroundColor() { return KesArtColor::white(); }

KesArtColorPtr KesAddMasterHookButton::secondaryBackgroundColor() { return KesArtSheetEditor::brightNeutralColor(); }

double KesAddMasterHookButton::titleWidth() const { return kesMasterHookTextWidth(m_layerTitle); }

double KesAddMasterHookButton::attributeWidth() const { return kesMasterHookTextWidth(m_attributeTitle); }

cg::Rect KesAddMasterHookButton::viewRectangle() const
{
    // With a title 60 wide (arrow included) and an attribute text 90 wide, the pill is 60 + 90 +
    // 25 + 2 = 177 wide.
    return cg::Rect(leftOffset(), 0, titleWidth() + attributeWidth() + 25 + leftPadding(), bounds().size.height);
}

cg::Rect KesAddMasterHookButton::layerNameRectangle() const
{
    // For the same title of 60 the left part is 60 + 12 + 2 = 74 wide. It starts at 0 without
    // adding leftOffset, so it matches the drawn pill as long as that offset is 0.
    return cg::Rect(0, 0, titleWidth() + 12 + leftPadding(), viewRectangle().size.height);
}

cg::Rect KesAddMasterHookButton::layerAttributeRectangle() const
{
    const cg::Rect whole = viewRectangle();
    const double left = layerNameRectangle().size.width;
    // The right part takes what the left one leaves: 177 - 74 = 103, the attribute text's 90 plus
    // 13.
    return cg::Rect(left, 0, whole.size.width - left, whole.size.height);
}

QWidget *KesAddMasterHookButton::hitTest(cg::Point point) { return frame().contains(point) ? this : nullptr; }

ca::LayerRef KesAddMasterHookButton::contentLayer() const
{
    ca::LayerRef tree = ca::NewWithName<ca::TransformLayer>(kesMasterHookTreeName);
    // Added first and so lowest: it spans the whole pill, and the left part covers its beginning.
    tree->addSublayer(ca::NewWithName(QStringLiteral("right")));
    ca::LayerRef left = ca::NewWithName(QStringLiteral("left"));
    left->setShadowColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    left->setShadowRadius(5);
    left->setShadowOpacity(0.8f);
    // No offset: the shadow spreads evenly round the left part and falls on the right part beside
    // it.
    left->setShadowOffset(cg::Size(0, 0));
    tree->addSublayer(left);
    for (const QString &name : {QStringLiteral("leftText"), QStringLiteral("rightText")}) {
        ca::TextLayerRef text = ca::NewWithName<ca::TextLayer>(name);
        // With the anchor at the corner, the layer's position is its frame's origin and stays put
        // when only the width changes.
        text->setAnchorPoint(cg::Point(0, 0));
        tree->addSublayer(text);
    }
    return tree;
}

void KesAddMasterHookButton::updateContentLayer(ca::Layer &tree)
{
    const cg::Rect whole = viewRectangle();
    const cg::Rect name = layerNameRectangle();
    tree.setPosition(whole.origin);
    const ca::LayerRef left = ca::SublayerWithName(tree, QStringLiteral("left"));
    const ca::LayerRef right = ca::SublayerWithName(tree, QStringLiteral("right"));
    const auto leftText = std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(tree, QStringLiteral("leftText")));
    const auto rightText = std::dynamic_pointer_cast<ca::TextLayer>(ca::SublayerWithName(tree, QStringLiteral("rightText")));
    // The tree has to come from contentLayer: a missing part, or a text part that is not a text
    // layer, leaves a null pointer here.
    KES_ASSERT(left && right && leftText && rightText);
    left->setFrame(name);
    left->setCornerRadius(name.size.height / 2);
    // The whole width, not just layerAttributeRectangle, so the right colour also fills the
    // corners behind the left part's rounded end.
    right->setFrame(cg::Rect(0, 0, whole.size.width, whole.size.height));
    right->setCornerRadius(name.size.height / 2);
    leftText->setFrame(cg::Rect(leftPadding() + 5, -1, left->frame().size.width, 12));
    // Six points past the left part's end: with a title of 60 that part ends at 74 and this text
    // starts at 2 + 60 + 18 = 80. An attribute text of 90 then ends at 170 of 177.
    rightText->setFrame(cg::Rect(std::round(leftPadding() + titleWidth() + 18), 1, attributeWidth(), 12));
    leftText->setContentsScale(backingScaleFactor());
    rightText->setContentsScale(backingScaleFactor());
    // The frames and corner radii are set before this transaction, so its duration covers just the
    // texts and colours.
    ca::TransactionRun(true, [&] {
        ca::TransactionSetAnimationDuration(kesMasterHookFadeDuration);
        leftText->setAttributedString(m_layerTitle);
        rightText->setAttributedString(m_attributeTitle);
        left->setBackgroundColor(KesLayerColor(*primaryColor()));
        right->setBackgroundColor(KesLayerColor(*secondaryColor()));
    });
    // A widget is whole points wide: rounding up keeps the pill's end in view.
    setFrameSize(cg::Size(std::ceil(whole.size.width), bounds().size.height));
}

void KesAddMasterHookButton::updateShownContentLayer()
{
    // Without a tree under the layer this does nothing.
    if (const ca::LayerRef tree = ca::SublayerWithName(*layer(), kesMasterHookTreeName)) updateContentLayer(*tree);
}

void KesAddMasterHookButton::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesMasterHookTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways, kesMasterHookTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesMasterHookTrackingTag);
}

void KesAddMasterHookButton::hoverPartAt(const KesPlatformEvent &event)
{
    const cg::Point point = KesEventMouseLocationInView(event, this);
    // Both paths set both flags, so at most one part is lit afterwards. With parts 74 and 103
    // wide, x = 30 lights the left one, x = 100 the right one, and x = 180 neither. Each setter
    // refreshes the tree, so one pointer move refreshes it twice.
    if (layerAttributeRectangle().contains(point)) {
        setIsAttributeHovered(true);
        setIsTitleHovered(false);
        return;
    }
    setIsTitleHovered(layerNameRectangle().contains(point));
    setIsAttributeHovered(false);
}

void KesAddMasterHookButton::mouseEntered(const KesPlatformEvent &event, int) { hoverPartAt(event); }

void KesAddMasterHookButton::mouseMovedInArea(const KesPlatformEvent &event, int) { hoverPartAt(event); }

void KesAddMasterHookButton::mouseExited(const KesPlatformEvent &, int)
{
    setIsTitleHovered(false);
    setIsAttributeHovered(false);
}

void KesAddMasterHookButton::viewDidChangeBackingProperties()
{
    // The host takes the new scale first; the refresh then sets it on the two text layers, which
    // would otherwise keep drawing at the old one.
    m_host->takeBackingScale(backingScaleFactor(), true);
    updateShownContentLayer();
}

void KesAddMasterHookButton::drawRect(cg::Context &, const cg::Rect &) {}

void KesAddMasterHookButton::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesAddMasterHookButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformButton::resizeEvent(event);
    m_host->layOut();
    updateTrackingAreas();
}

void KesAddMasterHookButton::showEvent(QShowEvent *event)
{
    KesPlatformButton::showEvent(event);
    updateTrackingAreas();
}
