/*
 * Builds a dimension toggle that behaves entirely as its base class does.
 */
#include "inspector/KesConstraintDimensionButton.h"

KesConstraintDimensionButton::KesConstraintDimensionButton(QWidget *parent) : KesConstraintButton(parent) {}
