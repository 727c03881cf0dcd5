#pragma once
// The settings below the export panel's file browser: the scale, and for
// movies also the frame rate, motion blur and a watermark with the author's
// name. The pop-up items' tags are their values (scales 1, 2 and 3; 24, 30
// and 60 frames a second); a tag of 0 or less is a programming error
// ("selectedTag > 0"). The view starts at scale 1, 60 frames a second and no
// blur, with the watermark and its author from the preferences, which
// follow the check box at each click and the author field at each
// keystroke, whether or not the export goes ahead. Without the watermark
// the field is disabled (any editing in it ended first) and keeps its text.
// 61 points high with the scale only, 164 with the video settings.

#include "editor/KesSceneExport.h"
#include "platform/ui/KesActionRoad.h"

#include <QtCore/QPointer>

#include <memory>

class KesCheckBox;
class KesPopUpButton;
class QLabel;
class QLineEdit;

class KesExportAccessoryView final : public KesExportAccessorySource, public KesActionTarget, public std::enable_shared_from_this<KesExportAccessoryView> {
public:
    static constexpr int videoSettingsHeight = 164;
    static constexpr int scaleOnlyHeight = 61;

    // The view built as its interface describes it, awake.
    static std::shared_ptr<KesExportAccessoryView> loadFromXIB();
    KesExportAccessoryView();
    ~KesExportAccessoryView() override;

    QWidget *view() override;
    bool showsVideoSettings() const { return m_showsVideoSettings; }
    void setShowsVideoSettings(bool shows) override;
    double scale() const override;
    // Selects the item tagged with the scale's whole part.
    void setScale(double scale) override;
    qint64 frameRate() const override;
    void setFrameRate(qint64 frameRate) override;
    bool hasMotionBlur() const override;
    void setHasMotionBlur(bool hasMotionBlur) override;
    bool hasWatermark() const override;
    void setHasWatermark(bool hasWatermark);
    QString watermarkAuthor() const override;
    void setWatermarkAuthor(const std::optional<QString> &author);

    // The check box's action and the field's changes.
    void toggleWatermark();
    void updateWatermarkTextField();
    void controlTextDidChange();

    KesPopUpButton *scalePopUpButton() const;
    QLabel *frameRateLabel() const;
    KesPopUpButton *frameRatePopUpButton() const;
    KesCheckBox *motionBlurCheckbox() const;
    KesCheckBox *watermarkCheckbox() const;
    QLineEdit *watermarkTextField() const;

private:
    void build();
    void awakeFromNib();

    bool m_showsVideoSettings = false;
    QPointer<QWidget> m_view;
    QPointer<KesPopUpButton> m_scalePopUpButton;
    QPointer<QLabel> m_frameRateLabel;
    QPointer<KesPopUpButton> m_frameRatePopUpButton;
    QPointer<KesCheckBox> m_motionBlurCheckbox;
    QPointer<KesCheckBox> m_watermarkCheckbox;
    QPointer<QLineEdit> m_watermarkTextField;
};
