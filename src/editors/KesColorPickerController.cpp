/*
 * Builds the colour picker's view and carries colours between its controls and its delegate.
 * Control actions arrive by selector name, a new colour is built from m_originalColor and the
 * control values, and sendColor passes it on without storing it. The way back is setOriginalColor,
 * which refills the controls through updateViewsForColor. The mode sits across both ways, since it
 * decides how the fields' numbers are read and written. Instances must come from make(), because
 * loading the view and opening the magnifier call shared_from_this.
 */
#include "editors/KesColorPickerController.h"

#include "editors/KesBrightnessSaturationRampControl.h"
#include "editors/KesColorHexTextField.h"
#include "editors/KesPickerOvalButton.h"
#include "editors/KesSliderAlpha.h"
#include "editors/KesSliderHue.h"
#include "editors/core/KesColorComponentFormatter.h"
#include "editors/core/KesColorHexFormatter.h"

#include "controls/buttons/KesComboPopUpButton.h"
#include "controls/containers/KesContainerView.h"
#include "controls/text/KesTextField.h"
#include "platform/core/KesAssert.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QEvent>
#include <QtWidgets/QMenu>

// Tells the picker each time its view is shown.
class KesColorPickerController::ShowWatch : public QObject {
public:
    ShowWatch(KesColorPickerController *picker, QObject *parent) : QObject(parent), m_picker(picker) {}
    // The watch is a child of the root view and may outlive the picker, whose destructor calls
    // this to stop later show events from reaching it.
    void forget() { m_picker = nullptr; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_picker) m_picker->viewDidAppear();
        // False lets the event go on to the view; the watch only listens.
        return false;
    }

private:
    KesColorPickerController *m_picker;
};

namespace {

// The picker's layout, in points (y down from the top).
constexpr int kesPickerWidth = int(KesColorPickerController::kViewWidth);
// The rows stack without overlap: the fields run from 266 to 288, and the palette starts 8 points
// lower at 296.
constexpr int kesFieldsTop = 266;
constexpr int kesFieldWidth = 50;
constexpr int kesFieldHeight = 22;
constexpr int kesPaletteTop = 296;
constexpr double kesSwatchItem = 36;

// Picks among the four formatters the picker keeps for its lifetime and two that are asked for on
// each call.
std::shared_ptr<KesObject> kesFormatter(KesColorComponentFormat format, const std::shared_ptr<KesObject> &fraction,
                                        const std::shared_ptr<KesObject> &percent, const std::shared_ptr<KesObject> &byte,
                                        const std::shared_ptr<KesObject> &degrees)
{
    switch (format) {
    case KesColorComponentFormat::StaticFraction: return fraction;
    case KesColorComponentFormat::Percent: return percent;
    case KesColorComponentFormat::Byte: return byte;
    case KesColorComponentFormat::Degrees: return degrees;
    case KesColorComponentFormat::Fraction: return KesColorComponentFormatter::fractionFormatter();
    case KesColorComponentFormat::PercentWithoutPercentSign: return KesColorComponentFormatter::percentWithoutPercentSignFormatter();
    }
    // Reached only by a value outside the enumeration; the fraction formatter then stands in.
    return fraction;
}

} // namespace

const QString KesColorPickerController::swatchItemIdentifier = QStringLiteral("KesCollectionViewSwatchItem");

KesColorPickerControllerDelegate::~KesColorPickerControllerDelegate() = default;

std::shared_ptr<KesColorPickerController> KesColorPickerController::make()
{
    // The constructor is private, which std::make_shared could not call, hence the plain new.
    return std::shared_ptr<KesColorPickerController>(new KesColorPickerController());
}

KesColorPickerController::KesColorPickerController() : m_colorMagnifier(KesColorMagnifier::make())
{
    // These names must match the strings given to setAction in loadView and on the swatches, as
    // the actions are registered by name here.
    addAction(QStringLiteral("colorRampDidChange:"), [this](QObject *sender) { colorRampDidChange(sender); });
    addAction(QStringLiteral("textFieldDidChange:"), [this](QObject *) { textFieldDidChange(); });
    addAction(QStringLiteral("showColorPicker:"), [this](QObject *) { showColorPicker(); });
    // A sender of another type casts to null, which changeColorWithSwatch ignores.
    addAction(QStringLiteral("changeColorWithSwatch:"), [this](QObject *sender) { changeColorWithSwatch(dynamic_cast<KesPaletteSwatch *>(sender)); });
}

