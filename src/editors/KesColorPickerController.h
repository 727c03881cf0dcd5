#pragma once
// The colour-choosing panel the colour, shadow and gradient editors embed:
// a saturation and brightness square, a hue and an alpha slider, a mode
// pop-up over three component fields and an alpha field (or, in mode 4, a
// hexadecimal field in the components' place), a palette of swatches and
// the screen colour picker's button. It shows originalColor and reports
// every colour the designer makes to its delegate at once, as a new
// KesColor built from originalColor; it keeps no edited colour itself, and
// shows a new one only when the embedding editor sets originalColor again.
//
// The mode (KesColorPickerMode.h) decides the pop-up's title, the visible
// row, the fields' formatters and steps and the Tab loop; it is resolved and
// saved under "KesColorPickerMode" on every change, so a new picker starts
// in the last mode used. The palette is read once when the view loads and
// saved under "DefaultsPaletteKey" after every change (KesColorPalette.h).
// The preferences are those installed (KesInstalled<KesDefaults>).
//
// Programming errors are asserted: showing the view before originalColor
// ("Set before displaying."), a menu tag above 4, a mode without a menu item.
// Made as a shared pointer: its controls hold it weakly as their target.
// Main thread only.

#include "editors/KesColorMagnifier.h"
#include "editors/KesPaletteSwatch.h"
#include "editors/core/KesColorPalette.h"
#include "editors/core/KesColorPickerMode.h"

#include "controls/containers/KesViewController.h"
#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformCollectionView.h"

#include <QtCore/QPointer>

class KesBrightnessSaturationRampControl;
class KesColorPickerController;
class KesComboPopUpButton;
class KesContainerView;
class KesPickerOvalButton;
class KesSliderAlpha;
class KesSliderHue;
class KesTextField;

class KesColorPickerControllerDelegate {
public:
    virtual ~KesColorPickerControllerDelegate();
    virtual void colorPickerControllerDidPickColor(KesColorPickerController &picker, const KesColorPtr &color) = 0;
};

class KesColorPickerController : public KesViewController,
                                 public KesActionTarget,
                                 public KesPaletteSwatchDelegate,
                                 public KesColorMagnifierDelegate,
                                 public KesCollectionViewDataSource,
                                 public std::enable_shared_from_this<KesColorPickerController> {
public:
    // The item maker of the palette's swatches.
    static const QString swatchItemIdentifier;
    // How far inside the picker's frame (from its top) a pick is still taken.
    static constexpr double kUnsafeMargin = 20;
    // The picker's view's size.
    static constexpr double kViewWidth = 232;
    static constexpr double kViewHeight = 376;

    static std::shared_ptr<KesColorPickerController> make();
    ~KesColorPickerController() override;

    const KesColorPtr &originalColor() const { return m_originalColor; }
    void setOriginalColor(const KesColorPtr &color);
    KesColorPickerMode mode() const { return m_mode; }
    void setMode(KesColorPickerMode mode);
    std::shared_ptr<KesColorPickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesColorPickerControllerDelegate> &delegate) { m_delegate = delegate; }
    // Any control tracking (sliders, square, fields dragged), or the magnifier open.
    bool isTracking() const;

    // The twelve built-in colours.
    static KesColorPaletteColors defaultPaletteColors();
    const KesColorPaletteColors &paletteColors() const { return m_paletteColors; }

    // ---- the outlets (the view loaded first)
    KesBrightnessSaturationRampControl *bsRampControl();
    KesSliderHue *hueSlider();
    KesSliderAlpha *alphaSlider();
    KesComboPopUpButton *formatPopUpButton();
    QWidget *componentsInputView();
    QWidget *hexInputView();
    KesTextField *componentField(int index); // 1 … 3
    KesTextField *hexField();
    KesTextField *alphaField();
    KesPickerOvalButton *magnifierButton();
    KesContainerView *paletteContainerView();
    KesPlatformCollectionView *paletteCollectionView();
    const std::shared_ptr<KesColorMagnifier> &colorMagnifier() const { return m_colorMagnifier; }
    KesPaletteSwatch *swatchAtIndex(long index);

    // ---- actions
    void colorRampDidChange(QObject *sender);
    void textFieldDidChange();
    void menuDidSelectMode(long tag);
    void showColorPicker();
    void changeColorWithSwatch(KesPaletteSwatch *swatch);

    // ---- the palette swatches' delegate
    cg::Color getCurrentColorForIndex(std::int64_t index) override;
    cg::Color getDefaultColorForIndex(std::int64_t index) override;

    // ---- the magnifier's delegate
    KesColorPtr originalColorForMagnifier(KesColorMagnifier &magnifier) override;
    void colorMagnifierDidPickColor(KesColorMagnifier &magnifier, const KesColorPtr &color, bool continuously) override;
    void colorMagnifierDidClose() override;
    bool isSafePickLocation(cg::Point screenPoint) override;

    // ---- the palette's data source
    long numberOfSectionsInCollectionView(KesPlatformCollectionView &collectionView) override;
    long collectionViewNumberOfItemsInSection(KesPlatformCollectionView &collectionView, long section) override;
    QWidget *collectionViewItemForRepresentedObjectAtIndexPath(KesPlatformCollectionView &collectionView, long section, long item) override;

    void updateViewsForColor();
    void selectSwatchMatchingColor(const KesColorPtr &color);

protected:
    QWidget *loadView() override;

private:
    class ShowWatch;
    // The view's show watch (a plain QObject to Qt's casts, so it is held
    // here rather than looked up among the view's children).
    QPointer<QObject> m_showWatch;
    KesColorPickerController();
    void viewDidLoad();
    void viewDidAppear();
    void loadFormatters();
    void updateNextKeyViews();
    void updateViewsForMode();
    void updateComponentFieldFormatters();
    KesColorPtr buildColorFromRamps();
    KesColorPtr buildColorFromTextFields();
    void sendColor(const KesColorPtr &color);
    void savePaletteColors();
    std::shared_ptr<KesActionTarget> selfTarget();
    KesTextField *fieldFor(KesColorPickerField field);
    QWidget *loadedView();

    KesColorPtr m_originalColor;
    KesColorPickerMode m_mode = KesColorPickerMode_Saved;
    std::weak_ptr<KesColorPickerControllerDelegate> m_delegate;
    KesColorPaletteColors m_paletteColors;
    std::shared_ptr<KesColorMagnifier> m_colorMagnifier;
    std::shared_ptr<KesObject> m_fractionFormatter, m_percentFormatter, m_byteFormatter, m_degreesFormatter;

    QPointer<KesBrightnessSaturationRampControl> m_bsRampControl;
    QPointer<KesSliderHue> m_hueSlider;
    QPointer<KesSliderAlpha> m_alphaSlider;
    QPointer<KesComboPopUpButton> m_formatPopUpButton;
    QPointer<QWidget> m_componentsInputView, m_hexInputView, m_paletteView;
    QPointer<KesTextField> m_componentFields[3];
    QPointer<KesTextField> m_hexField, m_alphaField;
    QPointer<KesPickerOvalButton> m_magnifierButton;
    QPointer<KesContainerView> m_paletteContainerView;
    QPointer<KesPlatformCollectionView> m_paletteCollectionView;
};
