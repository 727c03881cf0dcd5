/*
 * Checks the requests to edit a value in the timeline: the base class, whose value methods assert
 * until a subclass supplies them, and the keyframe request, which takes its answers from the
 * keyframe it was made with. A configurable keyframe stands behind the request, so its kind, its
 * rectangle and its survival in a newer model can be chosen per case.
 */
#include "KesTestSupport.h"
#include "KesTestTransformer.h"

#include "editor/KesInterface_EditValueInTimeline.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

namespace {

// A keyframe handle that is found again in a newer model only while `survives` is set.
class KesTestKeyframe final : public KesInterface, public KesTimelineKeyframeSource {
public:
    KesTestKeyframe(Kind kind, bool survives) : m_kind(kind), m_survives(survives) {}
    Kind keyframeKind() const override { return m_kind; }
    KesValuePtr keyframeValueInContext(const KesContext *) const override { return KesNumber::numberWithValue(3); }
    KesAttributeKind attributeKind() const override { return KesAttributeKind_Time; }
    cg::Rect keyframeRectInViewSpaceInContext(const KesContext *, const KesInteractionSpaceTransformer *) const override
    {
        // One coordinate a hair above a whole number and one clearly above it, to tell rounding
        // noise from a real fraction.
        return cg::Rect(10.00005, 3.2, 7.5, 9);
    }
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override
    {
        // Null stands for a keyframe that the newer model no longer has. self() hands out shared
        // ownership, so the tests create keyframes with make_shared.
        return m_survives ? std::static_pointer_cast<const KesInterface>(self()) : nullptr;
    }
    QString className() const override { return QStringLiteral("KesTestKeyframe"); }

private:
    Kind m_kind;
    bool m_survives;
};

} // namespace

TEST(KesInterface_EditValueInTimeline, TheBaseDeclaresOnly)
{
    const auto base = std::make_shared<const KesInterface_EditValueInTimeline>();
    const KesTestTransformer transformer;
    EXPECT_KES_ASSERTION(base->valueInContext(nullptr), "Abstract method valueInContext in class KesInterface_EditValueInTimeline");
    EXPECT_KES_ASSERTION(base->attributeKind(), "Abstract method attributeKind");
    EXPECT_KES_ASSERTION(base->editorShouldAllowOverrides(), "Abstract method");
    EXPECT_KES_ASSERTION(base->isValidForModel(nullptr), "Abstract method");
    // Drawing is the exception among the base's methods: it returns no layer instead of asserting.
    EXPECT_EQ(base->layerInContext(nullptr, &transformer, nullptr), nullptr);
}

TEST(KesInterface_EditKeyframeValue, RoundsTheOriginUpAndIsDroppedWithItsKeyframe)
{
    const auto request =
        KesInterface_EditKeyframeValue::interfaceWithKeyframe(std::make_shared<const KesTestKeyframe>(KesTimelineKeyframeSource::Kind::Animation, false));
    // The origin is rounded up with a small tolerance: 3.2 becomes 4, but 10.00005 stays 10 and
    // does not become 11. The size 7.5 by 9 is left as it is.
    EXPECT_EQ(request->viewRectForPopoverInContext(nullptr, nullptr), cg::Rect(10, 4, 7.5, 9));
    EXPECT_TRUE(request->editorShouldAllowOverrides());
    EXPECT_EQ(request->attributeKind(), KesAttributeKind_Time);
    // The keyframe was made with survives false, so its null is passed on as the request's own.
    EXPECT_EQ(request->equivalentInterfaceForModel(nullptr), nullptr);
    const auto kept =
        KesInterface_EditKeyframeValue::interfaceWithKeyframe(std::make_shared<const KesTestKeyframe>(KesTimelineKeyframeSource::Kind::Transition, true));
    EXPECT_TRUE(kept->equivalentInterfaceForModel(nullptr));
    const auto other =
        KesInterface_EditKeyframeValue::interfaceWithKeyframe(std::make_shared<const KesTestKeyframe>(KesTimelineKeyframeSource::Kind::Other, true));
    // A request for a keyframe of kind Other can be made; it asserts when the value is asked for.
    EXPECT_KES_ASSERTION(other->valueInContext(nullptr), "Keyframe class not handled: ");
    // A missing keyframe, by contrast, is refused when the request is made.
    EXPECT_KES_ASSERTION(KesInterface_EditKeyframeValue::interfaceWithKeyframe(nullptr), "keyframe != nil");
}
