#include "platform/uti/UTType.h"

#include <gtest/gtest.h>

using namespace ut;

TEST(UTType, Conformance)
{
    struct Case { const char *uti, *parent; bool conforms; };
    const Case cases[] = {
        {"public.png", "public.image", true},
        {"public.png", "public.data", true},
        {"public.png", "public.item", true},
        {"public.jpeg", "public.image", true},
        {"public.mpeg-4", "public.movie", true},
        {"com.apple.quicktime-movie", "public.movie", true},
        {"com.apple.m4v-video", "public.movie", true},
        {"public.3gpp2", "public.movie", true},
        {"public.movie", "public.image", false},
        {"public.png", "public.movie", false},
        {"public.file-url", "public.url", true},
        {"public.plain-text", "public.image", false},
        {"PUBLIC.PNG", "public.image", true},
        {"public.image", "public.png", false},
        {"com.example.unknown", "com.example.unknown", true},
        {"com.example.unknown", "public.data", false},
        {"dyn.tirrametaltexture", "dyn.tirrametaltexture", true},
        {"dyn.tirrametaltexture", "public.image", false},
        {"", "public.data", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypeConformsTo(QString::fromLatin1(c.uti), QString::fromLatin1(c.parent)), c.conforms) << c.uti << " → " << c.parent;
}

TEST(UTType, DeclaredDynamicAndTags)
{
    EXPECT_TRUE(TypeIsDeclared(kUTTypePNG));
    EXPECT_TRUE(TypeIsDeclared(QStringLiteral("dyn.tirrametaltexture")));
    EXPECT_FALSE(TypeIsDeclared(QStringLiteral("com.example.unknown")));
    EXPECT_TRUE(TypeIsDynamic(QStringLiteral("dyn.ah62d4rv4ge80")));
    EXPECT_FALSE(TypeIsDynamic(kUTTypeMPEG4));

    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("PNG"), kUTTypePNG);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("jpg"), kUTTypeJPEG);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("mov"), kUTTypeQuickTimeMovie);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("m4v"), kUTTypeAppleM4V);
    EXPECT_EQ(TypeCreatePreferredIdentifierForFilenameExtension("png", kUTTypeMovie).left(4), "dyn.");
    const QString unknown = TypeCreatePreferredIdentifierForFilenameExtension("xyzzy");
    EXPECT_TRUE(TypeIsDynamic(unknown));
    EXPECT_EQ(unknown, TypeCreatePreferredIdentifierForFilenameExtension("xyzzy"));

    EXPECT_EQ(TypeCopyPreferredFilenameExtension(kUTTypeJPEG), "jpeg");
    EXPECT_EQ(TypeCopyPreferredFilenameExtension(kUTTypeMPEG4), "mp4");
    EXPECT_EQ(TypeCopyPreferredFilenameExtension(QStringLiteral("com.example.unknown")), "");
    EXPECT_EQ(TypeCopyDescription(kUTTypePNG), "PNG image");
    EXPECT_TRUE(TypeEqual("Public.PNG", "public.png"));
}
