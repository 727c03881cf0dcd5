/*
 * Fits a colour picker into a value editor and carries colours both ways: the provider's value
 * becomes the picker's original colour, and each picked colour is sent out as the edited provider.
 * The picker is made in buildControls, so the member is null until then.
 */
#include "editors/KesColorEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"

namespace {

constexpr int kesColorEditorMargin = 8;

} // namespace

std::shared_ptr<KesColorEditorController> KesColorEditorController::make()
{
    return std::shared_ptr<KesColorEditorController>(new KesColorEditorController());
}

KesColorEditorController::~KesColorEditorController()
{
    // Others may hold the picker through colorPicker() and outlive this editor, so the link back
    // is cut here.
    if (m_colorPicker) m_colorPicker->setDelegate(nullptr);
}

cg::Size KesColorEditorController::initialViewSize() const
{
    return {KesColorPickerController::kViewWidth + 2 * kesColorEditorMargin, KesColorPickerController::kViewHeight + 2 * kesColorEditorMargin};
}

const std::shared_ptr<KesColorPickerController> &KesColorEditorController::colorPicker()
{
    // Asking for the view first gets the controls built, which fills in m_colorPicker.
    view();
    return m_colorPicker;
}

void KesColorEditorController::buildControls(KesAnimatedContentView *root)
{
    m_colorPicker = KesColorPickerController::make();
    m_colorPicker->setDelegate(std::static_pointer_cast<KesColorEditorController>(shared_from_this()));
    QWidget *picker = m_colorPicker->view();
    picker->setParent(root);
    picker->move(kesColorEditorMargin, kesColorEditorMargin);
    picker->show();
}

bool KesColorEditorController::isTracking() const { return m_colorPicker && m_colorPicker->isTracking(); }

void KesColorEditorController::colorPickerControllerDidPickColor(KesColorPickerController &, const KesColorPtr &color) { sendEditedProvider(color); }

void KesColorEditorController::updateEditorsForValueProvider()
{
    const std::shared_ptr<KesColorPickerController> &picker = colorPicker();
    // With no value, or one that is not a colour, the picker keeps what it had.
    if (const KesValuePtr value = valueProvider()->valueInContext(context().get()))
        if (const auto color = std::dynamic_pointer_cast<const KesColor>(value)) picker->setOriginalColor(color);
}
