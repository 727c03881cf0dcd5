/*
 * Checks KesText as a value: its defaults, its list of named attributes, the copies made when
 * attributes change, and its stored JSON. Many checks compare pointers, because an edit that
 * changes nothing must give back the same object and an edit of one attribute must share the other
 * providers. The stored form is tested by a round trip and then by damaging the encoded bytes and
 * decoding them again.
 */
#include "KesLogCapture.h"
#include "KesStylesTestSupport.h"
#include "KesTestSupport.h"

#include "styles/KesText.h"

#include "platform/core/NSScalars.h"
#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

TEST(KesText, DefaultsAndAttributes)
{
    const auto text = KesText::defaultText();
    EXPECT_EQ(text->stringInContext(nullptr), QStringLiteral("Hello"));
    EXPECT_EQ(text->fontNameInContext(nullptr), QStringLiteral("HelveticaNeue"));
    EXPECT_EQ(text->fontSizeInContext(nullptr), 40);
    EXPECT_EQ(text->characterSpacingInContext(nullptr), 0);
    EXPECT_EQ(text->lineSpacingInContext(nullptr), 0);
    EXPECT_TRUE(text->isWrapped());
    EXPECT_EQ(text->horizontalAlignmentMode(), KesTextHorizontalAlignmentMode_Center);
    EXPECT_EQ(text->verticalAlignmentMode(), KesTextVerticalAlignmentMode_Middle);
    EXPECT_EQ(text->truncationMode(), KesTextTruncationMode_End);
    // The middle mode gives 0.5, in line with the layout, where it moves the text down by half the
    // spare height.
    EXPECT_EQ(text->verticalAlignmentCoefficient(), 0.5);
    const auto empty = KesText::emptyText();
    // The empty text differs from the default in its string, while the size and truncation checked
    // here are the same.
    EXPECT_TRUE(empty->stringInContext(nullptr).isEmpty());
    EXPECT_EQ(empty->fontSizeInContext(nullptr), 40);
    EXPECT_EQ(empty->layoutFieldsInContext(nullptr).truncationMode, KesTextTruncationMode_End);

    const auto attributes = text->attributes();
    // Vectors are compared, so the order counts as well as the names.
    EXPECT_EQ(names(attributes), (std::vector<QString>{"string", "fontName", "fontSize", "characterSpacing", "lineSpacing", "isWrapped",
                                                       "horizontalAlignmentMode", "verticalAlignmentMode", "truncationMode"}));
    for (const auto &a : attributes) {
        SCOPED_TRACE(a->name().toStdString());
        // fontName is left out although it holds a value provider too, so being a provider doesn't
        // make an attribute animated.
        const bool animated = a->name() == "string" || a->name() == "fontSize" || a->name() == "characterSpacing" || a->name() == "lineSpacing";
        EXPECT_EQ(a->isAnimated(), animated);
        EXPECT_EQ(a->kind(), a->name() == "fontSize" ? KesAttributeKind_Dimension : KesAttributeKind_Other);
        EXPECT_EQ(a->group(), KesAttributeGroup_Text);
        EXPECT_EQ(a->effect(), 1ul);
    }
    EXPECT_TRUE(kes_cast<ns::Number>(text->attributeValueForName("isWrapped"))->boolValue());
    // An unknown name gives null and raises no assertion.
    EXPECT_EQ(text->attributeValueForName("opacity"), nullptr);
    EXPECT_EQ(text->attributeValueForName("fontSize").get(), text->fontSize().get());
}