KesColorPickerController::~KesColorPickerController()
{
    // m_showWatch is a QPointer, so it is already null if the view went first.
    if (m_showWatch) static_cast<ShowWatch *>(m_showWatch.data())->forget();
}

std::shared_ptr<KesActionTarget> KesColorPickerController::selfTarget() { return shared_from_this(); }

QWidget *KesColorPickerController::loadedView() { return KesViewController::view(); }

QWidget *KesColorPickerController::loadView()
{
    auto *root = new QWidget();
    root->setObjectName(QStringLiteral("KesColorPickerController"));
    root->resize(kesPickerWidth, int(KesColorPickerController::kViewHeight));
    // Installed before the view can be shown, so that the first show is checked too.
    m_showWatch = new ShowWatch(this, root);
    root->installEventFilter(m_showWatch);
    const std::shared_ptr<KesActionTarget> target = selfTarget();

    m_bsRampControl = new KesBrightnessSaturationRampControl(root);
    m_bsRampControl->setGeometry(0, 0, kesPickerWidth, 176);
    m_bsRampControl->setAction(QStringLiteral("colorRampDidChange:"));
    m_bsRampControl->setTarget(target);

    m_hueSlider = new KesSliderHue(root);
    // The sliders are 196 points wide and leave the right-hand strip to the magnifier button. They
    // meet at y 208, and the button, from 194 to 222, is centred on that line.
    m_hueSlider->setGeometry(0, 178, kesPickerWidth - 36, 30);
    m_hueSlider->setAction(QStringLiteral("colorRampDidChange:"));
    m_hueSlider->setTarget(target);

    m_alphaSlider = new KesSliderAlpha(root);
    m_alphaSlider->setGeometry(0, 208, kesPickerWidth - 36, 30);
    m_alphaSlider->setAction(QStringLiteral("colorRampDidChange:"));
    m_alphaSlider->setTarget(target);

    m_magnifierButton = new KesPickerOvalButton(root);
    m_magnifierButton->setGeometry(kesPickerWidth - 34, 194, 28, 28);
    m_magnifierButton->setAction(QStringLiteral("showColorPicker:"));
    m_magnifierButton->setTarget(target);

    m_formatPopUpButton = new KesComboPopUpButton(root);
    m_formatPopUpButton->setGeometry(8, 242, kesPickerWidth - 16, 20);
    auto *menu = new QMenu(m_formatPopUpButton);
    for (const KesColorPickerModeRow &row : KesColorPickerModeRows()) {
        QAction *item = menu->addAction(row.title);
        KesMenuItemSetTag(*item, long(row.mode));
        const long tag = long(row.mode);
        // The menu item holds the picker weakly: a strong reference would keep it alive through
        // its own view. The tag is copied because row belongs to the loop.
        QObject::connect(item, &QAction::triggered, m_formatPopUpButton, [weak = weak_from_this(), tag] {
            if (const auto picker = weak.lock()) picker->menuDidSelectMode(tag);
        });
    }
    m_formatPopUpButton->setMenu(menu);
    m_formatPopUpButton->awakeFromNib();

    // Shared set-up for the component, hex and alpha fields. All of them send textFieldDidChange:,
    // and the handler reads every field instead of asking which one changed.
    auto makeField = [&](QWidget *parent, KesTextField *field, const QString &name, int x, int width) {
        field->setParent(parent);
        field->awakeFromNib();
        field->setObjectName(name);
        field->setGeometry(x, 0, width, kesFieldHeight);
        field->setCanChangeValueWithMouse(true);
        field->setDragHorizontal(true);
        field->setAction(QStringLiteral("textFieldDidChange:"));
        field->setTarget(target);
        return field;
    };
    m_componentsInputView = new QWidget(root);
    m_componentsInputView->setObjectName(QStringLiteral("componentsInputView"));
    // Three fields of 50 with two gaps of 4 make 158 points; the fields start at 0, 54 and 108
    // inside this row.
    m_componentsInputView->setGeometry(8, kesFieldsTop, 3 * kesFieldWidth + 2 * 4, kesFieldHeight);
    for (int i = 0; i < 3; ++i)
        m_componentFields[i] = makeField(m_componentsInputView, new KesTextField(), QStringLiteral("componentField%1").arg(i + 1),
                                         i * (kesFieldWidth + 4), kesFieldWidth);
    // The hex row sits in the components' place, the one or the other shown.
    m_hexInputView = new QWidget(root);
    m_hexInputView->setObjectName(QStringLiteral("hexInputView"));
    m_hexInputView->setGeometry(m_componentsInputView->geometry());
    m_hexField = makeField(m_hexInputView, new KesColorHexTextField(), QStringLiteral("hexField"), 0, m_componentsInputView->width());
    m_alphaField = new KesTextField(root);
    makeField(root, m_alphaField, QStringLiteral("alphaField"), 0, kesFieldWidth);
    // makeField places fields at y 0 of their parent, which suits the two rows but not this child
    // of the root, so it is moved. Its x is 232 - 8 - 50 = 174, 8 points right of the components,
    // which end at 166.
    m_alphaField->move(kesPickerWidth - 8 - kesFieldWidth, kesFieldsTop);

    m_paletteContainerView = new KesContainerView(root);
    // The container is 216 points wide, room for six swatches of 36 in a row, and two rows high:
    // twelve in all.
    m_paletteContainerView->setGeometry(8, kesPaletteTop, kesPickerWidth - 16, 2 * int(kesSwatchItem));
    // Made without a parent; viewDidLoad hands it to the container as the embedded view.
    m_paletteView = new QWidget();
    m_paletteView->setObjectName(QStringLiteral("paletteView"));
    m_paletteCollectionView = new KesPlatformCollectionView(m_paletteView);
    m_paletteCollectionView->setItemSize({kesSwatchItem, kesSwatchItem});
    m_paletteCollectionView->setGeometry(0, 0, m_paletteContainerView->width(), m_paletteContainerView->height());
    // The maker must be registered before reloadData, since the data source asks for its items by
    // this identifier.
    m_paletteCollectionView->registerItemMaker(swatchItemIdentifier, [](QWidget *parent) -> QWidget * { return new KesPaletteSwatch(parent); });
    m_paletteCollectionView->setDataSource(std::static_pointer_cast<KesCollectionViewDataSource>(shared_from_this()));

    // Set before viewDidLoad, whose steps reach outlets that go through view() again and need to
    // find this root.
    setView(root);
    viewDidLoad();
    return root;
}

