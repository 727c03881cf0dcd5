#pragma once
// A small bitmap with an art context over it that records what the drawing
// painted, and the probes the drawing tests read it with.

#include "artwork/KesArtContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct KesArtRecording {
    std::unique_ptr<cg::Context> bitmap;
    std::unique_ptr<KesArtContext> context;
    std::vector<KesArtRecord> records;

    // A bitmap of w × h points at `scale` device pixels per point.
    explicit KesArtRecording(int w = 60, int h = 60, double scale = 1)
        : bitmap(cg::Context::createBitmap(int(std::ceil(w * scale)), int(std::ceil(h * scale)), scale)), context(new KesArtContext(*bitmap))
    {
        context->setRecorder([this](const KesArtRecord &r) { records.push_back(r); });
    }
    std::vector<KesArtRecord> of(KesArtRecord::Kind kind) const
    {
        std::vector<KesArtRecord> out;
        for (const KesArtRecord &r : records)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    // The first record of the kind, or nullptr.
    const KesArtRecord *first(KesArtRecord::Kind kind) const
    {
        for (const KesArtRecord &r : records)
            if (r.kind == kind) return &r;
        return nullptr;
    }
    // The pixel whose lower-left corner is (x, y) in device pixels.
    cg::RGBA at(int x, int y) const { return bitmap->pixelAt(x, y); }
    int width() const { return bitmap->width(); }
    int height() const { return bitmap->height(); }
    bool isBlank() const
    {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y).a > 0) return false;
        return true;
    }
};

inline void kesExpectRect(const cg::Rect &r, const cg::Rect &want, const std::string &what, double tolerance = 1e-9)
{
    EXPECT_NEAR(r.origin.x, want.origin.x, tolerance) << what;
    EXPECT_NEAR(r.origin.y, want.origin.y, tolerance) << what;
    EXPECT_NEAR(r.size.width, want.size.width, tolerance) << what;
    EXPECT_NEAR(r.size.height, want.size.height, tolerance) << what;
}

// The same with the wanted rectangle given by its origin and size.
inline void kesExpectRect(const cg::Rect &r, double x, double y, double w, double h, const std::string &what, double tolerance = 1e-6)
{
    kesExpectRect(r, cg::Rect(x, y, w, h), what, tolerance);
}

inline void kesExpectColor(const cg::RGBA &c, const cg::RGBA &want, const std::string &what, double tolerance = 0.02)
{
    EXPECT_NEAR(c.r, want.r, tolerance) << what;
    EXPECT_NEAR(c.g, want.g, tolerance) << what;
    EXPECT_NEAR(c.b, want.b, tolerance) << what;
    EXPECT_NEAR(c.a, want.a, tolerance) << what;
}
