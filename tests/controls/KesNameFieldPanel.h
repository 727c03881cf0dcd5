#pragma once
// Name fields on the inspector's dark ground, for the screenshot and the
// contact sheet: a name, hovered, the placeholder of an empty field, one
// that cannot be edited, and one being edited. kesPoseNameFieldPanel starts
// the edit once the panel is shown.

#include "controls/text/KesNameTextField.h"

#include <QtGui/QPalette>
#include <memory>

inline constexpr int kesNameFieldPanelWidth = 320, kesNameFieldPanelHeight = 75;

inline std::unique_ptr<KesPlatformView> kesMakeNameFieldPanel()
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesNameFieldPanelWidth, kesNameFieldPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    const QString names[] = {QStringLiteral("Rectangle"), QStringLiteral("Hovered layer"), QString(), QStringLiteral("Locked"),
                             QStringLiteral("Editing")};
    for (int i = 0; i < 5; ++i) {
        auto *field = new KesNameTextField(panel.get());
        // Three to a row from the top left (the panel is unflipped: y counts from its bottom).
        field->setFrame(cg::Rect(5 + 105 * (i % 3), kesNameFieldPanelHeight - 35 - 35 * (i / 3), 100, 30));
        field->awakeFromNib();
        field->setStringValue(names[i]);
        field->setPlaceholderString(QStringLiteral("Scene Name"));
        if (i == 3) field->setEditable(false);
    }
    return panel;
}

inline void kesPoseNameFieldPanel(KesPlatformView &panel)
{
    std::vector<KesNameTextField *> fields;
    for (QObject *child : panel.children())
        if (auto *field = dynamic_cast<KesNameTextField *>(child)) fields.push_back(field);
    fields[1]->setIsHovered(true);
    fields[4]->beginEditing();
}
