/*
 * Builds the timing-function inspector: a pop-up of presets and saved curves, the graph, a period
 * field for springs, four coordinate fields for custom curves, and a save or delete button. The
 * shown function lives in one multivalue, and updateViews derives every control from it and the
 * duration. Edits from the menu, the fields, the graph and the buttons end in
 * updateAndSendTimingFunction, which stores the new function, refreshes the controls and then
 * informs the delegate. Setting a function from outside takes the same refresh without the report.
 * The controller must be owned by a shared pointer, because loading the view and rebuilding the
 * menu both use shared_from_this or weak_from_this.
 */
#include "editors/KesTimingFunctionEditorController.h"

#include "controls/containers/KesInspectorMetrics.h"

#include "editors/core/KesTimingFunctionPresets.h"

#include "animation/KesCustomTimingFunctionStorage.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Spring.h"
#include "controls/buttons/KesButton.h"
#include "controls/buttons/KesPopUpButton.h"
#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesTextField.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesSheet.h"


#include <QtCore/QEvent>
#include <algorithm>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kesEditorMargin = 8;
constexpr int kesRowHeight = 20;
// A curve field: its value over its label.
constexpr int kesCurveFieldHeight = 36;
// The column right of the curve: the period field, two curve fields side by
// side, the save or delete button. The curve takes what the inspector's
// column leaves of its width, at most the 106 points the height allows.
constexpr int kesColumnWidth = 76;
// Three margins of 8 and the column of 76 take 100 points of the width. An inspector 200 wide
// gives a side of 100, and from 206 on the side stays at 106.
int kesCurveSide() { return std::min(106, int(KesTimingFunctionEditorController::viewWidth()) - 3 * kesEditorMargin - kesColumnWidth); }
// For a width of 200 the column starts at 8 + 100 + 8 = 116 and ends at 192, which leaves the
// right margin of 8.
int kesColumnX() { return kesEditorMargin + kesCurveSide() + kesEditorMargin; }

