/*
 * Builds one list of installed faces from fontconfig, answers name, family, weight and trait
 * queries from it, and opens those faces with FreeType on demand. The constructor fills the member
 * vector, a name index and the sorted family list, and the queries hand out pointers into that
 * vector, so it must not change afterwards. Family conversions build on the ordered member list,
 * which decides ties. Fallback answers and opened faces are cached lazily behind their own locks,
 * because const queries can fill them from several threads. Glyph checks open a face first and
 * then take the shared FreeType face lock to use it.
 */
#include "platform/text/CTFontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <QtCore/QHash>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace ct {

// Linear search for the named weight at the smallest distance. The comparison is strict, so a
// value halfway between two entries stays with the earlier, lighter one: 90 is 10 away from both
// regular (80) and medium (100) and gives 5.
int CTFontWeightFromFontconfig(int fc)
{
    struct Entry {
        int fc, weight;
    };
    static constexpr Entry table[] = {
        {FC_WEIGHT_THIN, 2},     {FC_WEIGHT_EXTRALIGHT, 3}, {FC_WEIGHT_LIGHT, 4},     {FC_WEIGHT_DEMILIGHT, 4},
        {FC_WEIGHT_BOOK, 4},     {FC_WEIGHT_REGULAR, 5},    {FC_WEIGHT_MEDIUM, 6},    {FC_WEIGHT_DEMIBOLD, 8},
        {FC_WEIGHT_BOLD, 9},     {FC_WEIGHT_EXTRABOLD, 10}, {FC_WEIGHT_BLACK, 11},    {FC_WEIGHT_EXTRABLACK, 12},
    };
    const Entry *best = &table[0];
    for (const Entry &e : table)
        if (std::abs(e.fc - fc) < std::abs(best->fc - fc)) best = &e;
    return best->weight;
}

namespace {

// Reads the first value of the property. The string belongs to the pattern, so it is copied into a
// QString that outlives the font set; a missing property gives an empty string, which the
// constructor tests for.
QString stringOf(FcPattern *p, const char *object)
{
    FcChar8 *s = nullptr;
    if (FcPatternGetString(p, object, 0, &s) != FcResultMatch || !s) return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(s));
}

int intOf(FcPattern *p, const char *object, int fallback)
{
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

bool boolOf(FcPattern *p, const char *object)
{
    FcBool v = FcFalse;
    return FcPatternGetBool(p, object, 0, &v) == FcResultMatch && v;
}

// Upright before italic, then weight, then face name. The PostScript name settles what is left,
// and since the catalogue keeps one member per PostScript name, no two members compare equal and
// the sorted order does not depend on fontconfig's listing order.
bool memberOrder(const FontMember *a, const FontMember *b)
{
    if (a->isItalic != b->isItalic) return !a->isItalic;
    if (a->weight != b->weight) return a->weight < b->weight;
    const int byName = a->faceName.compare(b->faceName, Qt::CaseInsensitive);
    if (byName != 0) return byName < 0;
    return a->postScriptName < b->postScriptName;
}

// Colour glyph tables, read through HarfBuzz: the font is a colour font
// whatever it is called.
bool hasColorTables(const QString &file, int index)
{
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(file.toLocal8Bit().constData());
    if (!blob) return false;
    // The upper 16 bits of fontconfig's index select a named instance, so only the face's position
    // in the file is passed on: 0x20001 is instance 2 of face 1, and 1 is used here.
    hb_face_t *face = hb_face_create(blob, unsigned(index & 0xffff));
    const bool color = hb_ot_color_has_png(face) || hb_ot_color_has_layers(face) || hb_ot_color_has_svg(face);
    // The face holds its own reference to the blob, so both references have to be released.
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return color;
}

} // namespace

