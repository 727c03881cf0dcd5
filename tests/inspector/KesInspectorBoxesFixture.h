#pragma once
// The box suites' fixture: the real inspector in a window, following the
// bridge of a command harness that runs the application's commands, so a
// box's edit changes the document and the inspector shows the result; and
// small makers of the layers the style boxes look at.

#include "KesInspectorTestSupport.h"
#include "KesLogCapture.h"
#include "KesTestCommandHarness.h"
#include "KesTestRecordingBridge.h"
#include "KesTestSupport.h"
#include "commands/structure/KesAction_AdjustAttributeValue.h"
#include "commands/structure/KesAction_ChangeVisiblePopover.h"
#include "commands/gradients/KesAction_ApplyFill.h"
#include "commands/gradients/KesAction_ApplyStroke.h"
#include "commands/gradients/KesAction_ChangeSelectedGradientStop.h"
#include "commands/settings/KesAction_ToggleResizing.h"
#include "commands/settings/KesAction_ToggleScrolling.h"
#include "commands/settings/KesAction_TogglePerspectiveWithCommand.h"
#include "commands/settings/KesAction_ToggleBlurWithCommand.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesSingleEventStream.h"
#include "editors/KesEditorLayouts.h"
#include "inspector/KesInspectorController.h"
#include "inspector/KesInspectorStyleEditor.h"
#include "model/KesModel.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesStroke.h"
#include "values/KesShadow.h"

#include <gtest/gtest.h>

namespace kes_inspector_test {

inline KesLayerPtr hiddenFill(const KesLayerPtr &layer) { return layer->replacingFill(layer->fill()->replacingIsVisible(false)); }
inline KesLayerPtr visibleStroke(const KesLayerPtr &layer, bool visible = true)
{
    KesStroke::Parts parts = layer->stroke()->parts();
    parts.isVisible = visible;
    return layer->replacingStroke(KesStroke::strokeWithPaint(parts));
}
inline KesLayerPtr strokedRect(const char *name, bool visible) { return visibleStroke(kes_test_document::rect(name), visible); }

// An editor that only says whether it tracks.
class TrackingEditor final : public KesInspectorStyleEditor {
public:
    void setStyles(const KesInspectorStyleArray &, const KesContextPtr &) override {}
    void setDelegate(const std::shared_ptr<KesInspectorStyleEditorDelegate> &) override {}
    bool isTracking() const override { return tracking; }
    QWidget *view() override { return nullptr; }
    bool tracking = false;
};

class KesInspectorBoxesTest : public KesInspectorTest {
protected:
    void SetUp() override
    {
        KesInspectorTest::SetUp();
        // The popovers open the real editors, as the application installs them.
        installKesEditorLayouts();
        KesInspectorStyleEditors::installEditors();
        window.resize(int(KesInspectorWidth()), 900);
        inspector = std::make_shared<KesInspectorController>();
        QWidget *view = inspector->view();
        view->setParent(&window);
        view->setGeometry(0, 0, int(KesInspectorWidth()), 900);
        window.show();
    }
    void TearDown() override
    {
        inspector.reset();
        KesInspectorTest::TearDown();
    }
    // The document on the harness with the application's commands the boxes
    // send (recorded by name in `ran`), shown at once.
    void show(const KesModelPtr &document, const KesModelSettingsPtr &settings = KesModelSettings::modelSettings())
    {
        if (harness.registry.empty()) {
        registerMoreCommands();
        harness.commandClass(KesActionClassOf<KesAction_AdjustAttributeValue>());
        harness.commandClass(KesActionClassOf<KesAction_ChangeVisiblePopover>());
        harness.commandClass(KesActionClassOf<KesAction_ApplyFill>());
        harness.commandClass(KesActionClassOf<KesAction_ApplyStroke>());
        harness.commandClass(KesActionClassOf<KesAction_ChangeSelectedGradientStop>());
        harness.commandClass(KesActionClassOf<KesAction_ToggleResizing>());
        harness.commandClass(KesActionClassOf<KesAction_ToggleScrolling>());
        harness.commandClass(KesActionClassOf<KesAction_TogglePerspectiveWithCommand>());
        harness.commandClass(KesActionClassOf<KesAction_ToggleBlurWithCommand>());
        }
        harness.startWith(KesTestContext(document, settings));
        inspector->setContextBridge(harness.bridge);
        inspector->update();
    }
    // A suite's own commands, registered before the ones above.
    virtual void registerMoreCommands() {}
    const KesContext &current() const { return KesTestContextOf(harness.bridge->context()); }
    KesModelSettingsPtr settings() const { return current().settings(); }
    // The document's context replaced (the selection or the settings), shown at once.
    void publish(const KesModelPtr &document, const KesModelSettingsPtr &settings)
    {
        harness.bridge->setContext(KesTestContext(document, settings));
        inspector->update();
    }
    void select(const std::vector<int> &indexes)
    {
        const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(current().model())->navigatorToDeepestEditedLayer();
        KesLayerArray chosen;
        for (int i : indexes) chosen.push_back(root->layer()->sublayers().at(size_t(i)));
        publish(kes_cast<KesModel>(root->selectSublayers(chosen)), settings());
    }
    // The first scene selected, no layer.
    void selectScene()
    {
        const KesModelPtr document = current().model();
        const KesModelPtr none = kes_cast<KesModel>(KesModelNavigator::navigatorWithModel(document)->navigatorToDeepestEditedLayer()->selectSublayers({}));
        const KesModelPtr scenes = none->replacingSelectedScenes({none->scenes().front()}, nullptr, {}, nullptr);
        publish(scenes, settings());
    }
    KesLayerPtr firstLayer() const { return current().model()->scenes().front()->rootLayer()->sublayers().front(); }
    template <class Box>
    std::shared_ptr<Box> box(const char *className) const
    {
        return std::dynamic_pointer_cast<Box>(inspector->staticBoxWithClassName(QString::fromLatin1(className)));
    }
    bool inspectorShows(const char *className) const
    {
        for (const KesInspectorBoxDescriptionPtr &shown : inspector->boxes())
            if (auto b = std::dynamic_pointer_cast<KesInspectorBox>(shown); b && b->className() == QLatin1String(className)) return true;
        return false;
    }

    QWidget window;
    KesInspectorControllerPtr inspector;
    KesTestCommandHarness harness;
};

} // namespace kes_inspector_test