// Asserts a positive duration once the editor's view is shown.
class KesTimingShowWatch final : public QObject {
public:
    KesTimingShowWatch(std::function<void()> shown, QObject *parent) : QObject(parent), m_shown(std::move(shown)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) m_shown();
        // Returning false lets the event go on to the view; the filter only observes it.
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

KesTimingFunctionEditorDelegate::~KesTimingFunctionEditorDelegate() = default;

std::shared_ptr<KesTimingFunctionEditorController> KesTimingFunctionEditorController::make()
{
    return std::shared_ptr<KesTimingFunctionEditorController>(new KesTimingFunctionEditorController());
}

// Starts with an empty multivalue, never a null one, because the getters call value() on it
// unchecked. The action names registered here must match, letter for letter, the strings given to
// setAction in loadView.
KesTimingFunctionEditorController::KesTimingFunctionEditorController()
    : m_multiTimingFunction(KesTimingFunctionCurveView::multivalueOfFunction(nullptr, KesMultivalueKind_None))
{
    addAction(QStringLiteral("periodTextFieldDidChange:"), [this](QObject *) { periodTextFieldDidChange(); });
    addAction(QStringLiteral("customCurveTextFieldDidChange:"), [this](QObject *) { customCurveTextFieldDidChange(); });
    addAction(QStringLiteral("customSaveButtonClicked:"), [this](QObject *) { customSaveButtonClicked(); });
    addAction(QStringLiteral("customDeleteButtonClicked:"), [this](QObject *) { customDeleteButtonClicked(); });
}

KesTimingFunctionEditorController::~KesTimingFunctionEditorController()
{
    if (m_curveView) m_curveView->setDelegate(nullptr);
    // The watch's function captures this without owning it. Filter and watch are removed here so
    // that a view which outlives the controller cannot call into it when shown. An unloaded view
    // is not asked for, since there is nothing to detach.
    if (QWidget *root = isViewLoaded() ? view() : nullptr; root && m_showWatch) {
        root->removeEventFilter(m_showWatch);
        delete m_showWatch.data();
    }
}

QWidget *KesTimingFunctionEditorController::view() { return KesViewController::view(); }

double KesTimingFunctionEditorController::viewWidth() { return KesInspectorWidth(); }

// Creates all the controls once, at fixed positions, and leaves it to updateViews to decide which
// are visible. Qt connections capture a weak pointer to the editor, so the view's widgets do not
// keep it alive through them and a late signal finds nothing to call.
QWidget *KesTimingFunctionEditorController::loadView()
{
    auto *root = new QWidget();
    root->setObjectName(QStringLiteral("KesTimingFunctionEditorController"));
    root->resize(int(viewWidth()), int(kViewHeight));
    m_showWatch = new KesTimingShowWatch([this] { KES_ASSERT_TEXT(m_duration > 0, "self.duration > 0", "Set before displaying."); }, root);
    root->installEventFilter(m_showWatch);
    const std::shared_ptr<KesActionTarget> target = shared_from_this();
    const std::weak_ptr<KesTimingFunctionEditorController> weak = weak_from_this();

    m_popup = new KesPopUpButton(root);
    m_popup->setGeometry(kesEditorMargin, kesEditorMargin, int(viewWidth()) - 2 * kesEditorMargin, kesRowHeight);
    auto *menu = new QMenu(m_popup);
    // Tags begin at 1 because 0 is what tagForTimingFunction returns when no preset matches.
    for (long tag = 1; tag <= KesTimingFunctionPresets::lastPresetTag; ++tag) {
        // Separators go in before tags 7 and 8, so the item with tag 7 stands in a group of its
        // own.
        if (tag == 7 || tag == 8) menu->addSeparator();
        QAction *item = menu->addAction(KesTimingFunctionPresets::titleForTag(tag));
        KesMenuItemSetTag(*item, tag);
        // The pop-up is the connection's context object, so the connection ends when the pop-up is
        // destroyed.
        QObject::connect(item, &QAction::triggered, m_popup, [weak, item] {
            if (const auto editor = weak.lock()) editor->timingFunctionPickedWithMenuItem(item);
        });
    }
    m_popup->setMenu(menu);
    m_popup->awakeFromNib();

    // 8 + 20 + 6 = 34: the graph, the period field and the curve fields all start at this height.
    const int top = kesEditorMargin + kesRowHeight + 6;
    m_curveView = new KesTimingFunctionCurveView(root);
    m_curveView->setGeometry(kesEditorMargin, top, kesCurveSide(), kesCurveSide());
    m_curveView->setDelegate(std::static_pointer_cast<KesTimingFunctionEditorController>(shared_from_this()));

    m_periodField = new KesTextField(root);
    m_periodField->awakeFromNib();
    m_periodField->setObjectName(QStringLiteral("periodTextField"));
    m_periodField->setGeometry(kesColumnX(), top, kesColumnWidth, kesRowHeight);
    m_periodField->setFormatter(KesNumberFormatter::numberFormatterWithFractions(2, 1, QStringLiteral(" s")));
    m_periodField->setCanChangeValueWithMouse(true);
    m_periodField->setDragHorizontal(true);
    m_periodField->setIncrement(0.01);
    m_periodField->setAction(QStringLiteral("periodTextFieldDidChange:"));
    m_periodField->setTarget(target);

    m_curveFieldsView = new QWidget(root);
    m_curveFieldsView->setObjectName(QStringLiteral("customCurveFieldsView"));
    // Takes the same place as the period field. The two never show together, since a function
    // cannot be both a spring and a custom curve.
    m_curveFieldsView->setGeometry(kesColumnX(), top, kesColumnWidth, 2 * kesCurveFieldHeight + 4);
    const char *labels[] = {"X1", "Y1", "X2", "Y2"};
    const int half = (kesColumnWidth - 4) / 2;
    for (int i = 0; i < 4; ++i) {
        auto *field = new KesAttributeTextField(m_curveFieldsView);
        field->setLabel(QString::fromLatin1(labels[i]));
        field->awakeFromNib();
        // The index is split into column i % 2 and row i / 2. Each half is (76 - 4) / 2 = 36 wide,
        // so field 3, Y2, lands at x 40 and y 40.
        field->setFrame(cg::Rect((i % 2) * (half + 4), (i / 2) * (kesCurveFieldHeight + 4), half, kesCurveFieldHeight));
        auto formatter = KesNumberFormatter::numberFormatterWithFractions(3);
        // Typed coordinates are held to the unit square by the formatter, as
        // customCurveTextFieldDidChange does not clamp them itself.
        formatter->setMinimum(0.0);
        formatter->setMaximum(1.0);
        field->setFormatter(formatter);
        field->setAction(QStringLiteral("customCurveTextFieldDidChange:"));
        field->setTarget(target);
        m_curveFields[i] = field;
    }

    // Both buttons get the same frame, level with the bottom of the graph. That works because
    // updateViews shows at most one of them.
    auto makeButton = [&](const QString &title, const QString &action) {
        auto *button = new KesButton(root);
        button->setTitle(title);
        button->setGeometry(kesColumnX(), top + kesCurveSide() - kesRowHeight, kesColumnWidth, kesRowHeight);
        button->setAction(action);
        button->setTarget(target);
        return button;
    };
    m_saveButton = makeButton(QStringLiteral("Save…"), QStringLiteral("customSaveButtonClicked:"));
    m_deleteButton = makeButton(QStringLiteral("Delete"), QStringLiteral("customDeleteButtonClicked:"));

    m_saveSheet = new QDialog(root);
    m_saveSheet->setObjectName(QStringLiteral("customSaveSheet"));
    auto *sheetLayout = new QVBoxLayout(m_saveSheet);
    sheetLayout->addWidget(new QLabel(QStringLiteral("Save the curve as:"), m_saveSheet));
    m_saveNameField = new QLineEdit(m_saveSheet);
    m_saveNameField->setObjectName(QStringLiteral("customSaveTextField"));
    sheetLayout->addWidget(m_saveNameField);
    auto *buttons = new QHBoxLayout();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_saveSheet);
    m_confirmButton = new QPushButton(QStringLiteral("Save"), m_saveSheet);
    m_confirmButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirmButton);
    sheetLayout->addLayout(buttons);
    QObject::connect(m_saveNameField, &QLineEdit::textChanged, m_saveSheet, [weak] {
        if (const auto editor = weak.lock()) editor->controlTextDidChange();
    });
    QObject::connect(cancel, &QPushButton::clicked, m_saveSheet, [weak] {
        if (const auto editor = weak.lock()) editor->customSaveCancelClicked();
    });
    QObject::connect(m_confirmButton, &QPushButton::clicked, m_saveSheet, [weak] {
        if (const auto editor = weak.lock()) editor->customSaveConformationClicked();
    });

    // Must come before updateViews, which returns at once while the view does not count as loaded.
    setView(root);
    m_duration = 3;
    updateViews();
    return root;
}

