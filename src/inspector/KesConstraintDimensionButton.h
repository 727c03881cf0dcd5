#pragma once
// A dimension toggle (width or height) of the resizing constraints box:
// drawn and clicked as an edge toggle.

#include "inspector/KesConstraintButton.h"

class KesConstraintDimensionButton : public KesConstraintButton {
public:
    explicit KesConstraintDimensionButton(QWidget *parent = nullptr);
};
