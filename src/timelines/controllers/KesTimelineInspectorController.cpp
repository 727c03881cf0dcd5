/*
 * Turns the handles selected in a timeline into field values and sends the user's edits back as
 * events. setGizmos classifies the handles into m_selection, updateUI stacks the boxes that apply
 * and posts the keys, and the bound fields read their values through valueForKey. An edit goes the
 * other way, through setValueForKey or the timing-function editor's delegate call into
 * sendAttribute, and leaves m_selection as it is; the panel shows the result once setGizmos brings
 * new handles. setup needs an object already owned by a shared pointer, so it is called after
 * make, not from the constructor.
 */
#include "timelines/controllers/KesTimelineInspectorController.h"

#include "animation/KesCustomTimingFunctionStorage.h"
#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesModel.h"
#include "controls/core/KesNumberFormatter.h"
#include "controls/core/KesValueTransformers.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSystemEvent.h"
#include "platform/bindings/KesKeyValueObserving.h"
#include "platform/core/KesLog.h"
#include "timelines/controllers/KesTimelineController.h"
#include "timelines/controllers/KesTimelineInspectorBackgroundView.h"

#include <unordered_set>

namespace {

// Joins the key names bound in boxField to the ones valueForKey takes apart, so both must use this
// same suffix.
const QString kMultiSuffix = QStringLiteral("__MULTI");
const QString kTextColorBinding = QStringLiteral("textColor");
const QString kFontBinding = QStringLiteral("font");
// A field sits 8 below the top of its box, so 8 + 40 leaves another 8 beneath it within the 56.
constexpr double kBoxHeight = 56;
constexpr double kFieldWidth = 78;
constexpr double kFieldHeight = 40;

// The one key names the widget, the value binding and, with the suffix, the colour and font
// bindings. It must therefore be a key that valueForKey answers and setValueForKey accepts.
KesAttributeTextField *boxField(QWidget *box, double x, const QString &label, KesKeyValueCoding *observed, const QString &key, bool positive)
{
    auto *field = new KesAttributeTextField(box);
    field->setObjectName(key + QStringLiteral("Field"));
    field->setFrame(cg::Rect(x, 8, kFieldWidth, kFieldHeight));
    field->setLabel(label);
    field->setKerning(0.5);
    field->setWantsSelectAll(true);
    auto formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    // Zero itself is still accepted; fields made without the flag get no lower limit here.
    if (positive) formatter->setMinimum(0.0);
    field->setFormatter(formatter);
    field->awakeFromNib();
    field->bind(NSValueBinding, observed, key, kes::kestor_defaultBindingOptions());
    // A mixed selection shows in the field's colour and italic font, as in
    // the attribute inspector, not as the first keyframe's value alone.
    const auto options = [](const KesObjectPtr &transformer) {
        // Works on a copy, because the colour and font bindings each need their own transformer
        // and the value binding needs none.
        const ns::MutableDictionaryPtr made = kes::kestor_defaultBindingOptions()->mutableCopy();
        made->setObject(transformer, NSValueTransformerBindingOption);
        return made;
    };
    field->bind(kTextColorBinding, observed, key + kMultiSuffix, options(std::make_shared<KesMultipleToColorValueTransformer>()));
    field->bind(kFontBinding, observed, key + kMultiSuffix, options(std::make_shared<KesMultipleToFontValueTransformer>()));
    return field;
}

QWidget *box(QWidget *parent, const QString &name, double width)
{
    auto *view = new KesFlippedView(parent);
    view->setObjectName(name);
    view->setFrame(cg::Rect(0, 0, width, kBoxHeight));
    return view;
}

} // namespace

std::shared_ptr<KesTimelineInspectorController> KesTimelineInspectorController::make()
{
    return std::shared_ptr<KesTimelineInspectorController>(new KesTimelineInspectorController());
}

KesTimelineInspectorController::~KesTimelineInspectorController()
{
    // The fields are bound to this object, so the bindings are undone while it still exists. A
    // field that was deleted earlier reads as null through its QPointer and is skipped.
    for (KesAttributeTextField *field : {m_startField.data(), m_durationField.data(), m_timeField.data()})
        if (field)
            for (const QString &binding : {NSValueBinding, kTextColorBinding, kFontBinding}) field->unbind(binding);
}

KesAttributeTextField *KesTimelineInspectorController::startTimeField() const { return m_startField.data(); }
KesAttributeTextField *KesTimelineInspectorController::durationField() const { return m_durationField.data(); }
KesAttributeTextField *KesTimelineInspectorController::timeField() const { return m_timeField.data(); }

KesTimelineInspectorBackgroundView *KesTimelineInspectorController::backgroundView() const
{
    // The cast is needed because view() is not const; the result is null if the view is of another
    // type.
    return dynamic_cast<KesTimelineInspectorBackgroundView *>(const_cast<KesTimelineInspectorController *>(this)->view());
}