TEST(KesText, ChangesAndCopies)
{
    const auto text = KesText::defaultText();
    // These values equal the present ones (2 is the End mode), so no copy is made. Callers can
    // tell by the pointer that nothing changed.
    EXPECT_EQ(text->changingAttributes(*changes({{"string", text->string()}, {"isWrapped", ns::Number::numberWithBool(true)},
                                                 {"truncationMode", ns::Number::numberWithInteger(2)}}))
                  .get(),
              text.get());
    // A name that KesText doesn't have is ignored and also leaves the object as it is.
    EXPECT_EQ(text->changingAttributes(*changes({{"opacity", KesNumber::numberWithValue(1)}})).get(), text.get());
    const auto size = KesNumber::numberWithValue(12);
    // Plain settings travel as ns::Number and animated ones as providers; 4 is the justified mode.
    const auto changed = text->changingAttributes(*changes({{"fontSize", size}, {"horizontalAlignmentMode", ns::Number::numberWithInteger(4)}}));
    EXPECT_EQ(changed->fontSize().get(), size.get());
    EXPECT_EQ(changed->horizontalAlignmentMode(), KesTextHorizontalAlignmentMode_Justified);
    EXPECT_EQ(changed->string().get(), text->string().get());
    EXPECT_EQ(changed->fontName().get(), text->fontName().get());
    EXPECT_TRUE(changed->isWrapped());
    // A plain ns::String is no value provider, and below a KesNumber is no ns::Number. Each kind
    // of attribute refuses the other's type.
    EXPECT_KES_ASSERTION(text->changingAttributes(*changes({{"string", ns::String::string("Hi")}})), "KesIsValueProvider(provider)");
    EXPECT_KES_ASSERTION(text->changingAttributes(*changes({{"isWrapped", size}})), "Object must be of class");
    // The mapping answers with a number for the objects it is given, the string provider included,
    // so there is no KesString left to read.
    EXPECT_KES_ASSERTION(text->replacingObjectsByTransitiveMapping(
                             [](const KesObjectPtr &, const KesObjectPtr &) -> KesObjectPtr { return KesNumber::zero(); },
                             [](const KesObjectPtr &) { return false; })
                             ->stringInContext(nullptr),
                         "KesString value is nil");

    // A clone shares its providers with the source; a duplicate has new ones with equal values.
    EXPECT_EQ(text->clone()->string().get(), text->string().get());
    const auto duplicated = kes_cast<KesText>(text->duplicate());
    EXPECT_NE(duplicated->string().get(), text->string().get());
    EXPECT_EQ(duplicated->stringInContext(nullptr), QStringLiteral("Hello"));
}

TEST(KesText, StoredForms)
{
    const auto text = KesText::defaultText()->changingAttributes(*changes({{"lineSpacing", KesNumber::numberWithValue(0.25)}}));
    const auto texts = encode(text);
    ASSERT_EQ(texts.size(), 1u);
    KesError error;
    const auto back = kes_cast<KesText>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString() << texts[0].toStdString();
    EXPECT_EQ(back->stringInContext(nullptr), QStringLiteral("Hello"));
    EXPECT_EQ(back->lineSpacingInContext(nullptr), 0.25);
    // Encoding the decoded text again must give the same bytes, which covers the attributes not
    // checked one by one.
    EXPECT_EQ(encode(back), texts);
    // The modes are stored as integers, here 3 for center, 1 for middle and 2 for end, so
    // renumbering the enums would change the meaning of saved documents.
    EXPECT_TRUE(texts[0].endsWith(R"("isWrapped":true,"horizontalAlignmentMode":3,"verticalAlignmentMode":1,"truncationMode":2})"))
        << texts[0].toStdString();

    QByteArray damaged = texts[0];
    // Neither 12 nor -4 is a mode. The decoder falls back to the default and not to the nearest
    // value: 12 becomes center (3), although justified (4) lies closer.
    damaged.replace(R"("horizontalAlignmentMode":3)", R"("horizontalAlignmentMode":12)").replace(R"("truncationMode":2)", R"("truncationMode":-4)");
    // Made before decoding, so that the message logged during it is caught.
    const KesLogCapture capture;
    const auto clamped = kes_cast<KesText>(decode(std::vector<QByteArray>{damaged}, &error));
    ASSERT_TRUE(clamped) << error.message.toStdString();
    EXPECT_EQ(clamped->horizontalAlignmentMode(), KesTextHorizontalAlignmentMode_Center);
    EXPECT_EQ(clamped->truncationMode(), KesTextTruncationMode_End);
    EXPECT_TRUE(capture.text().contains("horizontalAlignmentMode: Unexpected enum KesTextHorizontalAlignmentMode value of 12")) << capture.text().toStdString();

    QByteArray noString = texts[0];
    // Cuts from the string key up to the fontName key, comma included, so the JSON stays well
    // formed and only the key is absent. This relies on fontName being stored right after string.
    const int start = noString.indexOf(R"("string":)");
    const int end = noString.indexOf(R"("fontName")");
    noString.remove(start, end - start);
    EXPECT_EQ(decode(std::vector<QByteArray>{noString}, &error), nullptr);
    EXPECT_TRUE(error.message.contains("No JSON object for key: string")) << error.message.toStdString();
    QByteArray numberAsName = texts[0];
    // The replacement is a well-formed object of the wrong class. The search text must match the
    // writer's "40.0" exactly, or nothing is replaced and the decoding succeeds.
    numberAsName.replace(R"("fontSize":40.0)", R"("fontSize":{"#c":"KesColor","hue":0,"saturation":0,"brightness":0,"alpha":1})");
    EXPECT_EQ(decode(std::vector<QByteArray>{numberAsName}, &error), nullptr);
    EXPECT_TRUE(error.message.contains("fontSize")) << error.message.toStdString();
}