// Null becomes the empty multivalue, which keeps m_multiTimingFunction usable without checks.
// Before the view is loaded the value is only stored, and loadView shows it later.
void KesTimingFunctionEditorController::setMultiTimingFunction(const KesMultivaluePtr &multivalue)
{
    m_multiTimingFunction = multivalue ? multivalue : KesTimingFunctionCurveView::multivalueOfFunction(nullptr, KesMultivalueKind_None);
    updateViews();
}

KesTimingFunctionPtr KesTimingFunctionEditorController::timingFunction() const
{
    return std::dynamic_pointer_cast<const KesTimingFunction>(m_multiTimingFunction->value());
}

void KesTimingFunctionEditorController::setTimingFunction(const KesTimingFunctionPtr &function)
{
    setMultiTimingFunction(KesTimingFunctionCurveView::multivalueOfFunction(function, KesMultivalueKind_Single));
}

void KesTimingFunctionEditorController::setDuration(double duration)
{
    KES_ASSERT_TEXT(KesIsReal(duration), "KesIsReal(duration)");
    KES_ASSERT_TEXT(duration > 0, "duration > 0");
    m_duration = duration;
    updateViews();
}

// True for an empty selection as well as for a mixed one, because the kind None is not Single
// either.
bool KesTimingFunctionEditorController::isMultiFunction() const { return m_multiTimingFunction->kind() != KesMultivalueKind_Single; }

