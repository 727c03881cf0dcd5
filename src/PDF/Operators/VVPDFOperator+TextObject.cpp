// The "TextObject" operators: a text object opens with the identity as its
// baseline transform and leaves none behind.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

// Brackets a text object by setting the baseline transform in the text state and opening or
// closing a run on the content. The transform is in place before the run begins, and it is cleared
// only after the run has ended, so it is present throughout both calls.
std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildTextObjectOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Begin Text"), QStringLiteral("BT"), QStringLiteral("beginTextObject"),
                                        [](VVPDFContent &content, QString &) {
                                            content.graphicsState()->text()->baselineTransform = cg::AffineTransform::identity();
                                            content.beginText();
                                        }),
        VVPDFOperator::operatorWithName(QStringLiteral("End Text"), QStringLiteral("ET"), QStringLiteral("endTextObject"),
                                        [](VVPDFContent &content, QString &) {
                                            content.endText();
                                            content.graphicsState()->text()->baselineTransform.reset();
                                        }),
    };
}
