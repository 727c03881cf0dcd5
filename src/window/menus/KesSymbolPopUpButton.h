#pragma once
// The button that shows which symbol a symbol layer uses: the symbol scene's
// thumbnail, its short name with a small down triangle as title and its
// folder as subtitle, drawn by three layers on the view's layer (flipped: y
// down from the top). A press pops up the button's menu (the symbols to
// choose from) just off its top-left corner. The background lights while the
// pointer is over the button.
//
// Symbol scenes are named like paths ("Buttons/Primary", "Icons.Close"): the
// text after the last "/" or "." is the short name, the text before it the
// folder. The thumbnail comes from the scene thumbnail provider, asked again
// on every update (it answers from its cache); a picture for any scene but
// the one shown now is ignored, so a late answer for a previous symbol never
// replaces the current one.

#include "editor/KesSceneThumbnailSource.h"
#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <memory>

class KesSymbolMenuItemDelegate;
class KesViewLayerHost;
class QMenu;

class KesSymbolPopUpButton : public KesPlatformView {
public:
    // The thumbnail layer's side, and where the texts start.
    static constexpr double thumbnailSide = 32;
    static constexpr double textX = 43;
    // The title's y with a subtitle below it, and alone (centred).
    static constexpr double titleYWithSubtitle = 3;
    static constexpr double titleYAlone = 11;

    // The layers are laid out for the frame (as made from a window's
    // description); later changes of size move the texts by their margins.
    explicit KesSymbolPopUpButton(const cg::Rect &frame, QWidget *parent = nullptr);
    ~KesSymbolPopUpButton() override;

    bool isFlipped() const override { return true; }

    bool isMultiple() const { return m_isMultiple; }
    const std::shared_ptr<KesSceneThumbnailSource> &thumbnailProvider() const { return m_thumbnailProvider; }
    void setThumbnailProvider(std::shared_ptr<KesSceneThumbnailSource> provider) { m_thumbnailProvider = std::move(provider); }
    const KesContextPtr &context() const { return m_context; }
    const QString &sceneName() const { return m_sceneName; }
    const QString &title() const { return m_title; }
    // Null when the name has no separator.
    const QString &subtitle() const { return m_subtitle; }
    const QImage &thumbnail() const { return m_thumbnail; }

    const ca::LayerRef &layer() const;
    const ca::LayerRef &thumbnailLayer() const { return m_thumbnailLayer; }
    const ca::TextLayerRef &titleLayer() const { return m_titleLayer; }
    const ca::TextLayerRef &subtitleLayer() const { return m_subtitleLayer; }

    // The menu a press pops up (not owned; none pops up nothing).
    QMenu *menu() const { return m_menu.data(); }
    void setMenu(QMenu *menu) { m_menu = menu; }
    // The menu becomes a new menu of symbols for a layer placed in the scene
    // (none: any scene may be offered), led by the scene shown now, found
    // by name in the button's context; its entries go to the target, held
    // weakly. The button owns that menu until the next one replaces it.
    void setMenuOfSymbolsForScene(const std::shared_ptr<const KesScene> &toBeUsedInScene, const std::shared_ptr<KesSymbolMenuItemDelegate> &target);

    // Takes the three and updates when any differs from what is shown; equal values do nothing.
    void setSceneName(const QString &sceneName, bool isMultiple, const KesContextPtr &context);
    // Colours, texts, fonts, the tool tip and the thumbnail's request.
    void updateInterface();
    // Replaces the tracking area and updates by whether the pointer is inside.
    void updateTrackingAreas();
    // Pops up the menu at (−2, 2) with no entry under the pointer.
    void mouseDown();
    // Takes a picture of the scene shown now (any other is ignored).
    void thumbnailProviderHasThumbnailAvailable(KesSceneThumbnailSource &provider, const KesThumbnail &thumbnail);

protected:
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void mousePressEvent(QMouseEvent *event) override;
    // The layers draw everything.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void viewDidChangeBackingProperties() override;

private:
    void initialize();
    class Delegate;
    std::shared_ptr<Delegate> m_delegate;

    bool m_isMultiple = false;
    std::shared_ptr<KesSceneThumbnailSource> m_thumbnailProvider;
    KesContextPtr m_context;
    QString m_sceneName;
    QString m_title;
    QString m_subtitle;
    QImage m_thumbnail;
    std::unique_ptr<KesViewLayerHost> m_host;
    ca::LayerRef m_thumbnailLayer;
    ca::TextLayerRef m_titleLayer;
    ca::TextLayerRef m_subtitleLayer;
    QPointer<QMenu> m_menu;
    std::unique_ptr<QMenu> m_menuOfSymbols;
};
