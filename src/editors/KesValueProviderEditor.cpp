/*
 * Defines the interfaces' virtual destructors out of line, in one translation unit.
 */
#include "editors/KesValueProviderEditor.h"

KesValueProviderEditorDelegate::~KesValueProviderEditorDelegate() = default;
KesGradientEditorDelegate::~KesGradientEditorDelegate() = default;
KesValueProviderEditor::~KesValueProviderEditor() = default;
