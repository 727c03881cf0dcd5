/*
 * Shows how the selected layers flex in six toggles and sends a click on one as a make-rigid or
 * make-elastic command. The toggles share one action name, registered in the constructor and
 * assigned in buildView, and are told apart by a number stored as a Qt property. Both a new
 * context and a handled click end in updateResizingControls, which reads the states afresh from
 * the deepest edited layer navigator.
 */
#include "inspector/boxes/KesInspectorBox_ResizingConstraints.h"

#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesTriState.h"
#include "geometry/KesResizingConfiguration.h"
#include "inspector/KesConstraintBackgroundButton.h"
#include "inspector/KesConstraintButton.h"
#include "inspector/KesConstraintDimensionButton.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorBoxRules.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

namespace {
const char *const kTagProperty = "kesResizingToggle";
}

KesInspectorBox_ResizingConstraints::KesInspectorBox_ResizingConstraints()
{
    // A sender that is not a constraint button casts to null, which toggleConstraintButton
    // ignores.
    addAction(QStringLiteral("toggleConstraintButton:"),
              [this](QObject *sender) { toggleConstraintButton(dynamic_cast<KesConstraintButton *>(sender)); });
}

bool KesInspectorBox_ResizingConstraints::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    return context && KesInspectorBoxRules::accepts(KesInspectorBoxRule::ResizingConstraints, object, *context);
}

void KesInspectorBox_ResizingConstraints::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    updateResizingControls();
}

long KesInspectorBox_ResizingConstraints::tagOfButton(const KesConstraintButton *button)
{
    // Null gives 0, and so does a button without the property, since an invalid QVariant converts
    // to 0. The toggles are numbered from 1, so 0 stands for none of them.
    return button ? button->property(kTagProperty).toLongLong() : 0;
}

void KesInspectorBox_ResizingConstraints::updateResizingControls()
{
    // Testing one button is enough: buildView creates all of them together, and before that there
    // is nothing to update.
    if (!m_top) return;
    const bool inTransition = isInTransitionEditor();
    const KesLayerNavigatorPtr navigator = deepestEditedLayerNavigator();
    const KesResizingConfigurationPtr configuration = navigator ? navigator->resizingConfigurationForSelectedLayers() : nullptr;
    // Takes a member function of the configuration, so one lambda serves all six toggles. Without
    // a navigator or configuration the state is that of KesTriState_None.
    const auto stateOf = [&configuration](KesTriState (KesResizingConfiguration::*flexibility)() const) {
        return int(KesControlStateFromTriState(configuration ? ((*configuration).*flexibility)() : KesTriState_None));
    };
    m_top->setState(stateOf(&KesResizingConfiguration::isTopFlexible));
    m_bottom->setState(stateOf(&KesResizingConfiguration::isBottomFlexible));
    m_left->setState(stateOf(&KesResizingConfiguration::isLeftFlexible));
    m_right->setState(stateOf(&KesResizingConfiguration::isRightFlexible));
    m_width->setState(stateOf(&KesResizingConfiguration::isWidthFlexible));
    m_height->setState(stateOf(&KesResizingConfiguration::isHeightFlexible));
    const QString tip = inTransition ? QStringLiteral("Resizing Constraints cannot be changed while editing a transition.") : QString();
    for (KesConstraintButton *button : {m_top.data(), m_bottom.data(), m_left.data(), m_right.data(), static_cast<KesConstraintButton *>(m_width.data()),
                                        static_cast<KesConstraintButton *>(m_height.data())}) {
        button->setEnabled(!inTransition);
        button->setToolTip(tip);
    }
    m_background->setEnabled(!inTransition);
}

void KesInspectorBox_ResizingConstraints::toggleConstraintButton(KesConstraintButton *sender)
{
    if (!sender) return;
    // The state is read as the click left it: 0 asks for rigid, anything else, mixed included, for
    // elastic. Clicking the left toggle to on thus sends KesCommand_MakeElastic with the number 1.
    const long command = sender->state() == 0 ? KesCommand_MakeRigid : KesCommand_MakeElastic;
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithCommand(command, ns::Number::numberWithInteger(tagOfButton(sender)))));
    // The click has already changed the toggle itself, so the states are read back from the
    // configuration, whatever the command did.
    updateResizingControls();
}

KesInspectorBoxView *KesInspectorBox_ResizingConstraints::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 100));
    // Created before the toggles because Qt stacks later siblings on top, and their frames all lie
    // inside this one.
    m_background = new KesConstraintBackgroundButton(view);
    m_background->setFrame(cg::Rect(45, 5, 89, 89));
    const auto make = [&](KesConstraintButton *button, long tag, const cg::Rect &frame, bool vertical) {
        button->setFrame(frame);
        button->setIsVertical(vertical);
        button->setProperty(kTagProperty, qlonglong(tag));
        button->setAction(QStringLiteral("toggleConstraintButton:"));
        button->setTarget(actionTarget());
        return button;
    };
    m_left = make(new KesConstraintButton(view), 1, cg::Rect(47, 44, 25, 11), false);
    m_right = make(new KesConstraintButton(view), 2, cg::Rect(107, 44, 25, 11), false);
    // Frames count y upwards here: the top toggle starts at 67, the bottom one at 7.
    m_top = make(new KesConstraintButton(view), 3, cg::Rect(84, 67, 11, 25), true);
    m_bottom = make(new KesConstraintButton(view), 4, cg::Rect(84, 7, 11, 25), true);
    // make returns the base type; the downcast holds because the object passed in was just created
    // as a dimension button.
    m_width = static_cast<KesConstraintDimensionButton *>(make(new KesConstraintDimensionButton(view), 5, cg::Rect(77, 44, 25, 11), false));
    m_height = static_cast<KesConstraintDimensionButton *>(make(new KesConstraintDimensionButton(view), 6, cg::Rect(84, 37, 11, 25), true));
    m_background->setTopConstraintButton(m_top);
    m_background->setBottomConstraintButton(m_bottom);
    m_background->setLeftConstraintButton(m_left);
    m_background->setRightConstraintButton(m_right);
    return view;
}
