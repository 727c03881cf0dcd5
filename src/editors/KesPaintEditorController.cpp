/*
 * Shows a row of paint-class buttons above the editor that fits the visible paint, with a row for
 * the fit mode below it for images and videos. setPaints stores the paints and the context, and
 * updateViewsForVisiblePaint fills and embeds the matching editor. Edits run the other way: a
 * button, a menu item or a content editor leads to a KesPaintConversion of the stored paints,
 * whose result goes to the delegate. The stored paints do not change by an edit; the owner brings
 * the new ones back through setPaints.
 */
#include "editors/KesPaintEditorController.h"

#include "editors/KesColorEditorController.h"
#include "editors/KesEditorLayouts.h"
#include "editors/KesImageEditorController.h"
#include "editors/KesLastEditedColorSource.h"
#include "editors/KesVideoEditorController.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/containers/KesAnimatedContentView.h"
#include "controls/containers/KesContainerView.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"

#include <QtCore/QEvent>
#include <QtWidgets/QMenu>

KesLastEditedColorSource::~KesLastEditedColorSource() = default;
KesPaintEditorDelegate::~KesPaintEditorDelegate() = default;

// Checks, each time the view is shown, that paints and a context were set.
class KesPaintEditorController::ShowWatch : public QObject {
public:
    ShowWatch(KesPaintEditorController *editor, QObject *parent) : QObject(parent), m_editor(editor) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            KES_ASSERT_TEXT(!m_editor->m_paints.empty(), "self.paints.count > 0", "Set before displaying.");
            KES_ASSERT_TEXT(m_editor->m_context != nullptr, "self.context != nil", "Set before displaying.");
        }
        // False lets the event go on to the view, which is only watched.
        return false;
    }

private:
    KesPaintEditorController *m_editor;
};

namespace {

// Menu items are made with these names and performMenuAction compares against them, so both must
// use the same constants.
const QString kesKindAction = QStringLiteral("kindButtonDidChange:");
const QString kesImageModeAction = QStringLiteral("imageModePopupChanged:");
const QString kesVideoModeAction = QStringLiteral("videoModePopupChanged:");

KesArtImagePtr kesFitModePicture(std::size_t index)
{
    // Takes a position in kFitModeTags, whereas kesFitModeTitle takes the tag found there:
    // position 0 has the picture for Fit, but tag 0 has the title Center. The pictures must
    // therefore follow the order of that array.
    switch (index) {
    case 0: return KesInspectorArtSheet::imageOfImageFit(false);
    case 1: return KesInspectorArtSheet::imageOfImageFill(false);
    case 2: return KesInspectorArtSheet::imageOfImageStretch(false);
    case 3: return KesInspectorArtSheet::imageOfImageCenter(false);
    default: return nullptr;
    }
}

QString kesFitModeTitle(long mode)
{
    // An unknown mode reads as Fill.
    switch (mode) {
    case 0: return QStringLiteral("Center");
    case 1: return QStringLiteral("Stretch");
    case 2: return QStringLiteral("Fit");
    default: return QStringLiteral("Fill");
    }
}

QWidget *kesViewOf(const KesValueProviderEditorPtr &editor) { return editor ? static_cast<QWidget *>(editor->view()) : nullptr; }

} // namespace

std::shared_ptr<KesPaintEditorController> KesPaintEditorController::make()
{
    return std::shared_ptr<KesPaintEditorController>(new KesPaintEditorController());
}

KesPaintEditorController::KesPaintEditorController()
{
    addAction(kesKindAction, [this](QObject *sender) { kindButtonDidChange(dynamic_cast<KesPaintKindButton *>(sender)); });
}

KesPaintEditorController::~KesPaintEditorController()
{
    // Other holders of these shared pointers may keep a content editor alive, so it is told to
    // forget this one. The gradient editor may be null.
    for (const KesValueProviderEditorPtr &editor : std::initializer_list<KesValueProviderEditorPtr>{m_colorEditor, m_gradientEditor, m_imageEditor, m_videoEditor})
        if (editor) editor->setDelegate(nullptr);
}