QWidget *KesTimelineInspectorController::loadView()
{
    auto *background = new KesTimelineInspectorBackgroundView;
    const double width = 180;
    m_timeIntervalBox = box(background, QStringLiteral("timeIntervalBox"), width);
    m_startField = boxField(m_timeIntervalBox, 8, QStringLiteral("START"), this, QStringLiteral("startTime"), false);
    // The second field starts at 8 + 78 + 8 = 94 and ends at 172, which leaves a margin of 8 in
    // the 180-wide box. Only the duration has a minimum, so start and time may be negative as far
    // as the formatter goes.
    m_durationField = boxField(m_timeIntervalBox, 8 + kFieldWidth + 8, QStringLiteral("DURATION"), this, QStringLiteral("duration"), true);
    m_timeBox = box(background, QStringLiteral("timeBox"), width);
    m_timeField = boxField(m_timeBox, 8, QStringLiteral("TIME"), this, QStringLiteral("time"), false);
    // Both boxes stay hidden until updateUI finds a selection that gives their fields.
    m_timeIntervalBox->hide();
    m_timeBox->hide();
    return background;
}

void KesTimelineInspectorController::setup()
{
    QWidget *panel = view();
    m_editor = KesTimingFunctionEditorController::make();
    m_editor->setDelegate(shared_from_this());
    m_timingFunctionBox = m_editor->view();
    m_timingFunctionBox->setObjectName(QStringLiteral("timingFunctionBox"));
    m_timingFunctionBox->setParent(panel);
    if (auto *platform = dynamic_cast<KesPlatformView *>(m_timingFunctionBox.data())) platform->setAutoresizingMask(KesViewMaxXMargin);
    m_timingFunctionBox->hide();
}

void KesTimelineInspectorController::setGizmos(const std::vector<KesInterfacePtr> &gizmos)
{
    if (gizmos == m_gizmos) return;
    m_gizmos = gizmos;
    // Copied before classifyGizmos overwrites it, for the comparison below.
    const KesTimelineInspectorSelection shown = m_selection;
    m_selection.classifyGizmos(m_gizmos);
    // Storing may add saved curves, which the editor's menu lists.
    const bool stores = m_needsStoring;
    // Storing clears m_needsStoring, which is why the flag was read into a local first: the early
    // return below must still know that the saved curves may have changed.
    if (stores) storeAllCustomTimingFunctionsFromModel();
    // The timeline's handles are new at every reload (each step of a drag):
    // fields that would show what they show are left as they are, which
    // spares the boxes' layout and the editor's cursor checks.
    if (!stores && m_hasShownSelection && m_selection.showsTheSameAs(shown)) return;
    // Also reached on the first call with handles, even if the selection equals the default one,
    // so the boxes and fields get their initial state.
    updateUI();
}

void KesTimelineInspectorController::updateUI()
{
    m_hasShownSelection = true;
    QWidget *panel = view();
    // Modes 0 and -1 both hide the box; any other mode shows it.
    const auto shows = [](long mode) { return mode != 0 && mode != -1; };
    const std::pair<QWidget *, bool> boxes[] = {{m_timeIntervalBox, shows(m_selection.startTimeEditingMode)},
                                                {m_timeBox, shows(m_selection.timeEditingMode)},
                                                {m_timingFunctionBox, shows(m_selection.timingFunctionEditingMode)}};
    // Hidden boxes take no space. With only the time box and the editor shown, they land at 0 and
    // 56; with the interval box as well, the editor moves to 112.
    int y = 0;
    for (const auto &[boxView, shown] : boxes) {
        // The editor's box is null until setup has run.
        if (!boxView) continue;
        if (shown) {
            if (boxView->parentWidget() != panel) boxView->setParent(panel);
            boxView->move(boxView->x(), y);
            y += boxView->height();
        }
        // Comes after the reparenting, since Qt hides a widget whose parent is changed.
        boxView->setVisible(shown);
    }

    if (m_editor) {
        m_editor->setMultiTimingFunction(m_selection.multiTimingFunction);
        const auto *duration = dynamic_cast<const ns::Number *>(m_selection.multiDuration->value().get());
        const double value = duration ? duration->doubleValue() : 0;
        // A value that is not a number counts as 0, and a duration of 0 or less is replaced by 1,
        // so the editor is always given a positive one.
        m_editor->setDuration(value > 0 ? value : 1);
    }

    // Posted after m_selection has been replaced, because the fields answer by reading the new
    // values back through valueForKey.
    for (const QString &key : {QStringLiteral("time"), QStringLiteral("startTime"), QStringLiteral("duration")}) {
        postChange(key);
        postChange(key + kMultiSuffix);
    }
}

void KesTimelineInspectorController::postChange(const QString &key)
{
    // The comparison uses the path of the value binding, which is the plain key. A key with the
    // "__MULTI" suffix thus matches no field and goes to the observer alone.
    for (KesAttributeTextField *field : {m_startField.data(), m_durationField.data(), m_timeField.data()})
        if (field && kes::kestor_keyPathForBinding(*field, NSValueBinding) == key) field->rereadBindings();
    if (m_changeObserver) m_changeObserver(key);
}

