#pragma once
// One parameter of the selected scene (section "parameters"), while the
// parameters section is open: its name in an editable field, and the layer
// and attribute it is linked to on two pop-ups whose menus relink it (the
// attribute menu checks the parameter's own attribute and leaves out those
// other parameters use). The delete button shows while the pointer is over
// the box. A rename, a relink and a delete each leave as one command; the
// box shows one parameter, and is equal only to a box of an equal one.

#include "inspector/KesInspectorBox.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/boxes/symbols/KesInspectorParameterBackgroundView.h"
#include "model/KesParameter.h"
#include "platform/ui/KesMenuItems.h"
#include "window/menus/KesMenu.h"

#include <QtCore/QPointer>
#include <memory>

class KesInspectorBox_Parameter : public KesInspectorBox,
                                  public KesButtonMenuProvider,
                                  public KesMenuActionTarget,
                                  public KesControlTextEditingDelegate {
public:
    KesInspectorBox_Parameter();
    ~KesInspectorBox_Parameter() override;
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_Parameter)

    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;
    void beginUpdateWithContext(const KesContextPtr &context) override;

    const KesParameterPtr &parameter() const { return m_parameter; }
    void setParameter(const KesParameterPtr &parameter);
    void updateBox();
    KesLayerNavigatorPtr layerNavigator() const;

    QMenu *menuForButton(KesButton &button) override;
    void performMenuAction(const QString &action, QAction &item) override;
    void processEventFromItem(const QAction &item);
    void deleteButtonClicked();
    void nameFieldChangedValue();
    void controlTextDidEndEditing(KesNameTextField *field) override;

    KesAttributePopUpButton *layerButton() const { return m_layerButton; }
    KesAttributePopUpButton *attributeButton() const { return m_attributeButton; }
    KesNameTextField *nameField() const { return m_nameField; }
    KesInspectorParameterBackgroundView *backgroundView() const { return m_background; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    KesParameterPtr m_parameter;
    QPointer<KesAttributePopUpButton> m_layerButton;
    QPointer<KesAttributePopUpButton> m_attributeButton;
    QPointer<KesNameTextField> m_nameField;
    QPointer<KesInspectorParameterBackgroundView> m_background;
    std::unique_ptr<KesMenu> m_menu;
};
