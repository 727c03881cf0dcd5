/*
 * Reads fonts from layers' texts by resolving each font name to a face. shownFont folds a
 * selection into one face and two agreement flags, while usedFamilies collects distinct families
 * over the whole model.
 */
#include "inspector/core/KesInspectorFonts.h"

#include "model/KesLayerKindTraits.h"
#include "model/KesModel.h"
#include "styles/KesText.h"

#include <algorithm>

KesInspectorFonts::Shown KesInspectorFonts::shownFont(const KesLayerArray &layers, const KesContext *context)
{
    Shown shown;
    KesFontFacePtr previous;
    for (const KesLayerPtr &layer : layers) {
        if (!layer || !layer->text()) continue;
        const KesFontFacePtr face = KesFontFace::faceWithIdentifier(layer->text()->fontNameInContext(context));
        // An identifier that resolves to no face is skipped, so it neither becomes the shown face
        // nor clears a flag.
        if (!face) continue;
        if (!shown.face) shown.face = face;
        // Comparing neighbours is enough, because a flag once cleared is never set again: families
        // A, B, A still report a difference.
        if (previous) {
            if (previous->familyName() != face->familyName()) shown.sameFamily = false;
            if (previous->faceName() != face->faceName()) shown.sameFace = false;
        }
        previous = face;
    }
    return shown;
}

std::vector<KesFontFamilyPtr> KesInspectorFonts::usedFamilies(const KesModelPtr &model, const KesContext *context)
{
    std::vector<KesFontFamilyPtr> families;
    if (!model) return families;
    for (const KesLayerPtr &layer : model->allLayers()) {
        if (layer->kind() != KesLayerKind_Text || !layer->text()) continue;
        const KesFontFacePtr face = KesFontFace::faceWithIdentifier(layer->text()->fontNameInContext(context));
        const KesFontFamilyPtr family = face ? face->family() : nullptr;
        if (!family) continue;
        // Families are compared with isEqual, not by pointer, so separate instances of one family
        // are listed once.
        if (std::none_of(families.begin(), families.end(), [&](const KesFontFamilyPtr &known) { return known->isEqual(family.get()); }))
            families.push_back(family);
    }
    return families;
}
