/*
 * Exchanges the text of one text view with a KesString value. updateEditorsForValueProvider writes
 * the provider's string into the view; the end of an edit returns through the view's change
 * delegate to textDidEndEditing, which wraps the text and sends it. Both reach the view through
 * textView(), which also attaches the delegate.
 */
#include "editors/KesStringEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "controls/text/KesInspectorTextView.h"
#include "values/KesString.h"

std::shared_ptr<KesStringEditorController> KesStringEditorController::make()
{
    return std::shared_ptr<KesStringEditorController>(new KesStringEditorController());
}

KesStringEditorController::~KesStringEditorController() = default;

void KesStringEditorController::buildControls(KesAnimatedContentView *root)
{
    auto *text = new KesInspectorTextView(root);
    text->awakeFromNib();
    text->setObjectName(QStringLiteral("textView"));
    // Leaves a border of 8 in the 200 by 80 view: 8 + 184 + 8 = 200 and 8 + 64 + 8 = 80.
    text->setGeometry(8, 8, 184, 64);
    text->show();
    m_textView = text;
}

KesInspectorTextView *KesStringEditorController::textView()
{
    view();
    if (m_textView && !m_textView->valueChangeDelegate())
        m_textView->setValueChangeDelegate(std::static_pointer_cast<KesStringEditorController>(shared_from_this()));
    return m_textView;
}

QWidget *KesStringEditorController::firstResponderView() { return textView(); }

void KesStringEditorController::didChangeValueOfInspectorTextView(KesInspectorTextView *) { textDidEndEditing(); }

void KesStringEditorController::textDidEndEditing() { sendEditedProvider(KesString::stringWithValue(textView()->string())); }

void KesStringEditorController::updateEditorsForValueProvider()
{
    KesInspectorTextView *text = textView();
    // A value that is not a KesString leaves the shown text alone.
    if (const KesValuePtr value = valueProvider()->valueInContext(context().get()))
        if (const auto string = std::dynamic_pointer_cast<const KesString>(value)) text->setString(string->value());
}

void KesStringEditorController::takeFocusWhenShown()
{
    KesInspectorTextView *text = textView();
    // Keyboard input goes to the focus widget of the active window, so the window is activated
    // first.
    if (text->window()) text->window()->activateWindow();
    text->setFocus(Qt::OtherFocusReason);
}
