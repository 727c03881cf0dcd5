/*
 * Keeps a process-wide table from popover number to a factory for its editor. installEditors fills
 * it through setMaker, and makerForPopover hands a factory out, so installation has to come before
 * the first lookup that expects an editor.
 */
#include "inspector/KesInspectorStyleEditor.h"

#include "inspector/KesInspectorFillEditorAdapter.h"
#include "inspector/KesInspectorShadowEditorAdapter.h"
#include "inspector/KesInspectorStrokeEditorAdapter.h"
#include "model/KesModelSettings.h"

#include <map>

KesInspectorStyleEditorDelegate::~KesInspectorStyleEditorDelegate() = default;
KesInspectorStyleEditor::~KesInspectorStyleEditor() = default;

namespace {

std::map<long, KesInspectorStyleEditorMaker> &makers()
{
    // A function-local static is built on first use, so the table is ready however early setMaker
    // is called.
    static std::map<long, KesInspectorStyleEditorMaker> table;
    return table;
}

} // namespace

void KesInspectorStyleEditors::setMaker(long popoverAbility, KesInspectorStyleEditorMaker maker)
{
    // An empty function tests false and takes the erase branch, which does nothing for an unknown
    // number. Setting a maker twice keeps the later one.
    if (maker) makers()[popoverAbility] = std::move(maker);
    else makers().erase(popoverAbility);
}

KesInspectorStyleEditorMaker KesInspectorStyleEditors::makerForPopover(long popoverAbility)
{
    // find is used because operator[] would insert an empty maker for an unknown number.
    const auto it = makers().find(popoverAbility);
    return it != makers().end() ? it->second : nullptr;
}

void KesInspectorStyleEditors::installEditors()
{
    // Each call of a maker builds a fresh adapter with its own editor, so no editor state is
    // shared between two popovers.
    setMaker(KesVisiblePopover_Fill, [] { return std::static_pointer_cast<KesInspectorStyleEditor>(KesInspectorFillEditorAdapter::make()); });
    setMaker(KesVisiblePopover_Stroke, [] { return std::static_pointer_cast<KesInspectorStyleEditor>(KesInspectorStrokeEditorAdapter::make()); });
    setMaker(KesVisiblePopover_Shadow, [] { return std::static_pointer_cast<KesInspectorStyleEditor>(KesInspectorShadowEditorAdapter::make()); });
}
