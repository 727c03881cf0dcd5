/*
 * Ties one numeric field to a number value. The field's action leads to textFieldDidChangeValue,
 * which sends a new KesNumber, while updateEditorsForValueProvider writes the current number into
 * the field. textField() builds the view when needed and attaches the target, so the methods that
 * need the field go through it. The second class changes only which number is shown.
 */
#include "editors/KesNumberEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "controls/text/KesTextField.h"
#include "values/KesNumber.h"

std::shared_ptr<KesNumberEditorController> KesNumberEditorController::make()
{
    return std::shared_ptr<KesNumberEditorController>(new KesNumberEditorController());
}

std::shared_ptr<KesNumberEditorWithoutOverridesController> KesNumberEditorWithoutOverridesController::make()
{
    return std::shared_ptr<KesNumberEditorWithoutOverridesController>(new KesNumberEditorWithoutOverridesController());
}

KesNumberEditorController::KesNumberEditorController()
{
    addAction(QStringLiteral("textFieldDidChangeValue:"), [this](QObject *) { textFieldDidChangeValue(); });
}

KesNumberEditorController::~KesNumberEditorController() = default;

void KesNumberEditorController::buildControls(KesAnimatedContentView *root)
{
    auto *field = new KesTextField(root);
    field->awakeFromNib();
    field->setObjectName(QStringLiteral("textField"));
    field->setGeometry(8, 6, 80, 20);
    field->show();
    field->setCanChangeValueWithMouse(true);
    field->setDragHorizontal(true);
    field->setFormatter(KesNumberFormatter::numberFormatterWithFractions(2));
    field->setAction(QStringLiteral("textFieldDidChangeValue:"));
    m_textField = field;
}

KesTextField *KesNumberEditorController::textField()
{
    view();
    // Attached here and not in buildControls, as the target is held through a shared pointer to
    // this editor.
    if (m_textField && !m_textField->target()) m_textField->setTarget(std::static_pointer_cast<KesNumberEditorController>(shared_from_this()));
    return m_textField;
}

// Reads the member and not textField(), so that asking does not build the view; before that the
// answer is false.
bool KesNumberEditorController::isTracking() const { return m_textField && m_textField->isTracking(); }

QWidget *KesNumberEditorController::firstResponderView() { return textField(); }

// May be called before the view is shown: textField() builds the field that receives the settings.
void KesNumberEditorController::setAttributeKind(KesAttributeKind kind) { textField()->updateSettingsForAttributeKind(kind); }

void KesNumberEditorController::textFieldDidChangeValue()
{
    sendEditedProvider(KesNumber::numberWithValue(textField()->doubleValue()));
}

void KesNumberEditorController::updateEditorsForValueProvider()
{
    KesTextField *field = textField();
    // A null value or one that is no number leaves the field with what it showed.
    if (const KesValuePtr value = valueProvider()->valueInContext(context().get()))
        if (const auto number = std::dynamic_pointer_cast<const KesNumber>(value)) field->setDoubleValue(number->doubleValue());
}

void KesNumberEditorWithoutOverridesController::updateEditorsForValueProvider()
{
    KesTextField *field = textField();
    // Looks at the provider itself and never evaluates it: for a stored 5 that the context
    // replaces with 8, this shows 5 where the base class shows 8.
    if (const auto number = std::dynamic_pointer_cast<const KesNumber>(valueProvider())) field->setDoubleValue(number->doubleValue());
}

void KesNumberEditorController::takeFocusWhenShown()
{
    KesTextField *field = textField();
    // The window is activated first, because a field gets the keyboard only in the active window.
    if (field->window()) field->window()->activateWindow();
    field->becomeFirstResponder();
}