// The order counts here. setMode gives the fields their formatters, so these are loaded first, and
// reloadData takes its count from m_paletteColors, so the palette is read before it. The colour is
// shown last because the swatches it selects among exist only after the reload.
void KesColorPickerController::viewDidLoad()
{
    loadFormatters();
    // Asks for the stored mode, which KesColorPickerResolveMode turns into the one to show.
    setMode(KesColorPickerMode_Saved);
    m_paletteContainerView->setEmbeddedView(m_paletteView);
    m_paletteColors = KesColorPaletteRead(*KesInstalled<KesDefaults>::current());
    // The defaults fill in for an empty palette in memory only; they are written with the first
    // change to a swatch.
    if (m_paletteColors.empty()) m_paletteColors = defaultPaletteColors();
    m_paletteCollectionView->reloadData();
    updateNextKeyViews();
    updateViewsForColor();
}

void KesColorPickerController::viewDidAppear()
{
    KES_ASSERT_TEXT(m_originalColor != nullptr, "self.originalColor != nil", "Set before displaying.");
}

void KesColorPickerController::loadFormatters()
{
    m_fractionFormatter = KesColorComponentFormatter::staticFractionFormatter();
    m_percentFormatter = KesColorComponentFormatter::percentFormatter();
    m_byteFormatter = KesColorComponentFormatter::byteFormatter();
    m_degreesFormatter = KesColorComponentFormatter::degreesFormatter();
    m_hexField->setFormatter(std::make_shared<KesColorHexFormatter>(true));
}