const KesTimingFunction_Spring *KesTimingFunctionEditorController::springFunction() const
{
    return dynamic_cast<const KesTimingFunction_Spring *>(m_multiTimingFunction->value().get());
}

const KesTimingFunction_Custom *KesTimingFunctionEditorController::customCurveFunction() const
{
    return dynamic_cast<const KesTimingFunction_Custom *>(m_multiTimingFunction->value().get());
}

// True while the graph, the period field or one of the coordinate fields is being dragged. The
// pointers are tested because the question may be asked before the view is loaded.
bool KesTimingFunctionEditorController::isTracking() const
{
    if (m_curveView && m_curveView->isTracking()) return true;
    if (m_periodField && m_periodField->isTracking()) return true;
    for (const auto &field : m_curveFields)
        if (field && field->isTracking()) return true;
    return false;
}

long KesTimingFunctionEditorController::tagForTimingFunction(const KesTimingFunctionPtr &function)
{
    return KesTimingFunctionPresets::tagForTimingFunction(function);
}

KesTimingFunctionPtr KesTimingFunctionEditorController::timingFunctionForTag(long tag) const
{
    return KesTimingFunctionPresets::timingFunctionForTag(tag, timingFunction(), m_duration);
}

QString KesTimingFunctionEditorController::formatPhysical(double value) const
{
    // Static, so one formatter is made at the first call and shared by all editors.
    static const KesNumberFormatterPtr formatter = KesNumberFormatter::numberFormatterWithFractions(3);
    return formatter->stringForObjectValue(ns::Number::numberWithDouble(value));
}

// Copies the stored state into the controls and can be called at any time, as it does nothing
// before the view is loaded. It sends nothing to the delegate itself, which is why setters and
// edits can share it.
void KesTimingFunctionEditorController::updateViews()
{
    if (!isViewLoaded()) return;
    const KesTimingFunctionPtr function = timingFunction();
    m_popup->setTitle(function ? function->name() : QString());
    if (function) updateSelectedItemInPopUp();
    m_popup->setIsMultiple(isMultiFunction());

    // The function goes in before the duration because the graph's setDuration clamps the spring
    // it holds at that moment. In the other order a new spring with too long a period would be
    // drawn unclamped. The clamped copy stays in the graph, and m_multiTimingFunction here keeps
    // the original.
    m_curveView->setMultiTimingFunction(m_multiTimingFunction);
    m_curveView->setDuration(m_duration);

    const KesTimingFunction_Spring *spring = springFunction();
    m_periodField->setVisible(spring != nullptr);
    m_periodField->setIsMultiple(isMultiFunction());
    m_periodField->setDoubleValue(spring ? spring->period() : 0);

    const KesTimingFunction_Custom *custom = customCurveFunction();
    m_curveFieldsView->setVisible(custom != nullptr);
    if (custom) {
        m_curveFields[0]->setDoubleValue(custom->controlPoint1().x);
        m_curveFields[1]->setDoubleValue(custom->controlPoint1().y);
        m_curveFields[2]->setDoubleValue(custom->controlPoint2().x);
        m_curveFields[3]->setDoubleValue(custom->controlPoint2().y);
    }
    // An empty label counts as no label. So a custom curve offers Save until it has a real name
    // and Delete afterwards, and any other function offers neither.
    const bool labelled = custom && custom->label() && !custom->label()->isEmpty();
    m_saveButton->setVisible(custom && !labelled);
    m_deleteButton->setVisible(labelled);

    m_springToolTip = KesTimingFunctionPresets::springToolTip(spring, m_duration, [this](double v) { return formatPhysical(v); });
    m_curveView->setToolTip(m_springToolTip);
    m_periodField->setToolTip(m_springToolTip);
}

