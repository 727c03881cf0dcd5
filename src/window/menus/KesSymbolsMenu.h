#pragma once
// Menus whose entries stand for scenes (the symbols to choose from). An entry
// whose represented object is a scene gets that scene's thumbnail from the
// scene thumbnail provider when the menu is about to show, asked lazily
// entry by entry and in the menu's context; the entry takes the picture as
// its image once the provider hands it over. Other entries (separators,
// headers, commands) ask for nothing. Thumbnails show at 32 × 32 points,
// larger than Qt's menu icons, so the menu sizes its icon column for them.

#include "editor/KesSceneThumbnailSource.h"
#include "window/menus/KesMenu.h"

#include <memory>
#include <mutex>

class QAction;

// The delegate that puts a thumbnail on one menu entry. It lives as long as
// the entry (the provider holds delegates weakly) and forgets an entry that
// is gone.
class KesMenuItemThumbnailDelegate final : public KesSceneThumbnailProviderDelegate {
public:
    // The entry's own delegate, made on first use.
    static std::shared_ptr<KesMenuItemThumbnailDelegate> delegateForItem(QAction &item);
    // The entry's image becomes the thumbnail's picture.
    void thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &provider, const KesThumbnail &thumbnail) override;
    explicit KesMenuItemThumbnailDelegate(QAction &item);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

class KesSymbolsMenu : public KesMenu {
public:
    // The thumbnails' side of the menu's entries.
    static constexpr double thumbnailSize = 32;

    // A menu in AvenirNext-Medium at 12 points that asks the provider for its
    // scene entries' thumbnails in the context; the caller adds the entries.
    // Either may be null: then no thumbnail is asked for.
    static KesSymbolsMenu *symbolsMenuWithSceneThumbnailProvider(std::shared_ptr<KesSceneThumbnailSource> provider, KesContextPtr context,
                                                                 QWidget *parent = nullptr);
    explicit KesSymbolsMenu(QWidget *parent = nullptr);
    ~KesSymbolsMenu() override;

    // Read and set from any thread.
    std::shared_ptr<KesSceneThumbnailSource> thumbnailProvider() const;
    void setThumbnailProvider(std::shared_ptr<KesSceneThumbnailSource> provider);
    KesContextPtr context() const;
    void setContext(KesContextPtr context);

    // The entries to update before showing: all the menu holds now.
    long numberOfItems() const;
    // Asks for the entry's thumbnail when it stands for a scene; answers
    // whether to go on with the next entry (always).
    bool updateItem(QAction &item, long index);
    // The thumbnails of the opening menu are handed over together.
    void menuWillOpen();

private:
    void prepareToShow();
    mutable std::mutex m_lock;
    std::shared_ptr<KesSceneThumbnailSource> m_provider;
    KesContextPtr m_context;
};
