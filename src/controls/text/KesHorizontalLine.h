#pragma once
// A separator: a 1-point horizontal line across the view's middle (its row
// starting at the ceiling of the vertical midpoint, y up) in `lineColor`,
// over nothing else.

#include "artwork/KesArtColor.h"
#include "platform/ui/KesPlatformView.h"

#include <mutex>

class KesHorizontalLine : public KesPlatformView {
public:
    explicit KesHorizontalLine(QWidget *parent = nullptr);
    ~KesHorizontalLine() override;

    // Builds what the window's nib would: no background behind the line.
    void awakeFromNib();

    KesArtColorPtr lineColor() const;
    // Redraws the view.
    void setLineColor(KesArtColorPtr color);
    // {0, ceil(h / 2), w, 1} of the bounds.
    cg::Rect lineRect() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    mutable std::mutex m_colorLock; // the colour is an atomic property
    KesArtColorPtr m_lineColor;
};
