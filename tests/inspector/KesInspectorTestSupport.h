#pragma once
// The inspector's widget suites: a widget application, the manual clock on
// the main run loop, and documents with layers selected in the first scene.

#include "../controls/KesControlsEventScript.h"
#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"

namespace kes_inspector_test {

// The first scene edited with the layers at the indexes selected, in order.
inline KesModelPtr selectingLayers(const KesModelPtr &model, const std::vector<int> &indexes, std::size_t scene = 0)
{
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().at(scene));
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    KesLayerArray chosen;
    for (int i : indexes) chosen.push_back(root->layer()->sublayers().at(size_t(i)));
    return kes_cast<KesModel>(root->selectSublayers(chosen));
}

class KesInspectorTest : public KesControlsEventTest {
protected:
    // Runs what the run loop has due after the time passed.
    void advance(double seconds)
    {
        clock->advance(seconds);
        KesRunLoop::main().runUntilIdle();
    }
};

} // namespace kes_inspector_test
