#pragma once
// The stored forms of the navigators (kept by the settings and the
// clipboard): model, scene, layer and path navigators.

// Registers the navigator classes after the model's and installs the
// magic-move updater. Idempotent; call it before decoding.
void KesRegisterNavigatorsClasses();
