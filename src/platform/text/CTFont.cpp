/*
 * Makes sized fonts from catalogue members and answers their metrics, glyph outlines, tables and
 * colour pictures. HarfBuzz gives metrics, character mapping and advances in font units, which are
 * scaled to points here; FreeType gives outlines, raw tables and colour bitmaps. HarfBuzz faces
 * and finished outlines are cached for the process, each cache behind its own lock. FreeType faces
 * are shared and hold the last loaded glyph and chosen size, so the face lock has to stay held
 * from loading until the result is copied out.
 */
#include "platform/text/CTFont.h"

#include "platform/text/CTColorGlyph.h"

#include "platform/text/CTFontCatalog.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <QtCore/QHash>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace ct {

FT_Face CTFontCatalogOpenFace(const FontMember &font);
std::mutex &CTFontFreeTypeFaceLock();

namespace {

// One HarfBuzz face per file and face, shared by every size, for the life of
// the process. The cache gives its references back at exit (fonts still
// alive hold references of their own), so that leak checks see no loss.
struct HBFaceCache {
    std::mutex lock;
    QHash<QString, hb_face_t *> faces;
    ~HBFaceCache()
    {
        for (hb_face_t *face : std::as_const(faces)) hb_face_destroy(face);
    }
};

hb_face_t *hbFaceFor(const FontMember &member)
{
    static HBFaceCache cache;
    std::lock_guard<std::mutex> guard(cache.lock);
    // The whole index is part of the key, so two named instances of one face get separate entries
    // even though the low 16 bits alone choose the face in the file.
    const QString key = member.file + QLatin1Char('#') + QString::number(member.faceIndex);
    const auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return *found;
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(member.file.toLocal8Bit().constData());
    // An unreadable file gives HarfBuzz's empty face, never null. It is cached like the others, so
    // the file is not tried again.
    hb_face_t *face = blob ? hb_face_create(blob, unsigned(member.faceIndex & 0xffff)) : hb_face_get_empty();
    // The face holds its own reference to the blob, so ours can go.
    if (blob) hb_blob_destroy(blob);
    cache.faces.insert(key, face);
    return face;
}

} // namespace

// Keeps the member's address, not a copy, so the member has to outlive the font.
Font::Font(const FontMember *member, double size) : m_member(member), m_size(size)
{
    hb_face_t *face = hbFaceFor(*member);
    hb_font_t *font = hb_font_create(face);
    // At least 1, because sizes are divided by it below and in advanceOfGlyph.
    m_upem = std::max(1u, hb_face_get_upem(face));
    // With the scale set to the em size, HarfBuzz answers in font units; size / upem turns these
    // into points. An ascender of 1984 in an em of 2048 at size 12 gives 11.625.
    hb_font_set_scale(font, int(m_upem), int(m_upem));
    // The high bits number the named instance from 1, with 0 for none, while HarfBuzz counts from
    // 0: an index of 0x20000 selects instance 1 there.
    if (const int instance = member->faceIndex >> 16; instance > 0) hb_font_set_var_named_instance(font, unsigned(instance - 1));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(font, &extents);
    const double scale = size / m_upem;
    m_ascent = extents.ascender * scale;
    // HarfBuzz gives the descender as a negative number below the baseline; it is kept here as a
    // positive depth.
    m_descent = -extents.descender * scale;
    m_leading = std::max(0, extents.line_gap) * scale;
    m_hbFont = font;
}

Font::~Font() { hb_font_destroy(static_cast<hb_font_t *>(m_hbFont)); }

FontRef Font::createWithMember(const FontMember &member, double size)
{
    // A size that is zero, negative, infinite or NaN becomes 12 points, so a font's size is always
    // finite and positive.
    return std::make_shared<const Font>(&member, std::isfinite(size) && size > 0 ? size : 12.0);
}

FontRef Font::create(const QString &name, double size)
{
    // Substitution is applied to the name before the lookup. Null tells the caller to choose a
    // fallback.
    const FontMember *member = FontCatalog::shared().memberWithPostScriptName(CTFontSubstitutedName(name));
    return member ? createWithMember(*member, size) : nullptr;
}

FontRef Font::createSystemFont(double size)
{
    if (FontRef font = create(QStringLiteral("Inter-Regular"), size)) return font;
    const auto &all = FontCatalog::shared().allMembers();
    // Any face is better than none: the catalogue's first member stands in, and null is left for
    // an empty catalogue.
    return all.empty() ? nullptr : createWithMember(all.front(), size);
}

FontRef Font::copyWithSize(double size) const { return createWithMember(*m_member, size); }

QString Font::postScriptName() const { return m_member->postScriptName; }
QString Font::familyName() const { return m_member->familyName; }
QString Font::displayName() const { return m_member->displayName; }
bool Font::isColor() const { return m_member->isColor; }

Glyph Font::glyphForCharacter(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    // 0 is the font's missing-glyph slot, so it also serves as the answer for a character the font
    // does not cover.
    if (!hb_font_get_nominal_glyph(static_cast<hb_font_t *>(m_hbFont), c, &glyph)) return 0;
    return Glyph(glyph);
}

