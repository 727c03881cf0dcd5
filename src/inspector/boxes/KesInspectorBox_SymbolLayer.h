#pragma once
// The symbol scene and content mode of the selected symbol instances while
// the symbol section is open (section "symbol"): a pop-up of the scenes the
// instances can show (multiple when they show different scenes, titled by
// the first that exists) and a pop-up of the content modes (tag = mode).
// Both choices leave as one attribute edit. The scene menu is rebuilt at
// every context, with the box as its target; both the menu and the pop-up
// work without a thumbnail provider (they show no pictures then).

#include "inspector/KesInspectorBox.h"

#include "editor/KesSceneThumbnailSource.h"
#include "window/menus/KesSymbolMenus.h"

#include <QtCore/QPointer>
#include <memory>

class KesAttributePopUpButton;
#include "window/menus/KesSymbolPopUpButton.h"
class KesSymbolsMenu;

class KesInspectorBox_SymbolLayer : public KesInspectorBox, public KesSymbolMenuItemDelegate {
public:
    KesInspectorBox_SymbolLayer();
    ~KesInspectorBox_SymbolLayer() override;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_SymbolLayer)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void updateContentModePopUp();
    void updateSymbolPopUp();
    QStringList sceneNamesOfSelectedSymbols() const;
    std::optional<QString> displayedSceneName(const QStringList &names) const;

    void pickSymbolFromItem(QAction &item) override;
    void performMenuAction(const QString &action, QAction &item) override;
    void didSelectContentModeFromItem(const QAction &item);

    // The box's own provider for its menu's pictures; none until thumbnails are made.
    std::shared_ptr<KesSceneThumbnailSource> thumbnailProvider() const { return m_thumbnailProvider; }
    KesAttributePopUpButton *contentModePopUp() const { return m_contentModePopUp; }
    KesSymbolPopUpButton *symbolPopUp() const { return m_symbolPopUp; }
    KesSymbolsMenu *symbolMenu() const { return m_symbolMenu.get(); }

protected:
    KesInspectorBoxView *buildView() override;

private:
    QPointer<KesAttributePopUpButton> m_contentModePopUp;
    QPointer<KesSymbolPopUpButton> m_symbolPopUp;
    std::unique_ptr<KesSymbolsMenu> m_symbolMenu;
    std::shared_ptr<KesSceneThumbnailSource> m_thumbnailProvider;
};
