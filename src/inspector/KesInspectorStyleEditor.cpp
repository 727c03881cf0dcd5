#include "inspector/KesInspectorStyleEditor.h"

#include "inspector/KesInspectorColorStyleEditor.h"

#include <map>

KesInspectorStyleEditorDelegate::~KesInspectorStyleEditorDelegate() = default;
KesInspectorStyleEditor::~KesInspectorStyleEditor() = default;

namespace {

std::map<long, KesInspectorStyleEditorMaker> &makers()
{
    static std::map<long, KesInspectorStyleEditorMaker> table;
    return table;
}

} // namespace

void KesInspectorStyleEditors::setMaker(long popoverAbility, KesInspectorStyleEditorMaker maker)
{
    if (maker) makers()[popoverAbility] = std::move(maker);
    else makers().erase(popoverAbility);
}

KesInspectorStyleEditorMaker KesInspectorStyleEditors::makerForPopover(long popoverAbility)
{
    const auto it = makers().find(popoverAbility);
    if (it != makers().end()) return it->second;
    return [] { return std::static_pointer_cast<KesInspectorStyleEditor>(KesInspectorColorStyleEditor::make()); };
}
