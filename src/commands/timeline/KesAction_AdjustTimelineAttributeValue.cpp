/*
 * Applies one value from the inspector to whatever is selected in the timeline. The command's
 * dictionary is checked first: the name must be one of four, and the value must be a timing
 * function or a number. The UI mode then picks the navigator, and the name picks the change method
 * on it. The result is a whole new model for the delegate, and the undo step follows only when the
 * event is not continuous.
 */
#include "commands/timeline/KesAction_AdjustTimelineAttributeValue.h"

#include "animation/KesTimingFunction.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesDuplicable.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"

#include <QtCore/QHash>
#include <algorithm>
#include <cmath>

namespace {

// Reads either number class, the platform's or the model's own. NAN stands for "no number" and is
// returned for null or for an object of another type, so the caller needs one isnan test and no
// separate flag.
double adjustedNumberOf(const KesObject *value)
{
    if (const auto *number = dynamic_cast<const ns::Number *>(value)) return number->doubleValue();
    if (const auto *number = dynamic_cast<const KesNumber *>(value)) return number->doubleValue();
    return NAN;
}

} // namespace

bool KesAction_AdjustTimelineAttributeValue::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_AdjustTimelineAttributeValue;
}

KesSystemEventStreamPtr KesAction_AdjustTimelineAttributeValue::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr && context->settings() != nullptr, "context.model != nil");
    const KesUIMode mode = context->settings()->uiMode();
    // The normal UI mode is ruled out here because the branch further down only separates
    // transition mode from the rest: without this check, normal mode would be treated like
    // animation mode.
    KES_ASSERT(mode != KesUIMode_Normal, "context.settings.uiMode != KesUIMode_Normal");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto data = kes_cast<ns::Dictionary>(event->commandData());
    KES_ASSERT(data != nullptr, "[commandData isKindOfClass: NSDictionary.class]");
    const auto nameObject = kes_cast<ns::String>(data->objectForKey(QStringLiteral("attributeName")));
    const QString name = nameObject ? nameObject->text() : QString();
    // Serves two ends: its keys are the names accepted by the assertion below, and its values
    // complete the undo title. A new attribute needs an entry here and a branch in both chains of
    // change calls, or it falls into their last else, which expects a timing function.
    static const QHash<QString, QString> titleWords{
        {QStringLiteral("time"), QStringLiteral("Time")},
        {QStringLiteral("startTime"), QStringLiteral("Start Time")},
        {QStringLiteral("duration"), QStringLiteral("Duration")},
        {QStringLiteral("timingFunction"), QStringLiteral("Timing Function")},
    };
    KES_ASSERT(titleWords.contains(name), "displayAttributeName != nil");

    // A request without a value (the inspector had none to give) changes nothing.
    const KesObjectPtr value = data->objectForKey(QStringLiteral("attributeValue"));
    // Looked up before the early return below because a timing function is accepted as it is,
    // while another value must conform to the duplicable interface.
    const auto timingFunction = std::dynamic_pointer_cast<const KesTimingFunction>(value);
    // Duplicable as the platform has it: the inspector's bound fields send
    // the platform's numbers, which copy without adopting the interface.
    if (!value || ns::isNull(value.get()) || (!timingFunction && !KesConformsToDuplicable(value.get()))) return nullptr;
    // A number sent under this name passes the test above, so the pairing of name and value is
    // asserted separately.
    if (name == QLatin1String("timingFunction")) KES_ASSERT(timingFunction != nullptr, "The new value does not conform to KesTimingFunction protocol");
    // A timing function leaves the number at NAN, which is why the next test looks at
    // timingFunction first: otherwise a curve would be dropped as if it were an unreadable number.
    double number = timingFunction ? NAN : adjustedNumberOf(value.get());
    // A duplicable value that is no number ends the command here, before the delegate is called. A
    // number goes on to the limit below: a time of -0.5 becomes 0.0 in animation or transition
    // mode and stays -0.5 in hooks mode. Start times and durations are passed on without a limit
    // here.
    if (!timingFunction && std::isnan(number)) return nullptr;
    // Scene time stays at 0 or later; a driver's master value may be negative.
    if (name == QLatin1String("time") && mode != KesUIMode_Hooks) number = std::max(number, 0.0);

    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
    KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
    KesObjectPtr changed;
    // Transitions have their own set of change methods, so the edited scene's navigator must be
    // the transition kind in this mode. In both chains the last else stands for "timingFunction",
    // since the name is already known to be one of the four.
    if (mode == KesUIMode_Transition) {
        const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(scene);
        KES_ASSERT(transition != nullptr, "[editedSceneNavigator isKindOfClass: KesSceneTransitionNavigator.class]");
        if (name == QLatin1String("time")) changed = transition->changeTimeOfSelectedTransitionTimelineKeyframes(number);
        else if (name == QLatin1String("startTime")) changed = transition->changeStartTimeOfTransitionTimelineSelection(number);
        else if (name == QLatin1String("duration")) changed = transition->changeDurationOfTransitionTimelineSelection(number);
        else changed = transition->changeTimingFunctionOfTransitionTimelineSelection(timingFunction);
    } else {
        if (name == QLatin1String("time")) changed = scene->changeTimeOfTimelineSelection(number);
        else if (name == QLatin1String("startTime")) changed = scene->changeStartTimeOfTimelineSelection(number);
        else if (name == QLatin1String("duration")) changed = scene->changeDurationOfTimelineSelection(number);
        else changed = scene->changeTimingFunctionOfTimelineSelection(timingFunction, mode == KesUIMode_Hooks);
    }
    // The change methods return a general object. A null result or an object of another class
    // fails the assertion before the delegate receives it.
    const KesModelPtr model = kes_cast<KesModel>(changed);
    KES_ASSERT_TEXT(model != nullptr, "newModel != nil", "Could not adjust timeline attribute: %@ - attribute not handled", name);
    delegate.setModel(model);
    // A drag that sends ten continuous events and one final event sets the model eleven times but
    // registers one undo step. For "startTime" the title reads "Change Start Time".
    if (!event->isContinuous()) {
        delegate.registerUndoWithName(QStringLiteral("Change %1").arg(titleWords.value(name)));
        KesSendUsageEvent(QStringLiteral("adjust_timeline_attribute_value"));
    }
    return nullptr;
}
