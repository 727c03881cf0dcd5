/*
 * Joins two child controllers, the spreader above and the colour picker below, into one editor and
 * turns what either of them reports into an edited value. A value coming in is read through
 * currentShadow() and handed to both children; an edit comes back by their delegate calls and
 * leaves through sendEditedProvider. The children are made in buildControls, so whatever needs
 * them calls view() first.
 */
#include "editors/KesShadowEditorController.h"

#include "controls/containers/KesAnimatedContentView.h"

namespace {

constexpr int kesShadowEditorMargin = 8;

} // namespace

std::shared_ptr<KesShadowEditorController> KesShadowEditorController::make()
{
    return std::shared_ptr<KesShadowEditorController>(new KesShadowEditorController());
}

KesShadowEditorController::~KesShadowEditorController()
{
    // A caller of colorPicker() or shadowSpreader() may hold a child longer than this editor
    // lives, so both are detached. They are null if the controls were never built.
    if (m_colorPicker) m_colorPicker->setDelegate(nullptr);
    if (m_shadowSpreader) m_shadowSpreader->setDelegate(nullptr);
}

cg::Size KesShadowEditorController::initialViewSize() const
{
    return {KesColorPickerController::kViewWidth + 2 * kesShadowEditorMargin,
            KesShadowSpreaderController::kViewHeight + KesColorPickerController::kViewHeight + 2 * kesShadowEditorMargin};
}

const std::shared_ptr<KesColorPickerController> &KesShadowEditorController::colorPicker()
{
    view();
    return m_colorPicker;
}

const std::shared_ptr<KesShadowSpreaderController> &KesShadowEditorController::shadowSpreader()
{
    view();
    return m_shadowSpreader;
}

void KesShadowEditorController::buildControls(KesAnimatedContentView *root)
{
    // shared_from_this works only once a shared pointer owns the editor, as make() arranges, so
    // this could not run in the constructor.
    const auto self = std::static_pointer_cast<KesShadowEditorController>(shared_from_this());
    m_shadowSpreader = KesShadowSpreaderController::make();
    m_shadowSpreader->setDelegate(self);
    QWidget *spreader = m_shadowSpreader->view();
    spreader->setParent(root);
    spreader->move(kesShadowEditorMargin, kesShadowEditorMargin);
    spreader->show();

    m_colorPicker = KesColorPickerController::make();
    m_colorPicker->setDelegate(self);
    QWidget *picker = m_colorPicker->view();
    picker->setParent(root);
    // The picker begins where the spreader's height ends, at 8 + 250 = 258, with no gap between
    // them.
    picker->move(kesShadowEditorMargin, kesShadowEditorMargin + int(KesShadowSpreaderController::kViewHeight));
    picker->show();
}

bool KesShadowEditorController::isTracking() const
{
    return (m_colorPicker && m_colorPicker->isTracking()) || (m_shadowSpreader && m_shadowSpreader->isTracking());
}

KesShadowPtr KesShadowEditorController::currentShadow() const
{
    if (!valueProvider()) return nullptr;
    // The cast gives null for a value of another type, so callers have a single null test for no
    // provider and no shadow.
    return std::dynamic_pointer_cast<const KesShadow>(valueProvider()->valueInContext(context().get()));
}

void KesShadowEditorController::colorPickerControllerDidPickColor(KesColorPickerController &, const KesColorPtr &color)
{
    if (const KesShadowPtr shadow = currentShadow()) sendEditedProvider(shadow->replacingColor(color));
}

void KesShadowEditorController::shadowSpreaderControllerDidUpdateShadow(KesShadowSpreaderController &, const KesShadowPtr &shadow)
{
    sendEditedProvider(shadow);
}

void KesShadowEditorController::updateEditorsForValueProvider()
{
    view();
    if (const KesShadowPtr shadow = currentShadow()) {
        m_colorPicker->setOriginalColor(shadow->color());
        m_shadowSpreader->setOriginalShadow(shadow);
    }
}
