#include "commands/KesCommandClasses.h"

#include "commands/transform/KesAction_MoveLayerSelection.h"
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"

KesActionClassList KesCommandClasses()
{
    // A new class is added at the end; its place in the walk is its name's
    // place in the registry, not its place here.
    return {
        &KesActionClassOf<KesAction_RepositoryFocusWithCommand>(),
        &KesActionClassOf<KesAction_MoveLayerSelection>(),
        &KesActionClassOf<KesAction_MoveLayerSelectionWithKeyboard>(),
    };
}
