#pragma once
// The stored forms of the navigators (kept by the settings and the
// clipboard): model, scene, layer and path navigators.

// Registers the navigator classes after the model's and installs the
// magic-move updater and the layers' navigator provider. Idempotent; call it
// before decoding.
void KesRegisterNavigatorsClasses();

// Installs the provider through which a layer answers its navigator (a
// detached layer navigator); KesRegisterNavigatorsClasses calls it.
void KesInstallLayerNavigatorProvider();
