#pragma once
// The editor of the paints of several objects at once (the fills or the
// strokes of every selected layer): a row of six kind buttons, below them
// the editor of the first paint's content (colour, gradient, image or
// video) and, for image and video paints, a fit-mode pop-up. Every change
// applies to every paint and is reported as a whole new list of the same
// length and order (editors/core/KesPaintConversion.h decides the lists),
// also when nothing changed. A paint of kind 0 shows no content editor, no
// settings row and no button on. While the context's settings are in the
// transition editor's mode the six buttons are disabled; the content editors
// stay usable. The editor never changes its paints: the host gives the new
// ones back through setPaints. Tracking is any content editor's. Showing the
// view before paints and a context are set fails "Set before displaying.".
//
// The gradient editor comes from the layouts (KesEditorLayouts,
// "KesGradientEditorController"), so whichever library has it installs it;
// without one, a gradient paint shows no content editor. Its last edited
// colour is read through KesLastEditedColorSource.
//
// The fit-mode pop-ups' items go by position: aspect fit, aspect fill,
// stretch, centre, with the tags 2, 3, 1, 0 (the KesPaintFitMode each picks).

#include "editors/KesPaintKindButton.h"
#include "editors/KesValueProviderEditor.h"
#include "editors/core/KesPaintConversion.h"

#include "controls/containers/KesViewController.h"
#include "editor/KesContext.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>
#include <array>
#include <map>
#include <vector>

class KesColorEditorController;
class KesContainerView;
class KesImageEditorController;
class KesPaintEditorController;
class KesPopUpButton;
class KesVideoEditorController;

class KesPaintEditorDelegate : public KesGradientEditorDelegate {
public:
    ~KesPaintEditorDelegate() override;
    virtual void paintEditorDidUpdatePaints(KesPaintEditorController &editor, const std::vector<KesPaintPtr> &paints) = 0;
};

class KesPaintEditorController : public KesViewController,
                                 public KesActionTarget,
                                 public KesValueProviderEditorDelegate,
                                 public KesGradientEditorDelegate,
                                 public KesMenuActionTarget,
                                 public std::enable_shared_from_this<KesPaintEditorController> {
public:
    static constexpr double kViewWidth = 248;
    static constexpr double kButtonRowHeight = 44;
    static constexpr double kSettingsRowHeight = 32;
    // The fit modes of the pop-ups' items, in order.
    static constexpr std::array<long, 4> kFitModeTags = {2, 3, 1, 0};

    static std::shared_ptr<KesPaintEditorController> make();
    ~KesPaintEditorController() override;

    void setPaints(const std::vector<KesPaintPtr> &paints, const KesContextPtr &context);
    const std::vector<KesPaintPtr> &paints() const { return m_paints; }
    const KesContextPtr &context() const { return m_context; }
    KesPaintPtr visiblePaint() const { return m_paints.empty() ? nullptr : m_paints.front(); }
    const QString &attributePrefix() const { return m_attributePrefix; }
    void setAttributePrefix(const QString &prefix) { m_attributePrefix = prefix; }
    std::shared_ptr<KesPaintEditorDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesPaintEditorDelegate> &delegate) { m_delegate = delegate; }
    bool isTracking() const;

    // The conversions over the paints now, with the gradient editor's last colour.
    KesPaintConversion conversion() const;

    // ---- the actions
    void kindButtonDidChange(KesPaintKindButton *sender);
    void imageModePopupChanged(long tag);
    void videoModePopupChanged(long tag);
    // The pop-ups' items: "imageModePopupChanged:" and "videoModePopupChanged:" with the item's tag.
    void performMenuAction(const QString &action, QAction &item) override;

    // ---- reports of the content editors
    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

    // ---- the layout's outlets
    const std::array<QPointer<KesPaintKindButton>, KesPaintClassCount> &buttons();
    KesContainerView *contentContainer();
    KesContainerView *settingsContainer();
    KesPopUpButton *imageModePopup();
    KesPopUpButton *videoModePopup();
    QWidget *imageSettingsView();
    QWidget *videoSettingsView();
    const std::shared_ptr<KesColorEditorController> &colorEditor();
    const KesValueProviderEditorPtr &gradientEditor();
    const std::shared_ptr<KesImageEditorController> &imageEditor();
    const std::shared_ptr<KesVideoEditorController> &videoEditor();
    // The height the view wants for what it shows now.
    double desiredHeight() const;

protected:
    QWidget *loadView() override;

private:
    class ShowWatch;
    KesPaintEditorController();
    void updateViewsForVisiblePaint();
    void embedContent(const KesValueProviderEditorPtr &editor, QWidget *settings);
    void layoutRows();
    int contentHeight(const QWidget *content) const;
    void report(const std::vector<KesPaintPtr> &paints);
    QWidget *makeSettingsView(QWidget *parent, QPointer<KesPopUpButton> &popup, const QString &action);

    std::vector<KesPaintPtr> m_paints;
    KesContextPtr m_context;
    QString m_attributePrefix = QStringLiteral("fill_");
    std::weak_ptr<KesPaintEditorDelegate> m_delegate;

    std::array<QPointer<KesPaintKindButton>, KesPaintClassCount> m_buttons;
    QPointer<KesContainerView> m_contentContainer;
    // Each content view's height as its editor made it: the container's
    // layout sizes what it embeds to the container, which still has the
    // height of what it showed before.
    std::map<const QWidget *, int> m_contentHeights;
    QPointer<KesContainerView> m_settingsContainer;
    QPointer<QWidget> m_imageSettingsView;
    QPointer<QWidget> m_videoSettingsView;
    QPointer<KesPopUpButton> m_imageModePopup;
    QPointer<KesPopUpButton> m_videoModePopup;
    std::shared_ptr<KesColorEditorController> m_colorEditor;
    KesValueProviderEditorPtr m_gradientEditor;
    std::shared_ptr<KesImageEditorController> m_imageEditor;
    std::shared_ptr<KesVideoEditorController> m_videoEditor;
    bool m_wired = false;
};
