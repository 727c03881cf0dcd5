/*
 * Couples a gradient ramp and a colour picker into one editor. Selecting a stop in the ramp loads
 * its colour into the picker, and picking a colour writes it back into the ramp's gradient at the
 * selected stop. Edits leave through the ramp's update report alone, which sends the selected stop
 * and then the edited gradient. Both controls are built with the view, so the accessors load it
 * first.
 */
#include "editors/KesGradientEditorController.h"

#include "editors/KesEditorLayouts.h"

#include "controls/containers/KesAnimatedContentView.h"
#include "model/KesModelSettings.h"
#include "values/KesGradient.h"

namespace {

// The margin surrounds the pair on all four sides; the gap separates the ramp from the picker
// below it.
constexpr int kesGradientEditorMargin = 8;
constexpr int kesGradientRampGap = 6;

} // namespace

std::shared_ptr<KesGradientEditorController> KesGradientEditorController::make()
{
    return std::shared_ptr<KesGradientEditorController>(new KesGradientEditorController());
}

// The ramp and the picker are shared objects and may outlive this editor, so both are detached
// from it.
KesGradientEditorController::~KesGradientEditorController()
{
    if (m_gradientRamp) m_gradientRamp->setDelegate(nullptr);
    if (m_colorPicker) m_colorPicker->setDelegate(nullptr);
}

// Must agree with the positions in buildControls(): margin, ramp, gap, picker, margin from top to
// bottom, with the picker setting the width.
cg::Size KesGradientEditorController::initialViewSize() const
{
    return {KesColorPickerController::kViewWidth + 2 * kesGradientEditorMargin,
            KesGradientRampController::kViewHeight + kesGradientRampGap + KesColorPickerController::kViewHeight + 2 * kesGradientEditorMargin};
}

const std::shared_ptr<KesGradientRampController> &KesGradientEditorController::gradientRamp()
{
    view();
    return m_gradientRamp;
}

const std::shared_ptr<KesColorPickerController> &KesGradientEditorController::colorPicker()
{
    view();
    return m_colorPicker;
}

void KesGradientEditorController::buildControls(KesAnimatedContentView *root)
{
    // Works only while a shared_ptr owns the editor, which make() ensures.
    const auto self = std::static_pointer_cast<KesGradientEditorController>(shared_from_this());
    m_gradientRamp = KesGradientRampController::make();
    m_gradientRamp->setDelegate(self);
    QWidget *ramp = m_gradientRamp->view();
    ramp->setParent(root);
    // The ramp centred over the picker.
    ramp->move(kesGradientEditorMargin + int((KesColorPickerController::kViewWidth - KesGradientRampController::kViewWidth) / 2), kesGradientEditorMargin);
    ramp->show();

    m_colorPicker = KesColorPickerController::make();
    m_colorPicker->setDelegate(self);
    QWidget *picker = m_colorPicker->view();
    picker->setParent(root);
    picker->move(kesGradientEditorMargin, kesGradientEditorMargin + int(KesGradientRampController::kViewHeight) + kesGradientRampGap);
    picker->show();
    // Both keep their distance from the top whatever the paint editor's
    // container makes of the root's height (its coordinates rise from the
    // bottom): else a root sized down and up again carried the ramp onto the picker.
    for (QWidget *child : {ramp, picker})
        if (auto *view = dynamic_cast<KesPlatformView *>(child)) view->setAutoresizingMask(KesViewMinYMargin);
}

// Either control being tracked counts. The members are read directly, so asking does not load the
// view.
bool KesGradientEditorController::isTracking() const
{
    return (m_colorPicker && m_colorPicker->isTracking()) || (m_gradientRamp && m_gradientRamp->isTracking());
}

void KesGradientEditorController::updateEditorsForValueProvider()
{
    const std::shared_ptr<KesGradientRampController> &ramp = gradientRamp();
    const KesValuePtr value = valueProvider()->valueInContext(context().get());
    const auto gradient = std::dynamic_pointer_cast<const KesGradient>(value);
    // A value that is not a gradient leaves the ramp showing what it had.
    if (!gradient) return;
    const KesModelSettingsPtr &settings = context()->settings();
    // The selected stop comes from the model's settings, so it carries over when the gradient is
    // set again; without settings the first stop is selected.
    ramp->setOriginalGradient(gradient, settings ? std::size_t(settings->selectedGradientStop()) : 0);
}

void KesGradientEditorController::sendSelectedStop()
{
    // The delegate is held as a more general type; one that does not also implement the gradient
    // interface is skipped.
    if (const auto receiver = std::dynamic_pointer_cast<KesGradientEditorDelegate>(delegate()))
        receiver->didUpdateSelectedGradientStop(m_gradientRamp->selectedIndex());
}

void KesGradientEditorController::gradientRampControllerDidUpdateGradient(KesGradientRampController &, const KesGradientPtr &gradient)
{
    // The stop goes out before the gradient, so the receiver already knows the selection when the
    // edited value arrives.
    sendSelectedStop();
    sendEditedProvider(gradient);
}

void KesGradientEditorController::gradientRampControllerDidSelectColor(KesGradientRampController &, const KesColorPtr &color)
{
    sendSelectedStop();
    m_lastEditedColor = color;
    // The colour is given as the picker's original, the starting point for its next edit, and no
    // edited provider is sent for a mere selection.
    m_colorPicker->setOriginalColor(color);
}

void KesGradientEditorController::colorPickerControllerDidPickColor(KesColorPickerController &, const KesColorPtr &color)
{
    m_lastEditedColor = color;
    const std::shared_ptr<KesGradientRampController> &ramp = gradientRamp();
    // Until the ramp has a gradient there is no stop to recolour, so the pick is only remembered.
    if (!ramp->editedGradient()) return;
    // Makes a gradient with the one colour replaced and passes the same index back, so with stop 1
    // selected, stop 1 is recoloured and stays selected. Nothing is sent from here; that happens
    // in gradientRampControllerDidUpdateGradient().
    ramp->setEditedGradient(ramp->editedGradient()->replacingColorAtIndex(ramp->selectedIndex(), color), ramp->selectedIndex());
}

// Called by installKesEditorLayouts(). The builder ignores the class name, as this resource makes
// a single class.
void installKesGradientEditorLayout()
{
    KesEditorLayouts::installBuilder(QStringLiteral("KesGradientEditorController"),
                                     [](const QString &) -> KesValueProviderEditorPtr { return KesGradientEditorController::make(); });
}
