#pragma once
// A section of the inspector: a flipped view whose y and height are set one
// at a time, with a separator along its bottom edge. Waking from its layout
// it turns the bottom-up layout of its subviews into its own top-down one.

#include "platform/ui/KesPlatformView.h"

class KesSectionView : public KesPlatformView {
public:
    explicit KesSectionView(QWidget *parent = nullptr);
    ~KesSectionView() override;

    bool isFlipped() const override { return true; }
    bool allowsVibrancy() const { return false; }

    double y() const { return frame().origin.y; }
    double height() const { return frame().size.height; }
    // Each changes only its own component, and nothing within KesEqual's tolerance.
    void setY(double y);
    void setHeight(double height);

    const QString &sectionName() const { return m_sectionName; }
    void setSectionName(const QString &name) { m_sectionName = name; }
    bool hasSeparator() const { return m_hasSeparator; }
    void setHasSeparator(bool separator);

    // Mirrors every subview's frame vertically inside the bounds.
    void awakeFromNib();
    // The separator: (1, h − 1, w − 2, 1) in the bounds.
    cg::Rect separatorRect() const;
    QString description() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QString m_sectionName;
    bool m_hasSeparator = true;
};