// ---- the outlets

KesBrightnessSaturationRampControl *KesColorPickerController::bsRampControl() { return loadedView(), m_bsRampControl; }
// The comma operator loads the view first and reads the pointer afterwards. Read on its own, the
// member would be null until something else had loaded the view. The other outlets work the same
// way.
KesSliderHue *KesColorPickerController::hueSlider() { return loadedView(), m_hueSlider; }
KesSliderAlpha *KesColorPickerController::alphaSlider() { return loadedView(), m_alphaSlider; }
KesComboPopUpButton *KesColorPickerController::formatPopUpButton() { return loadedView(), m_formatPopUpButton; }
QWidget *KesColorPickerController::componentsInputView() { return loadedView(), m_componentsInputView; }
QWidget *KesColorPickerController::hexInputView() { return loadedView(), m_hexInputView; }
KesTextField *KesColorPickerController::hexField() { return loadedView(), m_hexField; }
KesTextField *KesColorPickerController::alphaField() { return loadedView(), m_alphaField; }
KesPickerOvalButton *KesColorPickerController::magnifierButton() { return loadedView(), m_magnifierButton; }
KesContainerView *KesColorPickerController::paletteContainerView() { return loadedView(), m_paletteContainerView; }
KesPlatformCollectionView *KesColorPickerController::paletteCollectionView() { return loadedView(), m_paletteCollectionView; }

KesTextField *KesColorPickerController::componentField(int index)
{
    KES_ASSERT(index >= 1 && index <= 3);
    loadedView();
    // Callers count from 1, the array from 0: componentField(1) is m_componentFields[0].
    return m_componentFields[index - 1];
}

// Reads the members directly and does not load the view, so it gives null for a field not yet
// made.
KesTextField *KesColorPickerController::fieldFor(KesColorPickerField field)
{
    switch (field) {
    case KesColorPickerField::Component1: return m_componentFields[0];
    case KesColorPickerField::Component2: return m_componentFields[1];
    case KesColorPickerField::Component3: return m_componentFields[2];
    case KesColorPickerField::Hex: return m_hexField;
    case KesColorPickerField::Alpha: return m_alphaField;
    }
    return nullptr;
}

bool KesColorPickerController::isTracking() const
{
    // The pointers are tested because this may be asked before the view is loaded, and asking must
    // not load it.
    if ((m_alphaSlider && m_alphaSlider->isTracking()) || (m_hueSlider && m_hueSlider->isTracking()) || (m_bsRampControl && m_bsRampControl->isTracking()))
        return true;
    for (const QPointer<KesTextField> &field : m_componentFields)
        if (field && field->isTracking()) return true;
    if ((m_hexField && m_hexField->isTracking()) || (m_alphaField && m_alphaField->isTracking())) return true;
    // An open magnifier counts as tracking although no control in the view is being dragged.
    return m_colorMagnifier->isOpen();
}

// ---- the colour shown

void KesColorPickerController::setOriginalColor(const KesColorPtr &color)
{
    m_originalColor = color;
    // Before loading, the colour is only kept; viewDidLoad shows it later.
    if (isViewLoaded()) updateViewsForColor();
}

void KesColorPickerController::setMode(KesColorPickerMode mode)
{
    const KesDefaultsPtr defaults = KesInstalled<KesDefaults>::current();
    // The stored m_mode is the resolved one, which can differ from the argument, as when
    // KesColorPickerMode_Saved is passed.
    m_mode = KesColorPickerResolveMode(mode, *defaults);
    // Without a view only the mode changes. Loading later calls setMode again with
    // KesColorPickerMode_Saved, so the mode then comes from the preferences.
    if (isViewLoaded() || m_formatPopUpButton) updateViewsForMode();
}

