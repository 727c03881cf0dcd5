#pragma once
// The shadow's numbers: three fields for the horizontal offset, the
// vertical offset and the blur, over the circle control that shows the same
// shadow (the centre the offset, the radius the blur). Each edit starts from
// originalShadow, the shadow last set: an offset field gives the shadow with
// the offset read from both fields, the blur field the shadow with that
// blur, the circle the shadow with the control's circle. It never changes
// originalShadow itself. Tracking is a field's label drag or a drag of the
// circle; the last report of a drag comes with tracking off. Showing the
// view before a shadow is set fails "Set before displaying.". Made as a
// shared pointer: its controls hold it weakly as their target.

#include "controls/containers/KesViewController.h"
#include "platform/ui/KesActionRoad.h"
#include "values/KesShadow.h"

#include <QtCore/QPointer>

class KesAttributeTextField;
class KesShadowCircleControl;
class KesShadowSpreaderController;

class KesShadowSpreaderControllerDelegate {
public:
    virtual ~KesShadowSpreaderControllerDelegate();
    virtual void shadowSpreaderControllerDidUpdateShadow(KesShadowSpreaderController &spreader, const KesShadowPtr &shadow) = 0;
};

class KesShadowSpreaderController : public KesViewController,
                                    public KesActionTarget,
                                    public std::enable_shared_from_this<KesShadowSpreaderController> {
public:
    static constexpr double kViewWidth = 232;
    static constexpr double kViewHeight = 250;

    static std::shared_ptr<KesShadowSpreaderController> make();
    ~KesShadowSpreaderController() override;

    const KesShadowPtr &originalShadow() const { return m_originalShadow; }
    // Stores the shadow and shows it in the fields and the circle.
    void setOriginalShadow(const KesShadowPtr &shadow);
    bool isTracking() const;

    std::shared_ptr<KesShadowSpreaderControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<KesShadowSpreaderControllerDelegate> &delegate) { m_delegate = delegate; }

    // ---- the actions
    void offsetFieldDidUpdate();
    void blurFieldDidUpdate();
    void circleDidChange();

    KesAttributeTextField *offsetXField();
    KesAttributeTextField *offsetYField();
    KesAttributeTextField *blurField();
    KesShadowCircleControl *circleControl();

protected:
    QWidget *loadView() override;

private:
    class ShowWatch;
    KesShadowSpreaderController();
    void wireTargets();
    void report(const KesShadowPtr &shadow);

    KesShadowPtr m_originalShadow;
    std::weak_ptr<KesShadowSpreaderControllerDelegate> m_delegate;
    QPointer<KesAttributeTextField> m_offsetXField;
    QPointer<KesAttributeTextField> m_offsetYField;
    QPointer<KesAttributeTextField> m_blurField;
    QPointer<KesShadowCircleControl> m_circleControl;
};