// Rebuilds the saved curves' part of the menu from the storage, then selects the item for the
// current function. It is called only with a function present. A preset tag wins; otherwise the
// item whose curve equals the function is selected, and with no match the selection is left alone.
void KesTimingFunctionEditorController::updateSelectedItemInPopUp()
{
    QMenu *menu = m_popup->menu();
    const KesTimingFunctionPtr function = timingFunction();
    // Everything after the last preset is the saved curves, made anew.
    const QList<QAction *> items = menu->actions();
    bool afterLastPreset = false;
    for (QAction *item : items) {
        if (afterLastPreset) {
            menu->removeAction(item);
            // Deletion is deferred because this can run inside the item's own triggered signal:
            // picking a saved curve sends it, which refreshes the views and arrives here while
            // that item is still emitting.
            item->deleteLater();
        } else if (!item->isSeparator() && KesMenuItemTag(*item) == KesTimingFunctionPresets::lastPresetTag) {
            // Set only after the last preset itself has been passed, so that preset stays, while
            // the separator behind it is removed together with the saved curves.
            afterLastPreset = true;
        }
    }
    const std::weak_ptr<KesTimingFunctionEditorController> weak = weak_from_this();
    const std::vector<KesTimingFunction_CustomPtr> saved = KesCustomTimingFunctionStorage::shared().functions();
    // The separator is remade with the curves, so an empty storage leaves no dangling line at the
    // end of the menu.
    if (!saved.empty()) menu->addSeparator();
    for (const KesTimingFunction_CustomPtr &curve : saved) {
        QAction *item = menu->addAction(curve->label().value_or(QString()));
        KesMenuItemSetRepresentedObject(*item, curve);
        // The pointer test settles the same object at once; KesIsEqual finds a curve with equal
        // contents held in another object.
        const bool current = curve.get() == function.get() || KesIsEqual(curve.get(), function.get());
        item->setCheckable(true);
        KesMenuItemSetState(*item, current ? 1 : 0);
        QObject::connect(item, &QAction::triggered, m_popup, [weak, item] {
            if (const auto editor = weak.lock()) editor->timingFunctionPickedExistingCustomWithMenuItem(item);
        });
    }
    const long tag = tagForTimingFunction(function);
    if (tag != 0) return m_popup->selectItemWithTag(tag);
    for (QAction *item : menu->actions()) {
        const KesObjectPtr represented = KesMenuItemRepresentedObject(*item);
        if (represented && (represented.get() == function.get() || KesIsEqual(represented.get(), function.get()))) return m_popup->selectItem(item);
    }
}

// The common end of every edit. The function is stored as Single, so editing a mixed selection
// turns it into one shared function. Storing comes before the report, so a delegate that asks the
// editor back already gets the new function.
void KesTimingFunctionEditorController::updateAndSendTimingFunction(const KesTimingFunctionPtr &function)
{
    setTimingFunction(function);
    if (const auto receiver = delegate()) receiver->timingFunctionEditorDidChangeFunction(*this, function);
}

void KesTimingFunctionEditorController::timingFunctionPickedWithMenuItem(QAction *item)
{
    // A tag that yields no function changes nothing and sends nothing. The current function and
    // the duration are passed along when the tag is resolved.
    if (const KesTimingFunctionPtr function = timingFunctionForTag(KesMenuItemTag(*item))) updateAndSendTimingFunction(function);
}

void KesTimingFunctionEditorController::timingFunctionPickedExistingCustomWithMenuItem(QAction *item)
{
    if (const auto curve = std::dynamic_pointer_cast<const KesTimingFunction>(KesMenuItemRepresentedObject(*item))) updateAndSendTimingFunction(curve);
}

void KesTimingFunctionEditorController::periodTextFieldDidChange()
{
    // With a duration of 2, a typed 5 becomes 2 and a typed 0 becomes 0.05. The refresh that
    // follows writes the clamped number back into the field.
    const double period = KesTimingFunctionCurveGeometry::clampToValidSpringPeriod(m_periodField->doubleValue(), m_duration);
    updateAndSendTimingFunction(KesTimingFunction_Spring::timingFunctionWithPeriod(period));
}

