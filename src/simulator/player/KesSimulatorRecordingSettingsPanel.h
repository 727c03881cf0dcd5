#pragma once
// The sheet offered when a recording ends: the quality (low: the film of the
// window as MP4; default: the session rendered again; high: the same with
// motion blur), and for the rendered ones the frame rate, format, scale and
// cursor (each pop-up's items carry their meaning as the item's data: frames
// per second, KesVideoEncoderFormat, pixels per point, KesRecordingCursorType)
// and the watermark with its author. The player view runs it; the panel
// itself only lays the controls out.

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class KesSimulatorRecordingSettingsPanel final : public QDialog {
public:
    explicit KesSimulatorRecordingSettingsPanel(QWidget *parent = nullptr);

    QRadioButton *lowQualityRadioButton = nullptr;
    QRadioButton *defaultQualityRadioButton = nullptr;
    QRadioButton *highQualityRadioButton = nullptr;
    QComboBox *frameratePopUp = nullptr;
    QComboBox *formatPopUp = nullptr;
    QComboBox *scalePopUp = nullptr;
    QComboBox *cursorPopUp = nullptr;
    QLabel *defaultQualityLabel = nullptr;
    QLabel *highQualityLabel = nullptr;
    QCheckBox *watermarkToggle = nullptr;
    QLineEdit *watermarkTextField = nullptr;
    QPushButton *confirmationButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // The tag of the pop-up's chosen item, and choosing the item of a tag.
    static long selectedTag(const QComboBox *popUp);
    static bool selectItemWithTag(QComboBox *popUp, long tag);
};