QWidget *KesPaintEditorController::makeSettingsView(QWidget *parent, QPointer<KesPopUpButton> &popup, const QString &action)
{
    auto *settings = new QWidget(parent);
    settings->resize(int(kViewWidth), int(kSettingsRowHeight));
    popup = new KesPopUpButton(settings);
    popup->setFrame(cg::Rect(8, 4, kViewWidth - 16, 24));
    auto *menu = new QMenu(popup);
    for (std::size_t i = 0; i < kFitModeTags.size(); ++i) {
        // The item gets no target yet; buttons() adds it later.
        QAction *item = KesMenuAddItem(*menu, kesFitModeTitle(kFitModeTags[i]), action, nullptr);
        // The mode travels in the tag, both when an item is chosen and when the current mode is
        // selected, so the items' order has no effect on the value.
        KesMenuItemSetTag(*item, kFitModeTags[i]);
        if (const KesArtImagePtr picture = kesFitModePicture(i)) KesMenuItemSetImage(*item, KesArtImage::nsImage(picture));
    }
    popup->setMenu(menu);
    popup->awakeFromNib();
    popup->setAllowsTitleAndSelectedItemSync(true);
    return settings;
}

QWidget *KesPaintEditorController::loadView()
{
    auto *root = new KesPlatformView();
    root->resize(int(kViewWidth), int(kButtonRowHeight));
    // The watch is a child of the view it filters and is deleted with it.
    root->installEventFilter(new ShowWatch(this, root));
    const double spacing = 4;
    // The gaps are one fewer than the buttons: five buttons of side 24 would take 5 × 24 + 4 × 4 =
    // 136.
    const double rowWidth = KesPaintClassCount * KesPaintKindButton::kSide + (KesPaintClassCount - 1) * spacing;
    for (long i = 0; i < KesPaintClassCount; ++i) {
        auto *button = new KesPaintKindButton(root);
        button->setPaintClass(KesPaintClass(i));
        // Half of the width left over goes before the first button, which centres the row.
        button->move(int((kViewWidth - rowWidth) / 2 + i * (KesPaintKindButton::kSide + spacing)), 6);
        // The row keeps its place at the top as the view grows below it (the
        // view's coordinates rise from its bottom).
        button->setAutoresizingMask(KesViewMinYMargin);
        button->setAction(kesKindAction);
        button->setToolTip(KesPaintClassName(KesPaintClass(i)));
        button->show();
        m_buttons[std::size_t(i)] = button;
    }
    // A second pass, because a button's right neighbour does not exist while the first is making
    // it. The two end buttons get no sibling on their outer side.
    for (long i = 0; i < KesPaintClassCount; ++i) {
        if (i > 0) m_buttons[std::size_t(i)]->setLeftSibling(m_buttons[std::size_t(i - 1)]);
        if (i + 1 < KesPaintClassCount) m_buttons[std::size_t(i)]->setRightSibling(m_buttons[std::size_t(i + 1)]);
    }
    m_contentContainer = new KesContainerView(root);
    m_settingsContainer = new KesContainerView(root);
    m_imageSettingsView = makeSettingsView(root, m_imageModePopup, kesImageModeAction);
    m_videoSettingsView = makeSettingsView(root, m_videoModePopup, kesVideoModeAction);
    // Both rows wait hidden under the root until embedContent puts one into the settings
    // container.
    m_imageSettingsView->hide();
    m_videoSettingsView->hide();

    m_colorEditor = KesColorEditorController::make();
    // Without a builder the gradient editor stays null, and the code that uses it has to allow for
    // that.
    if (KesEditorLayouts::hasBuilder(QStringLiteral("KesGradientEditorController")))
        m_gradientEditor = KesEditorLayouts::makeEditor(QStringLiteral("KesGradientEditorController"), QStringLiteral("KesGradientEditorController"));
    m_imageEditor = KesImageEditorController::make();
    m_videoEditor = KesVideoEditorController::make();
    return root;
}

// Targets and delegates are weak: they need the shared pointer, so they are
// set on first use after the view is made.
const std::array<QPointer<KesPaintKindButton>, KesPaintClassCount> &KesPaintEditorController::buttons()
{
    view();
    // Marked before the work starts, so that a call coming back here during the wiring does not
    // begin it again.
    if (!m_wired) {
        m_wired = true;
        const auto self = shared_from_this();
        for (const QPointer<KesPaintKindButton> &button : m_buttons) button->setTarget(self);
        // Each item keeps the action it was made with; only the target is added.
        for (KesPopUpButton *popup : {m_imageModePopup.data(), m_videoModePopup.data()})
            for (QAction *item : popup->menu()->actions()) KesMenuItemSetTarget(*item, self, KesMenuItemAction(*item));
        for (const KesValueProviderEditorPtr &editor : std::initializer_list<KesValueProviderEditorPtr>{m_colorEditor, m_gradientEditor, m_imageEditor, m_videoEditor})
            if (editor) editor->setDelegate(self);
    }
    return m_buttons;
}

