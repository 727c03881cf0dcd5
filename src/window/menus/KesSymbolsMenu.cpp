/*
 * Puts scene thumbnails on a menu's entries as the menu is about to show. The aboutToShow signal
 * starts a walk over the entries, and for each one that stands for a scene the provider is asked
 * for a thumbnail and given the delegate that belongs to that entry. After the walk the provider
 * is told to make the thumbnails available at once. A picture comes back through the delegate,
 * which sets it on the entry if the entry still exists. Provider and context share one mutex and
 * are copied out under it, so the provider is called without the lock held.
 */
#include "window/menus/KesSymbolsMenu.h"

#include "controls/buttons/KesButtonFonts.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QProxyStyle>

#include <cmath>

namespace {

// Keeps an entry's thumbnail delegate alive for as long as the entry.
class KesMenuItemThumbnailHolder final : public QObject {
public:
    // The entry is the holder's QObject parent, so Qt deletes the holder together with the entry
    // and this reference to the delegate goes with it.
    KesMenuItemThumbnailHolder(QAction &item, std::shared_ptr<KesMenuItemThumbnailDelegate> delegate) : QObject(&item), delegate(std::move(delegate)) {}
    std::shared_ptr<KesMenuItemThumbnailDelegate> delegate;
};

// Icons in a symbols menu are thumbnails, drawn at their own 32 points.
class KesSymbolsMenuStyle final : public QProxyStyle {
public:
    KesSymbolsMenuStyle() : QProxyStyle(nullptr) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SmallIconSize) return int(KesSymbolsMenu::thumbnailSize);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

struct KesMenuItemThumbnailDelegate::Private {
    // Turns null when the entry is destroyed, so a picture that arrives late finds no entry
    // instead of a dangling pointer.
    QPointer<QAction> item;
};

KesMenuItemThumbnailDelegate::KesMenuItemThumbnailDelegate(QAction &item) : d(std::make_shared<Private>()) { d->item = &item; }

std::shared_ptr<KesMenuItemThumbnailDelegate> KesMenuItemThumbnailDelegate::delegateForItem(QAction &item)
{
    // The holder has no meta-object of its own: found among the entry's children by its type.
    for (QObject *child : item.children())
        if (auto *holder = dynamic_cast<KesMenuItemThumbnailHolder *>(child)) return holder->delegate;
    // Reached on the first request for an entry; later calls find the holder, so opening the menu
    // again adds no second delegate.
    auto delegate = std::make_shared<KesMenuItemThumbnailDelegate>(item);
    new KesMenuItemThumbnailHolder(item, delegate);
    return delegate;
}

void KesMenuItemThumbnailDelegate::thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &, const KesThumbnail &thumbnail)
{
    QAction *item = d->item.data();
    if (!item || thumbnail.image.isNull()) return;
    // The picture's pixels over its pixel ratio are its size in points.
    const double ratio = thumbnail.image.devicePixelRatio() > 0 ? thumbnail.image.devicePixelRatio() : 1.0;
    // A picture of 64 × 64 pixels at a ratio of 2 becomes 32 × 32 points.
    const cg::Size points(thumbnail.image.width() / ratio, thumbnail.image.height() / ratio);
    KesMenuItemSetImage(*item, ns::Image::imageWithCGImage(std::make_shared<const cg::Image>(thumbnail.image), points));
}

KesSymbolsMenu *KesSymbolsMenu::symbolsMenuWithSceneThumbnailProvider(std::shared_ptr<KesSceneThumbnailSource> provider, KesContextPtr context,
                                                                      QWidget *parent)
{
    auto *menu = new KesSymbolsMenu(parent);
    menu->setThumbnailProvider(std::move(provider));
    menu->setContext(std::move(context));
    return menu;
}

KesSymbolsMenu::KesSymbolsMenu(QWidget *parent) : KesMenu(QString(), parent)
{
    setFont(KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12)));
    KesMenuPrepareItems(*this);
    // The menu items' own style stays the menu's; the thumbnails' size lies one level below it.
    auto *items = qobject_cast<QProxyStyle *>(style());
    // A proxy style parented to this menu serves this menu, so its base can be replaced, and
    // setBaseStyle takes ownership of the new one. Any other style may be shared with other
    // widgets and is left unchanged.
    if (items && items->parent() == this) {
        items->setBaseStyle(new KesSymbolsMenuStyle);
    } else {
        auto *symbols = new KesSymbolsMenuStyle;
        // QWidget::setStyle takes no ownership, so the menu is made the parent that deletes the
        // style.
        symbols->setParent(this);
        setStyle(symbols);
    }
    connect(this, &QMenu::aboutToShow, this, [this] { prepareToShow(); });
}

KesSymbolsMenu::~KesSymbolsMenu() = default;

std::shared_ptr<KesSceneThumbnailSource> KesSymbolsMenu::thumbnailProvider() const
{
    std::scoped_lock lock(m_lock);
    return m_provider;
}

void KesSymbolsMenu::setThumbnailProvider(std::shared_ptr<KesSceneThumbnailSource> provider)
{
    std::scoped_lock lock(m_lock);
    m_provider = std::move(provider);
}

KesContextPtr KesSymbolsMenu::context() const
{
    std::scoped_lock lock(m_lock);
    return m_context;
}

void KesSymbolsMenu::setContext(KesContextPtr context)
{
    std::scoped_lock lock(m_lock);
    m_context = std::move(context);
}

long KesSymbolsMenu::numberOfItems() const { return long(actions().size()); }

bool KesSymbolsMenu::updateItem(QAction &item, long)
{
    auto scene = std::dynamic_pointer_cast<const KesScene>(KesMenuItemRepresentedObject(item));
    const std::shared_ptr<KesSceneThumbnailSource> provider = thumbnailProvider();
    const KesContextPtr evaluation = context();
    // The delegate is made only when scene, provider and context are all there, so separators and
    // commands get no holder.
    if (scene && provider && evaluation) provider->requestThumbnailForScene(scene, evaluation, KesMenuItemThumbnailDelegate::delegateForItem(item));
    return true;
}

void KesSymbolsMenu::menuWillOpen()
{
    if (const std::shared_ptr<KesSceneThumbnailSource> provider = thumbnailProvider()) provider->makeAllThumbnailsAvailableAtOnce();
}

void KesSymbolsMenu::prepareToShow()
{
    // Entry by entry first, as the platform updates a menu before it opens.
    const QList<QAction *> entries = actions();
    // The loop is bounded by the count and by the copied list, so the index stays inside the list.
    const long count = numberOfItems();
    for (long index = 0; index < count && index < long(entries.size()); ++index)
        if (!updateItem(*entries[int(index)], index)) break;
    menuWillOpen();
}
