#pragma once
// The text inspector's font family pop-up. Its menu has three sections: the
// families the document uses ("Used fonts", from the provider), the recently
// chosen ones ("Recent fonts", at most five, newest first, without those of
// the used section) and, after a separator, every installed family. Each
// family is drawn in its own typeface; the selected family is on in every
// section that lists it. The owner reads `selectedFamily` when the action
// arrives.
//
// The pictures of every installed family's name are drawn once, in the
// background, under the button's lock; the menu items are made from them on
// the GUI thread when the menu is first built after the drawing has ended.
// Opening the menu takes the same lock, so the first opening waits for the
// drawing.

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/NSMenuItem+KesFont.h"
#include "values/KesFontFace.h"

#include <QtCore/QPointer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class KesFontFamilyPopUpButton;
class KesFontSearchField;

// Answers the font families the document uses (the text inspector box).
class KesFontFamilyPopUpButtonFontFamilyProvider {
public:
    virtual ~KesFontFamilyPopUpButtonFontFamilyProvider();
    virtual std::vector<KesFontFamilyPtr> fontFamiliesForButton(KesFontFamilyPopUpButton &button) = 0;
};

class KesFontFamilyPopUpButton : public KesAttributePopUpButton {
public:
    explicit KesFontFamilyPopUpButton(QWidget *parent = nullptr);
    ~KesFontFamilyPopUpButton() override;

    // The inherited start, then the background drawing of every installed family's name.
    void awakeFromNib();

    const KesFontFamilyPtr &selectedFamily() const { return m_selectedFamily; }
    // Rebuilds the menu; the title becomes the family's name.
    void setSelectedFamily(const KesFontFamilyPtr &family);
    const std::vector<KesFontFamilyPtr> &suggestedFamilies() const { return m_suggestedFamilies; }
    void setSuggestedFamilies(const std::vector<KesFontFamilyPtr> &families);

    std::weak_ptr<KesFontFamilyPopUpButtonFontFamilyProvider> usedFontFamiliesProvider() const { return m_provider; }
    void setUsedFontFamiliesProvider(const std::shared_ptr<KesFontFamilyPopUpButtonFontFamilyProvider> &provider) { m_provider = provider; }
    KesFontSearchField *searchField() const;
    void setSearchField(KesFontSearchField *field);
    QAction *allFontsItem() const { return m_allFontsItem; }
    void setAllFontsItem(QAction *item) { m_allFontsItem = item; }
    // One item per installed family, once the background drawing has ended and a menu was built.
    std::vector<QAction *> allFontItems() const;
    void setAllFontItems(std::vector<QAction *> items);

    // The items made from the drawn pictures (GUI thread; empty until the drawing has ended).
    std::vector<QAction *> buildAllFonts();
    // Waits until the background drawing has ended (it ends at once without a start).
    void waitForAllFonts();
    bool hasDrawnAllFonts() const;

    void reloadMenu();
    void addDocumentUsedFamiliesToMenu(QMenu &menu);
    void addRecentItemsToMenu(QMenu &menu);
    void addAllFontsToMenu(QMenu &menu);
    void addSuggestedItemsToMenu(QMenu &menu);
    void removeItemsFromMenu(QMenu &menu);
    void addNoResultsItemToMenu(QMenu &menu);
    void selectBestItem();
    // The action of every family item.
    void menuItemWasSelected(QAction *item);
    void notifyTarget();

    void mouseDown(const KesPlatformEvent &event) override;
    // Where the selected family's item lies when the menu opens (the button's coordinates).
    static cg::Point menuLocation() { return cg::Point(-11, 14); }

private:
    void appendFamilyItems(QMenu &menu, const std::vector<KesFontFamilyPtr> &families);
    void addHeader(QMenu &menu, const QString &title);

    KesFontFamilyPtr m_selectedFamily;
    std::vector<KesFontFamilyPtr> m_suggestedFamilies;
    std::weak_ptr<KesFontFamilyPopUpButtonFontFamilyProvider> m_provider;
    QPointer<KesFontSearchField> m_searchField;
    QPointer<QAction> m_allFontsItem;
    // The family items' target: hands their action to the button.
    std::shared_ptr<KesMenuActionTarget> m_itemTarget;

    // The background drawing: its pictures and the flag that it ended are guarded by the lock.
    mutable std::mutex m_lock;
    std::condition_variable m_drawn;
    bool m_started = false, m_finished = false;
    std::vector<KesFontNamePicture> m_pictures;
    std::vector<QPointer<QAction>> m_allFontItems;
    bool m_madeAllFontItems = false;
    std::jthread m_worker;
};
