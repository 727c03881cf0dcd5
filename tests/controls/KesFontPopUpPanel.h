#pragma once
// The font pop-ups on the inspector's dark ground, for the screenshot and the
// contact sheet (the family row above the face row): the family row showing DejaVu Serif, which the document uses
// beside Inter, with DejaVu Sans Mono recently chosen; the face row showing
// the family's Bold Italic. kesFontPopUpPanelFamilyMenu builds the family
// menu as the first opening would (after the background drawing).

#include "controls/buttons/KesFontFacePopUpButton.h"
#include "controls/buttons/KesFontFamilyPopUpButton.h"

#include <QtGui/QPalette>
#include <QtWidgets/QMenu>
#include <memory>

inline constexpr int kesFontPopUpPanelWidth = 190, kesFontPopUpPanelHeight = 84;

class KesFontPopUpPanelFamilies final : public KesFontFamilyPopUpButtonFontFamilyProvider {
public:
    std::vector<KesFontFamilyPtr> fontFamiliesForButton(KesFontFamilyPopUpButton &) override
    {
        std::vector<KesFontFamilyPtr> used;
        for (const char *name : {"Inter", "DejaVu Serif"})
            if (KesFontFamilyPtr family = KesFontFamily::familyWithName(QString::fromLatin1(name))) used.push_back(family);
        return used;
    }
};

struct KesFontPopUpPanel {
    std::unique_ptr<KesPlatformView> view;
    KesFontFamilyPopUpButton *family = nullptr;
    KesFontFacePopUpButton *face = nullptr;
    std::shared_ptr<KesFontPopUpPanelFamilies> provider = std::make_shared<KesFontPopUpPanelFamilies>();
};

inline KesFontPopUpPanel kesMakeFontPopUpPanel()
{
    KesFontPopUpPanel panel;
    panel.view = std::make_unique<KesPlatformView>();
    panel.view->setWindowFlags(Qt::FramelessWindowHint);
    panel.view->resize(kesFontPopUpPanelWidth, kesFontPopUpPanelHeight);
    QPalette dark = panel.view->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel.view->setPalette(dark);
    panel.view->setAutoFillBackground(true);

    panel.family = new KesFontFamilyPopUpButton(panel.view.get());
    panel.family->setFrame(cg::Rect(10, 45, 170, 34));
    panel.family->setLabel(QStringLiteral("Font"));
    panel.family->setAllowsRecentItems(true);
    panel.family->setUsedFontFamiliesProvider(panel.provider);
    panel.family->awakeFromNib();
    panel.family->waitForAllFonts();
    if (KesFontFamilyPtr mono = KesFontFamily::familyWithName(QStringLiteral("DejaVu Sans Mono"))) panel.family->addRecentItem(mono);
    const KesFontFamilyPtr serif = KesFontFamily::familyWithName(QStringLiteral("DejaVu Serif"));
    panel.family->setSelectedFamily(serif ? serif : KesFontFamily::defaultFamily());

    panel.face = new KesFontFacePopUpButton(panel.view.get());
    panel.face->setFrame(cg::Rect(10, 5, 170, 34));
    panel.face->setLabel(QStringLiteral("Style"));
    panel.face->awakeFromNib();
    const KesFontFacePtr boldItalic = KesFontFace::faceWithIdentifier(QStringLiteral("DejaVuSerif-BoldItalic"));
    panel.face->setSelectedFace(boldItalic->isInstalled() ? boldItalic : KesFontFace::defaultFace());
    // The owner shows the face's name (the items' pictures are no button images).
    panel.face->setTitle(panel.face->selectedFace()->faceName());
    return panel;
}

// The family menu as it opens: rebuilt, the selected family's first item under the pointer's row.
inline QMenu &kesFontPopUpPanelFamilyMenu(KesFontPopUpPanel &panel)
{
    panel.family->reloadMenu();
    QMenu &menu = *panel.family->menu();
    menu.ensurePolished();
    menu.adjustSize();
    return menu;
}
