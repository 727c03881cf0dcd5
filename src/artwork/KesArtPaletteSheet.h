#pragma once
// What every art sheet's .cpp shares. It lists its getters' names as enumerators
// with KES_ART_PALETTE_INDEX, makes its palette in `makePalette()` and hands it
// out through kesArtPaletteMadeOnce, so each getter, defined with
// KES_ART_PALETTE_GETTER, reads the entry its name indexes. Kept out of the
// sheets' headers so their includers see none of these macros.

#include "artwork/KesArtPalette.h"

#define KES_ART_PALETTE_INDEX(name) name##Index,
#define KES_ART_PALETTE_GETTER(Sheet, member, name) \
    const decltype(KesArtPaletteEntry::member) &Sheet::name() { return palette()[name##Index].member; }

// Made once, under the language's guard for local statics, before any getter answers.
template <KesArtPalette (*make)()>
const KesArtPalette &kesArtPaletteMadeOnce()
{
    static const KesArtPalette made = make();
    return made;
}
