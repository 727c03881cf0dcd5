#pragma once
// The preview of one attachment of the feedback form (the window's
// screenshot or the document file). It names the file in its tool tip,
// takes a replacement of its accepted type by a drop, a paste or the open
// panel (ticking the attachment's check box), and shows the file in the
// shared preview window: Space or a single click toggles that window, a
// double click opens the panel instead.
//
// A single click waits for the double-click interval on a run-loop timer,
// so the toggle follows the run loop's clock (tests move a manual one) and
// a second click within the interval cancels it.

#include "platform/geometry/CGGeometry.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformImageView.h"
#include "window/feedback/KesFeedbackPreviewPanel.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <memory>

class KesActionTarget;
class QMimeData;

class KesFeedbackImageView : public KesPlatformImageView, public KesFeedbackPreviewPanelController {
public:
    explicit KesFeedbackImageView(QWidget *parent = nullptr);
    ~KesFeedbackImageView() override;

    // ---- the fields
    // Kept for the form, which sets it per attachment; previewing does not
    // read it, so any file the view holds can be looked at.
    bool canPreviewContent() const { return m_canPreviewContent; }
    void setCanPreviewContent(bool can) { m_canPreviewContent = can; }
    const QUrl &url() const { return m_url; }
    // Holds the file and names it in the tool tip. An image attachment also
    // shows the file's picture, and its check box then reads "Include Image",
    // since the picture may no longer be the application's own screenshot.
    void setUrl(const QUrl &url);
    // The type identifier a replacement must conform to.
    const QString &acceptedUTI() const { return m_acceptedUTI; }
    void setAcceptedUTI(const QString &uti) { m_acceptedUTI = uti; }
    // The check box that attaches this file (not owned).
    KesPlatformButton *includeCheckbox() const { return m_includeCheckbox.data(); }
    void setIncludeCheckbox(KesPlatformButton *checkbox);
    // The preview window while this view controls it, else nullptr.
    KesFeedbackPreviewPanel *previewPanel() const { return m_previewPanel.data(); }
    // The single click's pending toggle (nullptr or invalid when none).
    const KesRunLoopTimerPtr &doubleClickTimer() const { return m_doubleClickTimer; }

    // ---- the preview window's controller
    bool acceptsPreviewPanelControl(KesFeedbackPreviewPanel *panel) const override;
    void beginPreviewPanelControl(KesFeedbackPreviewPanel *panel) override;
    void endPreviewPanelControl(KesFeedbackPreviewPanel *panel) override;
    long numberOfPreviewItemsInPreviewPanel(KesFeedbackPreviewPanel *panel) const override;
    QUrl previewPanelPreviewItemAtIndex(KesFeedbackPreviewPanel *panel, long index) const override;
    bool previewPanelHandleEvent(KesFeedbackPreviewPanel *panel, const KesPlatformEvent &event) override;
    // The view's image, whose shown part is the whole of it.
    ns::ImagePtr previewPanelTransitionImageForPreviewItem(KesFeedbackPreviewPanel *panel, const QUrl &item,
                                                           cg::Rect *contentRect) const override;
    // Where a zoom into the window would start, in screen coordinates: the
    // picture filling the view less a 12-point margin (its overflow kept, so
    // the proportions stay). Zero once scrolled out of sight: no zoom then.
    cg::Rect previewPanelSourceFrameOnScreenForPreviewItem(KesFeedbackPreviewPanel *panel, const QUrl &item) const override;

    // ---- the operations
    // Hides the shared preview window when it shows, else brings it up with this view's file.
    void togglePreviewPanel();
    // A single click's timer fired.
    void doubleClickTimeHasPassed(KesRunLoopTimer &timer);
    // The open panel for one file of the accepted type; a chosen file
    // becomes the URL and ticks the check box.
    void openImageWithDialog();
    // A file of the accepted type on the general pasteboard replaces the
    // attachment; anything else goes to the image view's own paste.
    void paste();

    // ---- drag and drop, over the drag's data
    // Copy when the data's first local file conforms to the accepted type
    // and the source allows copying; else no operation.
    Qt::DropAction draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows);
    void draggingExited() {}
    bool prepareForDragOperation() const { return true; }
    // Takes the first local file as the URL and ticks the check box.
    bool performDragOperation(const QMimeData *data);
    void concludeDragOperation() {}

    // The first local file of the data whose type conforms to the type; empty when none does.
    static QUrl acceptableFileInMimeData(const QMimeData *data, const QString &uti);

    // ---- events
    // Space toggles the preview; every other key goes on to the superview.
    void keyDown(const KesPlatformEvent &event) override;
    void mouseDown(const KesPlatformEvent &event) override;

protected:
    // The image view's own paste: a picture on the pasteboard becomes the image.
    virtual void platformPaste();
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A chosen, dropped or pasted replacement.
    void takeReplacement(const QUrl &url);

    bool m_canPreviewContent = false;
    QUrl m_url;
    QString m_acceptedUTI;
    QPointer<KesPlatformButton> m_includeCheckbox;
    QPointer<KesFeedbackPreviewPanel> m_previewPanel;
    KesRunLoopTimerPtr m_doubleClickTimer;
    // The view's stop on the action road ("paste:").
    std::unique_ptr<KesActionTarget> m_responder;
};
