/*
 * Builds a menu of font families from the document's, the recent and the installed ones, and
 * reports the chosen family. awakeFromNib starts one worker that draws the installed families'
 * names, and mouseDown waits for it before building. reloadMenu makes a fresh menu each time, but
 * the installed families' items are made once, belong to the button and move from menu to menu.
 * m_lock guards the pictures, the flags and that item list; it is not recursive, so no method here
 * calls another locking one while holding it.
 */
#include "controls/buttons/KesFontFamilyPopUpButton.h"

#include "controls/buttons/KesFontSearchField.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace {

// Two nulls count as the same, so a caller searching for a family must rule out null first.
bool kesFontFamilySame(const KesObjectPtr &a, const KesObjectPtr &b)
{
    if (a == b) return true;
    return a && b && a->isEqual(b.get());
}

// Takes an item out of every menu that shows it: an item belongs to one menu at a time.
void kesFontFamilyDetachItem(QAction *item)
{
    const QList<QObject *> holders = item->associatedObjects();
    // removeAction only unhooks the item; it stays with its parent object and can be added to
    // another menu.
    for (QObject *holder : holders)
        if (auto *menu = qobject_cast<QMenu *>(holder)) menu->removeAction(item);
}

} // namespace

KesFontFamilyPopUpButtonFontFamilyProvider::~KesFontFamilyPopUpButtonFontFamilyProvider() = default;

KesFontFamilyPopUpButton::KesFontFamilyPopUpButton(QWidget *parent)
    : KesAttributePopUpButton(parent), m_itemTarget(std::make_shared<KesFontMenuItemTarget>([this](const QString &, QAction &item) {
          menuItemWasSelected(&item);
      }))
{
}

KesFontFamilyPopUpButton::~KesFontFamilyPopUpButton()
{
    // The worker touches only the pictures and the lock; it ends before they go.
    if (m_worker.joinable()) m_worker.join();
}

void KesFontFamilyPopUpButton::awakeFromNib()
{
    KesAttributePopUpButton::awakeFromNib();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A second call repeats the inherited start but never makes a second worker, as m_started
        // is not reset.
        if (m_started) return;
        m_started = true;
    }
    // The screen's scale is read here: the worker draws at it, off the GUI thread.
    const double scale = std::max(1.0, QGuiApplication::instance() ? qApp->devicePixelRatio() : 1.0);
    m_worker = std::jthread([this, scale] {
        // Held for the whole drawing, so a GUI-thread call that locks meanwhile, such as
        // allFontItems or reloadMenu, blocks until the pictures are there.
        std::unique_lock<std::mutex> guard(m_lock);
        m_pictures = KesFontMenuItems::namePicturesForFontFamilies(KesFontFamily::allInstalledFamilies(), scale);
        m_finished = true;
        // Released before the notice, so that a woken waiter does not run into a lock still held.
        guard.unlock();
        m_drawn.notify_all();
    });
}

void KesFontFamilyPopUpButton::waitForAllFonts()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Taking the lock is not enough: after m_started is set, a caller can get it before the worker
    // does. The wait then gives the lock up to the worker and returns once m_finished is set.
    m_drawn.wait(guard, [this] { return !m_started || m_finished; });
}

bool KesFontFamilyPopUpButton::hasDrawnAllFonts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // False without a start or before the worker has the lock; a call during the drawing waits for
    // it and then answers true.
    return m_finished;
}

std::vector<QAction *> KesFontFamilyPopUpButton::buildAllFonts()
{
    const QCoreApplication *app = QCoreApplication::instance();
    KES_ASSERT(!app || QThread::currentThread() == app->thread(), "Font items are made on the main thread.");
    std::vector<KesFontNamePicture> pictures;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_finished) return {};
        // Copied out, so that the items are made without holding the lock.
        pictures = m_pictures;
    }
    std::vector<QAction *> items = KesFontMenuItems::menuItemsWithNamePictures(pictures, m_itemTarget, QStringLiteral("menuItemWasSelected:"));
    // Owned by the button, so deleting a replaced menu leaves them alive.
    for (QAction *item : items) item->setParent(this);
    return items;
}

