#pragma once
// The video kind of the fill's (or, for the stroke instance, the stroke's)
// visible video paints: a pop-up of automatic (tag 0) and manual (tag 1)
// playback, "Multiple" when the selection mixes them. Choosing a kind sends
// one replacement fill (or stroke) per selected layer, each keeping its
// video and fit mode.

#include "inspector/KesInspectorBox.h"

#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>

class KesAttributePopUpButton;

class KesInspectorBox_Video : public KesInspectorBox, public KesMenuActionTarget {
public:
    explicit KesInspectorBox_Video(bool isFill) : m_isFill(isFill) {}
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Video)

    bool isFill() const { return m_isFill; }
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    void setContext(const KesContextPtr &context) override;
    void kindChanged(long tag);
    void performMenuAction(const QString &action, QAction &item) override;
    KesAttributePopUpButton *kindButton() const { return m_kindButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    const bool m_isFill;
    QPointer<KesAttributePopUpButton> m_kindButton;
};
