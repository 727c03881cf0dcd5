/*
 * Shows one shadow in three number fields and a circle control and turns an edit in any of them
 * into a new shadow for the delegate. setOriginalShadow fills the controls; a control's action
 * comes back by name to a handler registered in the constructor, which derives a shadow from
 * m_originalShadow and passes it to report(). Only setOriginalShadow assigns m_originalShadow, so
 * the owner has to hand an edited shadow back before the next edit can build on it.
 */
#include "editors/KesShadowSpreaderController.h"

#include "editors/KesShadowCircleControl.h"

#include "controls/core/KesNumberFormatter.h"
#include "controls/text/KesAttributeTextField.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QEvent>

KesShadowSpreaderControllerDelegate::~KesShadowSpreaderControllerDelegate() = default;

// Checks, each time the view is shown, that a shadow was set.
class KesShadowSpreaderController::ShowWatch : public QObject {
public:
    ShowWatch(KesShadowSpreaderController *spreader, QObject *parent) : QObject(parent), m_spreader(spreader) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            KES_ASSERT_TEXT(m_spreader->m_originalShadow != nullptr, "self.originalShadow != nil", "Set before displaying.");
        // False lets the event go on to the view; the watch only observes.
        return false;
    }

private:
    // A plain pointer, so the controller has to be alive whenever the view is shown.
    KesShadowSpreaderController *m_spreader;
};

std::shared_ptr<KesShadowSpreaderController> KesShadowSpreaderController::make()
{
    return std::shared_ptr<KesShadowSpreaderController>(new KesShadowSpreaderController());
}

KesShadowSpreaderController::KesShadowSpreaderController()
{
    // These strings must match the ones given to setAction in loadView, as the name is the only
    // link between a control and its handler.
    addAction(QStringLiteral("offsetFieldDidUpdate:"), [this](QObject *) { offsetFieldDidUpdate(); });
    addAction(QStringLiteral("blurFieldDidUpdate:"), [this](QObject *) { blurFieldDidUpdate(); });
    addAction(QStringLiteral("circleDidChange:"), [this](QObject *) { circleDidChange(); });
}

KesShadowSpreaderController::~KesShadowSpreaderController() = default;

QWidget *KesShadowSpreaderController::loadView()
{
    auto *root = new QWidget();
    root->resize(int(kViewWidth), int(kViewHeight));
    // The root is the watch's parent, so the filter is deleted together with the view.
    root->installEventFilter(new ShowWatch(this, root));
    // The fields are 68 wide and start 74 apart, which leaves 6 between them: 8 to 76, 82 to 150
    // and 156 to 224, with 8 left over at the right of the 232-wide view.
    const struct {
        QPointer<KesAttributeTextField> *field;
        const char *label;
        const char *action;
        double x;
    } fields[] = {
        {&m_offsetXField, "X", "offsetFieldDidUpdate:", 8},
        {&m_offsetYField, "Y", "offsetFieldDidUpdate:", 82},
        {&m_blurField, "BLUR", "blurFieldDidUpdate:", 156},
    };
    for (const auto &f : fields) {
        auto *field = new KesAttributeTextField(root);
        field->setLabel(QString::fromUtf8(f.label));
        field->setFrame(cg::Rect(f.x, 204, 68, 40));
        field->setFormatter(KesNumberFormatter::numberFormatterWithFractions(1));
        field->awakeFromNib();
        field->setAction(QString::fromUtf8(f.action));
        field->show();
        *f.field = field;
    }
    m_circleControl = new KesShadowCircleControl(root);
    // Centres the circle: (232 - 200) / 2 = 16 on either side.
    m_circleControl->move(int((kViewWidth - KesShadowCircleControl::kSide) / 2), 0);
    m_circleControl->setAction(QStringLiteral("circleDidChange:"));
    m_circleControl->show();
    return root;
}

void KesShadowSpreaderController::wireTargets()
{
    view();
    // Targets are set here and not in the constructor, because shared_from_this needs the shared
    // pointer that make() creates. A control that already has a target keeps it, so repeated calls
    // change nothing.
    const auto self = shared_from_this();
    for (KesPlatformControl *control : std::initializer_list<KesPlatformControl *>{m_offsetXField, m_offsetYField, m_blurField, m_circleControl})
        if (control && !control->target()) control->setTarget(self);
}

KesAttributeTextField *KesShadowSpreaderController::offsetXField()
{
    wireTargets();
    return m_offsetXField;
}

KesAttributeTextField *KesShadowSpreaderController::offsetYField()
{
    wireTargets();
    return m_offsetYField;
}

KesAttributeTextField *KesShadowSpreaderController::blurField()
{
    wireTargets();
    return m_blurField;
}

KesShadowCircleControl *KesShadowSpreaderController::circleControl()
{
    wireTargets();
    return m_circleControl;
}

void KesShadowSpreaderController::setOriginalShadow(const KesShadowPtr &shadow)
{
    m_originalShadow = shadow;
    wireTargets();
    // With a null shadow the controls keep their old numbers, and the three handlers return early
    // until a shadow is set again.
    if (!shadow) return;
    m_offsetXField->setDoubleValue(shadow->offset().x);
    m_offsetYField->setDoubleValue(shadow->offset().y);
    m_blurField->setDoubleValue(shadow->blurRadius());
    // During a drag the control's own circle leads. The receiver may set the edited shadow back
    // after each report, and writing it into the control would interfere with the drag.
    if (!m_circleControl->isTracking()) m_circleControl->setCircle(shadow->circle());
}

bool KesShadowSpreaderController::isTracking() const
{
    // Before the view is loaded the pointers are null and the answer is false; asking does not
    // load the view.
    return (m_offsetXField && m_offsetXField->isTracking()) || (m_offsetYField && m_offsetYField->isTracking()) ||
           (m_blurField && m_blurField->isTracking()) || (m_circleControl && m_circleControl->isTracking());
}

void KesShadowSpreaderController::report(const KesShadowPtr &shadow)
{
    // The delegate is held weakly and locked for the call, so it stays alive while it runs; if it
    // is gone, the report is dropped.
    if (const auto receiver = delegate()) receiver->shadowSpreaderControllerDidUpdateShadow(*this, shadow);
}

void KesShadowSpreaderController::offsetFieldDidUpdate()
{
    if (!m_originalShadow) return;
    report(m_originalShadow->replacingOffset(KesVector2D{offsetXField()->doubleValue(), offsetYField()->doubleValue()}));
}

void KesShadowSpreaderController::blurFieldDidUpdate()
{
    if (!m_originalShadow) return;
    report(m_originalShadow->replacingBlurRadius(blurField()->doubleValue()));
}

void KesShadowSpreaderController::circleDidChange()
{
    if (!m_originalShadow) return;
    report(m_originalShadow->replacingCircle(circleControl()->circle()));
}
