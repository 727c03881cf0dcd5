#pragma once
// With a scene selected, the header over one layer's events: titled with the
// layer's name, its add button offers the causes that layer can have. The
// controller makes one per layer at each update; it has no section state.

#include "controls/buttons/KesAddButton.h"
#include "controls/buttons/KesSectionButton.h"
#include "inspector/KesInspectorBox.h"

#include <QtCore/QPointer>

class KesInspectorBox_EventLayerHeader : public KesInspectorBox {
public:
    KesInspectorBox_EventLayerHeader();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_EventLayerHeader)

    // Only for a scene, outside the transition mode, while the layer events are open.
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const override;
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override;

    const KesLayerNavigatorPtr &layerNavigator() const { return m_layerNavigator; }
    // The section button must exist (the view built) first.
    void setLayerNavigator(const KesLayerNavigatorPtr &navigator);
    void addButtonClicked();

    KesSectionButton *sectionButton() const { return m_sectionButton; }
    KesAddButton *addButton() const { return m_addButton; }

protected:
    KesInspectorBoxView *buildView() override;

private:
    KesLayerNavigatorPtr m_layerNavigator;
    QPointer<KesSectionButton> m_sectionButton;
    QPointer<KesAddButton> m_addButton;
};
