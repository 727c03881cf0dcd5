#pragma once
// What the text box shows of the selection's fonts, without a view: the
// first text's face, and whether every text shares its family and its face
// (faces are compared by name alone, so the Bold faces of two families count
// as the same face); and the document's families, those its text layers
// use, in the order of first use.

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "values/KesFontFace.h"

#include <vector>

class KesInspectorFonts {
public:
    struct Shown {
        KesFontFacePtr face; // nullptr when no selected layer has a text
        bool sameFamily = true;
        bool sameFace = true;
    };
    static Shown shownFont(const KesLayerArray &layers, const KesContext *context);
    static std::vector<KesFontFamilyPtr> usedFamilies(const KesModelPtr &model, const KesContext *context);
};
