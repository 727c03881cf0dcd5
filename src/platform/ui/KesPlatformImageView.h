#pragma once
// The platform's image view: a control that shows an image scaled down
// proportionally (never up) and centred in its bounds. It hears the release
// of a left press as mouseUp, which the base ignores: a subclass that is
// clicked on sends its action from there.

#include "platform/graphics/NSImage.h"
#include "platform/ui/KesPlatformControl.h"

class KesPlatformImageView : public KesPlatformControl {
public:
    explicit KesPlatformImageView(QWidget *parent = nullptr);
    ~KesPlatformImageView() override;

    const ns::ImagePtr &image() const { return m_image; }
    // Marks the view for display.
    void setImage(ns::ImagePtr image);
    // Where the image shows in the bounds (empty without an image).
    cg::Rect imageRect() const;

    // The release of a left press, wherever the pointer is then; nothing by default.
    virtual void mouseUp(const KesPlatformEvent &event);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ns::ImagePtr m_image;
};
