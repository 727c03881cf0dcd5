/*
 * Walks palette entries and expected rows in step, so a row's position is part of what is checked,
 * and compares each colour object with those before it. A second helper finds one entry by its
 * name.
 */
#pragma once
// Checks a palette against its table: names in creation order, components,
// and which entries share one object (every other entry is its own object).

#include "artwork/KesArtPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct KesArtPaletteRow {
    const char *name;
    double r, g, b, a;
    const char *sameObjectAs = nullptr;
};

inline void kesExpectPaletteColors(const std::vector<KesArtPaletteEntry> &entries, const std::vector<KesArtPaletteRow> &rows)
{
    // Guards the indexing below; entries beyond the last row pass unchecked.
    ASSERT_GE(entries.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KesArtPaletteRow &row = rows[i];
        EXPECT_EQ(std::string(entries[i].name), row.name) << i;
        ASSERT_TRUE(entries[i].color) << row.name;
        EXPECT_TRUE(entries[i].color->hasComponents(row.r, row.g, row.b, row.a, 1e-12)) << row.name;
        for (std::size_t j = 0; j < i; ++j) {
            // Just the earlier entries are compared, so a shared pair is declared on its later
            // row.
            const bool shared = row.sameObjectAs && std::string(entries[j].name) == row.sameObjectAs;
            EXPECT_EQ(entries[j].color.get() == entries[i].color.get(), shared) << row.name << " / " << entries[j].name;
        }
    }
}

inline const KesArtPaletteEntry &kesPaletteEntry(const std::vector<KesArtPaletteEntry> &entries, const char *name)
{
    for (const KesArtPaletteEntry &entry : entries)
        if (std::string(entry.name) == name) return entry;
    // Static because a reference is returned: after the recorded failure the caller still holds a
    // valid entry, with null pointers.
    static const KesArtPaletteEntry none{"", nullptr, nullptr, nullptr};
    ADD_FAILURE() << "no entry " << name;
    return none;
}