// Here and in the accessors below, buttons() runs first for its effect: it makes the view and
// wires it, and before that the members are null.
KesContainerView *KesPaintEditorController::contentContainer() { return buttons(), m_contentContainer; }
KesContainerView *KesPaintEditorController::settingsContainer() { return buttons(), m_settingsContainer; }
KesPopUpButton *KesPaintEditorController::imageModePopup() { return buttons(), m_imageModePopup; }
KesPopUpButton *KesPaintEditorController::videoModePopup() { return buttons(), m_videoModePopup; }
QWidget *KesPaintEditorController::imageSettingsView() { return buttons(), m_imageSettingsView; }
QWidget *KesPaintEditorController::videoSettingsView() { return buttons(), m_videoSettingsView; }
const std::shared_ptr<KesColorEditorController> &KesPaintEditorController::colorEditor() { return buttons(), m_colorEditor; }
const KesValueProviderEditorPtr &KesPaintEditorController::gradientEditor() { return buttons(), m_gradientEditor; }
const std::shared_ptr<KesImageEditorController> &KesPaintEditorController::imageEditor() { return buttons(), m_imageEditor; }
const std::shared_ptr<KesVideoEditorController> &KesPaintEditorController::videoEditor() { return buttons(), m_videoEditor; }

void KesPaintEditorController::setPaints(const std::vector<KesPaintPtr> &paints, const KesContextPtr &context)
{
    // Both are stored before the update, which evaluates the paints and fills the editors with
    // this context.
    m_context = context;
    m_paints = paints;
    updateViewsForVisiblePaint();
}

bool KesPaintEditorController::isTracking() const
{
    // Uses the members and not the accessors, so asking builds nothing; before the view is made
    // all four are null and the answer is false.
    for (const KesValueProviderEditorPtr &editor : std::initializer_list<KesValueProviderEditorPtr>{m_colorEditor, m_gradientEditor, m_imageEditor, m_videoEditor})
        if (editor && editor->isTracking()) return true;
    return false;
}

KesPaintConversion KesPaintEditorController::conversion() const
{
    // Stays null when there is no gradient editor, when it lacks the role or when nothing was
    // edited there.
    KesColorPtr lastEdited;
    if (const auto *source = dynamic_cast<const KesLastEditedColorSource *>(m_gradientEditor.get())) lastEdited = source->lastEditedColor();
    // Made anew for each edit from the paints held at that moment. It is given the context as a
    // plain pointer, so use it at once and do not keep it.
    return KesPaintConversion(m_paints, m_context.get(), m_attributePrefix, lastEdited);
}

void KesPaintEditorController::embedContent(const KesValueProviderEditorPtr &editor, QWidget *settings)
{
    QWidget *content = kesViewOf(editor);
    // Only the first height is kept, since containers may resize the view later. An image editor
    // first seen at 176 high keeps counting as 176.
    if (content) m_contentHeights.try_emplace(content, content->height());
    // A view that is already embedded is left in place, so a refresh in the middle of an edit does
    // not pull it out and put it back.
    if (content != m_contentContainer->embeddedView()) m_contentContainer->setEmbeddedView(content, std::dynamic_pointer_cast<KesViewController>(editor));
    if (settings != m_settingsContainer->embeddedView()) m_settingsContainer->setEmbeddedView(settings, nullptr);
    // A row no longer in use goes back under the root, which owns it again, and is hidden so that
    // it does not appear among the other rows.
    for (QWidget *row : {m_imageSettingsView.data(), m_videoSettingsView.data()})
        if (row != settings && row->parentWidget() != view()) {
            row->setParent(view());
            row->hide();
        }
    // Comes last, as the heights are worked out from what the containers now hold.
    layoutRows();
}

double KesPaintEditorController::desiredHeight() const
{
    // For an image with content 176 high this is the button row plus 176 plus the settings row;
    // before the view is made it is the button row alone.
    double height = kButtonRowHeight;
    if (m_contentContainer && m_contentContainer->embeddedView()) height += contentHeight(m_contentContainer->embeddedView());
    if (m_settingsContainer && m_settingsContainer->embeddedView()) height += kSettingsRowHeight;
    return height;
}

int KesPaintEditorController::contentHeight(const QWidget *content) const
{
    // A view that was never embedded has no recorded height and answers with its present one. The
    // pointer must not be null.
    const auto it = m_contentHeights.find(content);
    return it != m_contentHeights.end() ? it->second : content->height();
}

