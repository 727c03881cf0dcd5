/*
 * Shows and changes the playhead time and the animation length of the edited scene. setContext
 * writes the model's values into the slider and the two fields; their actions come back through
 * timeDidChange or durationChanged, which send a command with a dictionary and leave the controls
 * as they are. Slider and time field share one action and so one path.
 */
#include "inspector/boxes/KesInspectorBox_Timeline.h"

#include "controls/text/KesAttributeTextField.h"
#include "controls/transport/KesSliderTimeline.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorSceneTime.h"
#include "model/KesCommand.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_Timeline::KesInspectorBox_Timeline()
{
    addAction(QStringLiteral("timeDidChange:"), [this](QObject *sender) {
        // The sender's type decides how its value is read; a sender of another type is ignored.
        if (auto *slider = dynamic_cast<KesSliderTimeline *>(sender)) timeDidChange(slider->doubleValue());
        else if (auto *field = dynamic_cast<KesAttributeTextField *>(sender)) timeDidChange(field->doubleValue());
    });
    addAction(QStringLiteral("durationChanged:"), [this](QObject *sender) {
        if (auto *field = dynamic_cast<KesAttributeTextField *>(sender)) durationChanged(field->doubleValue());
    });
}

bool KesInspectorBox_Timeline::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // The selected object only has to be a scene; the animation is looked up through the model.
    // The null tests come first because the model is dereferenced.
    return context && context->model() && kes_isKind<KesScene>(object.get()) && KesInspectorSceneTime::hasAnimation(*context->model());
}

void KesInspectorBox_Timeline::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (!context || !m_timeSlider) return;
    const double time = KesInspectorSceneTime::time(*context);
    const KesScenePtr &scene = context->model() ? context->model()->editedScene() : nullptr;
    // The null interval stands in when there is no edited scene, so shownInterval always has an
    // input. An animation ending at 3.2 gives a slider from 0 to 3.2 and a duration of 3.2.
    const KesTimeInterval interval = KesInspectorSceneTime::shownInterval(scene ? scene->animationTimeInterval() : KesTimeIntervalNull());
    m_timeSlider->setMinValue(0);
    m_timeSlider->setMaxValue(interval.max);
    // The range is set before the value, so the time is not placed against the range of the
    // previous scene.
    m_timeSlider->setDoubleValue(time);
    m_timeField->setDoubleValue(time);
    m_timeSlider->setSettings(context->settings());
    m_durationField->setDoubleValue(interval.max);
}

void KesInspectorBox_Timeline::timeDidChange(double time)
{
    const KesScenePtr &scene = context() && context()->model() ? context()->model()->editedScene() : nullptr;
    // The command names its scene, so without one there is nothing to send.
    if (!scene) return;
    const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("time"), ns::num(time)}, {ns::str("sceneName"), ns::str(scene->name())}});
    processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ChangeTime, data)->stream());
}

void KesInspectorBox_Timeline::durationChanged(double duration)
{
    // Unlike the time command, this one carries no scene name.
    const auto data = ns::Dictionary::dictionaryWithPairs({{ns::str("duration"), ns::num(duration)}});
    processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ChangeSceneAnimationDuration, data)->stream());
}

KesInspectorBoxView *KesInspectorBox_Timeline::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(80);
    const auto target = actionTarget();
    m_timeSlider = new KesSliderTimeline(view);
    m_timeSlider->setFrame(cg::Rect(5, 50, boxWidth - 10, 25));
    m_timeSlider->awakeFromNib();
    m_timeSlider->setAction(QStringLiteral("timeDidChange:"));
    m_timeSlider->setTarget(target);
    // A duration of 0 or less is no animation: the field keeps it above 0.
    auto durationFormatter = KesNumberFormatter::numberFormatterWithFractions(2);
    // With two decimals, 0.01 is the smallest value above 0 that the field can show. The time
    // field may go down to 0.
    durationFormatter->setMinimum(0.01);
    auto timeFormatter = KesNumberFormatter::numberFormatterWithFractions(2);
    timeFormatter->setMinimum(0.0);
    m_timeField = field(view, cg::Rect(5, 5, 80, 40), QStringLiteral("Time"), *this, QString(), timeFormatter);
    m_timeField->setAction(QStringLiteral("timeDidChange:"));
    m_timeField->setTarget(target);
    m_durationField = field(view, cg::Rect(95, 5, 80, 40), QStringLiteral("Duration"), *this, QString(), durationFormatter);
    m_durationField->setAction(QStringLiteral("durationChanged:"));
    m_durationField->setTarget(target);
    return view;
}
