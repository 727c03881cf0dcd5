/*
 * Gives a drawing test two views of the same drawing: the records collected by a callback, and the
 * pixels left in the bitmap. A test builds a Recording, draws into its context, then filters the
 * records by kind or reads single pixels, and the free helpers compare rectangles and colours
 * within a tolerance.
 */
#pragma once
// A small bitmap with an art context over it that records what each drawing
// paints, for the drawing tests of the art sheets.

#include "artwork/KesArtContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kes::arttest {

struct Recording {
    // Declared before the context, which is built over *bitmap, so the bitmap is created first and
    // destroyed last.
    std::unique_ptr<cg::Context> bitmap;
    std::unique_ptr<KesArtContext> context;
    std::vector<KesArtRecord> records;

    explicit Recording(int w = 60, int h = 60, bool flipped = false)
        : bitmap(cg::Context::createBitmap(w, h)), context(new KesArtContext(*bitmap, flipped))
    {
        // The callback captures this, so a Recording has to stay at the address where it was
        // built.
        context->setRecorder([this](const KesArtRecord &r) { records.push_back(r); });
    }
    std::vector<KesArtRecord> of(KesArtRecord::Kind kind) const
    {
        std::vector<KesArtRecord> out;
        for (const KesArtRecord &r : records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    cg::RGBA at(int x, int y) const { return bitmap->pixelAt(x, y); }
};

inline void expectRect(const cg::Rect &r, double x, double y, double w, double h, const std::string &what, double tol = 1e-6)
{
    EXPECT_NEAR(r.origin.x, x, tol) << what;
    EXPECT_NEAR(r.origin.y, y, tol) << what;
    EXPECT_NEAR(r.size.width, w, tol) << what;
    EXPECT_NEAR(r.size.height, h, tol) << what;
}

inline void expectRGBA(const cg::RGBA &c, const cg::RGBA &want, const std::string &what, double tol = 0.02)
{
    EXPECT_NEAR(c.r, want.r, tol) << what;
    EXPECT_NEAR(c.g, want.g, tol) << what;
    EXPECT_NEAR(c.b, want.b, tol) << what;
    EXPECT_NEAR(c.a, want.a, tol) << what;
}

} // namespace kes::arttest
