#include "window/KesMenuBar.h"

#include "controls/buttons/KesButtonFonts.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesActionRoad.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace {

// One entry of the bar: a title, the action it sends and its keys in the
// platform's names (empty for none); an entry without a title is a separator.
struct KesMenuBarEntry {
    const char *title;
    const char *action;
    const char *keys;
};

struct KesMenuBarMenu {
    const char *title;
    std::vector<KesMenuBarEntry> entries;
};

// The whole bar. The action names are the ones the application's targets
// answer: the document controller (new, open, quit), the window's document
// (close, save, duplicate, revert), the window's controller (undo, redo),
// the application's delegate (the welcome window, the help pages) and the
// update controller.
const std::vector<KesMenuBarMenu> &kesMenuBarTable()
{
    static const std::vector<KesMenuBarMenu> table{
        {"File",
         {
             {"New", "newDocument:", "Command+N"},
             {"Open…", "openDocument:", "Command+O"},
             {nullptr, nullptr, nullptr},
             {"Close", "performClose:", "Command+W"},
             {"Save", "saveDocument:", "Command+S"},
             {"Save As…", "saveDocumentAs:", "Command+Shift+S"},
             {"Duplicate Without History", "duplicateWithoutHistory:", ""},
             {"Revert to Saved", "revertDocumentToSaved:", ""},
             {nullptr, nullptr, nullptr},
             {"Quit", "terminate:", "Command+Q"},
         }},
        {"Edit",
         {
             {"Undo", "tirraUndo:", "Command+Z"},
             {"Redo", "tirraRedo:", "Command+Shift+Z"},
         }},
        {"Window",
         {
             {"Welcome to Tirra", "toggleWelcomeWindow:", ""},
         }},
        {"Help",
         {
             {"Documentation", "openURLForDocumentation:", ""},
             {"Tutorials", "openURLForTutorials:", ""},
             {"Examples", "openURLForExamples:", ""},
             {"Tirra Mirror", "openURLForMirror:", ""},
             {"Tirra Website", "openURLForMainPage:", ""},
             {nullptr, nullptr, nullptr},
             {"Check for Updates…", "checkForUpdates:", ""},
         }},
    };
    return table;
}

} // namespace

KesMenuBar::KesMenuBar(QWidget *window) : QMenuBar(window)
{
    const QFont font = menuFont();
    setFont(font);
    for (const KesMenuBarMenu &entry : kesMenuBarTable()) {
        QMenu *menu = addMenu(QString::fromUtf8(entry.title));
        // A menu is a window of its own and does not take the bar's font.
        menu->setFont(font);
        for (const KesMenuBarEntry &item : entry.entries) {
            if (item.title == nullptr) {
                menu->addSeparator();
                continue;
            }
            const QString keys = QString::fromLatin1(item.keys);
            menu->addAction(KesActionRoad::makeAction(QString::fromUtf8(item.title), QString::fromLatin1(item.action),
                                                      keys.isEmpty() ? QKeySequence() : kesKeySequenceFromPlatform(keys), menu));
        }
        KesActionRoad::validateMenuOnShow(*menu);
    }
    const QList<QAction *> menus = actions();
    m_file = menus.value(0)->menu();
    m_edit = menus.value(1)->menu();
    m_window = menus.value(2)->menu();
    m_help = menus.value(3)->menu();
}

KesMenuBar::~KesMenuBar() = default;

QAction *KesMenuBar::itemForAction(const QString &action) const
{
    for (QMenu *menu : {m_file, m_edit, m_window, m_help})
        for (QAction *item : menu->actions())
            if (KesActionRoad::actionNameOf(*item) == action)
                return item;
    return nullptr;
}

QFont KesMenuBar::menuFont()
{
    static const QFont font = KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12));
    return font;
}