double Font::advanceOfGlyph(Glyph glyph) const
{
    return hb_font_get_glyph_h_advance(static_cast<hb_font_t *>(m_hbFont), glyph) * m_size / m_upem;
}

namespace {
// Carries the path through FreeType's callbacks, which get only an untyped pointer. The last point
// is kept because a quadratic segment arrives without its start, which conicTo needs.
struct OutlineSink {
    cg::MutablePath path;
    double scale;
    cg::Point last;
    bool open = false;
    cg::Point at(const FT_Vector *v) const { return cg::Point(v->x * scale, v->y * scale); }
};

int moveTo(const FT_Vector *to, void *user)
{
    auto *s = static_cast<OutlineSink *>(user);
    // FreeType does not announce the end of a contour, so each new one closes the one before;
    // createPathForGlyph closes the last.
    if (s->open) s->path.closeSubpath();
    s->last = s->at(to);
    s->path.moveTo(s->last);
    s->open = true;
    return 0;
}
int lineTo(const FT_Vector *to, void *user)
{
    auto *s = static_cast<OutlineSink *>(user);
    s->last = s->at(to);
    s->path.lineTo(s->last);
    return 0;
}
int conicTo(const FT_Vector *control, const FT_Vector *to, void *user)
{
    // Raised to a cubic: the control points two thirds of the way to the quadratic's control.
    auto *s = static_cast<OutlineSink *>(user);
    // On one axis, a start of 0, control of 3 and end of 6 give cubic controls at 2 and 4, which
    // trace the same curve.
    const cg::Point c = s->at(control), e = s->at(to), p = s->last;
    s->path.curveTo(cg::Point(p.x + (c.x - p.x) * 2 / 3, p.y + (c.y - p.y) * 2 / 3),
                    cg::Point(e.x + (c.x - e.x) * 2 / 3, e.y + (c.y - e.y) * 2 / 3), e);
    s->last = e;
    return 0;
}
int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    auto *s = static_cast<OutlineSink *>(user);
    s->last = s->at(to);
    s->path.curveTo(s->at(c1), s->at(c2), s->last);
    return 0;
}
} // namespace

namespace {

// Glyph outlines per face, size and glyph for the life of the process, so
// that a text draws each of its glyphs' outlines once, and every font object
// of one face and size (each layout makes its own) shares them. Glyphs
// without an outline are kept as nullptr. Bounded by count: past it the
// cache starts again.
class GlyphOutlineCache {
public:
    static GlyphOutlineCache &shared()
    {
        static GlyphOutlineCache cache;
        return cache;
    }

    // Whether the outline is known, and then the outline.
    bool find(const FontMember *member, double size, Glyph glyph, cg::PathRef *outline)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_outlines.find(Key{member, size, glyph});
        if (found == m_outlines.end()) return false;
        *outline = found->second;
        // True with a null outline is a valid answer: the glyph is known to have none and need not
        // be loaded again.
        return true;
    }

    void store(const FontMember *member, double size, Glyph glyph, const cg::PathRef &outline)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_outlines.size() >= kOutlines) m_outlines.clear();
        // Two threads may both miss and draw the same glyph, since the lock is not held between
        // find and store; emplace then keeps the first outline.
        m_outlines.emplace(Key{member, size, glyph}, outline);
    }

private:
    static constexpr std::size_t kOutlines = 50'000;
    struct Key {
        const FontMember *member;
        double size;
        Glyph glyph;
        // Sizes compare exactly, so 12 and 12.5 have separate outlines. The hash uses the same
        // three fields, as equal keys must hash alike.
        bool operator==(const Key &o) const { return member == o.member && size == o.size && glyph == o.glyph; }
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const
        {
            return std::hash<const void *>()(k.member) ^ (std::hash<double>()(k.size) * 31) ^ (std::size_t(k.glyph) << 7);
        }
    };
    std::mutex m_lock;
    std::unordered_map<Key, cg::PathRef, KeyHash> m_outlines;
};

} // namespace