void KesTimingFunctionEditorController::customCurveTextFieldDidChange()
{
    const KesTimingFunction_Custom *custom = customCurveFunction();
    if (!custom) return;
    // All four fields are read whichever one was changed, so the result depends on updateViews
    // having filled the others from the same curve.
    const KesTimingFunction_CustomPtr changed = custom->replacingControlPoint1({m_curveFields[0]->doubleValue(), m_curveFields[1]->doubleValue()})
                                                    ->replacingControlPoint2({m_curveFields[2]->doubleValue(), m_curveFields[3]->doubleValue()});
    updateAndSendTimingFunction(changed);
}

// Opens the naming sheet and returns; the curve is changed only when the sheet's Save button is
// clicked.
void KesTimingFunctionEditorController::customSaveButtonClicked()
{
    m_saveNameField->clear();
    // Called by hand because clearing a field that is already empty emits no textChanged, and the
    // Save button must start disabled.
    controlTextDidChange();
    KesSheet::beginSheet(*m_saveSheet, view()->window(), [](KesModalResponse) {});
    m_saveNameField->setFocus(Qt::OtherFocusReason);
}

void KesTimingFunctionEditorController::controlTextDidChange() { m_confirmButton->setEnabled(!m_saveNameField->text().isEmpty()); }

void KesTimingFunctionEditorController::customSaveCancelClicked() { KesSheet::endSheet(*m_saveSheet, KesModalResponseAbort); }

void KesTimingFunctionEditorController::customSaveConformationClicked()
{
    KesSheet::endSheet(*m_saveSheet, KesModalResponseOK);
    // The function is looked up again now, since it may have changed while the sheet was open; if
    // it is no longer a custom curve, nothing is sent. The name cannot be empty, as the button is
    // disabled then, so the refresh replaces Save by Delete.
    if (const KesTimingFunction_Custom *custom = customCurveFunction())
        updateAndSendTimingFunction(custom->replacingLabel(m_saveNameField->text()));
}

// Removes the saved curve but leaves its shape in use: the same points are sent on without a
// label, and Save appears again. A shared pointer holds the curve, as the update replaces the
// multivalue it came from.
void KesTimingFunctionEditorController::customDeleteButtonClicked()
{
    const auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(timingFunction());
    if (!custom) return;
    // Has to precede the update, which rebuilds the menu from the storage and would otherwise list
    // the deleted curve once more.
    KesCustomTimingFunctionStorage::shared().deleteFunction(custom);
    updateAndSendTimingFunction(custom->replacingLabel(std::nullopt));
}

// Runs for every step of a drag in the graph. The refresh hands the function straight back to the
// graph, whose setters do not call the delegate, so the exchange ends there.
void KesTimingFunctionEditorController::timingFunctionCurveViewDidUpdate(KesTimingFunctionCurveView &view)
{
    updateAndSendTimingFunction(view.timingFunction());
}

KesPopUpButton *KesTimingFunctionEditorController::timingFunctionPopup() const { return m_popup; }
KesTextField *KesTimingFunctionEditorController::periodTextField() const { return m_periodField; }
// The start pair is the first control point, X1 and Y1, and the end pair is the second, in the
// order in which loadView fills the array.
KesAttributeTextField *KesTimingFunctionEditorController::startXField() const { return m_curveFields[0]; }
KesAttributeTextField *KesTimingFunctionEditorController::startYField() const { return m_curveFields[1]; }
KesAttributeTextField *KesTimingFunctionEditorController::endXField() const { return m_curveFields[2]; }
KesAttributeTextField *KesTimingFunctionEditorController::endYField() const { return m_curveFields[3]; }
KesButton *KesTimingFunctionEditorController::customSaveButton() const { return m_saveButton; }
KesButton *KesTimingFunctionEditorController::customDeleteButton() const { return m_deleteButton; }
QDialog *KesTimingFunctionEditorController::customSaveSheet() const { return m_saveSheet; }
QLineEdit *KesTimingFunctionEditorController::customSaveTextField() const { return m_saveNameField; }
QPushButton *KesTimingFunctionEditorController::customConfirmButton() const { return m_confirmButton; }
