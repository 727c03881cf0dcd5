#pragma once
// How the fill's (or stroke's) automatic videos play: whether they loop (a
// pop-up, tags 0 and 1, "Multiple" when mixed, sent as one attribute edit)
// and the speed, delay, trim start, trim end and volume fields, bound to
// "binder.fill_videoSpeed" and its siblings (the stroke instance's
// "binder.stroke_…"). Shown for a layer, or a scene through its root layer,
// whose side is visible with an automatic video.

#include "inspector/KesInspectorBox.h"

#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>

class KesAttributePopUpButton;
class KesAttributeTextField;

class KesInspectorBox_VideoAutomatic : public KesInspectorBox, public KesMenuActionTarget {
public:
    explicit KesInspectorBox_VideoAutomatic(bool isFill) : m_isFill(isFill) {}
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_VideoAutomatic)

    bool isFill() const { return m_isFill; }
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void isLoopingChanged(long tag);
    void performMenuAction(const QString &action, QAction &item) override;

    KesAttributePopUpButton *isLoopingButton() const { return m_isLoopingButton; }
    KesAttributeTextField *speedTextField() const { return m_speedTextField; }
    KesAttributeTextField *delayTextField() const { return m_delayTextField; }
    KesAttributeTextField *volumeTextField() const { return m_volumeTextField; }
    KesAttributeTextField *trimStartTextField() const { return m_trimStartTextField; }
    KesAttributeTextField *trimEndTextField() const { return m_trimEndTextField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    void setupTextField(KesAttributeTextField *field, const QString &word);

    const bool m_isFill;
    QPointer<KesAttributePopUpButton> m_isLoopingButton;
    QPointer<KesAttributeTextField> m_speedTextField;
    QPointer<KesAttributeTextField> m_delayTextField;
    QPointer<KesAttributeTextField> m_volumeTextField;
    QPointer<KesAttributeTextField> m_trimStartTextField;
    QPointer<KesAttributeTextField> m_trimEndTextField;
};
