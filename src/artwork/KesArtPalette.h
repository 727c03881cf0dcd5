#pragma once
// The palette form every art sheet shares: entries made once, in a fixed
// order (an entry derived from another is made after it), each handed out
// unchanged by its getter, so two getters that name one entry return the
// very same object. `entries()` lists them in the order they were made.

#include "artwork/KesArtGradient.h"
#include "artwork/KesArtShadow.h"

#include <vector>

struct KesArtPaletteEntry {
    const char *name;
    KesArtColorPtr color;
    KesArtGradientPtr gradient;
    KesArtShadowPtr shadow;
};

class KesArtPalette {
public:
    void add(const char *name, KesArtColorPtr color) { m_entries.push_back({name, std::move(color), nullptr, nullptr}); }
    void add(const char *name, KesArtGradientPtr gradient) { m_entries.push_back({name, nullptr, std::move(gradient), nullptr}); }
    void add(const char *name, KesArtShadowPtr shadow) { m_entries.push_back({name, nullptr, nullptr, std::move(shadow)}); }
    const std::vector<KesArtPaletteEntry> &entries() const { return m_entries; }
    const KesArtPaletteEntry &operator[](std::size_t index) const { return m_entries[index]; }

private:
    std::vector<KesArtPaletteEntry> m_entries;
};