cg::PathRef Font::createPathForGlyph(Glyph glyph, const cg::AffineTransform *transform) const
{
    if (m_member->isColor) return nullptr;
    cg::PathRef path;
    if (!GlyphOutlineCache::shared().find(m_member, m_size, glyph, &path)) {
        FT_Face face = CTFontCatalogOpenFace(*m_member);
        // A face that does not open is not cached, so the next call tries again, unlike a glyph
        // that fails to load.
        if (!face) return nullptr;
        {
            // Loading overwrites the glyph slot of the shared face, so the lock covers the
            // decomposition too.
            std::lock_guard<std::mutex> guard(CTFontFreeTypeFaceLock());
            // Unscaled loading gives font units whatever size CreateColorGlyphPicture last set on
            // the same face.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
                face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0) {
                OutlineSink sink;
                // Falls back to HarfBuzz's em size when the FreeType face states none, avoiding a
                // division by zero.
                sink.scale = m_size / double(face->units_per_EM ? face->units_per_EM : m_upem);
                FT_Outline_Funcs funcs{};
                funcs.move_to = moveTo;
                funcs.line_to = lineTo;
                funcs.conic_to = conicTo;
                funcs.cubic_to = cubicTo;
                if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) == 0) {
                    if (sink.open) sink.path.closeSubpath();
                    path = sink.path.copy();
                }
            }
        }
        // Runs after the face lock is released, so the two locks are never held together. A null
        // path is stored as well.
        GlyphOutlineCache::shared().store(m_member, m_size, glyph, path);
    }
    if (!path) return nullptr;
    // The cache holds the outline at the origin; a transform is applied to a copy, so it does not
    // affect other users of the glyph.
    return transform ? path->copyByTransforming(*transform) : path;
}

QString Font::nameOfGlyph(Glyph glyph) const
{
    char name[128] = {0};
    if (hb_font_get_glyph_name(static_cast<hb_font_t *>(m_hbFont), glyph, name, sizeof name) && name[0])
        return QString::fromLatin1(name);
    return QString();
}

// Reads the table in two passes, first its length and then its bytes. The tag is four characters
// packed with the first one highest: "head" is 0x68656164. A table that is absent, empty or
// unreadable gives an empty array.
QByteArray Font::copyTable(std::uint32_t tag) const
{
    FT_Face face = CTFontCatalogOpenFace(*m_member);
    if (!face || !FT_IS_SFNT(face)) return QByteArray();
    std::lock_guard<std::mutex> guard(CTFontFreeTypeFaceLock());
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_ULong(tag), 0, nullptr, &length) != 0 || length == 0) return QByteArray();
    if (length > FT_ULong(std::numeric_limits<int>::max())) return QByteArray();
    QByteArray table(qsizetype(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, FT_ULong(tag), 0, reinterpret_cast<FT_Byte *>(table.data()), &length) != 0) return QByteArray();
    return table;
}

ColorGlyphPicture CreateColorGlyphPicture(const Font &font, Glyph glyph, double pixelsPerPoint)
{
    const double wanted = font.size() * pixelsPerPoint;
    if (!font.isColor() || !(wanted > 0) || !std::isfinite(wanted)) return {};
    FT_Face face = CTFontCatalogOpenFace(font.member());
    if (!face) return {};
    // Held to the end, because the chosen size and the bitmap both live in the shared face until
    // the pixels are copied.
    std::lock_guard<std::mutex> guard(CTFontFreeTypeFaceLock());
    if (FT_HAS_FIXED_SIZES(face) && face->num_fixed_sizes > 0) {
        // The smallest strike that holds the pixels wanted, else the largest.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            // Strike sizes are in 64ths of a pixel.
            const double size = face->available_sizes[i].y_ppem / 64.0, bestSize = face->available_sizes[best].y_ppem / 64.0;
            // With strikes of 20, 32 and 64 pixels, 24 wanted gives 32, since scaling down loses
            // less than scaling up; 100 wanted gives 64.
            if ((size >= wanted && (bestSize < wanted || size < bestSize)) || (bestSize < wanted && size > bestSize)) best = i;
        }
        if (FT_Select_Size(face, best) != 0) return {};
    } else {
        constexpr double largestPixelSize = 2048;
        // The cap bounds the memory of a picture at extreme zoom; past it the picture is scaled up
        // into its rectangle.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::clamp(std::ceil(wanted), 1.0, largestPixelSize))) != 0) return {};
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return {};
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return {};
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    // A glyph that renders in plain grey has no colours of its own and gives no picture.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) return {};
    // FreeType's colour pixels are premultiplied B, G, R, A bytes: the
    // premultiplied ARGB words of a little-endian machine.
    QImage picture(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32_Premultiplied);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are stepped by the pitch, which may differ from four bytes per pixel.
        const unsigned char *from = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        QRgb *to = reinterpret_cast<QRgb *>(picture.scanLine(int(row)));
        for (unsigned x = 0; x < bitmap.width; ++x) to[x] = qRgba(from[4 * x + 2], from[4 * x + 1], from[4 * x], from[4 * x + 3]);
    }
    // The size actually selected, which can differ from the one wanted, decides how large a pixel
    // is.
    const double ppem = face->size->metrics.y_ppem > 0 ? face->size->metrics.y_ppem : wanted;
    const double unit = font.size() / ppem; // points per pixel of the picture
    // bitmap_top is the height of the top row above the baseline, so the bottom edge is that minus
    // the rows. At size 12 with a 32-pixel strike a pixel is 0.375 points; a top of 30 with 40
    // rows puts the bottom at -3.75.
    return ColorGlyphPicture{picture, cg::Rect(face->glyph->bitmap_left * unit, (face->glyph->bitmap_top - double(bitmap.rows)) * unit,
                                               bitmap.width * unit, bitmap.rows * unit)};
}

} // namespace ct
