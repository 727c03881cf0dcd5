/*
 * Reads the installed fonts once into a catalogue and turns font identifiers into faces and
 * families. Lookups go through KesFontStorage to that one catalogue, which does not change after
 * it is built. An identifier that is not installed still gets a face, marked as such, while the
 * lookups of KesFontStorage and familyWithName may give null. Conversions take a member from the
 * platform's font catalogue and resolve its PostScript name like any other identifier.
 */
#include "values/KesFontFace.h"

#include "foundation/KesDescription.h"
#include "foundation/KesHash.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"

#include <QtCore/QHash>

#include <algorithm>
#include <mutex>

namespace {

struct Catalogue {
    std::vector<KesFontFacePtr> faces;
    std::vector<KesFontFamilyPtr> families;
    QHash<QString, KesFontFacePtr> facesByIdentifier;
    QHash<QString, KesFontFamilyPtr> familiesByName;
};

// Must not reach catalogue(), even through KesFontFace or KesFontFamily: it runs inside the
// initialiser of that function's static, and entering it again from there is undefined. The two
// make functions used here keep to this and read only ct::FontCatalog.
Catalogue buildInstalledFacesAndFamilies()
{
    Catalogue c;
    const ct::FontCatalog &fonts = ct::FontCatalog::shared();
    for (const QString &familyName : fonts.familyNames()) {
        std::vector<KesFontFacePtr> faces;
        for (const ct::FontMember *member : fonts.membersOfFamily(familyName)) {
            // makeWithInstalledFont asserts a face name, so a member without one is left out; a
            // family left with no faces is dropped below.
            if (member->faceName.isEmpty()) continue;
            const KesFontFacePtr face = KesFontFace::makeWithInstalledFont(member, member->faceName);
            KES_ASSERT(face->isInstalled(), "Font: %@", face->identifier());
            faces.push_back(face);
        }
        if (faces.empty()) continue;
        // Taken before the sort: the primary is the first named member the font catalogue lists,
        // not the first in sorted order.
        const KesFontFacePtr primary = faces.front();
        std::stable_sort(faces.begin(), faces.end(), [](const KesFontFacePtr &a, const KesFontFacePtr &b) { return a->compare(b) < 0; });
        const KesFontFamilyPtr family = KesFontFamily::make(familyName, faces, primary);
        KES_ASSERT(family->isInstalled(), "Font: %@", family->name());
        for (const KesFontFacePtr &face : faces) {
            c.faces.push_back(face);
            // Inserting a known key replaces its value, so if two members share a PostScript name,
            // the later one answers the lookup while the list keeps both.
            c.facesByIdentifier.insert(face->identifier(), face);
        }
        c.families.push_back(family);
        c.familiesByName.insert(familyName, family);
    }
    std::stable_sort(c.families.begin(), c.families.end(), [](const KesFontFamilyPtr &a, const KesFontFamilyPtr &b) { return a->compare(b) < 0; });
    return c;
}

const Catalogue &catalogue()
{
    static const Catalogue c = buildInstalledFacesAndFamilies();
    return c;
}

// The catalogue is built when the program starts, before anything reads it.
const bool loadedAtStart = (KesFontStorage::load(), true);

// Case is folded first, so "Arial" and "ARIAL" compare as 0 though isEqual tells them apart. The
// result is cut to -1, 0 or 1.
long compareNames(const QString &a, const QString &b)
{
    const int c = QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

void KesFontStorage::load() { (void)catalogue(); }
const std::vector<KesFontFacePtr> &KesFontStorage::allInstalledFaces() { return catalogue().faces; }
const std::vector<KesFontFamilyPtr> &KesFontStorage::allInstalledFamilies() { return catalogue().families; }
KesFontFacePtr KesFontStorage::installedFaceWithIdentifier(const QString &identifier) { return catalogue().facesByIdentifier.value(identifier); }
KesFontFamilyPtr KesFontStorage::installedFamilyWithName(const QString &name) { return catalogue().familiesByName.value(name); }

// ---------------------------------------------------------------- faces

KesFontFacePtr KesFontFace::makeWithInstalledFont(const ct::FontMember *font, const QString &faceName)
{
    KES_ASSERT(font != nullptr);
    KES_ASSERT(faceName.length() > 0);
    auto face = std::make_shared<KesFontFace>();
    face->m_installed = true;
    face->m_font = font;
    face->m_familyName = font->familyName;
    face->m_faceName = faceName;
    face->m_identifier = font->postScriptName;
    face->m_weight = font->weight;
    face->m_bold = font->isBold;
    face->m_italic = font->isItalic;
    // Reads the face name and the weight, so it comes after both are set.
    face->fixWeight();
    return face;
}

// The identifier serves as the family name too, and no font is attached, which is what isLatin,
// fullName and fontWithSize test for.
KesFontFacePtr KesFontFace::makeWithUnrecognizedIdentifier(const QString &identifier)
{
    auto face = std::make_shared<KesFontFace>();
    face->m_familyName = identifier;
    face->m_faceName = QStringLiteral("(Not Installed)");
    face->m_identifier = identifier;
    return face;
}

// Moves two kinds of light face down by one so that they sort before others of the same weight:
// "Ultra Light Italic" becomes "ultralightitalic" and goes from 2 to 1, "Thin" goes from 3 to 2.
// The name must start with the word, and the else keeps a face from moving twice.
void KesFontFace::fixWeight()
{
    const QString n = m_faceName.toLower().remove(QLatin1Char(' '));
    if (m_weight == 2 && n.startsWith(QLatin1String("ultralight"))) m_weight = 1;
    else if (m_weight == 3 && n.startsWith(QLatin1String("thin"))) m_weight = 2;
}

const std::vector<KesFontFacePtr> &KesFontFace::allInstalledFaces() { return KesFontStorage::allInstalledFaces(); }

// Tries the name as it stands before its substitute, so a font that is installed wins over the
// replacement. An unknown name ends in a placeholder that keeps it, so the result is not null.
KesFontFacePtr KesFontFace::faceWithIdentifier(const QString &identifier)
{
    // Empty names and names with a leading dot get the default face without a lookup. defaultFace
    // calls back into here with a fixed name that is neither, so its static is not entered a
    // second time while it is being set up.
    if (identifier.isEmpty() || identifier.startsWith(QLatin1Char('.'))) return defaultFace();
    if (KesFontFacePtr face = KesFontStorage::installedFaceWithIdentifier(identifier)) return face;
    // A name from the original platform stands for its substitute's face.
    const QString substitute = ct::CTFontSubstitutedName(identifier);
    if (substitute != identifier)
        if (KesFontFacePtr face = KesFontStorage::installedFaceWithIdentifier(substitute)) return face;
    return makeWithUnrecognizedIdentifier(identifier);
}

KesFontFacePtr KesFontFace::defaultFace()
{
    // Looked up once, so the warning is logged once at most; the face may then be the placeholder
    // of a font that is not installed.
    static const KesFontFacePtr face = [] {
        const QString name = QStringLiteral("HelveticaNeue");
        KesFontFacePtr f = faceWithIdentifier(name);
        if (!f->isInstalled()) KesLog("%s WARNING: %@", "+[KesFontFace defaultFace]_block_invoke", KesFormat("%@ is not installed on this computer.", name));
        return f;
    }();
    return face;
}

QString KesFontFace::fullName() const { return m_font && !m_font->displayName.isEmpty() ? m_font->displayName : m_identifier; }

bool KesFontFace::isLatin() const { return m_font && ct::FontCatalog::shared().hasLatinGlyphs(*m_font); }

KesFontFamilyPtr KesFontFace::family() const
{
    return KesFontFamily::familyWithFace(std::static_pointer_cast<const KesFontFace>(self()));
}

KesFontFacePtr KesFontFace::convertingToFamily(const KesFontFamilyPtr &family) const
{
    KES_ASSERT(family != nullptr);
    if (!m_installed || !family->isInstalled()) return family->primaryFace();
    const ct::FontMember *converted = ct::FontCatalog::shared().convertingToFamily(*m_font, family->name());
    if (!converted) return family->primaryFace();
    const KesFontFacePtr face = faceWithIdentifier(converted->postScriptName);
    const KesFontFamilyPtr found = KesFontStorage::installedFamilyWithName(face->familyName());
    // The face found may belong to another family, for instance after a substitution, so it counts
    // only if its family is the one asked for; otherwise the primary face stands in. Comparing
    // pointers first settles the usual case, as catalogue families are shared objects.
    return found.get() == family.get() || (found && found->isEqual(family.get())) ? face : family->primaryFace();
}

KesFontFacePtr KesFontFace::convertingToBold(bool bold) const
{
    const auto me = std::static_pointer_cast<const KesFontFace>(self());
    if (!m_installed) return me;
    const ct::FontMember *converted = ct::FontCatalog::shared().convertingToBold(*m_font, bold);
    // The same member back means nothing changed, and the receiver itself is returned without a
    // lookup.
    return converted == m_font ? me : faceWithIdentifier(converted->postScriptName);
}

KesFontFacePtr KesFontFace::convertingToItalic(bool italic) const
{
    const auto me = std::static_pointer_cast<const KesFontFace>(self());
    if (!m_installed) return me;
    const ct::FontMember *converted = ct::FontCatalog::shared().convertingToItalic(*m_font, italic);
    return converted == m_font ? me : faceWithIdentifier(converted->postScriptName);
}

// Gives a font even when this face has none: first the default face's, then the system font. The
// test against this skips the first step when the missing face is the default one itself.
std::shared_ptr<const ct::Font> KesFontFace::fontWithSize(double size) const
{
    if (m_font) return ct::Font::createWithMember(*m_font, size);
    const KesFontFacePtr fallback = defaultFace();
    if (fallback.get() != this && fallback->installedFont()) return ct::Font::createWithMember(*fallback->installedFont(), size);
    return ct::Font::createSystemFont(size);
}

bool KesFontFace::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *face = dynamic_cast<const KesFontFace *>(other);
    // The identifier alone decides, as in hash(), so a placeholder equals an installed face with
    // the same identifier.
    return face && face->m_identifier == m_identifier;
}

KesHashValue KesFontFace::hash() const { return ns::String(m_identifier).hash(); }

// Slant outranks weight: an upright face of weight 9 comes before an italic one of weight 3. Names
// break ties, so 0 does not mean that the faces are equal.
long KesFontFace::compare(const KesObjectPtr &other) const
{
    KES_ASSERT_CLASS(other, KesFontFace, "KesFontFace");
    if (other.get() == this) return 0;
    const auto *face = static_cast<const KesFontFace *>(other.get());
    if (m_italic != face->m_italic) return m_italic ? 1 : -1;
    const long byWeight = KesCompareDoubles(double(m_weight), double(face->m_weight));
    if (byWeight != 0) return byWeight;
    return compareNames(m_faceName, face->m_faceName);
}

QString KesFontFace::description() const
{
    const QString dash = QString::fromUtf8("–");
    return KesDescription::descriptionOfObject(this, {ns::String::string(m_installed ? QStringLiteral("Installed") : QStringLiteral("Unknown")),
                                                      ns::String::string(m_identifier), ns::String::string(KesFormat("w:%ld", m_weight)),
                                                      ns::String::string(m_bold ? QStringLiteral("Bold") : dash),
                                                      ns::String::string(m_italic ? QStringLiteral("Italic") : dash),
                                                      ns::String::string(isLatin() ? QStringLiteral("Latin") : dash)});
}

// ---------------------------------------------------------------- families

const std::vector<KesFontFamilyPtr> &KesFontFamily::allInstalledFamilies() { return KesFontStorage::allInstalledFamilies(); }

KesFontFamilyPtr KesFontFamily::familyWithName(const QString &name)
{
    KES_ASSERT(!name.isNull());
    return KesFontStorage::installedFamilyWithName(name);
}

KesFontFamilyPtr KesFontFamily::familyWithFace(const KesFontFacePtr &face)
{
    KES_ASSERT(face != nullptr);
    if (KesFontFamilyPtr family = KesFontStorage::installedFamilyWithName(face->familyName())) return family;
    // A family that is not installed is made anew on each call with this one face, so compare such
    // results with isEqual and not by pointer.
    return make(face->familyName(), {face}, face);
}

KesFontFamilyPtr KesFontFamily::defaultFamily() { return familyWithFace(KesFontFace::defaultFace()); }

KesFontFamilyPtr KesFontFamily::make(const QString &name, const std::vector<KesFontFacePtr> &faces, const KesFontFacePtr &primary)
{
    // A null primary matches nothing, so it fails the assertion just like one that is not in the
    // list.
    const bool contains = std::any_of(faces.begin(), faces.end(), [&](const KesFontFacePtr &f) { return primary && f->isEqual(primary.get()); });
    KES_ASSERT(contains, "Primary face '%@' or font '%@' must be included in the list of all faces.", primary ? primary->identifier() : QString(), name);
    auto family = std::make_shared<KesFontFamily>();
    family->m_name = name;
    family->m_primary = primary;
    family->m_faces = faces;
    family->m_installed = areAllFacesInstalled(faces);
    family->m_latin = isAnyFaceLatin(faces);
    return family;
}

bool KesFontFamily::areAllFacesInstalled(const std::vector<KesFontFacePtr> &faces)
{
    return std::all_of(faces.begin(), faces.end(), [](const KesFontFacePtr &f) { return f->isInstalled(); });
}

bool KesFontFamily::isAnyFaceLatin(const std::vector<KesFontFacePtr> &faces)
{
    return std::any_of(faces.begin(), faces.end(), [](const KesFontFacePtr &f) { return f->isLatin(); });
}

bool KesFontFamily::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *family = dynamic_cast<const KesFontFamily *>(other);
    if (!family || family->m_name != m_name || !m_primary->isEqual(family->m_primary.get()) || family->m_faces.size() != m_faces.size()) return false;
    // Position counts: the same faces in another order make another family. hash() takes them in
    // the same order.
    for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (!m_faces[i]->isEqual(family->m_faces[i].get())) return false;
    return true;
}

KesHashValue KesFontFamily::hash() const
{
    KesHashValue facesHash = KesHashForInteger(m_faces.size());
    for (const KesFontFacePtr &face : m_faces) KesHashAggregate(&facesHash, face->hash());
    return KesHashCombine({ns::String(m_name).hash(), m_primary->hash(), facesHash});
}

long KesFontFamily::compare(const KesObjectPtr &other) const
{
    KES_ASSERT_CLASS(other, KesFontFamily, "KesFontFamily");
    return compareNames(m_name, static_cast<const KesFontFamily *>(other.get())->m_name);
}

QString KesFontFamily::description() const
{
    std::vector<KesObjectPtr> components{ns::String::string(KesFormat("\"%@\"", m_name)), ns::String::string(KesFormat("primary: %@", m_primary->identifier()))};
    for (const KesFontFacePtr &face : m_faces) components.push_back(face);
    return KesDescription::descriptionOfObject(this, components, true);
}
