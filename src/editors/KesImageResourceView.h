#pragma once
// The image well: a drop area that shows an image resource fitted within a
// 10-point margin (enlarged when small), or without one the grey area and
// the prompt "Drop Image File Here\n(or Double-Click to Open)" in the accent
// colour while the pointer is over it. Its tool tip names the type, the
// size in points, the scale when not 1 and the byte size. It takes a drop
// or a paste of exactly one file (the drop only of an image type, the paste
// of any type) or of TIFF data without file names, shows it at once and
// sends its action; a drag without the copy operation, of a movie or of
// several files, is refused or takes nothing. A file that gives no resource
// (empty, unreadable, damaged) is refused like a file of the wrong type: the
// well keeps what it shows, nothing is reported, and the log names the file.
// It looks selected while it has the focus or an acceptable drag is over
// it, and draws no focus ring. A double click sends "openDialog:" to its
// target. A prompt without a title fails "self.title != nil".

#include "editors/KesDroppedFiles.h"

#include "platform/ui/KesPlatformImageView.h"

class KesPasteboard;

class KesImageResourceView : public KesPlatformImageView {
public:
    explicit KesImageResourceView(QWidget *parent = nullptr);
    ~KesImageResourceView() override;

    const KesImageResourcePtr &resource() const { return m_resource; }
    // Shows the resource (nil: none), sets the tool tip and takes the focus.
    void setResource(const KesImageResourcePtr &resource);
    const std::optional<QString> &title() const { return m_title; }
    void setTitle(std::optional<QString> title) { m_title = std::move(title); }
    double kerning() const { return m_kerning; }
    void setKerning(double kerning) { m_kerning = kerning; }
    bool dragAccepted() const { return m_dragAccepted; }
    bool mouseOver() const { return m_mouseOver; }
    // Selected: the focus or an acceptable drag.
    bool drawsSelected() const { return hasFocus() || m_dragAccepted; }

    static QString tooltipForResource(const KesImageResourcePtr &resource);
    bool takeResourceFromPasteboard(const KesDroppedFiles &dropped);
    // The Edit menu's paste, from the installed (else the general) pasteboard:
    // the action goes out only when something was taken.
    void paste();
    void notifyTarget();

    Qt::DropAction draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows);
    bool performDragOperation(const QMimeData *data);

    // The fitted rectangle of the shown image, in y-down view points.
    cg::Rect scaledImageRect() const;
    ct::AttributedString attributedStringValue() const;
    void updateTrackingAreas();
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    KesImageResourcePtr m_resource;
    std::optional<QString> m_title;
    double m_kerning = 0;
    bool m_dragAccepted = false;
    bool m_mouseOver = false;
};
