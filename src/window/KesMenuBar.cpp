#include "window/KesMenuBar.h"

#include "controls/buttons/KesButtonFonts.h"
#include "model/KesMenuItem.h"
#include "model/KesTool.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesKeyBindings.h"
#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesMenuController.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>

namespace {

// One entry of the bar: a title, the action it sends, its keys in the
// platform's names (empty for none), its tag (the tool of a tool entry, the
// kind of an export entry), the zoom a zoom entry carries, and its entries
// when it opens a submenu. An entry without a title is a separator; one
// without an action or entries opens the menu of symbols.
struct KesMenuBarEntry {
    const char *title;
    const char *action;
    const char *keys = "";
    long tag = 0;
    double zoom = 0;
    std::vector<KesMenuBarEntry> submenu = {};
};

struct KesMenuBarMenu {
    const char *title;
    std::vector<KesMenuBarEntry> entries;
};

const KesMenuBarEntry kesMenuBarSeparator{nullptr, nullptr};

// The whole bar. The action names are the ones the application's targets
// answer: the document controller (new, open, quit), the window's document
// (close, save, duplicate, revert), the window's controller (editing,
// arranging, tools, view, playback, import and export, undo and redo), the
// application's delegate (the welcome window, the help pages) and the update
// controller. Every key holds a modifier: a bare letter would fire while a
// text field has the focus.
const std::vector<KesMenuBarMenu> &kesMenuBarTable()
{
    static const std::vector<KesMenuBarMenu> table{
        {"File",
         {
             {"New", "newDocument:", "Command+N"},
             {"Open…", "openDocument:", "Command+O"},
             {"Open Sketch Document…", "openSketchDocument:"},
             kesMenuBarSeparator,
             {"Close", "performClose:", "Command+W"},
             {"Save", "saveDocument:", "Command+S"},
             {"Save As…", "saveDocumentAs:", "Command+Shift+S"},
             {"Duplicate Without History", "duplicateWithoutHistory:"},
             {"Revert to Saved", "revertDocumentToSaved:"},
             kesMenuBarSeparator,
             {"Import Image…", "importImageFileFromMenu:", "Command+Shift+I"},
             {"Import Video…", "importVideoFileFromMenu:"},
             {"Export",
              nullptr,
              "",
              0,
              0,
              {
                  {"PNG Image…", "exportSelectedScenes:", "Command+E", 1},
                  {"PDF…", "exportSelectedScenes:", "", 4},
                  {"PNG Sequence…", "exportSelectedScenes:", "", 11},
                  {"Animated GIF…", "exportSelectedScenes:", "", 12},
                  {"MP4 Movie…", "exportSelectedScenes:", "", 17},
                  {"ProRes Movie…", "exportSelectedScenes:", "", 18},
              }},
             {"Export Again", "exportAgain:", "Command+Shift+E"},
             {"Export for Handoff", "exportHandoff:"},
             kesMenuBarSeparator,
             {"Quit", "terminate:", "Command+Q"},
         }},
        {"Edit",
         {
             {"Undo", "tirraUndo:", "Command+Z"},
             {"Redo", "tirraRedo:", "Command+Shift+Z"},
             kesMenuBarSeparator,
             {"Cut", "cut:", "Command+X"},
             {"Copy", "copy:", "Command+C"},
             {"Paste", "paste:", "Command+V"},
             {"Paste Style", "pasteStyle:", "Command+Option+V"},
             {"Duplicate", "duplicate:", "Command+D"},
             {"Select All", "selectAll:", "Command+A"},
             kesMenuBarSeparator,
             {"Bold", "toggleBoldface:", "Command+B"},
             {"Italic", "toggleItalics:", "Command+I"},
         }},
        {"Insert",
         {
             {"Create Scene", "createScene:"},
             kesMenuBarSeparator,
             {"Select", "changeToolWithMenu:", "", KesTool_Select},
             {"Rectangle", "changeToolWithMenu:", "", KesTool_Rectangle},
             {"Oval", "changeToolWithMenu:", "", KesTool_Oval},
             {"Bezier", "changeToolWithMenu:", "", KesTool_Bezier},
             {"Text", "changeToolWithMenu:", "", KesTool_Text},
             {"Polygon", "changeToolWithMenu:", "", KesTool_Polygon},
             {"Star", "changeToolWithMenu:", "", KesTool_Star},
             {"Scroll", "changeToolWithMenu:", "", KesTool_Scroll},
             {"Scene", "changeToolWithMenu:", "", KesTool_Scene},
             {"Zoom", "changeToolWithMenu:", "", KesTool_Zoom},
             // The symbol tool comes with its scene, chosen in this submenu.
             {"Symbol", nullptr},
             {"Event Target", "changeToolWithMenu:", "", KesTool_EventTarget},
             kesMenuBarSeparator,
             {"Toggle Zoom Tool", "toggleZoomTool:", "Command+Option+Z"},
         }},
        {"Arrange",
         {
             {"Bring to Front", "bringToFront:", "Command+Shift+]"},
             {"Bring Forward", "bringForward:", "Command+]"},
             {"Send Backward", "sendBackward:", "Command+["},
             {"Send to Back", "sendToBack:", "Command+Shift+["},
             kesMenuBarSeparator,
             {"Align Left", "alignToLeft:"},
             {"Align Center Horizontally", "alignToCenterHorizontally:"},
             {"Align Right", "alignToRight:"},
             {"Align Top", "alignToTop:"},
             {"Align Center Vertically", "alignToCenterVertically:"},
             {"Align Bottom", "alignToBottom:"},
             {"Distribute Horizontally", "distributeHorizontally:"},
             {"Distribute Vertically", "distributeVertically:"},
             kesMenuBarSeparator,
             {"Flip Horizontally", "flipHorizontally:"},
             {"Flip Vertically", "flipVertically:"},
             {"Move Anchor to Center", "moveAnchorToCenter:"},
             kesMenuBarSeparator,
             {"Group", "embedSelectionInGroup:", "Command+G"},
             {"Embed in Rectangle", "embedSelectionInRectangle:", "Command+Option+G"},
             {"Embed in Scroll", "embedSelectionInScroll:"},
             {"Ungroup", "unembedSelection:", "Command+Shift+G"},
             kesMenuBarSeparator,
             {"Union", "booleanUnion:"},
             {"Intersection", "booleanIntersection:"},
             {"Difference", "booleanDifference:"},
             {"Convert to Bezier", "convertToBezier:"},
             {"Convert Stroke to Bezier", "convertStrokeToBezier:"},
             kesMenuBarSeparator,
             {"Create Symbol", "extractSelectionAsSymbol:", "Command+Option+K"},
             {"Detach Symbol", "detachSelectedSymbol:"},
             {"Go to Symbol Scene", "jumpToSymbolScene:"},
             {"Back to Previous Scene", "jumpToPreviousScene:"},
         }},
        {"View",
         {
             {"Zoom In", "zoomIn:", "Command+="},
             {"Zoom Out", "zoomOut:", "Command+-"},
             {"Actual Size", "zoomToActualSize:", "Command+0"},
             {"Zoom to Fit Everything", "zoomToFitEverything:", "Command+1"},
             {"Zoom to Fit Selection", "zoomToFitSelection:", "Command+2"},
             {"Zoom To",
              nullptr,
              "",
              0,
              0,
              {
                  {"50%", "zoomTo:", "", 0, 0.5},
                  {"100%", "zoomTo:", "", 0, 1.0},
                  {"200%", "zoomTo:", "", 0, 2.0},
                  {"400%", "zoomTo:", "", 0, 4.0},
              }},
             kesMenuBarSeparator,
             {"Snap to Guides", "toggleSnapToGuides:"},
             {"Snap to Pixel Grid", "toggleSnapToPixelGrid:"},
             {"Show Hints", "toggleIsShowingHints:"},
             {"Click-Through Selection", "toggleClickThroughSelection:"},
             kesMenuBarSeparator,
             {"Layers", "showLayersBrowser:", "Command+Option+1"},
             {"History", "showHistoryBrowser:", "Command+Option+2"},
             {"Simulator", "toggleShowSimulator:", "Command+Option+3"},
             kesMenuBarSeparator,
             {"Layer Rendering", "useCARendering:"},
             {"GPU Rendering", "useOrvoRendering:"},
         }},
        {"Play",
         {
             {"Play", "togglePlay:", "Command+Return"},
             {"Record", "toggleRecord:", "Command+Shift+R"},
             {"Loop When Playing", "toggleLoop:", "Command+Shift+L"},
             kesMenuBarSeparator,
             {"Go to Start", "moveToTimelineStart:", "Command+Home"},
             {"Go to End", "moveToTimelineEnd:", "Command+End"},
             {"Next Keyframe", "nextKeyframe:", "Command+Option+Right"},
             {"Previous Keyframe", "previousKeyframe:", "Command+Option+Left"},
             kesMenuBarSeparator,
             {"Zoom Timeline to Fit", "zoomTimelineToFit:"},
             {"Zoom Timeline In", "zoomTimelineIn:"},
             {"Zoom Timeline Out", "zoomTimelineOut:"},
             kesMenuBarSeparator,
             {"Edit Animations", "toggleAnimationEditor:"},
             {"Edit Transition", "toggleTransitionEditor:"},
             {"Edit Drivers", "toggleHooksEditor:"},
             {"Animations or Transition", "toggleAnimationsOrTransition:", "Command+Option+A"},
             {"Close Editor", "closeAnyEditor:"},
             {"Stop Editing", "stopAnyEditing:"},
         }},
        {"Window",
         {
             {"Welcome to Tirra", "toggleWelcomeWindow:"},
         }},
        {"Help",
         {
             {"Documentation", "openURLForDocumentation:"},
             {"Tutorials", "openURLForTutorials:"},
             {"Examples", "openURLForExamples:"},
             {"Tirra Mirror", "openURLForMirror:"},
             {"Tirra Website", "openURLForMainPage:"},
             kesMenuBarSeparator,
             {"Check for Updates…", "checkForUpdates:"},
         }},
    };
    return table;
}

void kesMenuBarFill(QMenu &menu, const std::vector<KesMenuBarEntry> &entries, const QFont &font)
{
    // A menu is a window of its own and does not take the bar's font.
    menu.setFont(font);
    for (const KesMenuBarEntry &item : entries) {
        if (item.title == nullptr) {
            menu.addSeparator();
            continue;
        }
        if (item.submenu.empty() && item.action == nullptr) {
            // An entry of its own, not a menu's own entry: its menu is
            // replaced each time Insert opens, and the entry must outlive it.
            auto *entry = new QAction(QString::fromUtf8(item.title), &menu);
            auto *placeholder = new QMenu(&menu);
            placeholder->setFont(font);
            KesMenuItemSetSubmenu(*entry, placeholder);
            menu.addAction(entry);
            continue;
        }
        if (!item.submenu.empty()) {
            QMenu *submenu = menu.addMenu(QString::fromUtf8(item.title));
            kesMenuBarFill(*submenu, item.submenu, font);
            continue;
        }
        const QString keys = QString::fromLatin1(item.keys);
        QAction *action = KesActionRoad::makeAction(QString::fromUtf8(item.title), QString::fromLatin1(item.action),
                                                    keys.isEmpty() ? QKeySequence() : kesKeySequenceFromPlatform(keys), &menu);
        // The entry shows its own key; the bindings' other keys send it too.
        if (const QList<QKeySequence> all = KesKeyBindings::keysForAction(QString::fromLatin1(item.action), action->shortcut()); all.size() > 1)
            action->setShortcuts(all);
        if (item.tag != 0 || QLatin1String(item.action) == QLatin1String("changeToolWithMenu:")) KesMenuItemSetTag(*action, item.tag);
        if (item.zoom != 0) action->setData(item.zoom);
        menu.addAction(action);
    }
    KesActionRoad::validateMenuOnShow(menu);
}

void kesMenuBarCollect(const QMenu &menu, std::vector<QAction *> &into)
{
    for (QAction *item : menu.actions()) {
        // The new-scene entry both sends its action and opens the presets.
        if (!item->isSeparator() && (!item->menu() || !KesActionRoad::actionNameOf(*item).isEmpty())) into.push_back(item);
        if (item->menu()) kesMenuBarCollect(*item->menu(), into);
    }
}

} // namespace

