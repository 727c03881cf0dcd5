#pragma once
// The inspector's pop-up menu button: a button with a menu of its own (set
// with setMenu) or one its menu provider makes whenever it is asked. The
// selection lives only in the items' states: the one item that is on,
// anywhere in the menu's tree, is the selected item, and the button keeps no
// copy. With title sync allowed, the button's title and image follow that
// item. It keeps the five most recently used objects when allowed, shows a
// multiple look while the edited objects differ, and a hover look.
//
// Choosing an item of the own menu selects it, unless the item's action
// itself selected something on the button: the button watches its menus'
// will-send and did-send notices for that.
//
// Hovering pushes the arrow cursor only when the pointer comes in from
// outside, and leaving pops only a cursor the button pushed, so re-layouts
// under the pointer never stack cursors over the application.

#include "foundation/KesQueue.h"
#include "platform/graphics/NSImage.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesPlatformButton.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <memory>

class KesButton;

// Whoever makes a button's menu anew each time the button needs one (the
// event and parameter boxes, the effect editors).
class KesButtonMenuProvider {
public:
    virtual ~KesButtonMenuProvider();
    // The menu to show for the button now; it stays the provider's.
    virtual QMenu *menuForButton(KesButton &button) = 0;
};

// The platform button's image placement and title alignment, by the platform's numbers.
enum class KesImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2, ImageRight = 3, ImageBelow = 4, ImageAbove = 5, ImageOverlaps = 6 };
enum class KesTextAlignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

class KesButton : public KesPlatformButton {
public:
    explicit KesButton(QWidget *parent = nullptr);
    ~KesButton() override;

    // Builds what the window's nib would: the font and, when recent items
    // are allowed, the queue. Call it once the flags are set.
    void awakeFromNib();

    bool isFlipped() const override { return true; }

    // ---- the menu
    // The own menu (the view's contextual menu): prepared and observed when
    // set, and followed by the title. A menu without a parent becomes the button's.
    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu);
    const std::weak_ptr<KesButtonMenuProvider> &menuProvider() const { return m_menuProvider; }
    void setMenuProvider(const std::shared_ptr<KesButtonMenuProvider> &provider) { m_menuProvider = provider; }
    // The provider's menu when there is a provider, else the own menu.
    QMenu *readingMenu();
    void setupMenu();
    void observeAllMenus();
    void observeMenu(QMenu &menu);
    void menuWillSendAction();
    void menuDidSendAction(QAction *item);

    // ---- the selection (writers without a menu work on the own menu)
    void selectItem(QAction *item);
    void selectItem(QAction *item, QMenu *menu);
    void selectItemAtIndex(long index);
    void selectItemAtIndex(long index, QMenu *menu);
    void selectItemWithTag(long tag);
    void selectItemWithTag(long tag, QMenu *menu);
    void selectItemWithTitle(const QString &title);
    void selectItemWithTitle(const QString &title, QMenu *menu);
    QAction *selectedItem();
    static QAction *selectedItemInMenu(QMenu *menu);
    QString titleOfSelectedItem();
    // Among the reading menu's own items: -1 when none is selected or it lies
    // in a submenu, 0 without a menu.
    long indexOfSelectedItem();
    long selectedTag();

    bool isSendingAction() const { return m_isSendingAction; }
    bool didChangeSelectionDuringSendingAction() const { return m_didChangeSelectionDuringSendingAction; }

    bool allowsTitleAndSelectedItemSync() const { return m_allowsTitleAndSelectedItemSync; }
    void setAllowsTitleAndSelectedItemSync(bool on);
    void synchronizeTitleAndSelectedItem();

    // ---- recent items (a queue only when allowed at awakeFromNib)
    bool allowsRecentItems() const { return m_allowsRecentItems; }
    void setAllowsRecentItems(bool on) { m_allowsRecentItems = on; }
    const KesQueue *queue() const { return m_queue.get(); }
    void addRecentItem(KesObjectPtr object);
    // Most recent first; nullptr without a queue.
    ns::ArrayPtr recentItems() const;

    // ---- looks
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool isMultiple);
    bool mouseOver() const { return m_mouseOver; }
    void setMouseOver(bool mouseOver);

    const ns::ImagePtr &image() const { return m_image; }
    void setImage(ns::ImagePtr image);
    KesImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(KesImagePosition position);
    KesTextAlignment alignment() const { return m_alignment; }
    void setAlignment(KesTextAlignment alignment);
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);
    // The font the title was last drawn with (the inspector font at first).
    const ct::FontRef &font() const { return m_font; }
    void setFont(ct::FontRef font) { m_font = std::move(font); }

    // The title in the accent colour and the inspector font, or italic in
    // the multiple colour while the values differ; the button's font follows.
    virtual ct::AttributedString attributedTitle();

    // Replaces the hover area and sends entered or exited by where the pointer is now.
    void updateTrackingAreas();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A change of the enabled flag redraws the button.
    void changeEvent(QEvent *event) override;
    // The menu a secondary click shows: the own menu.
    virtual QMenu *menuForEvent(const KesPlatformEvent &event);
    // The half opacity of a disabled button.
    double enabledAlpha() const { return isEnabled() ? 1.0 : 0.5; }

private:
    void noteSelectionWritten();

    bool m_mouseOver = false;
    bool m_pushedCursor = false;
    std::unique_ptr<KesQueue> m_queue;
    bool m_isSendingAction = false;
    bool m_didChangeSelectionDuringSendingAction = false;
    bool m_allowsRecentItems = false;
    bool m_allowsTitleAndSelectedItemSync = false;
    bool m_isMultiple = false;
    std::weak_ptr<KesButtonMenuProvider> m_menuProvider;
    QPointer<QMenu> m_menu;
    ns::ImagePtr m_image;
    KesImagePosition m_imagePosition = KesImagePosition::NoImage;
    KesTextAlignment m_alignment = KesTextAlignment::Natural;
    bool m_bordered = true;
    ct::FontRef m_font;
};
