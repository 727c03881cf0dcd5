#pragma once
// The pop-up buttons on the inspector's dark ground, for the contact sheet:
// three rows, each control in its states (see the captions). The hover is
// posed by kesPosePopUpButtonsPanel once the panel has been laid out, since
// a button takes its hover from the pointer whenever it is moved or resized.

#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/KesMenuItems.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <memory>

inline std::unique_ptr<KesPlatformView> kesMakePopUpButtonsPanel(int row)
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->resize(row == 2 ? 260 : 560, row == 1 ? 44 : 34);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    QImage square(12, 12, QImage::Format_ARGB32_Premultiplied);
    square.fill(QColor(230, 230, 230));
    const ns::ImagePtr swatch = ns::Image::imageWithCGImage(std::make_shared<cg::Image>(square), {12, 12});
    const auto menuFor = [](KesButton &button) {
        auto *menu = new QMenu;
        for (const char *title : {"Linear", "Ease In", "Ease Out"}) KesMenuAddItem(*menu, QString::fromLatin1(title));
        button.setMenu(menu);
        button.setAllowsTitleAndSelectedItemSync(true);
        button.awakeFromNib();
        button.selectItemAtIndex(1);
    };
    if (row == 0) {
        // Plain, hovered, mixed, disabled, with an image beside the title, small with the arrows right.
        for (int i = 0; i < 6; ++i) {
            KesPopUpButton *button = i == 5 ? new KesPopUpButtonSmall(panel.get()) : new KesPopUpButton(panel.get());
            button->setFrame(cg::Rect(5 + 92 * i, 5, 88, 24));
            button->setAlignment(KesTextAlignment::Left);
            menuFor(*button);
            if (i == 1) button->setObjectName(QStringLiteral("hovered"));
            if (i == 2) button->setIsMultiple(true);
            if (i == 3) button->setEnabled(false);
            if (i == 4) {
                button->setImagePosition(KesImagePosition::ImageLeft);
                button->setImage(swatch);
            }
            if (i == 5) button->setArrowsOnRight(true);
        }
    } else if (row == 1) {
        // Plain, hovered, with an image, mixed, disabled.
        for (int i = 0; i < 5; ++i) {
            auto *button = new KesAttributePopUpButton(panel.get());
            button->setFrame(cg::Rect(5 + 110 * i, 5, 104, 34));
            button->setLabel(QStringLiteral("Curve"));
            menuFor(*button);
            if (i == 1) button->setObjectName(QStringLiteral("hovered"));
            if (i == 2) button->setImage(swatch);
            if (i == 3) button->setIsMultiple(true);
            if (i == 4) button->setEnabled(false);
        }
    } else {
        // The base button plain and pressed; add and delete, plain, hovered and pressed.
        for (int i = 0; i < 2; ++i) {
            auto *button = new KesButton(panel.get());
            button->setFrame(cg::Rect(5 + 64 * i, 5, 60, 24));
            button->setTitle(QStringLiteral("Apply"));
            button->setHighlighted(i == 1);
        }
        for (int i = 0; i < 6; ++i) {
            KesButton *button = i < 3 ? static_cast<KesButton *>(new KesAddButton(panel.get())) : new KesDeleteButton(panel.get());
            button->setFrame(cg::Rect(140 + 20 * i, 7, 18, 18));
            if (i % 3 == 1) button->setObjectName(QStringLiteral("hovered"));
            if (i % 3 == 2) button->setHighlighted(true);
        }
    }
    return panel;
}

inline void kesPosePopUpButtonsPanel(KesPlatformView &panel)
{
    for (KesButton *button : panel.findChildren<KesButton *>(QStringLiteral("hovered"))) button->setMouseOver(true);
}
