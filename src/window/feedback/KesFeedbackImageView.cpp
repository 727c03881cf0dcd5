#include "window/feedback/KesFeedbackImageView.h"

#include "platform/ui/KesActionRoad.h"
#include "platform/ui/KesPlatformButton.h"

#include <QtGui/QKeyEvent>

KesFeedbackImageView::KesFeedbackImageView(QWidget *parent) : KesPlatformImageView(parent) {}

KesFeedbackImageView::~KesFeedbackImageView() = default;

void KesFeedbackImageView::setUrl(const QUrl &url) { m_url = url; }

void KesFeedbackImageView::setIncludeCheckbox(KesPlatformButton *checkbox) { m_includeCheckbox = checkbox; }

bool KesFeedbackImageView::acceptsPreviewPanelControl(KesFeedbackPreviewPanel *) const { return true; }
void KesFeedbackImageView::beginPreviewPanelControl(KesFeedbackPreviewPanel *panel) { m_previewPanel = panel; }
void KesFeedbackImageView::endPreviewPanelControl(KesFeedbackPreviewPanel *) { m_previewPanel = nullptr; }
long KesFeedbackImageView::numberOfPreviewItemsInPreviewPanel(KesFeedbackPreviewPanel *) const { return 1; }
QUrl KesFeedbackImageView::previewPanelPreviewItemAtIndex(KesFeedbackPreviewPanel *, long) const { return m_url; }
bool KesFeedbackImageView::previewPanelHandleEvent(KesFeedbackPreviewPanel *, const KesPlatformEvent &) { return false; }

ns::ImagePtr KesFeedbackImageView::previewPanelTransitionImageForPreviewItem(KesFeedbackPreviewPanel *, const QUrl &, cg::Rect *) const
{
    return image();
}

cg::Rect KesFeedbackImageView::previewPanelSourceFrameOnScreenForPreviewItem(KesFeedbackPreviewPanel *, const QUrl &) const { return {}; }

void KesFeedbackImageView::togglePreviewPanel() {}
void KesFeedbackImageView::doubleClickTimeHasPassed(KesRunLoopTimer &) { togglePreviewPanel(); }
void KesFeedbackImageView::openImageWithDialog() {}
void KesFeedbackImageView::paste() { platformPaste(); }
void KesFeedbackImageView::platformPaste() {}

Qt::DropAction KesFeedbackImageView::draggingEntered(const QMimeData *, Qt::DropActions) { return Qt::IgnoreAction; }
bool KesFeedbackImageView::performDragOperation(const QMimeData *) { return false; }
QUrl KesFeedbackImageView::acceptableFileInMimeData(const QMimeData *, const QString &) { return {}; }

void KesFeedbackImageView::keyDown(const KesPlatformEvent &) {}
void KesFeedbackImageView::mouseDown(const KesPlatformEvent &) {}
void KesFeedbackImageView::takeReplacement(const QUrl &url) { setUrl(url); }

void KesFeedbackImageView::drawRect(cg::Context &context, const cg::Rect &dirtyRect) { KesPlatformImageView::drawRect(context, dirtyRect); }
void KesFeedbackImageView::keyPressEvent(QKeyEvent *event) { KesPlatformImageView::keyPressEvent(event); }
void KesFeedbackImageView::dragEnterEvent(QDragEnterEvent *event) { KesPlatformImageView::dragEnterEvent(event); }
void KesFeedbackImageView::dragLeaveEvent(QDragLeaveEvent *event) { KesPlatformImageView::dragLeaveEvent(event); }
void KesFeedbackImageView::dropEvent(QDropEvent *event) { KesPlatformImageView::dropEvent(event); }
