#pragma once
// Registers the interaction model's stored classes (and the model's below
// them) with the coding registry. Idempotent.
void KesRegisterInteractionClasses();