FontCatalog::FontCatalog()
{
    // A private configuration, destroyed below once everything needed has been copied into
    // members.
    FcConfig *config = FcInitLoadConfigAndFonts();
    FcPattern *pattern = FcPatternCreate();
    // The empty pattern matches every font, and the object set names the properties the listing
    // returns. A property read in the loop has to be named here, otherwise the helpers see it as
    // missing and give their fallback.
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FILE, FC_INDEX,
                                            FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_COLOR, FC_VARIABLE, FC_FONTFORMAT,
                                            nullptr);
    FcFontSet *set = FcFontList(config, pattern, objects);
    auto &seen = m_memberIndexByPostScriptName;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern *p = set->fonts[i];
            if (boolOf(p, FC_VARIABLE)) continue; // the variable master; its named instances are listed
            FontMember m;
            m.postScriptName = stringOf(p, FC_POSTSCRIPT_NAME);
            m.familyName = stringOf(p, FC_FAMILY);
            m.faceName = stringOf(p, FC_STYLE);
            m.displayName = stringOf(p, FC_FULLNAME);
            m.file = stringOf(p, FC_FILE);
            m.faceIndex = intOf(p, FC_INDEX, 0);
            const int fcWeight = intOf(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
            m.weight = CTFontWeightFromFontconfig(fcWeight);
            m.isBold = fcWeight >= FC_WEIGHT_BOLD;
            m.isItalic = intOf(p, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
            m.fcWeight = fcWeight;
            m.fcWidth = intOf(p, FC_WIDTH, FC_WIDTH_NORMAL);
            m.isMonospace = intOf(p, FC_SPACING, FC_PROPORTIONAL) == FC_MONO;
            // A face without a PostScript name, family or file cannot be indexed, grouped or
            // opened, so it is left out. A missing style or full name is filled in instead, the
            // style first because the display name is built from it.
            if (m.postScriptName.isEmpty() || m.familyName.isEmpty() || m.file.isEmpty()) continue;
            if (m.faceName.isEmpty()) m.faceName = QStringLiteral("Regular");
            if (m.displayName.isEmpty()) m.displayName = m.familyName + QLatin1Char(' ') + m.faceName;
            // The file is opened through HarfBuzz only when fontconfig does not already report
            // colour.
            m.isColor = boolOf(p, FC_COLOR) || hasColorTables(m.file, m.faceIndex);
            // The same face in several files (or formats) is listed once, the first by path.
            const auto found = seen.find(m.postScriptName);
            if (found != seen.end()) {
                // The replacement takes the same slot, so the index stored under this PostScript
                // name stays right. With /a/X.otf and /b/X.ttf the first path wins, whichever was
                // listed first.
                if (m.file < m_members[*found].file) m_members[*found] = m;
                continue;
            }
            // A position is stored rather than a pointer, because push_back can move the members
            // while the vector grows.
            seen.insert(m.postScriptName, m_members.size());
            m_members.push_back(m);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);

    // Families are gathered only after duplicates are settled, since a replaced member may have
    // carried a different family name.
    for (const FontMember &m : m_members)
        if (std::find(m_families.begin(), m_families.end(), m.familyName) == m_families.end()) m_families.push_back(m.familyName);
    std::sort(m_families.begin(), m_families.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

const FontCatalog &FontCatalog::shared()
{
    // Built on first use, and the language makes that initialisation thread-safe. Member pointers
    // taken from this instance stay valid for as long as it lives.
    static const FontCatalog catalog;
    return catalog;
}

std::vector<const FontMember *> FontCatalog::membersOfFamily(const QString &family) const
{
    std::vector<const FontMember *> members;
    for (const FontMember &m : m_members)
        if (m.familyName == family) members.push_back(&m);
    std::sort(members.begin(), members.end(), memberOrder);
    // The font manager lists the family's regular face first: the upright
    // face nearest the regular weight leads, the rest keep their order.
    auto regular = members.end();
    // The strict comparison keeps the earlier face on a tie, so with upright weights 4 and 6 and
    // no 5, the 4 leads.
    for (auto it = members.begin(); it != members.end(); ++it)
        if (!(*it)->isItalic && (regular == members.end() || std::abs((*it)->weight - 5) < std::abs((*regular)->weight - 5))) regular = it;
    // Moves just the regular face to the front and shifts those before it by one: upright 4, 5, 9
    // and italic 5 become upright 5, 4, 9 and italic 5. A family with only italics is left as
    // sorted.
    if (regular != members.end()) std::rotate(members.begin(), regular, regular + 1);
    return members;
}

const FontMember *FontCatalog::memberWithPostScriptName(const QString &name) const
{
    const auto found = m_memberIndexByPostScriptName.find(name);
    return found != m_memberIndexByPostScriptName.end() ? &m_members[*found] : nullptr;
}

const FontMember *FontCatalog::closestMember(const QString &family, int weight, bool italic) const
{
    const FontMember *best = nullptr;
    // The wrong slant costs 100, more than any gap between weights on the 0–15 scale. Asked for
    // italic 9, an italic 4 scores 5 and an upright 9 scores 100, so the italic wins. Equal scores
    // go to the member listed first, which favours the regular face.
    auto score = [&](const FontMember *m) { return (m->isItalic == italic ? 0 : 100) + std::abs(m->weight - weight); };
    for (const FontMember *m : membersOfFamily(family))
        if (!best || score(m) < score(best)) best = m;
    return best;
}

const FontMember *FontCatalog::convertingToFamily(const FontMember &font, const QString &family) const
{
    const FontMember *m = closestMember(family, font.weight, font.isItalic);
    // closestMember only prefers the slant, so it is checked again here.
    return m && m->isItalic == font.isItalic ? m : nullptr;
}

const FontMember *FontCatalog::convertingToBold(const FontMember &font, bool bold) const
{
    if (font.isBold == bold) return &font;
    // Bold goes to the nearest bold weight upwards, unbold to the regular weight.
    const FontMember *best = nullptr;
    // Slant and boldness are both requirements, and the distance to the target only ranks the
    // faces that meet them. Making a light face bold in a family with 4, 8, 9 and 11 skips 4 and 8
    // as not bold and picks 9; stripping bold from the 11 there picks 4, one step from 5, over 8.
    for (const FontMember *m : membersOfFamily(font.familyName)) {
        if (m->isItalic != font.isItalic || m->isBold != bold) continue;
        const int target = bold ? 9 : 5;
        if (!best || std::abs(m->weight - target) < std::abs(best->weight - target)) best = m;
    }
    return best ? best : &font;
}

const FontMember *FontCatalog::convertingToItalic(const FontMember &font, bool italic) const
{
    if (font.isItalic == italic) return &font;
    const FontMember *m = closestMember(font.familyName, font.weight, italic);
    // A family without the asked slant still yields a closest member, so the trait is tested and
    // the original font is returned in that case.
    return m && m->isItalic == italic ? m : &font;
}

// Picks the colour face with the smallest PostScript name, so the choice does not depend on
// listing order when several are installed.
const FontMember *FontCatalog::colorEmojiFont() const
{
    const FontMember *best = nullptr;
    for (const FontMember &m : m_members)
        if (m.isColor && (!best || m.postScriptName < best->postScriptName)) best = &m;
    return best;
}

namespace {

// The lock guards the library handle and the map. Use of a face taken from the map is covered by
// the separate face lock.
struct FaceCache {
    std::mutex lock;
    FT_Library library = nullptr;
    QHash<QString, FT_Face> faces;
};

FaceCache &faceCache()
{
    static FaceCache cache;
    return cache;
}

} // namespace

// Opened once per file and face, kept for the life of the process.
FT_Face CTFontCatalogOpenFace(const FontMember &font);
FT_Face CTFontCatalogOpenFace(const FontMember &font)
{
    FaceCache &cache = faceCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) return nullptr;
    // The whole index goes into the key, instance bits included, so two named instances of one
    // file get separate faces.
    const QString key = font.file + QLatin1Char('#') + QString::number(font.faceIndex);
    const auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return *found;
    FT_Face face = nullptr;
    if (FT_New_Face(cache.library, font.file.toLocal8Bit().constData(), font.faceIndex, &face) != 0) face = nullptr;
    // A failed open is stored as nullptr too, so an unreadable file is tried once and callers must
    // test the result.
    cache.faces.insert(key, face);
    return face;
}

// FreeType faces are not to be used from two threads at once: every use of
// an opened face (the catalogue's glyph checks, the fonts' outlines and
// tables) holds this lock, so the font menus can draw names off the GUI thread.
std::mutex &CTFontFreeTypeFaceLock();
std::mutex &CTFontFreeTypeFaceLock()
{
    static std::mutex lock;
    return lock;
}

bool FontCatalog::hasLatinGlyphs(const FontMember &font) const
{
    FT_Face face = CTFontCatalogOpenFace(font);
    if (!face) return false;
    std::lock_guard<std::mutex> guard(CTFontFreeTypeFaceLock());
    // Looks for a glyph by name first. Index 0 means the name was not found, and the character map
    // is then asked as it is for a face without names.
    if (FT_HAS_GLYPH_NAMES(face)) {
        char name[] = "a";
        if (FT_Get_Name_Index(face, name) != 0) return true;
    }
    return FT_Get_Char_Index(face, 'a') != 0;
}

const FontMember *FontCatalog::fallbackForCharacter(char32_t c, bool preferColor) const
{
    // A character fits in the low 32 bits, so the preference bit cannot collide with it: U+1F600
    // with colour preferred has the key 0x10001F600.
    const quint64 key = quint64(c) | (preferColor ? quint64(1) << 32 : 0);
    {
        std::lock_guard<std::mutex> guard(m_fallbackLock);
        const auto found = m_fallbacks.constFind(key);
        if (found != m_fallbacks.constEnd()) return *found;
    }
    // The search runs without the lock, so a slow font sort does not hold up cached lookups. Two
    // threads may both search for the same character, and the later insert just replaces the
    // entry. A nullptr answer is cached as well.
    const FontMember *answer = findFallbackForCharacter(c, preferColor);
    std::lock_guard<std::mutex> guard(m_fallbackLock);
    m_fallbacks.insert(key, answer);
    return answer;
}

const FontMember *FontCatalog::findFallbackForCharacter(char32_t c, bool preferColor) const
{
    if (preferColor) {
        // The colour font is used only if it really has the character; otherwise the general
        // search below decides. The face lock is released at the end of this block, before the
        // sort.
        const FontMember *emoji = colorEmojiFont();
        if (emoji) {
            FT_Face face = CTFontCatalogOpenFace(*emoji);
            std::lock_guard<std::mutex> guard(CTFontFreeTypeFaceLock());
            if (face && FT_Get_Char_Index(face, FT_ULong(c)) != 0) return emoji;
        }
    }
    // fontconfig's own preference order for the character, first installed member that covers it.
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *charset = FcCharSetCreate();
    FcCharSetAddChar(charset, FcChar32(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Trimming is off, so the list also holds fonts that add no coverage, and each one's character
    // set has to be checked below.
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    const FontMember *answer = nullptr;
    if (sorted) {
        for (int i = 0; i < sorted->nfont && !answer; ++i) {
            FcCharSet *covered = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch || !FcCharSetHasChar(covered, FcChar32(c)))
                continue;
            // Gives nullptr for a font the catalogue left out, such as a variable master, and the
            // loop then moves on to the next candidate.
            answer = memberWithPostScriptName(stringOf(sorted->fonts[i], FC_POSTSCRIPT_NAME));
        }
        FcFontSetDestroy(sorted);
    }
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return answer;
}

const FontMember *FontCatalog::memberMatching(const QString &name, const FontTraits *traits) const
{
    std::vector<const FontMember *> candidates;
    for (const FontMember &member : m_members)
        if (member.postScriptName == name || member.displayName == name || member.familyName == name) candidates.push_back(&member);
    // Without traits the first match in catalogue order is returned, whichever of the three names
    // matched.
    if (candidates.empty() || !traits) return candidates.empty() ? nullptr : candidates.front();
    // Any non-zero slant asks for italic, whatever its sign or size.
    const bool italic = (traits->symbolic & kFontItalicTrait) || traits->slant != 0;
    const bool monospace = traits->symbolic & kFontMonoSpaceTrait;
    const bool condensed = traits->symbolic & kFontCondensedTrait;
    const bool expanded = traits->symbolic & kFontExpandedTrait;
    // −1 … 1 as the standard's weights 100 … 900 (400 at 0), then fontconfig's.
    const double weight = std::clamp(traits->weight, -1.0, 1.0);
    // The two halves have different slopes, so that −1 gives 100, 0 gives 400 and 1 gives 900. A
    // trait of 0.4 becomes 600, which fontconfig calls demi bold, 180.
    const double fcWeight = FcWeightFromOpenTypeDouble(weight < 0 ? 400 + 300 * weight : 400 + 500 * weight);
    const int wantedWidth = condensed ? FC_WIDTH_CONDENSED : expanded ? FC_WIDTH_EXPANDED : FC_WIDTH_NORMAL;
    const FontMember *best = nullptr;
    double bestScore = 0;
    for (const FontMember *member : candidates) {
        // The asked traits are mandatory.
        if (italic && !member->isItalic) continue;
        if (monospace && !member->isMonospace) continue;
        if (condensed && member->fcWidth >= FC_WIDTH_NORMAL) continue;
        if (expanded && member->fcWidth <= FC_WIDTH_NORMAL) continue;
        // Weight distance counts four times as much as width distance. Italic faces are not ruled
        // out when upright is asked, only charged 1000: for a wanted weight of 200, an upright
        // regular (80) costs 480 and beats an italic bold at 1000, yet a family with only italics
        // still answers.
        const double score = std::fabs(member->fcWeight - fcWeight) * 4 + std::abs(member->fcWidth - wantedWidth)
                             + (member->isItalic != italic ? 1000 : 0);
        if (!best || score < bestScore) {
            best = member;
            bestScore = score;
        }
    }
    return best;
}

QString CTFontSubstitutedName(const QString &name)
{
    const FontCatalog &catalog = FontCatalog::shared();
    // An installed font takes precedence over the table, so a document that names it keeps its own
    // face.
    if (catalog.memberWithPostScriptName(name)) return name;
    struct Entry {
        const char *from, *to;
    };
    static constexpr Entry table[] = {
        {"HelveticaNeue", "Inter-Regular"}, {"HelveticaNeue-Italic", "Inter-Italic"},
        {"HelveticaNeue-Bold", "Inter-Bold"}, {"HelveticaNeue-BoldItalic", "Inter-BoldItalic"},
        {"HelveticaNeue-Medium", "Inter-Medium"}, {"HelveticaNeue-MediumItalic", "Inter-MediumItalic"},
        {"HelveticaNeue-Light", "Inter-Light"}, {"HelveticaNeue-LightItalic", "Inter-LightItalic"},
        {"HelveticaNeue-Thin", "Inter-Thin"}, {"HelveticaNeue-ThinItalic", "Inter-ThinItalic"},
        {"HelveticaNeue-UltraLight", "Inter-ExtraLight"}, {"HelveticaNeue-UltraLightItalic", "Inter-ExtraLightItalic"},
        {"HelveticaNeue-CondensedBold", "Inter-Bold"}, {"HelveticaNeue-CondensedBlack", "Inter-Black"},
        {"Helvetica", "Inter-Regular"}, {"Helvetica-Bold", "Inter-Bold"},
        {"Helvetica-Oblique", "Inter-Italic"}, {"Helvetica-BoldOblique", "Inter-BoldItalic"},
        // The other standard PDF faces; the serif and monospaced package has no italics, so the
        // slanted names take the upright face of their weight.
        {"Times-Roman", "DejaVuSerif"}, {"Times-Bold", "DejaVuSerif-Bold"},
        {"Times-Italic", "DejaVuSerif"}, {"Times-BoldItalic", "DejaVuSerif-Bold"},
        {"Courier", "DejaVuSansMono"}, {"Courier-Bold", "DejaVuSansMono-Bold"},
        {"Courier-Oblique", "DejaVuSansMono"}, {"Courier-BoldOblique", "DejaVuSansMono-Bold"},
        {"AvenirNext-Regular", "Inter-Regular"}, {"AvenirNext-Italic", "Inter-Italic"},
        {"AvenirNext-UltraLight", "Inter-ExtraLight"}, {"AvenirNext-UltraLightItalic", "Inter-ExtraLightItalic"},
        {"AvenirNext-Medium", "Inter-Medium"}, {"AvenirNext-MediumItalic", "Inter-MediumItalic"},
        {"AvenirNext-DemiBold", "Inter-SemiBold"}, {"AvenirNext-DemiBoldItalic", "Inter-SemiBoldItalic"},
        {"AvenirNext-Bold", "Inter-Bold"}, {"AvenirNext-BoldItalic", "Inter-BoldItalic"},
        {"AvenirNext-Heavy", "Inter-Black"}, {"AvenirNext-HeavyItalic", "Inter-BlackItalic"},
        {"Avenir-MediumOblique", "Inter-MediumItalic"},
        {".SFNSText", "Inter-Regular"}, {".SFNSDisplay", "Inter-Regular"}, {"SystemFont", "Inter-Regular"},
    };
    // Names match exactly, case included. A name without an entry comes back unchanged, so looking
    // up the result can still find no member.
    for (const Entry &e : table)
        if (name == QLatin1String(e.from)) return QString::fromLatin1(e.to);
    if (name == QLatin1String("AppleColorEmoji")) {
        const FontMember *emoji = catalog.colorEmojiFont();
        return emoji ? emoji->postScriptName : name;
    }
    return name;
}

} // namespace ct
