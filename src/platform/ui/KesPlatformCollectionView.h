#pragma once
// The platform's collection view as the colour palette uses it: a grid of
// item views, made by an item maker registered under an identifier and
// asked for by the data source, laid out row by row at a fixed item size
// and spacing, wrapping at the view's width. It has no scrolling of its own
// (the grid is as tall as its rows) and keeps the items made by the last
// reloadData, one list per section. The data source is held weakly.

#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class KesPlatformCollectionView;

class KesCollectionViewDataSource {
public:
    virtual ~KesCollectionViewDataSource();
    virtual long numberOfSectionsInCollectionView(KesPlatformCollectionView &collectionView) = 0;
    virtual long collectionViewNumberOfItemsInSection(KesPlatformCollectionView &collectionView, long section) = 0;
    // The item's view, made with makeItemWithIdentifier.
    virtual QWidget *collectionViewItemForRepresentedObjectAtIndexPath(KesPlatformCollectionView &collectionView, long section, long item) = 0;
};

// Makes one item view, a child of the collection view.
using KesCollectionViewItemMaker = std::function<QWidget *(QWidget *parent)>;

class KesPlatformCollectionView : public KesPlatformView {
public:
    explicit KesPlatformCollectionView(QWidget *parent = nullptr);
    ~KesPlatformCollectionView() override;

    bool isFlipped() const override { return true; }

    void registerItemMaker(const QString &identifier, KesCollectionViewItemMaker maker);
    // A new item of the identifier; an identifier without a maker is a programming error.
    QWidget *makeItemWithIdentifier(const QString &identifier, long section, long item);

    std::shared_ptr<KesCollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<KesCollectionViewDataSource> &dataSource) { m_dataSource = dataSource; }

    cg::Size itemSize() const { return m_itemSize; }
    void setItemSize(cg::Size size) { m_itemSize = size; }
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing) { m_spacing = spacing; }

    // Drops the items and asks the data source for them again.
    void reloadData();
    long numberOfSections() const { return long(m_items.size()); }
    // The items of the last reload (0 for a section it does not have).
    long numberOfItemsInSection(long section) const;
    // Nullptr outside the sections and items of the last reload.
    QWidget *itemAtIndexPath(long section, long item) const;
    // The height of the grid's rows at the current width.
    double gridHeight() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutItems();
    long columns() const;

    std::map<QString, KesCollectionViewItemMaker> m_makers;
    std::weak_ptr<KesCollectionViewDataSource> m_dataSource;
    std::vector<std::vector<QPointer<QWidget>>> m_items;
    cg::Size m_itemSize{24, 24};
    double m_spacing = 0;
};
