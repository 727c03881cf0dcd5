/*
 * Builds the export dialog's controls from top to bottom in one column and presets them. Pop-up
 * choices are read and set by the tag stored with each item, through selectedTag and
 * selectItemWithTag, so titles and their order can change without touching the callers. No signal
 * is connected here: the owner connects the buttons and reads the controls through the public
 * pointers.
 */
#include "simulator/player/KesSimulatorRecordingSettingsPanel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// CHOSEN is a tag and not a position: 2 in the scale pop-up picks "2×", which stands at index 1. A
// tag that no item has leaves the first item chosen, as QComboBox selects the first item it is
// given.
QComboBox *popUpWithItems(std::initializer_list<std::pair<const char *, long>> items, long chosen)
{
    auto *popUp = new QComboBox;
    for (const auto &[title, tag] : items) popUp->addItem(QString::fromUtf8(title), QVariant::fromValue(qlonglong(tag)));
    KesSimulatorRecordingSettingsPanel::selectItemWithTag(popUp, chosen);
    return popUp;
}

QLabel *descriptionLabel(const char *text)
{
    auto *label = new QLabel(QString::fromUtf8(text));
    // Wrapping lets a long description follow the panel's width instead of forcing the panel
    // wider.
    label->setWordWrap(true);
    label->setIndent(22);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}
} // namespace

KesSimulatorRecordingSettingsPanel::KesSimulatorRecordingSettingsPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KesSimulatorRecordingSettingsPanel"));
    setWindowTitle(QStringLiteral("Recording Settings"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("<b>Export Recording</b>")));

    lowQualityRadioButton = new QRadioButton(QStringLiteral("Low Quality"));
    defaultQualityRadioButton = new QRadioButton(QStringLiteral("Default Quality"));
    highQualityRadioButton = new QRadioButton(QStringLiteral("High Quality"));
    // Radio buttons under one parent exclude each other, and the column makes the panel the parent
    // of all three. Moving one into a container of its own would let two be checked at once.
    defaultQualityRadioButton->setChecked(true);
    column->addWidget(lowQualityRadioButton);
    column->addWidget(descriptionLabel("The film of the player window, as it was on the screen."));
    column->addWidget(defaultQualityRadioButton);
    defaultQualityLabel = descriptionLabel("The session rendered again, sharp at 60 FPS.");
    column->addWidget(defaultQualityLabel);
    column->addWidget(highQualityRadioButton);
    highQualityLabel = descriptionLabel("The session rendered again at 60 FPS, with motion blur. Takes longer.");
    column->addWidget(highQualityLabel);

    auto *form = new QFormLayout;
    frameratePopUp = popUpWithItems({{"24 FPS", 24}, {"30 FPS", 30}, {"60 FPS", 60}}, 60);
    formatPopUp = popUpWithItems({{"MP4 (H.264)", 0}, {"ProRes 4444", 1}}, 0);
    scalePopUp = popUpWithItems({{"1×", 1}, {"2×", 2}, {"3×", 3}}, 2);
    cursorPopUp = popUpWithItems({{"None", 0}, {"Arrow", 1}, {"Touch", 2}}, 2);
    form->addRow(QStringLiteral("Frame Rate:"), frameratePopUp);
    form->addRow(QStringLiteral("Format:"), formatPopUp);
    form->addRow(QStringLiteral("Scale:"), scalePopUp);
    form->addRow(QStringLiteral("Cursor:"), cursorPopUp);
    column->addLayout(form);

    watermarkToggle = new QCheckBox(QStringLiteral("Include Watermark"));
    watermarkTextField = new QLineEdit;
    watermarkTextField->setPlaceholderText(QStringLiteral("Author"));
    auto *watermarkRow = new QHBoxLayout;
    watermarkRow->addWidget(watermarkToggle);
    watermarkRow->addWidget(watermarkTextField, 1);
    column->addLayout(watermarkRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    confirmationButton = new QPushButton(QStringLiteral("Export"));
    confirmationButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(confirmationButton);
    column->addLayout(buttons);
    setMinimumWidth(340);
}

long KesSimulatorRecordingSettingsPanel::selectedTag(const QComboBox *popUp)
{
    // A null pop-up or one with no choice gives 0, which is also a real tag (MP4, or no cursor),
    // so the result alone cannot tell the cases apart.
    return popUp && popUp->currentIndex() >= 0 ? long(popUp->currentData().toLongLong()) : 0;
}

bool KesSimulatorRecordingSettingsPanel::selectItemWithTag(QComboBox *popUp, long tag)
{
    // The tag is wrapped in the same type that popUpWithItems stores, so that the two compare
    // equal. Asking the frame rates for 25 finds nothing, returns false and leaves the choice as
    // it was.
    const int index = popUp ? popUp->findData(QVariant::fromValue(qlonglong(tag))) : -1;
    if (index < 0) return false;
    popUp->setCurrentIndex(index);
    return true;
}
