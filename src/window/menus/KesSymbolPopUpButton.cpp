/*
 * Shows the chosen symbol scene in layers and opens the menu for choosing another. setSceneName
 * splits the name and stores the parts; updateInterface then writes the stored state to the layers
 * and requests the thumbnail. The picture comes back through the Delegate and changes only the
 * thumbnail layer. Setting a provider requests nothing by itself, so its first picture waits for
 * the next updateInterface. setMenuOfSymbolsForScene reads the stored name, context and provider,
 * so these have to be set before it is called.
 */
#include "window/menus/KesSymbolPopUpButton.h"

#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

namespace {

// Adding and removing use this same tag, so the button can replace its own tracking area.
constexpr int kesSymbolPopUpTrackingTag = 0x5b;
// A small down triangle after the short name.
const QString kesSymbolPopUpTitleSuffix = QStringLiteral(" \u25BE");

ca::LayerRef kesSymbolPopUpSublayer(ca::LayerRef layer, cg::Size size, cg::Point position, unsigned autoresizing)
{
    // With the anchor at (0, 0) the position is that of the layer's corner, not its middle: the
    // thumbnail of side 32 at (4, 4) covers 4 to 36 on both axes.
    layer->setAnchorPoint(cg::Point(0, 0));
    layer->setBounds(cg::Rect(cg::Point(), size));
    layer->setPosition(position);
    layer->setAutoresizingMask(autoresizing);
    return layer;
}

ca::TextLayerRef kesSymbolPopUpTextLayer(cg::Size size, cg::Point position, ca::TextTruncation truncation, const QString &placeholder,
                                         double fontSize, double contentsScale)
{
    ca::TextLayerRef text = ca::TextLayer::make();
    // Both side margins are flexible and the width is not, so a wider button shifts the text and
    // leaves its width as it was.
    kesSymbolPopUpSublayer(text, size, position, ca::LayerMinXMargin | ca::LayerMaxXMargin);
    text->setTruncationMode(truncation);
    text->setAlignmentMode(ca::TextAlignment::Left);
    text->setPlaceholderString(placeholder);
    text->setContentsScale(contentsScale);
    text->setFontSize(fontSize);
    return text;
}

} // namespace

// The provider holds its delegates weakly; the button keeps this one and
// the provider reaches the button through it while the button lives.
class KesSymbolPopUpButton::Delegate final : public KesSceneThumbnailProviderDelegate {
public:
    explicit Delegate(KesSymbolPopUpButton &button) : m_button(&button) {}
    void thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &provider, const KesThumbnail &thumbnail) override
    {
        // Should the delegate outlive the button, for instance while a provider holds it during a
        // call, the QPointer is null and the answer is dropped.
        if (KesSymbolPopUpButton *button = m_button.data()) button->thumbnailProviderHasThumbnailAvailable(provider, thumbnail);
    }

private:
    QPointer<KesSymbolPopUpButton> m_button;
};

KesSymbolPopUpButton::KesSymbolPopUpButton(const cg::Rect &frame, QWidget *parent) : KesPlatformView(parent), m_delegate(std::make_shared<Delegate>(*this))
{
    setFrame(frame);
    // initialize() works through layer(), which dereferences the host, so the host has to exist
    // first.
    m_host = std::make_unique<KesViewLayerHost>(*this, true);
    initialize();
}

KesSymbolPopUpButton::~KesSymbolPopUpButton() { removeTrackingAreasWithTag(kesSymbolPopUpTrackingTag); }

const ca::LayerRef &KesSymbolPopUpButton::layer() const { return m_host->layer(); }