KesMenuBar::KesMenuBar(QWidget *window) : QMenuBar(window)
{
    const QFont font = menuFont();
    setFont(font);
    for (const KesMenuBarMenu &entry : kesMenuBarTable()) kesMenuBarFill(*addMenu(QString::fromUtf8(entry.title)), entry.entries, font);
    for (QAction *menu : actions()) m_menus.push_back(menu->menu());
    m_file = menuTitled(QStringLiteral("File"));
    m_edit = menuTitled(QStringLiteral("Edit"));
    m_window = menuTitled(QStringLiteral("Window"));
    m_help = menuTitled(QStringLiteral("Help"));
    // A menu closed with Escape leaves the bar holding the focus, its title
    // lit, for keyboard travel along the bar: the focus goes back to where it
    // was (the canvas, so that its arrow keys move the selection again).
    for (QMenu *menu : m_menus)
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
            QMetaObject::invokeMethod(this, [this] { leaveKeyboardTravel(); }, Qt::QueuedConnection);
        });
    // The symbols entry's submenu is made anew each time Insert opens, from
    // the document as it is then.
    QMenu *insert = menuTitled(QStringLiteral("Insert"));
    for (QAction *entry : insert->actions())
        if (entry->menu() && entry->text() == QLatin1String("Symbol")) m_symbolsEntry = entry;
    QObject::connect(insert, &QMenu::aboutToShow, this, [this, insert] {
        if (!m_symbolsSource || !m_symbolsEntry) return;
        QMenu *symbols = m_symbolsSource();
        if (!symbols) return;
        QMenu *before = m_symbolsEntry->menu();
        // A submenu keeps its popup flags under its new owner.
        symbols->setParent(insert, symbols->windowFlags());
        symbols->setTitle(m_symbolsEntry->text());
        KesMenuItemSetSubmenu(*m_symbolsEntry, symbols);
        if (before) before->deleteLater();
    });
    // The new-scene entry opens the scene-size presets, which send its action.
    if (QAction *createScene = itemForAction(QStringLiteral("createScene:"))) {
        KesMenuController::awake(createScene, nullptr, QStringLiteral("createScene:"));
        if (QMenu *presets = createScene->menu()) presets->setFont(font);
    }
}

void KesMenuBar::leaveKeyboardTravel()
{
    if (!hasFocus() || activeAction() == nullptr) return;
    for (QMenu *menu : m_menus)
        if (menu->isVisible()) return;
    // The bar's own way out of keyboard travel, which gives the focus back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &escape);
}

void KesMenuBar::setSymbolsMenuSource(std::function<QMenu *()> source) { m_symbolsSource = std::move(source); }

QMenu *KesMenuBar::menuTitled(const QString &title) const
{
    for (QMenu *menu : m_menus)
        if (menu->title() == title) return menu;
    return nullptr;
}

std::vector<QAction *> KesMenuBar::allItems() const
{
    std::vector<QAction *> items;
    for (QMenu *menu : m_menus) kesMenuBarCollect(*menu, items);
    return items;
}

KesMenuBar::~KesMenuBar() = default;

QAction *KesMenuBar::itemForAction(const QString &action) const
{
    for (QAction *item : allItems())
        if (KesActionRoad::actionNameOf(*item) == action) return item;
    return nullptr;
}

QFont KesMenuBar::menuFont()
{
    static const QFont font = KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12));
    return font;
}
