#pragma once
// The colour editor's format chooser on the inspector's dark ground, for the
// contact sheet and the screenshot: plain, hovered, the two-part hexadecimal
// format, pressed and disabled. The button named "hovered" takes its hover
// from the pointer: kesComboPopUpButtonsPanelHoverPoint is where to put it.

#include "controls/buttons/KesComboPopUpButton.h"
#include "platform/ui/KesMenuItems.h"

#include <QtGui/QPalette>
#include <QtWidgets/QMenu>
#include <memory>

// One column, to fit the screenshot server's screen.
constexpr int kesComboPanelWidth = 190, kesComboPanelHeight = 5 + 26 * 5;

// Where chooser i lies, in the panel's Qt coordinates.
inline QRect kesComboPopUpButtonsPanelCell(int i) { return QRect(5, 5 + 26 * i, 180, 22); }

inline std::unique_ptr<KesPlatformView> kesMakeComboPopUpButtonsPanel()
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->resize(kesComboPanelWidth, kesComboPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    const char *titles[] = {"R:G:B:A", "H:S:B:A", "RGB HEXADECIMAL:A", "R:G:B:A", "R:G:B:A"};
    for (int i = 0; i < 5; ++i) {
        auto *button = new KesComboPopUpButton(panel.get());
        const QRect cell = kesComboPopUpButtonsPanelCell(i);
        button->setFrame(cg::Rect(cell.x(), kesComboPanelHeight - cell.y() - cell.height(), cell.width(), cell.height()));
        auto *menu = new QMenu;
        for (const char *format : {"RGB", "HSB", "Hexadecimal"}) KesMenuAddItem(*menu, QString::fromLatin1(format));
        button->setMenu(menu);
        button->awakeFromNib();
        button->setCombinedTitle(QString::fromLatin1(titles[i]));
        button->setKerning(1);
        if (i == 1) button->setObjectName(QStringLiteral("hovered"));
        if (i == 3) button->setHighlighted(true);
        if (i == 4) button->setEnabled(false);
    }
    return panel;
}

// The middle of the hovered button, in the panel's Qt coordinates.
inline QPoint kesComboPopUpButtonsPanelHoverPoint() { return kesComboPopUpButtonsPanelCell(1).center(); }

// Resyncs every button's hover with the pointer where it is now.
inline void kesSyncComboPopUpButtonsPanel(KesPlatformView &panel)
{
    // By dynamic_cast: the buttons have no meta-object of their own for findChildren to tell them by.
    for (QObject *child : panel.children())
        if (auto *button = dynamic_cast<KesComboPopUpButton *>(child)) button->updateTrackingAreas();
}