void KesSymbolPopUpButton::initialize()
{
    const double scale = layer()->contentsScale();
    // Black until the first thumbnail of the scene arrives; it draws only its contents.
    m_thumbnailLayer = kesSymbolPopUpSublayer(ca::Layer::make(), cg::Size(thumbnailSide, thumbnailSide), cg::Point(4, 4),
                                              ca::LayerMinYMargin | ca::LayerMaxYMargin);
    m_thumbnailLayer->setBackgroundColor(ca::ColorMakeSRGB(0, 0, 0, 1));
    // Cutting a long title at its start keeps the end of the name and the triangle visible.
    m_titleLayer = kesSymbolPopUpTextLayer(cg::Size(100, 20), cg::Point(textX, titleYWithSubtitle), ca::TextTruncation::Start,
                                           QStringLiteral("Button.Normal"), 12, scale);
    // The title is 20 high and starts at 3, so it ends at 23, just where the subtitle begins; the
    // subtitle then reaches down to 38.
    m_subtitleLayer = kesSymbolPopUpTextLayer(cg::Size(100, 15), cg::Point(textX, 23), ca::TextTruncation::End, QStringLiteral("Subtitle8j"), 10, scale);
    layer()->setCornerRadius(5);
    layer()->addSublayer(m_thumbnailLayer);
    layer()->addSublayer(m_titleLayer);
    layer()->addSublayer(m_subtitleLayer);
    // No context is set yet, so this first pass styles the layers and requests no thumbnail.
    updateInterface();
}

void KesSymbolPopUpButton::setSceneName(const QString &sceneName, bool isMultiple, const KesContextPtr &context)
{
    // The context is compared as a pointer, so the same name in another context still counts as a
    // change and leads to a new request.
    if (sceneName == m_sceneName && context == m_context && isMultiple == m_isMultiple) return;
    m_sceneName = sceneName;
    m_isMultiple = isMultiple;
    m_context = context;
    const qsizetype slash = sceneName.lastIndexOf(QLatin1Char('/')), dot = sceneName.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 for a missing character, so the larger value is the last separator of
    // either kind, or -1 if there is none. In "Icons/Nav.Close" the slash is at 5 and the dot at
    // 9, giving the title "Close" and the subtitle "Icons/Nav".
    const qsizetype separator = std::max(slash, dot);
    if (separator < 0) {
        m_title = sceneName;
        // Null rather than merely empty: updateInterface tests isNull() to place the title at 11
        // instead of 3.
        m_subtitle = QString();
    } else {
        m_title = sceneName.mid(separator + 1);
        m_subtitle = sceneName.left(separator);
    }
    updateInterface();
    setNeedsDisplay();
}

void KesSymbolPopUpButton::updateInterface()
{
    // The pointer is looked up afresh on each call and no hover flag is kept, so entering, leaving
    // and moving can all share this one method.
    const bool inside = bounds().contains(mouseLocation());
    const KesArtColorPtr background = inside ? KesInspectorArtSheet::textFieldFocus() : KesInspectorArtSheet::primaryColor()->blended(0.7, *KesArtColor::black());
    layer()->setBackgroundColor(KesLayerColor(*background));

    m_titleLayer->setString(m_title + kesSymbolPopUpTitleSuffix);
    m_subtitleLayer->setString(m_subtitle);
    // Without a separator there is no folder to show: the layer stays empty
    // rather than showing its placeholder.
    m_subtitleLayer->setHidden(m_subtitle.isEmpty());
    m_titleLayer->setPosition(cg::Point(textX, m_subtitle.isNull() ? titleYAlone : titleYWithSubtitle));

    const cg::Color textColor = KesLayerColor(*(m_isMultiple ? KesInspectorArtSheet::multipleColor() : KesInspectorArtSheet::accentColor()));
    const QString fontName = m_isMultiple ? QStringLiteral("Avenir-MediumOblique") : QStringLiteral("AvenirNext-Medium");
    for (const ca::TextLayerRef &text : {m_titleLayer, m_subtitleLayer}) {
        text->setForegroundColor(textColor);
        text->setFontName(fontName);
    }
    m_titleLayer->setFontSize(12);
    m_subtitleLayer->setFontSize(10);
    setToolTip(m_sceneName);

    update();

    // Asked on every update: the provider answers from its cache.
    KesScenePtr scene;
    KesContextPtr base;
    // A request needs a context, a scene found under the name and a provider; if one is missing,
    // no picture is asked for. When the lookup leaves base null, the button's own context goes
    // with the request.
    if (m_context && m_context->getSymbolScene(&scene, &base, m_sceneName, nullptr) && scene && m_thumbnailProvider)
        m_thumbnailProvider->requestThumbnailForScene(scene, base ? base : m_context, m_delegate);
}

