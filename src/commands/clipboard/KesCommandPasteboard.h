#pragma once
// The general pasteboard as the clipboard commands see it: the one installed
// through KesInstalled<KesPasteboard> (tests hand an in-memory pasteboard),
// else the system clipboard. Also its foreign contents read as pasteboard
// items, and the content objects they give for the import.

#include "foundation/KesCoderAdditions.h"
#include "model/KesContentObject.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesPasteboard.h"

#include <vector>

namespace kes_clipboard {

// The installed pasteboard, else the system's.
KesPasteboardPtr generalPasteboard();

// One item per local file of a URL list (a "public.file-url" item holding the
// file's URL), else one item offering every type of the contents; none for
// an empty pasteboard. The data is read from the pasteboard when asked for.
std::vector<kes::KesPasteboardItem> pasteboardItems(const KesPasteboardPtr &pasteboard);

// The content objects of those items, in item order (items that give no
// content are left out).
std::vector<KesContentObjectPtr> contentObjects(const KesPasteboardPtr &pasteboard);

} // namespace kes_clipboard
