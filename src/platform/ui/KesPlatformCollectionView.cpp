/*
 * Builds and lays out a grid of item widgets. A reload deletes the old items, asks the data source
 * for each section's count and views, takes the views as children and places them; a resize only
 * places them again. Makers must be registered before the data source asks for their identifiers.
 */
#include "platform/ui/KesPlatformCollectionView.h"

#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

KesCollectionViewDataSource::~KesCollectionViewDataSource() = default;

KesPlatformCollectionView::KesPlatformCollectionView(QWidget *parent) : KesPlatformView(parent) {}

KesPlatformCollectionView::~KesPlatformCollectionView() = default;

void KesPlatformCollectionView::registerItemMaker(const QString &identifier, KesCollectionViewItemMaker maker)
{
    m_makers[identifier] = std::move(maker);
}

QWidget *KesPlatformCollectionView::makeItemWithIdentifier(const QString &identifier, long, long)
{
    const auto found = m_makers.find(identifier);
    KES_ASSERT(found != m_makers.end(), "No item maker named %@", identifier);
    QWidget *item = found->second(this);
    KES_ASSERT(item != nullptr);
    return item;
}

void KesPlatformCollectionView::reloadData()
{
    // An item destroyed elsewhere has left a null QPointer, and deleting null does nothing.
    for (const auto &section : m_items)
        for (const QPointer<QWidget> &item : section) delete item.data();
    m_items.clear();
    // The strong reference keeps the data source alive until the reload ends.
    const std::shared_ptr<KesCollectionViewDataSource> source = dataSource();
    if (!source) return;
    const long sections = source->numberOfSectionsInCollectionView(*this);
    for (long section = 0; section < sections; ++section) {
        std::vector<QPointer<QWidget>> items;
        const long count = source->collectionViewNumberOfItemsInSection(*this, section);
        for (long item = 0; item < count; ++item) {
            QWidget *view = source->collectionViewItemForRepresentedObjectAtIndexPath(*this, section, item);
            KES_ASSERT(view != nullptr);
            view->setParent(this);
            items.emplace_back(view);
        }
        m_items.push_back(std::move(items));
    }
    layOutItems();
}

long KesPlatformCollectionView::numberOfItemsInSection(long section) const
{
    return section >= 0 && section < long(m_items.size()) ? long(m_items[std::size_t(section)].size()) : 0;
}

QWidget *KesPlatformCollectionView::itemAtIndexPath(long section, long item) const
{
    if (item < 0 || item >= numberOfItemsInSection(section)) return nullptr;
    return m_items[std::size_t(section)][std::size_t(item)].data();
}

long KesPlatformCollectionView::columns() const
{
    const double step = m_itemSize.width + m_spacing;
    if (step <= 0) return 1;
    // The last column needs no spacing after it, so one spacing is added to the width: with items
    // 24 wide and spacing 4, a width of 108 gives 112 / 28 = 4 columns. The minimum of 1 keeps the
    // divisions by this result valid in a very narrow view.
    return std::max(1L, long(std::floor((width() + m_spacing) / step)));
}

double KesPlatformCollectionView::gridHeight() const
{
    long count = 0;
    for (const auto &section : m_items) count += long(section.size());
    // Rounds up to whole rows: 10 items in 4 columns give 13 / 4 = 3 rows, which at height 24 and
    // spacing 4 take 3 * 24 + 2 * 4 = 80.
    const long rows = (count + columns() - 1) / columns();
    return rows == 0 ? 0 : rows * m_itemSize.height + (rows - 1) * m_spacing;
}

void KesPlatformCollectionView::layOutItems()
{
    const long perRow = columns();
    // The index runs on across sections, so a new section continues the row the last one ended in.
    long index = 0;
    for (const auto &section : m_items)
        for (const QPointer<QWidget> &item : section) {
            if (!item) continue;
            const long row = index / perRow, column = index % perRow;
            item->setGeometry(int(std::lround(column * (m_itemSize.width + m_spacing))), int(std::lround(row * (m_itemSize.height + m_spacing))),
                              int(std::lround(m_itemSize.width)), int(std::lround(m_itemSize.height)));
            // A child added to a parent that is already visible stays hidden until it is shown.
            item->show();
            ++index;
        }
}

void KesPlatformCollectionView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    layOutItems();
}
