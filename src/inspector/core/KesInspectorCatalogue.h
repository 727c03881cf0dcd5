#pragma once
// The inspector's fixed catalogue and the rule that picks, for a selection,
// the boxes it shows in order. The catalogue is one table: the 49 static
// boxes in their order, each with its class (its nib name), its section and,
// for the video boxes, whether it is the fill or the stroke instance; and
// the four headers made once beside them. An entry whose box class is not
// built yet makes no box: its place in the list of static boxes is empty and
// the rule skips it.
//
// The rule (boxesForSelection): nothing inspected shows nothing and asks no
// box; otherwise each static box in order shows when it accepts every
// inspected object (one refusing multiple selection never shows for two);
// the scene's parameter boxes follow the symbol-scene place whether or not
// that box shows; the argument boxes (a header and at least one argument)
// follow the last box of section "symbol", or go at the end; the event boxes
// close the list. Then earlier instances equal to newly made boxes take their
// place (static boxes stay as they are), and every box of the previous list
// equal to none of the new one loses its binder.

#include "inspector/core/KesInspectorBoxDescription.h"

#include <functional>
#include <optional>
#include <vector>

struct KesInspectorCatalogueEntry {
    const char *className;
    const char *sectionName;
    // Set for the video boxes: YES for the fill instance, NO for the stroke one.
    std::optional<bool> isFill;
};

class KesInspectorCatalogue {
public:
    // The 49 static boxes, in order.
    static const std::vector<KesInspectorCatalogueEntry> &staticEntries();
    // The place of the symbol-scene box, after which the parameter boxes go.
    static std::size_t symbolScenePlace();
    // The four headers made once: layer events, scene events, parameters, arguments.
    static const std::vector<KesInspectorCatalogueEntry> &headerEntries();

    struct Selection {
        std::vector<KesObjectPtr> objects;
        const KesContext *context = nullptr;
        // In catalogue order, one per static entry; nullptr where no box is built.
        KesInspectorBoxDescriptionArray staticBoxes;
        // Each asked only when something is inspected.
        std::function<KesInspectorBoxDescriptionArray()> parameterBoxes;
        std::function<KesInspectorBoxDescriptionArray()> argumentBoxes;
        std::function<KesInspectorBoxDescriptionArray()> eventBoxes;
    };
    // The boxes shown for the selection, before instances are kept.
    static KesInspectorBoxDescriptionArray boxesForSelection(const Selection &selection);

    // Each box of the new list that is not static is replaced by the first
    // unused equal box of the previous list; each previous box equal to no
    // box of the result loses its binder.
    static KesInspectorBoxDescriptionArray keepingInstances(const KesInspectorBoxDescriptionArray &fresh,
                                                            const KesInspectorBoxDescriptionArray &previous,
                                                            const KesInspectorBoxDescriptionArray &staticBoxes);

    // The last box whose popover ability is the visible popover, when the
    // popover changed in this update and one is visible; nullptr otherwise.
    static KesInspectorBoxDescriptionPtr scrollTarget(const KesInspectorBoxDescriptionArray &boxes, bool popoverChanged, long visiblePopover);
};
