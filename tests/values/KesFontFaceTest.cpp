#include "values/KesFontFace.h"

#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"
#include "KesTestSupport.h"

#include <gtest/gtest.h>

namespace {
KesFontFacePtr face(const char *identifier) { return KesFontFace::faceWithIdentifier(QString::fromLatin1(identifier)); }
} // namespace

TEST(KesFontFace, LookUpByIdentifier)
{
    const KesFontFacePtr def = KesFontFace::defaultFace();
    ASSERT_TRUE(def->isInstalled());
    EXPECT_EQ(def->identifier(), QStringLiteral("Inter-Regular")); // "HelveticaNeue" through the substitution table
    EXPECT_EQ(face("").get(), def.get());
    EXPECT_EQ(face(".SFNSText-Regular").get(), def.get());
    // The catalogue's own object for an installed face.
    const KesFontFacePtr bold = face("Inter-Bold");
    EXPECT_EQ(bold.get(), face("Inter-Bold").get());
    EXPECT_EQ(bold->familyName(), QStringLiteral("Inter"));
    EXPECT_EQ(bold->faceName(), QStringLiteral("Bold"));
    EXPECT_EQ(bold->weight(), 9);
    EXPECT_TRUE(bold->isBold());
    EXPECT_TRUE(bold->isLatin());
    // An unknown identifier: a new, uninstalled face each time, equal by identifier.
    const KesFontFacePtr missing = face("Papyrus-Condensed"), again = face("Papyrus-Condensed");
    EXPECT_FALSE(missing->isInstalled());
    EXPECT_NE(missing.get(), again.get());
    EXPECT_TRUE(missing->isEqual(again.get()));
    EXPECT_EQ(missing->hash(), again->hash());
    EXPECT_EQ(missing->familyName(), QStringLiteral("Papyrus-Condensed"));
    EXPECT_EQ(missing->faceName(), QStringLiteral("(Not Installed)"));
    EXPECT_EQ(missing->weight(), 0);
    EXPECT_FALSE(missing->isLatin());
    EXPECT_EQ(missing->fullName(), QStringLiteral("Papyrus-Condensed"));
    // Its family is a one-face family that is not installed; its font is the default face's.
    const KesFontFamilyPtr family = missing->family();
    EXPECT_FALSE(family->isInstalled());
    EXPECT_EQ(family->primaryFace().get(), missing.get());
    EXPECT_EQ(missing->fontWithSize(12)->postScriptName(), QStringLiteral("Inter-Regular"));
}

TEST(KesFontFace, OrderAndFamilies)
{
    const KesFontFamilyPtr inter = KesFontFamily::familyWithName(QStringLiteral("Inter"));
    ASSERT_TRUE(inter);
    EXPECT_TRUE(inter->isInstalled());
    EXPECT_TRUE(inter->isLatin());
    // The primary face is the font manager's first member, though Thin sorts first.
    EXPECT_EQ(inter->primaryFace()->identifier(), QStringLiteral("Inter-Regular"));
    EXPECT_EQ(inter->faces().front()->identifier(), QStringLiteral("Inter-Thin"));
    // Every upright face before every italic one; within them by weight.
    bool seenItalic = false;
    for (std::size_t i = 0; i < inter->faces().size(); ++i) {
        const KesFontFacePtr &f = inter->faces()[i];
        if (seenItalic) {
            EXPECT_TRUE(f->isItalic()) << f->identifier().toStdString();
        }
        seenItalic |= f->isItalic();
        if (i > 0 && f->isItalic() == inter->faces()[i - 1]->isItalic()) {
            EXPECT_GE(f->weight(), inter->faces()[i - 1]->weight());
        }
    }
    EXPECT_LT(face("Inter-Regular")->compare(face("Inter-Bold")), 0);
    EXPECT_GT(face("Inter-Italic")->compare(face("Inter-Black")), 0);
    EXPECT_EQ(face("Inter-Regular")->compare(face("Inter-Regular")), 0);
    // Families sort by name without case; equal families hash alike.
    const auto &families = KesFontFamily::allInstalledFamilies();
    for (std::size_t i = 1; i < families.size(); ++i) EXPECT_LE(families[i - 1]->compare(families[i]), 0);
    const KesFontFamilyPtr copy = KesFontFamily::make(inter->name(), inter->faces(), inter->primaryFace());
    EXPECT_TRUE(copy->isEqual(inter.get()));
    EXPECT_EQ(copy->hash(), inter->hash());
    // The catalogue lists each family's faces in face order.
    const auto &all = KesFontFace::allInstalledFaces();
    EXPECT_NE(std::find(all.begin(), all.end(), inter->primaryFace()), all.end());
    EXPECT_KES_ASSERTION(KesFontFamily::make(QStringLiteral("X"), {face("Inter-Bold")}, face("Inter-Thin")),
                         "must be included in the list of all faces");
    EXPECT_KES_ASSERTION(face("Inter-Bold")->compare(inter), "Object must be of class");
}

TEST(KesFontFace, Conversions)
{
    const KesFontFacePtr regular = face("Inter-Regular");
    EXPECT_EQ(regular->convertingToBold(true)->identifier(), QStringLiteral("Inter-Bold"));
    EXPECT_EQ(face("Inter-Bold")->convertingToBold(false).get(), regular.get());
    EXPECT_EQ(regular->convertingToItalic(true)->identifier(), QStringLiteral("Inter-Italic"));
    EXPECT_EQ(regular->convertingToBold(false).get(), regular.get());
    const KesFontFacePtr missing = face("Papyrus");
    EXPECT_EQ(missing->convertingToBold(true).get(), missing.get());
    // Another family: the matching face, or the family's primary face when none matches.
    const KesFontFamilyPtr dejavu = KesFontFamily::familyWithName(QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(dejavu);
    EXPECT_EQ(face("Inter-Bold")->convertingToFamily(dejavu)->identifier(), QStringLiteral("DejaVuSans-Bold"));
    const KesFontFamilyPtr emoji = KesFontFamily::familyWithName(ct::FontCatalog::shared().colorEmojiFont()->familyName);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(face("Inter-Italic")->convertingToFamily(emoji).get(), emoji->primaryFace().get());
    EXPECT_EQ(missing->convertingToFamily(dejavu).get(), dejavu->primaryFace().get());
}
