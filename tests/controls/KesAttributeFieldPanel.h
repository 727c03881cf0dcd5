#pragma once
// Attribute fields on the inspector's dark ground, for the screenshot and
// the contact sheet. Above, vertical cells (label over value): plain,
// hovered, a wide value at 11 points, disabled, editing. Below, horizontal
// rows (label left, value right): a wide value at 11 points and a rotation
// row with its axis icon. kesPoseAttributeFieldPanel hovers and starts the
// edit once the panel is shown.

#include "controls/text/KesAttributeTextField.h"

#include "platform/ui/KesPlatformView.h"

#include <QtGui/QPalette>
#include <memory>

inline constexpr int kesAttributeFieldPanelWidth = 318, kesAttributeFieldPanelHeight = 85;

inline std::unique_ptr<KesPlatformView> kesMakeAttributeFieldPanel()
{
    auto panel = std::make_unique<KesPlatformView>();
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->resize(kesAttributeFieldPanelWidth, kesAttributeFieldPanelHeight);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    panel->setPalette(dark);
    panel->setAutoFillBackground(true);
    const char *labels[] = {"X", "Y", "W", "H", "R"};
    for (int i = 0; i < 5; ++i) {
        auto *field = new KesAttributeTextField(panel.get());
        field->setFrame(cg::Rect(5 + 62 * i, 40, 60, 40));
        field->setLabel(QString::fromLatin1(labels[i]));
        field->setKerning(0.5);
        field->awakeFromNib();
        field->setDoubleValue(i == 2 ? 123456.25 : 12.5 * (i + 1));
        if (i == 3) field->setEnabled(false);
    }
    for (int i = 0; i < 2; ++i) {
        auto *field = new KesAttributeTextField(panel.get());
        field->setFrame(cg::Rect(5 + 155 * i, 5, 150, 30));
        field->setIsHorizontal(true);
        field->setLabel(i == 0 ? QStringLiteral("Width") : QStringLiteral("Rotation"));
        if (i == 1) field->setIconName(QStringLiteral("transformZ"));
        field->awakeFromNib();
        field->setDoubleValue(i == 0 ? 98765.5 : 45);
    }
    return panel;
}

inline void kesPoseAttributeFieldPanel(KesPlatformView &panel)
{
    std::vector<KesAttributeTextField *> fields;
    for (QObject *child : panel.children())
        if (auto *field = dynamic_cast<KesAttributeTextField *>(child)) fields.push_back(field);
    fields[1]->setMouseOver(true);
    fields[4]->becomeFirstResponder();
}