void KesPaintEditorController::layoutRows()
{
    // The view's new height first: its resizing moves its subviews, which
    // are then placed below the button row.
    view()->resize(int(kViewWidth), int(desiredHeight()));
    QWidget *content = m_contentContainer->embeddedView();
    // No content counts as height 0, which puts the settings container straight below the buttons.
    const int contentHeight = content ? this->contentHeight(content) : 0;
    m_contentContainer->setGeometry(0, int(kButtonRowHeight), int(kViewWidth), contentHeight);
    m_contentContainer->setVisible(content != nullptr);
    const bool hasSettings = m_settingsContainer->embeddedView() != nullptr;
    m_settingsContainer->setGeometry(0, int(kButtonRowHeight) + contentHeight, int(kViewWidth), hasSettings ? int(kSettingsRowHeight) : 0);
    m_settingsContainer->setVisible(hasSettings);
}

void KesPaintEditorController::updateViewsForVisiblePaint()
{
    // Must come first: it makes the view, the editors and the menus that the rest of this method
    // uses without checking.
    const auto &row = buttons();
    const KesPaintPtr visible = visiblePaint();
    // With no visible paint every button is off.
    for (const QPointer<KesPaintKindButton> &button : row) button->setState(visible && KesPaintIsOfClass(visible, button->paintClass()) ? 1 : 0);
    const KesPaintKind kind = visible ? visible->paintKind() : KesPaintKind_None;
    switch (kind) {
    case KesPaintKind_None: embedContent(nullptr, nullptr); break;
    case KesPaintKind_Color:
        // The editor gets its value before it is embedded, so its view never appears with the
        // former paint's content. The other cases keep the same order.
        m_colorEditor->setValueProvider(visible->content(), m_context);
        embedContent(m_colorEditor, nullptr);
        break;
    case KesPaintKind_Gradient:
        // Without a gradient editor a gradient paint still lights its button, but the content area
        // stays empty.
        if (m_gradientEditor) m_gradientEditor->setValueProvider(visible->content(), m_context);
        embedContent(m_gradientEditor, nullptr);
        break;
    case KesPaintKind_Image: {
        m_imageEditor->setValueProvider(visible->content(), m_context);
        // The cast is unchecked and relies on the paint kind tested by the switch; a new kind
        // needs a case and a cast of its own.
        m_imageModePopup->selectItemWithTag(std::static_pointer_cast<const KesPaintImage>(visible)->mode());
        m_imageModePopup->synchronizeTitleAndSelectedItem();
        embedContent(m_imageEditor, m_imageSettingsView);
        break;
    }
    case KesPaintKind_Video: {
        m_videoEditor->setValueProvider(visible->content(), m_context);
        m_videoModePopup->selectItemWithTag(std::static_pointer_cast<const KesPaintVideo>(visible)->mode());
        m_videoModePopup->synchronizeTitleAndSelectedItem();
        embedContent(m_videoEditor, m_videoSettingsView);
        break;
    }
    }
    // If the context or its settings are missing, the buttons stay enabled. Only the buttons are
    // switched here, not the content editors or the fit menus.
    const bool transition = m_context && m_context->settings() && m_context->settings()->uiMode() == KesUIMode_Transition;
    for (const QPointer<KesPaintKindButton> &button : row) button->setEnabled(!transition);
}

void KesPaintEditorController::report(const std::vector<KesPaintPtr> &paints)
{
    // Without a delegate the edit is dropped, and the views keep showing the stored paints.
    if (const auto receiver = delegate()) receiver->paintEditorDidUpdatePaints(*this, paints);
}

void KesPaintEditorController::kindButtonDidChange(KesPaintKindButton *sender)
{
    // The registered action casts its sender, so anything other than a kind button arrives as
    // null.
    if (!sender) return;
    report(conversion().paintsForKindChange(sender->paintClass()));
}

void KesPaintEditorController::imageModePopupChanged(long tag) { report(conversion().paintsForImageMode(tag)); }
void KesPaintEditorController::videoModePopupChanged(long tag) { report(conversion().paintsForVideoMode(tag)); }

void KesPaintEditorController::performMenuAction(const QString &action, QAction &item)
{
    // The fit menus report here and not through an action added in the constructor; the item's tag
    // is the mode. Other actions are ignored.
    if (action == kesImageModeAction) imageModePopupChanged(KesMenuItemTag(item));
    else if (action == kesVideoModeAction) videoModePopupChanged(KesMenuItemTag(item));
}

void KesPaintEditorController::valueProviderEditorDidUpdateProvider(KesValueProviderEditor *, const KesValueProviderPtr &provider)
{
    // Which editor sent the provider is not looked at; the conversion works from the provider and
    // the stored paints.
    report(conversion().paintsForContentEdit(provider));
}

void KesPaintEditorController::didUpdateSelectedGradientStop(std::size_t index)
{
    // Passed straight on: selecting a stop is no edit, so no paints are reported.
    if (const auto receiver = delegate()) receiver->didUpdateSelectedGradientStop(index);
}
