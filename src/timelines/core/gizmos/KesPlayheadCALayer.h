#pragma once
// The playhead's tag: a self-drawing layer that renders the head from a
// colour, a text colour and a title through the editor art sheet's playhead
// drawing. Its bounds follow the title: boundsForStringLength of the larger
// of the title's length and the expected length (the longest example of the
// values it shows), so the tag keeps its width while the time runs. The
// keyframe value tags are sized by the same rule.
//
// It redraws on a change of "color", "textColor", "title" or
// "expectedTitleLength" (and of the contents scale); setting an equal value
// (colours compared exactly) changes nothing. Moving or resizing it never
// animates implicitly: it has no action for "frame", "bounds", "position"
// or "contents", also inside an animating transaction.

#include "artwork/KesArtContext.h"
#include "platform/layers/CALayer.h"

class KesPlayheadCALayer;
using KesPlayheadCALayerRef = std::shared_ptr<KesPlayheadCALayer>;

class KesPlayheadCALayer : public ca::Layer {
public:
    static KesPlayheadCALayerRef layer() { return std::make_shared<KesPlayheadCALayer>(); }
    QString className() const override { return QStringLiteral("KesPlayheadCALayer"); }

    // Height 23; width (5n + 17) rounded to a multiple of 2 (halves upward), minus 1: 41 for five characters, 47 for six.
    static cg::Rect boundsForStringLength(std::size_t length);

    const KesArtColorPtr &color() const { return m_color; }
    void setColor(const KesArtColorPtr &color);
    const KesArtColorPtr &textColor() const { return m_textColor; }
    void setTextColor(const KesArtColorPtr &color);
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    long expectedTitleLength() const { return m_expectedTitleLength; }
    void setExpectedTitleLength(long length);
    void setContentsScale(double scale) override;
    void updateBoundsForTitleLength();

    std::optional<ca::Animation> actionForKey(const QString &key) const override;
    bool needsDisplayForKey(const QString &key) const override;
    bool drawsContent() const override { return true; }
    void drawInContext(cg::Context &context) override;
    // What the drawing paints, reported as it is painted (for the tests' eyes).
    void setArtRecorder(std::function<void(const KesArtRecord &)> recorder) { m_recorder = std::move(recorder); }

private:
    KesArtColorPtr m_color, m_textColor;
    QString m_title;
    long m_expectedTitleLength = 0;
    std::function<void(const KesArtRecord &)> m_recorder;
};