void KesColorPickerController::updateViewsForMode()
{
    bool hasItem = false;
    if (QMenu *menu = m_formatPopUpButton->menu())
        for (QAction *item : menu->actions()) hasItem = hasItem || KesMenuItemTag(*item) == long(m_mode);
    // Checked before selecting, so that a mode without a menu item is reported here and not left
    // as a wrong selection.
    KES_ASSERT(hasItem, "Cannot select format with tag %lu", static_cast<unsigned long>(m_mode));
    m_formatPopUpButton->selectItemWithTag(long(m_mode));
    m_componentsInputView->setVisible(m_mode != KesColorPickerMode_Hex);
    m_hexInputView->setVisible(m_mode == KesColorPickerMode_Hex);
    m_formatPopUpButton->setCombinedTitle(KesColorPickerModeRowFor(m_mode).title);
    // Formatters go in before the values, because the same colour gives different component
    // numbers in each mode and the fields must be ready to show them.
    updateComponentFieldFormatters();
    updateViewsForColor();
}

void KesColorPickerController::updateComponentFieldFormatters()
{
    const KesColorPickerModeRow &row = KesColorPickerModeRowFor(m_mode);
    for (int i = 0; i < 3; ++i) {
        // The row gives each component its own format, so one mode can mix them, while the
        // increment is shared by all fields of the row, alpha included.
        m_componentFields[i]->setFormatter(kesFormatter(row.componentFormats[std::size_t(i)], m_fractionFormatter, m_percentFormatter, m_byteFormatter,
                                                        m_degreesFormatter));
        m_componentFields[i]->setIncrement(row.increment);
    }
    m_alphaField->setFormatter(kesFormatter(row.alphaFormat, m_fractionFormatter, m_percentFormatter, m_byteFormatter, m_degreesFormatter));
    m_alphaField->setIncrement(row.increment);
    for (KesTextField *field : {m_componentFields[0].data(), m_componentFields[1].data(), m_componentFields[2].data(), m_alphaField.data()})
        field->setNeedsDisplay();
}

void KesColorPickerController::updateNextKeyViews()
{
    // m_mode starts as KesColorPickerMode_Saved, which stands for a stored choice and not a set of
    // fields; the HSB loop is used in its place.
    const std::vector<KesColorPickerField> loop = KesColorPickerKeyViewLoop(m_mode == KesColorPickerMode_Saved ? KesColorPickerMode_HSB : m_mode);
    // The remainder closes the loop: with four fields, the one at index 3 leads to (3 + 1) % 4 =
    // 0, the first.
    for (std::size_t i = 0; i < loop.size(); ++i) fieldFor(loop[i])->setNextKeyView(fieldFor(loop[(i + 1) % loop.size()]));
}

void KesColorPickerController::updateViewsForColor()
{
    // The hue slider stands for the whole view here: if it is missing, there are no controls to
    // fill.
    if (!m_hueSlider) return;
    // Done before the colour is tested, so the Tab order follows the mode even while no colour is
    // set.
    updateNextKeyViews();
    if (!m_originalColor) return;
    const KesColor &color = *m_originalColor;
    m_hueSlider->setHue(color.hue());
    m_bsRampControl->setSaturation(color.saturation());
    m_bsRampControl->setBrightness(color.brightness());
    // The square needs the hue as well, since its saturation and brightness are shown for one hue.
    m_bsRampControl->setHue(color.hue());
    m_alphaSlider->setColor(color.CGColor());
    m_alphaSlider->setDoubleValue(color.alpha());
    // Both rows are filled, whichever is visible, so the hidden one is never left with an older
    // colour.
    const std::array<double, 3> components = KesColorPickerComponentValues(m_mode, color);
    for (int i = 0; i < 3; ++i) m_componentFields[i]->setDoubleValue(components[std::size_t(i)]);
    m_alphaField->setDoubleValue(color.alpha());
    // A double holds every 32-bit whole number exactly, so the hex value survives this and the
    // cast back in buildColorFromTextFields.
    m_hexField->setDoubleValue(double(color.hex()));
    selectSwatchMatchingColor(m_originalColor);
}

// ---- building and reporting

