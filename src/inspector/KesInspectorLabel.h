#pragma once
// A static caption in a box's layout: the inspector's label font in the
// secondary text colour. It takes no clicks (they reach what lies below),
// and waking from its layout it sits 3 points lower than laid out.

#include "platform/ui/KesPlatformView.h"

class KesInspectorLabel : public KesPlatformView {
public:
    explicit KesInspectorLabel(const QString &text = QString(), QWidget *parent = nullptr);
    bool allowsVibrancy() const { return false; }
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // Moves the frame's origin by -3 in y (the layout's y runs up).
    void awakeFromNib();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QString m_text;
};
