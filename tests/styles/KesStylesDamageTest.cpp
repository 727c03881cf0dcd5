// Every stored style, with each of its keys removed or replaced by a value of
// another shape, must decode or be refused with an error: never an assertion.

#include "KesLogCapture.h"
#include "KesStylesTestSupport.h"

#include "styles/KesBlur.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesStrokePattern.h"
#include "styles/KesText.h"

#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

using namespace kes_styles_test;

// Damages one key at a time in one text at a time, so a failure points to a single cause. Both
// outcomes are allowed: an object that can be encoded and described, or nil with a message.
TEST(KesStylesCoding, DamagedKeysNeverAssert)
{
    // The roots cover the different paints and both stroke patterns, since these are stored as
    // texts of their own and are damaged in turn.
    const std::vector<KesObjectPtr> roots{
        KesFill::defaultFill(),
        KesFill::fillWithPaint(KesPaintGradientAxial::defaultPaintWithAttributePrefix("fill_"), false, "fill_"),
        KesFill::fillWithPaint(KesPaintGradientRadial::defaultPaintWithAttributePrefix("fill_"), true, "fill_"),
        KesFill::fillWithPaint(KesPaintGradientAngular::defaultPaintWithAttributePrefix("fill_"), true, "fill_"),
        KesFill::fillWithPaint(KesPaintImage::defaultPaintWithAttributePrefix("fill_"), true, "fill_"),
        KesStroke::defaultStroke()->replacingPattern(KesStrokePatternDashed::defaultPattern()),
        KesStroke::defaultBezierStroke()->replacingPattern(KesStrokePatternPartial::defaultPattern()),
        KesShadowContainer::defaultOuterShadow(),
        KesBlur::defaultBlur(),
        KesText::defaultText(),
    };
    // With the removal, these six values give seven variants per key. A replacement may happen to
    // fit its key, such as a number for a width, so some variants are expected to decode.
    const std::vector<KesObjectPtr> replacements{ns::String::string("x"), ns::Null::null(), ns::Number::numberWithDouble(1e300),
                                                 ns::Number::numberWithInteger(-7), ns::Array::array(), ns::Dictionary::dictionary()};
    const KesLogCapture quiet;
    int refused = 0, decoded = 0;
    for (const KesObjectPtr &root : roots) {
        const std::vector<QByteArray> texts = encode(root);
        ASSERT_FALSE(texts.empty()) << root->className().toStdString();
        for (std::size_t t = 0; t < texts.size(); ++t) {
            KesError error;
            const auto json = kes_cast<ns::Dictionary>(KesJSONDecoder::JSONObjectWithData(texts[t], &error));
            ASSERT_TRUE(json);
            for (const KesObjectPtr &key : json->allKeys()) {
                const QString name = kes_cast<ns::String>(key)->text();
                // Keys starting with # hold the class and the identifier. They are left alone so
                // that the decoder still finds the class and the references between texts still
                // resolve.
                if (name.startsWith(QLatin1Char('#'))) continue;
                std::vector<ns::DictionaryPtr> variants;
                // Works on a mutable copy, because the parsed dictionary is the starting point for
                // the other variants too.
                auto removed = json->mutableCopy();
                removed->removeObjectForKey(key.get());
                variants.push_back(removed->copy());
                for (const KesObjectPtr &value : replacements) {
                    auto replaced = json->mutableCopy();
                    replaced->setObject(value, key);
                    variants.push_back(replaced->copy());
                }
                for (const ns::DictionaryPtr &variant : variants) {
                    // The other texts stay whole, so only the altered key can be at fault.
                    std::vector<QByteArray> damaged = texts;
                    damaged[t] = KesJSONCoder::dataWithJSONObject(variant, &error);
                    ASSERT_FALSE(damaged[t].isEmpty());
                    // Prints the damaged text with any failure below, which is enough to repeat
                    // the case by hand.
                    SCOPED_TRACE(damaged[t].toStdString());
                    KesError failure;
                    KesObjectPtr object;
                    // The object is declared outside the macro so that its result is still there
                    // for the checks that follow.
                    EXPECT_NO_THROW(object = decode(damaged, &failure));
                    if (object) {
                        ++decoded;
                        // What is read can be written again and described.
                        EXPECT_NO_THROW(EXPECT_FALSE(encode(object).empty()));
                        EXPECT_NO_THROW(object->description());
                    }
                    else {
                        ++refused;
                        EXPECT_FALSE(failure.message.isEmpty());
                    }
                }
            }
        }
    }
    // Guards against a loop that proves nothing: if all variants were refused, or all decoded, one
    // of the two branches would never have been tried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(decoded, 0);
}