// A suffixed key answers whether the values are mixed: "time__MULTI" loses its 7 last characters
// and looks at multiTime. A plain key answers the value itself, or the no-selection marker when
// there is none. An unknown key gives false in the first form and the marker in the second.
KesObjectPtr KesTimelineInspectorController::valueForKey(const QString &key) const
{
    if (key.endsWith(kMultiSuffix)) {
        const QString base = key.left(key.size() - kMultiSuffix.size());
        const KesMultivaluePtr multi = base == QStringLiteral("time")        ? m_selection.multiTime
                                       : base == QStringLiteral("startTime") ? m_selection.multiStartTime
                                       : base == QStringLiteral("duration")  ? m_selection.multiDuration
                                                                             : nullptr;
        return ns::num(multi && multi->kind() == KesMultivalueKind_Mixed);
    }
    const KesMultivaluePtr multi = key == QStringLiteral("time")        ? m_selection.multiTime
                                   : key == QStringLiteral("startTime") ? m_selection.multiStartTime
                                   : key == QStringLiteral("duration")  ? m_selection.multiDuration
                                                                        : nullptr;
    if (!multi || multi->kind() == KesMultivalueKind_None) return NSNoSelectionMarker();
    return multi->value();
}

// Nothing is stored here. Keys outside the list, the "__MULTI" ones included, are ignored.
void KesTimelineInspectorController::setValueForKey(const KesObjectPtr &value, const QString &key)
{
    static const QStringList attributes = {QStringLiteral("time"), QStringLiteral("duration"), QStringLiteral("startTime"),
                                           QStringLiteral("timingFunction")};
    if (attributes.contains(key)) sendAttribute(key, value, m_producesContinuousEvents);
}

void KesTimelineInspectorController::sendAttribute(const QString &name, const KesObjectPtr &value, bool continuous)
{
    // The controller is held weakly, so an edit made after it has gone, or before one is set, is
    // dropped.
    const auto controller = m_timelineController.lock();
    if (!controller) return;
    // An empty value travels as a null object, so the event carries an object in either case.
    const KesObjectPtr sent = value ? value : std::static_pointer_cast<const KesObject>(ns::Null::null());
    controller->processEventStream(KesSystemEvent::eventWithTimelineAttributeName(name, sent, continuous)->stream());
}

void KesTimelineInspectorController::controlDidBeginTracking(KesBindable *) { beginContinuousEvents(); }

void KesTimelineInspectorController::controlDidEndTracking(KesBindable *) { endContinuousEvents(); }

void KesTimelineInspectorController::beginContinuousEvents()
{
    // The state is a flag, not a count: a second begin is only logged, and the first end clears it
    // for both controls.
    if (m_producesContinuousEvents)
        KesLog("%@: Several UI controls are tracking mouse at the same time. This is not expected to happen.",
               QStringLiteral("<KesTimelineInspectorController>"));
    m_producesContinuousEvents = true;
}

void KesTimelineInspectorController::endContinuousEvents() { m_producesContinuousEvents = false; }

void KesTimelineInspectorController::timingFunctionEditorDidChangeFunction(KesTimingFunctionEditorController &editor, const KesTimingFunctionPtr &function)
{
    // The editor reports its own tracking, so m_producesContinuousEvents plays no part for easing
    // edits.
    sendAttribute(QStringLiteral("timingFunction"), function, editor.isTracking());
    // Raised after the event is sent, so the storing waits for the next setGizmos with different
    // handles that follows.
    m_needsStoring = true;
}

void KesTimelineInspectorController::storeAllCustomTimingFunctionsFromModel()
{
    // Cleared before the checks below, so a request that finds no model is spent and not retried
    // until another easing edit.
    m_needsStoring = false;
    const auto controller = m_timelineController.lock();
    const KesContextPtr context = controller ? controller->context() : nullptr;
    const KesModelPtr model = context ? context->model() : nullptr;
    if (!model || model == m_lastModelWhichStoredCustomTimingFunctions) return;
    // Keeping a shared pointer also keeps the old model alive, so a new model cannot take its
    // address and pass for it in the test above.
    m_lastModelWhichStoredCustomTimingFunctions = model;
    std::vector<KesTimingFunction_CustomPtr> functions;
    for (const KesLayerPtr &layer : model->allLayers()) {
        for (const KesAttributePtr &attribute : layer->attributes()) {
            // Attributes without keyframes have no timing functions to collect, so the cast
            // filters them out.
            const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get());
            if (!keyframed) continue;
            for (const auto &function : keyframed->timingFunctions()) {
                auto custom = std::dynamic_pointer_cast<const KesTimingFunction_Custom>(function);
                // Curves with no label or an empty one are left out. A curve met on several
                // segments is listed each time, as duplicates are not removed here.
                if (custom && custom->label() && !custom->label()->isEmpty()) functions.push_back(std::move(custom));
            }
        }
    }
    // The store adds the curves it does not hold yet and keeps the user's others.
    if (!functions.empty()) KesCustomTimingFunctionStorage::shared().storeFunctions(functions);
}
