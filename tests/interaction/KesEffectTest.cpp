#include "interaction/KesEffect.h"

#include "KesTestSupport.h"
#include "platform/core/NSScalars.h"

namespace {

// A kind that overrides nothing: every abstract operation must say so.
class KesBareEffect final : public KesEffect {
public:
    QString className() const override { return QStringLiteral("KesBareEffect"); }
};

} // namespace

TEST(KesEffect, AbstractOperationsReportTheOperationAndTheClass)
{
    const auto effect = std::make_shared<const KesBareEffect>();
    EXPECT_KES_ASSERTION(effect->inspectorTitle(), "Abstract method inspectorTitle in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->inspectorDescription(), "Abstract method inspectorDescription in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->duplicate(), "Abstract method duplicate in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->navigatorClass(), "Abstract method navigatorClass in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->allTransitiveValueProviders(), "Abstract method allTransitiveValueProviders in class KesBareEffect.");
    EXPECT_KES_ASSERTION(effect->hasKesCosmosID(), "Abstract method hasKesCosmosID in class KesBareEffect.");
}

TEST(KesEffect, SharingCallbacksTakeOnlyEffects)
{
    const auto text = ns::String::string(QStringLiteral("Home"));
    EXPECT_KES_ASSERTION(KesHashForEffectInstanceSharing(text.get()), "Object must be of class KesEffect (is class NSString)");
    const auto effect = std::make_shared<const KesBareEffect>();
    EXPECT_KES_ASSERTION(KesIsEqualForEffectInstanceSharing(effect.get(), text.get()), "Object must be of class KesEffect");
    EXPECT_TRUE(KesIsEqualForEffectInstanceSharing(effect.get(), effect.get()));
}
