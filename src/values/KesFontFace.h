#pragma once
// A font face (one PostScript name) and a family of faces, from the font
// catalogue built once at start-up; faces that name no installed font are
// "unrecognised" and stand in for it.

#include "platform/core/KesObject.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace ct {
struct FontMember;
class Font;
} // namespace ct

class KesFontFace;
class KesFontFamily;
using KesFontFacePtr = std::shared_ptr<const KesFontFace>;
using KesFontFamilyPtr = std::shared_ptr<const KesFontFamily>;

class KesFontFace final : public KesObject {
public:
    static const std::vector<KesFontFacePtr> &allInstalledFaces();
    // The default face for an empty identifier or one beginning with "."; the
    // catalogue's face; otherwise a new unrecognised face (not cached).
    static KesFontFacePtr faceWithIdentifier(const QString &identifier);
    // The face of "HelveticaNeue" (through the substitution table), made once.
    static KesFontFacePtr defaultFace();

    // An installed face of the catalogue's font under the face name.
    static KesFontFacePtr makeWithInstalledFont(const ct::FontMember *font, const QString &faceName);
    static KesFontFacePtr makeWithUnrecognizedIdentifier(const QString &identifier);

    bool isInstalled() const { return m_installed; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    const QString &familyName() const { return m_familyName; }
    const QString &faceName() const { return m_faceName; }
    const QString &identifier() const { return m_identifier; }
    long weight() const { return m_weight; }
    const ct::FontMember *installedFont() const { return m_font; }

    QString fullName() const;
    bool isLatin() const;
    KesFontFamilyPtr family() const;

    KesFontFacePtr convertingToFamily(const KesFontFamilyPtr &family) const;
    KesFontFacePtr convertingToBold(bool bold) const;
    KesFontFacePtr convertingToItalic(bool italic) const;
    // The face's font at a size; the default face's when it is not installed,
    // and the system font when that is missing too.
    std::shared_ptr<const ct::Font> fontWithSize(double size) const;

    QString className() const override { return QStringLiteral("KesFontFace"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;
    // Upright before italic, then by weight, then by face name without case.
    long compare(const KesObjectPtr &other) const;

    KesFontFace() = default;

private:
    void fixWeight();

    bool m_installed = false, m_bold = false, m_italic = false;
    QString m_familyName, m_faceName, m_identifier;
    long m_weight = 0;
    const ct::FontMember *m_font = nullptr;
};

class KesFontFamily final : public KesObject {
public:
    static const std::vector<KesFontFamilyPtr> &allInstalledFamilies();
    static KesFontFamilyPtr familyWithName(const QString &name);
    // The catalogue's family named by the face's family name, or a new
    // one-face family of that name.
    static KesFontFamilyPtr familyWithFace(const KesFontFacePtr &face);
    static KesFontFamilyPtr defaultFamily();
    static KesFontFamilyPtr make(const QString &name, const std::vector<KesFontFacePtr> &faces, const KesFontFacePtr &primary);

    static bool areAllFacesInstalled(const std::vector<KesFontFacePtr> &faces);
    static bool isAnyFaceLatin(const std::vector<KesFontFacePtr> &faces);

    const QString &name() const { return m_name; }
    const KesFontFacePtr &primaryFace() const { return m_primary; }
    const std::vector<KesFontFacePtr> &faces() const { return m_faces; }
    bool isInstalled() const { return m_installed; }
    bool isLatin() const { return m_latin; }

    QString className() const override { return QStringLiteral("KesFontFamily"); }
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    QString description() const override;
    long compare(const KesObjectPtr &other) const;

    KesFontFamily() = default;

private:
    QString m_name;
    KesFontFacePtr m_primary;
    std::vector<KesFontFacePtr> m_faces;
    bool m_installed = false, m_latin = false;
};

// The catalogue: built once, read only afterwards.
class KesFontStorage {
public:
    static void load();
    static const std::vector<KesFontFacePtr> &allInstalledFaces();
    static const std::vector<KesFontFamilyPtr> &allInstalledFamilies();
    static KesFontFacePtr installedFaceWithIdentifier(const QString &identifier);
    static KesFontFamilyPtr installedFamilyWithName(const QString &name);
};
