/*
 * Makes the view, the numeric fields and the pop-ups of an inspector box, each control a child of
 * the box view passed in. A builder applies every setting and then calls awakeFromNib; a field is
 * bound only after that. Bindings observe the box rather than the binder itself, so the box
 * resolves each key path. The formatter functions give a field its fraction digits and the range
 * its edits stay within.
 */
#include "inspector/KesInspectorBoxLayout.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtSheetEditor.h"
#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/core/KesValueTransformers.h"
#include "controls/text/KesAttributeTextField.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "inspector/KesInspectorBox.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"

#include <QtWidgets/QMenu>

namespace KesInspectorBoxLayout {

namespace {

const QString kTextColorBinding = QStringLiteral("textColor");
const QString kFontBinding = QStringLiteral("font");

// A mutable copy of the shared defaults, with the binding's own transformer.
ns::DictionaryPtr optionsWith(const KesObjectPtr &transformer)
{
    // The copy keeps a transformer set here out of the shared defaults, which would otherwise
    // carry it into every later binding.
    const ns::MutableDictionaryPtr options = kes::kestor_defaultBindingOptions()->mutableCopy();
    if (transformer) options->setObject(transformer, NSValueTransformerBindingOption);
    return options;
}

} // namespace

KesInspectorBoxView *boxView(double height)
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, boxWidth, height));
    return view;
}

KesAttributeTextField *field(KesInspectorBoxView *view, const cg::Rect &frame, const QString &label, KesInspectorBox &box,
                             const QString &attribute, KesNumberFormatterPtr formatter)
{
    auto *field = new KesAttributeTextField(view);
    field->setFrame(frame);
    field->setLabel(label);
    field->setKerning(0.5);
    // A click on the value types a new one; a drag scrubs it.
    field->setWantsSelectAll(true);
    field->setFormatter(formatter ? formatter : pointFormatter(false));
    // The boxes sit on the inspector's plain background: a field painting it
    // itself paints alone when its value changes (a drag's every step).
    field->setBackdropColor(KesArtSheetEditor::sidebarBlack()->rgba());
    field->awakeFromNib();
    // With an empty attribute the field stays unbound, and the caller can attach it later through
    // bindField.
    if (!attribute.isEmpty()) bindField(field, box, attribute);
    return field;
}

void bindField(KesAttributeTextField *field, KesInspectorBox &box, const QString &attribute)
{
    // Clearing all three bindings first lets a field be moved from one attribute to another.
    // Because this happens before the empty check, an empty attribute serves to detach the field.
    field->unbind(NSValueBinding);
    field->unbind(kTextColorBinding);
    field->unbind(kFontBinding);
    if (attribute.isEmpty()) return;
    const QString keyPath = QStringLiteral("binder.%1").arg(attribute);
    field->bind(NSValueBinding, &box, keyPath, optionsWith(nullptr));
    // The suffix goes on the end of the whole key path, so the twin is read from the same binder
    // as the value. Colour and font watch the same twin and differ only in the transformer that
    // turns it into something to draw with.
    field->bind(kTextColorBinding, &box, keyPath + KesBinder::multipleSuffix(), optionsWith(std::make_shared<KesMultipleToColorValueTransformer>()));
    field->bind(kFontBinding, &box, keyPath + KesBinder::multipleSuffix(), optionsWith(std::make_shared<KesMultipleToFontValueTransformer>()));
}

bool isFieldBoundTo(const KesAttributeTextField *field, const QString &attribute)
{
    // The key path is compared only once a value binding is known to exist. Its format must stay
    // the same as the one in bindField, or a bound field would no longer be recognised.
    return kes::kestor_hasBinding(*field, NSValueBinding)
        && kes::kestor_keyPathForBinding(*field, NSValueBinding) == QStringLiteral("binder.%1").arg(attribute);
}

KesNumberFormatterPtr pointFormatter(bool alwaysPositive)
{
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    formatter->setMinimum(alwaysPositive ? 0 : -largestPoints);
    formatter->setMaximum(largestPoints);
    return formatter;
}

KesNumberFormatterPtr percentFormatter(bool alwaysPositive)
{
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(1, 100, QStringLiteral("%"));
    // The bounds apply to the stored fraction, not to the percentage shown: a largestFraction of
    // 100 is displayed as 10,000 %.
    formatter->setMinimum(alwaysPositive ? 0 : -largestFraction);
    formatter->setMaximum(largestFraction);
    return formatter;
}

KesNumberFormatterPtr degreesFormatter() { return KesNumberFormatter::degreesFormatter(); }

KesNumberFormatterPtr integerFormatter(double minimum, double maximum)
{
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(0);
    formatter->setMinimum(minimum);
    formatter->setMaximum(maximum);
    return formatter;
}

KesAttributePopUpButton *popUp(KesInspectorBoxView *view, const cg::Rect &frame, const QString &label,
                               const std::vector<std::pair<QString, long>> &items, const QString &action,
                               const std::shared_ptr<KesMenuActionTarget> &target)
{
    auto *button = new KesAttributePopUpButton(view);
    button->setFrame(frame);
    button->setLabel(label);
    button->setKerning(0.5);
    auto *menu = new QMenu(button);
    for (const auto &[title, tag] : items) {
        // Every item shares one action and target, so the tag is what tells the receiver which
        // item was chosen.
        QAction *item = KesMenuAddItem(*menu, title, action, target);
        KesMenuItemSetTag(*item, tag);
    }
    button->setMenu(menu);
    button->awakeFromNib();
    return button;
}

} // namespace KesInspectorBoxLayout
