#pragma once
// Numeric fields on the inspector's dark ground, for the screenshot and the
// contact sheet: a Scale field plain, hovered, mixed, disabled and editing.
// kesPoseNumericFieldPanel starts the edit once the panel is shown.

#include "controls/text/KesTextField.h"

#include <QtGui/QPalette>
#include <memory>

inline constexpr int kesNumericFieldPanelWidth = 318, kesNumericFieldPanelHeight = 31;

inline std::unique_ptr<KesPlatformView> kesMakeNumericFieldPanel()
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesNumericFieldPanelWidth, kesNumericFieldPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    for (int i = 0; i < 5; ++i) {
        auto *field = new KesTextField(panel.get());
        field->setFrame(cg::Rect(5 + 62 * i, 5, 60, 21));
        field->awakeFromNib();
        field->updateSettingsForAttributeKind(KesAttributeKind_Scale);
        field->setDoubleValue(0.25 * (i + 1));
        if (i == 2) field->setIsMultiple(true);
        if (i == 3) field->setEnabled(false);
    }
    return panel;
}

inline void kesPoseNumericFieldPanel(KesPlatformView &panel)
{
    std::vector<KesTextField *> fields;
    for (QObject *child : panel.children())
        if (auto *field = dynamic_cast<KesTextField *>(child)) fields.push_back(field);
    fields[1]->setMouseOver(true);
    fields[4]->beginEditing();
}