std::vector<QAction *> KesFontFamilyPopUpButton::allFontItems() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<QAction *> items;
    // Items deleted elsewhere have become null and are passed over.
    for (const QPointer<QAction> &item : m_allFontItems)
        if (item) items.push_back(item);
    return items;
}

void KesFontFamilyPopUpButton::setAllFontItems(std::vector<QAction *> items)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_allFontItems.assign(items.begin(), items.end());
    // Set even for an empty list: from here on addAllFontsToMenu makes no items of its own.
    m_madeAllFontItems = true;
}

KesFontSearchField *KesFontFamilyPopUpButton::searchField() const { return m_searchField; }

void KesFontFamilyPopUpButton::setSearchField(KesFontSearchField *field) { m_searchField = field; }

void KesFontFamilyPopUpButton::setSelectedFamily(const KesFontFamilyPtr &family)
{
    m_selectedFamily = family;
    reloadMenu();
    setTitle(family ? family->name() : QString());
}

void KesFontFamilyPopUpButton::setSuggestedFamilies(const std::vector<KesFontFamilyPtr> &families)
{
    m_suggestedFamilies = families;
    reloadMenu();
}

void KesFontFamilyPopUpButton::appendFamilyItems(QMenu &menu, const std::vector<KesFontFamilyPtr> &families)
{
    // These items live with their menu; only the installed families' items outlive it.
    for (QAction *item : KesFontMenuItems::menuItemsForFontFamilies(families, m_itemTarget, QStringLiteral("menuItemWasSelected:"))) {
        item->setParent(&menu);
        menu.addAction(item);
    }
}

void KesFontFamilyPopUpButton::addHeader(QMenu &menu, const QString &title)
{
    QAction *header = menu.addAction(title);
    header->setEnabled(false);
}

void KesFontFamilyPopUpButton::addDocumentUsedFamiliesToMenu(QMenu &menu)
{
    // The locked pointer keeps the provider alive through the call. Once the provider is gone the
    // section is left out, header included.
    const auto provider = m_provider.lock();
    if (!provider) return;
    const std::vector<KesFontFamilyPtr> families = provider->fontFamiliesForButton(*this);
    if (families.empty()) return;
    addHeader(menu, QStringLiteral("Used fonts"));
    appendFamilyItems(menu, families);
}

void KesFontFamilyPopUpButton::addRecentItemsToMenu(QMenu &menu)
{
    if (!allowsRecentItems()) return;
    const ns::ArrayPtr recent = recentItems();
    if (!recent) return;
    std::vector<KesFontFamilyPtr> used;
    if (const auto provider = m_provider.lock()) used = provider->fontFamiliesForButton(*this);
    std::vector<KesFontFamilyPtr> families;
    for (const KesObjectPtr &object : recent->objects()) {
        auto family = std::dynamic_pointer_cast<const KesFontFamily>(object);
        if (!family) continue;
        // With A and B recent and A used by the document, only B is listed here; if every recent
        // family is used, the header is left out too.
        const bool isUsed = std::any_of(used.begin(), used.end(), [&](const KesFontFamilyPtr &u) { return kesFontFamilySame(u, family); });
        if (!isUsed) families.push_back(family);
    }
    if (families.empty()) return;
    addHeader(menu, QStringLiteral("Recent fonts"));
    appendFamilyItems(menu, families);
}

void KesFontFamilyPopUpButton::addAllFontsToMenu(QMenu &menu)
{
    menu.addSeparator();
    bool make = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Read under the lock but acted on after it, because buildAllFonts and setAllFontItems
        // each lock again and would deadlock. Requiring m_finished keeps an empty early result
        // from being recorded as the final list.
        make = m_finished && !m_madeAllFontItems;
    }
    if (make) setAllFontItems(buildAllFonts());
    for (QAction *item : allFontItems()) {
        // On a rebuild the items still sit in the previous menu, which loses them here before it
        // is deleted.
        kesFontFamilyDetachItem(item);
        menu.addAction(item);
    }
}