void KesColorPickerController::colorRampDidChange(QObject *sender)
{
    // The square follows the hue slider at once, even if the delegate never sets a new original
    // colour. The other two controls do not alter the hue, so they skip this.
    if (sender == m_hueSlider.data()) m_bsRampControl->setHue(m_hueSlider->floatValue());
    sendColor(buildColorFromRamps());
}

KesColorPtr KesColorPickerController::buildColorFromRamps()
{
    KES_ASSERT(m_originalColor != nullptr);
    // All four values are read from the controls whichever one moved, and m_originalColor itself
    // stays as it is.
    const KesColorPtr color =
        m_originalColor->replacingHue(m_hueSlider->hue(), m_bsRampControl->saturation(), m_bsRampControl->brightness(), m_alphaSlider->doubleValue());
    // Keeps the alpha slider's colour in step with a drag before the delegate answers.
    m_alphaSlider->setColor(color->CGColor());
    return color;
}

void KesColorPickerController::textFieldDidChange() { sendColor(buildColorFromTextFields()); }

KesColorPtr KesColorPickerController::buildColorFromTextFields()
{
    KES_ASSERT(m_originalColor != nullptr);
    const std::array<double, 3> components{m_componentFields[0]->doubleValue(), m_componentFields[1]->doubleValue(), m_componentFields[2]->doubleValue()};
    // Every field's value is passed on, including those of the hidden row; the mode tells the
    // builder how to read them.
    return KesColorPickerColorFromFields(m_mode, *m_originalColor, components, std::uint32_t(m_hexField->doubleValue()), m_alphaField->doubleValue());
}

void KesColorPickerController::sendColor(const KesColorPtr &color)
{
    // The weak delegate is locked for the length of the call, so it cannot vanish midway. With no
    // delegate the colour is dropped.
    if (const std::shared_ptr<KesColorPickerControllerDelegate> receiver = delegate()) receiver->colorPickerControllerDidPickColor(*this, color);
}

void KesColorPickerController::menuDidSelectMode(long tag)
{
    KES_ASSERT(tag < KesColorPickerMode_Max, "mode < KesColorPickerMode_Max");
    // The tag is the mode's own number, set when the menu was built, so a cast is enough.
    setMode(KesColorPickerMode(tag));
}

// ---- the screen colour picker

void KesColorPickerController::showColorPicker()
{
    // The button stays on while the magnifier is open; colorMagnifierDidClose turns it off.
    magnifierButton()->setState(1);
    // Set before the window is shown, so that the magnifier has someone to ask for the original
    // colour and for allowed places from the start.
    m_colorMagnifier->setDelegate(std::static_pointer_cast<KesColorMagnifierDelegate>(shared_from_this()));
    m_colorMagnifier->showWindow();
}

KesColorPtr KesColorPickerController::originalColorForMagnifier(KesColorMagnifier &) { return m_originalColor; }

void KesColorPickerController::colorMagnifierDidPickColor(KesColorMagnifier &, const KesColorPtr &color, bool continuously)
{
    // Colours reported continuously are ignored, so the delegate gets only a pick that is not part
    // of a running series.
    if (!continuously) sendColor(color);
}

void KesColorPickerController::colorMagnifierDidClose()
{
    // Uses the member and not the outlet, which would load a view just to switch off its button.
    if (m_magnifierButton) m_magnifierButton->setState(0);
}

bool KesColorPickerController::isSafePickLocation(cg::Point screenPoint)
{
    QWidget *root = isViewLoaded() ? loadedView() : nullptr;
    // With no view loaded there is nothing of the picker to keep clear of, and every point may be
    // picked.
    if (!root) return true;
    // The picker less its top 20 points (the frame shortened with its
    // bottom-left origin kept), compared with the point in the picker's own
    // coordinates, so that the picker's place in its editor does not matter.
    const QRectF unsafe(0, kUnsafeMargin, root->width(), std::max(0.0, root->height() - kUnsafeMargin));
    return !unsafe.contains(root->mapFromGlobal(QPointF(screenPoint.x, screenPoint.y)));
}