void KesSymbolPopUpButton::updateTrackingAreas()
{
    // The old area goes first, or each resize and show would add another one beside it.
    removeTrackingAreasWithTag(kesSymbolPopUpTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInKeyWindow, kesSymbolPopUpTrackingTag});
    // A pointer at rest sends no event when the area changes beneath it, so its state is reported
    // here.
    sendMouseEnteredOrExitedByPointer(kesSymbolPopUpTrackingTag);
}

void KesSymbolPopUpButton::mouseEntered(const KesPlatformEvent &, int) { updateInterface(); }
void KesSymbolPopUpButton::mouseExited(const KesPlatformEvent &, int) { updateInterface(); }
void KesSymbolPopUpButton::mouseMovedInArea(const KesPlatformEvent &, int) { updateInterface(); }

void KesSymbolPopUpButton::setMenuOfSymbolsForScene(const KesScenePtr &toBeUsedInScene, const std::shared_ptr<KesSymbolMenuItemDelegate> &target)
{
    const KesModelPtr model = m_context ? m_context->model() : nullptr;
    // Without a context, a model or a name, shown stays null, and the menu is built without a
    // leading section for the current scene.
    const KesScenePtr shown = model && !m_sceneName.isEmpty() ? model->sceneWithName(m_sceneName) : nullptr;
    // The inspector offers an empty symbol; the builder adds no entry for it.
    std::unique_ptr<QMenu> menu(KesSymbolMenus::menuOfSymbolsWithDefaultScene(shown, toBeUsedInScene, true, target, m_thumbnailProvider, m_context));
    // The raw pointer has to be taken before the move below, which leaves the local one null. That
    // move also destroys the previously built menu, to which menu() no longer refers by then.
    setMenu(menu.get());
    m_menuOfSymbols = std::move(menu);
}

void KesSymbolPopUpButton::mouseDown()
{
    // The pointer is also null when a menu set from outside has been destroyed meanwhile; a press
    // then does nothing.
    if (QMenu *shown = menu()) KesPopUpMenuPositioningItem(*shown, nullptr, cg::Point(-2, 2), *this);
}

void KesSymbolPopUpButton::mousePressEvent(QMouseEvent *event)
{
    // Other buttons keep the base class's handling. A left press is accepted so that it does not
    // travel on to the parent widget.
    if (event->button() != Qt::LeftButton) return KesPlatformView::mousePressEvent(event);
    event->accept();
    mouseDown();
}

void KesSymbolPopUpButton::thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &, const KesThumbnail &thumbnail)
{
    if (!thumbnail.scene || thumbnail.scene->name() != m_sceneName) return;
    // Equal cache keys mean the same image data, so a repeated answer from the provider causes no
    // new layer contents and no repaint. Two null images also count as equal.
    if (thumbnail.image.cacheKey() == m_thumbnail.cacheKey()) return;
    m_thumbnail = thumbnail.image;
    // A null picture clears the contents, and the layer's black background shows again.
    m_thumbnailLayer->setContents(m_thumbnail.isNull() ? nullptr : std::make_shared<const cg::Image>(m_thumbnail));
    // Only a repaint is asked for. updateInterface() would request the thumbnail again from within
    // its own answer.
    update();
}

void KesSymbolPopUpButton::paintEvent(QPaintEvent *) { m_host->paint(); }

void KesSymbolPopUpButton::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    m_host->layOut();
    // The tracking area holds the bounds it was added with, so a new size needs a new area.
    updateTrackingAreas();
}

void KesSymbolPopUpButton::showEvent(QShowEvent *event)
{
    KesPlatformView::showEvent(event);
    updateTrackingAreas();
}

void KesSymbolPopUpButton::viewDidChangeBackingProperties() { m_host->takeBackingScale(backingScaleFactor(), true); }
