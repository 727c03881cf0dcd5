#pragma once
// The size of the selected scenes (section "scene_dimensions"): width and
// height fields bound to the binder and a pop-up of device presets. The
// pop-up is titled by the preset whose size the selection has ("Custom
// Size" for none, "Multiple Sizes", marked multiple, when the scenes
// differ); choosing one sets both attributes in one "Change Scene Size"
// edit. The box's own copy of the preset menu has no key equivalent on its
// default entry. `isEditable` (observable, announced around each context)
// is off in the transition editor.

#include "inspector/KesInspectorBox.h"

#include "platform/bindings/KesKeyValueObserving.h"
#include "platform/ui/KesMenuItems.h"

#include <QtCore/QPointer>
#include <memory>

class KesAttributePopUpButton;
class KesAttributeTextField;
class KesMenuItemSceneSize;
class KesMenuSceneSizes;
#include <QtWidgets/QMenu>

class KesInspectorBox_SceneDimensions : public KesInspectorBox, public KesMenuActionTarget, public KesKeyValueObservable {
public:
    KesInspectorBox_SceneDimensions();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_SceneDimensions)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isEditable() const;
    void setContext(const KesContextPtr &context) override;
    void presetChanged(const KesMenuItemSceneSize &item);
    void performMenuAction(const QString &action, QAction &item) override;

    KesMenuItemSceneSize *itemMatchingWidth(double width, double height) const;
    static KesMenuItemSceneSize *itemInMenu(const QMenu &menu, double width, double height);

    KesAttributePopUpButton *presetPopUp() const { return m_presetPopUp; }
    QMenu *presetMenu() const;
    KesAttributeTextField *widthField() const { return m_widthField; }
    KesAttributeTextField *heightField() const { return m_heightField; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    void setupPresetMenu();

    QPointer<KesAttributePopUpButton> m_presetPopUp;
    QPointer<KesAttributeTextField> m_widthField;
    QPointer<KesAttributeTextField> m_heightField;
    QPointer<QMenu> m_presetMenu;
};
