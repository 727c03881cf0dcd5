#pragma once
// The shared preview window of the feedback attachments: a small window of
// its own showing one file, the picture of an image file, else the
// document icon with the file's name. One controller at a time feeds it
// (its items and the frame a zoom would start from); the window asks the
// controller it is given and tells the previous one that it lost control.

#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSImage.h"

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

struct KesPlatformEvent;
class KesFeedbackPreviewPanel;

// The first picture of a file as an image of its pixel size; nullptr when
// the file cannot be read or holds no picture.
ns::ImagePtr KesFeedbackImageOfFile(const QUrl &url);

// Whoever feeds the preview window: its items and their zoom frames.
class KesFeedbackPreviewPanelController {
public:
    virtual ~KesFeedbackPreviewPanelController();
    virtual bool acceptsPreviewPanelControl(KesFeedbackPreviewPanel *panel) const = 0;
    virtual void beginPreviewPanelControl(KesFeedbackPreviewPanel *panel) = 0;
    virtual void endPreviewPanelControl(KesFeedbackPreviewPanel *panel) = 0;
    virtual long numberOfPreviewItemsInPreviewPanel(KesFeedbackPreviewPanel *panel) const = 0;
    virtual QUrl previewPanelPreviewItemAtIndex(KesFeedbackPreviewPanel *panel, long index) const = 0;
    // A key or pointer event the window got; false lets the window handle it.
    virtual bool previewPanelHandleEvent(KesFeedbackPreviewPanel *panel, const KesPlatformEvent &event) = 0;
    virtual ns::ImagePtr previewPanelTransitionImageForPreviewItem(KesFeedbackPreviewPanel *panel, const QUrl &item,
                                                                   cg::Rect *contentRect) const = 0;
    // Screen coordinates; an empty rectangle for no zoom.
    virtual cg::Rect previewPanelSourceFrameOnScreenForPreviewItem(KesFeedbackPreviewPanel *panel, const QUrl &item) const = 0;
};

class KesFeedbackPreviewPanel : public QWidget {
public:
    // The one window, made on first use.
    static KesFeedbackPreviewPanel *sharedPreviewPanel();
    // Whether the window was made (and not destroyed since).
    static bool sharedPreviewPanelExists();

    // Hands the window to a controller (nullptr: none), ending the
    // previous one's control; a controller that refuses is not taken.
    void setController(KesFeedbackPreviewPanelController *controller);
    KesFeedbackPreviewPanelController *controller() const { return m_controller; }
    // Reads the controller's first item again and redraws.
    void reloadData();
    const QUrl &currentItem() const { return m_item; }
    // The frame the last showing started from (screen coordinates; empty: no zoom).
    const cg::Rect &lastSourceFrame() const { return m_sourceFrame; }

    // Shows the window in front with the keyboard focus.
    void makeKeyAndOrderFront();
    // Hides the window.
    void orderOut();

    ~KesFeedbackPreviewPanel() override;

protected:
    explicit KesFeedbackPreviewPanel(QWidget *parent = nullptr);
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's size for what it shows.
    QSize contentSize() const;

    KesFeedbackPreviewPanelController *m_controller = nullptr;
    QUrl m_item;
    ns::ImagePtr m_picture; // the item's own picture, else the document icon
    bool m_showsIcon = false;
    cg::Rect m_sourceFrame;
};
