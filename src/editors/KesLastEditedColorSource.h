#pragma once
// The role through which the paint editor asks its gradient editor for the
// colour of the stop last selected or last picked there, the third source of
// a colour when a paint becomes a colour. A gradient editor that keeps one
// adopts it; the paint editor asks whatever gradient editor the layouts made
// (KesEditorLayouts, "KesGradientEditorController") and takes none from an
// editor without the role.

#include "values/KesColor.h"

class KesLastEditedColorSource {
public:
    virtual ~KesLastEditedColorSource();
    // nil when nothing was edited yet.
    virtual KesColorPtr lastEditedColor() const = 0;
};