void KesFontFamilyPopUpButton::addSuggestedItemsToMenu(QMenu &menu)
{
    menu.addSeparator();
    std::vector<KesFontFamilyPtr> families = m_suggestedFamilies;
    // The list is a copy, so the selected family joins the sorted items without entering
    // m_suggestedFamilies.
    if (m_selectedFamily && std::none_of(families.begin(), families.end(), [&](const KesFontFamilyPtr &f) { return kesFontFamilySame(f, m_selectedFamily); }))
        families.insert(families.begin(), m_selectedFamily);
    std::stable_sort(families.begin(), families.end(), [](const KesFontFamilyPtr &a, const KesFontFamilyPtr &b) { return a->compare(b) < 0; });
    appendFamilyItems(menu, families);
}

void KesFontFamilyPopUpButton::removeItemsFromMenu(QMenu &menu)
{
    const QList<QAction *> items = menu.actions();
    // Starting at 1 keeps the first entry. The list is a copy, so removals do not shift the
    // indexes, and the removed actions are not deleted here.
    for (qsizetype i = 1; i < items.size(); ++i) menu.removeAction(items[i]);
}

void KesFontFamilyPopUpButton::addNoResultsItemToMenu(QMenu &menu)
{
    QAction *item = menu.addAction(QStringLiteral("No Results"));
    item->setEnabled(false);
    QFont font = menu.font();
    font.setPointSizeF(ct::SmallSystemFontSize());
    item->setFont(font);
    KesMenuItemSetTitleAlignment(*item, Qt::AlignHCenter);
}

void KesFontFamilyPopUpButton::reloadMenu()
{
    auto *menu = new QMenu(this);
    KesFontMenuItems::prepareMenu(*menu);
    addDocumentUsedFamiliesToMenu(*menu);
    addRecentItemsToMenu(*menu);
    addAllFontsToMenu(*menu);
    QMenu *previous = this->menu();
    setMenu(menu);
    // The menu may be the one open now (a choice rebuilds it): it goes later.
    if (previous && previous != menu) previous->deleteLater();
    // Comes after setMenu because it works on the button's current menu, not on the local one.
    selectBestItem();
}

void KesFontFamilyPopUpButton::selectBestItem()
{
    if (QMenu *own = menu()) KesMenuAdditions::selectOnlyItemsWithRepresentedObject(*own, m_selectedFamily);
}

void KesFontFamilyPopUpButton::menuItemWasSelected(QAction *item)
{
    const auto family = std::dynamic_pointer_cast<const KesFontFamily>(item ? KesMenuItemRepresentedObject(*item) : KesObjectPtr());
    // This already replaces the menu the item was chosen from. The old menu is only deleted later,
    // and from here on the item is merely tested for null. A null item clears the selection and
    // still sends the action.
    setSelectedFamily(family);
    if (item) {
        setTitle(m_selectedFamily ? m_selectedFamily->name() : QString());
        if (family && allowsRecentItems()) addRecentItem(family);
    }
    // Built a second time because the recent families may have changed since the rebuild inside
    // setSelectedFamily.
    reloadMenu();
    notifyTarget();
}

void KesFontFamilyPopUpButton::notifyTarget() { sendActionTo(action(), target()); }

void KesFontFamilyPopUpButton::mouseDown(const KesPlatformEvent &event)
{
    // A disabled row, or a press outside it, opens nothing.
    if (!isEnabled() || !KesEventIsMouseInView(event, this)) {
        KesButton::mouseDown(event);
        return;
    }
    {
        // A running background drawing ends before the menu is built.
        std::unique_lock<std::mutex> guard(m_lock);
        m_drawn.wait(guard, [this] { return !m_started || m_finished; });
    }
    // Rebuilt on every press, since the provider's answer may differ from the last one. The lock
    // above must be released by now, because addAllFontsToMenu takes it again.
    reloadMenu();
    QMenu *own = menu();
    if (!own) return;
    setFocus(Qt::MouseFocusReason);
    QAction *positioning = nullptr;
    const QList<QAction *> items = own->actions();
    for (QAction *item : items)
        if (m_selectedFamily && kesFontFamilySame(KesMenuItemRepresentedObject(*item), m_selectedFamily)) {
            positioning = item;
            break;
        }
    KesPopUpMenuPositioningItem(*own, positioning, menuLocation(), *this);
}
