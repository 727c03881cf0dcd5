// The "ClippingPath" operators: the current path, finalised but kept for the
// painting operator that follows (normally "n"), clips a group begun at once.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "PDF/VVPDFBezierLayer.h"

namespace {

void cpClipWithRule(VVPDFContent &content, ns::WindingRule rule)
{
    const ns::BezierPathPtr path = content.finalizeCurrentPathAndDiscard(false);
    if (path) path->setWindingRule(rule);
    auto clip = VVPDFBezierLayer::layer();
    clip->setPath(path);
    content.beginGroupWithClip(clip);
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildClippingPathOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Clip"), QStringLiteral("W"), QStringLiteral("clip"),
                                        [](VVPDFContent &content, QString &) { cpClipWithRule(content, ns::WindingRule::NonZero); }),
        VVPDFOperator::operatorWithName(QStringLiteral("Clip Even-Odd"), QStringLiteral("W*"), QStringLiteral("clipEvenOdd"),
                                        [](VVPDFContent &content, QString &) { cpClipWithRule(content, ns::WindingRule::EvenOdd); }),
    };
}
