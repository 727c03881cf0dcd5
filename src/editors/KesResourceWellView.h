#pragma once
// What the image well and the movie preview share as drop areas: the grey
// area drawn selected while the view has the focus or an acceptable drag is
// over it, the prompt (accent-coloured while the pointer is over the view),
// and the road of a drag or a paste. A drag is accepted only with the copy
// operation and when the subclass takes what it offers (acceptsDraggedFiles);
// a drop or a paste goes to takeResourceFromPasteboard, and what was taken
// is announced through didTakeResource. A prompt without a title fails
// "self.title != nil".
//
// The base is a template over the platform view the well is (the image
// well is an image view, the preview a plain view); both are instantiated
// in the source.

#include "editors/KesDroppedFiles.h"

#include "platform/text/CTAttributedString.h"

#include <optional>

namespace cg {
class Context;
}
class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;
class QFocusEvent;
class QKeyEvent;
class QMimeData;

template <class View>
class KesResourceWellView : public View {
public:
    explicit KesResourceWellView(QWidget *parent = nullptr);

    const KesImageResourcePtr &resource() const { return m_resource; }
    const std::optional<QString> &title() const { return m_title; }
    void setTitle(std::optional<QString> title) { m_title = std::move(title); }
    double kerning() const { return m_kerning; }
    void setKerning(double kerning) { m_kerning = kerning; }
    bool dragAccepted() const { return m_dragAccepted; }
    bool mouseOver() const { return m_mouseOver; }
    // Selected: the focus or an acceptable drag.
    bool drawsSelected() const { return this->hasFocus() || m_dragAccepted; }

    // What a drop or a paste offers; true when something was taken.
    virtual bool takeResourceFromPasteboard(const KesDroppedFiles &dropped) = 0;
    // From the installed (else the general) pasteboard; the focus stays.
    void paste();
    Qt::DropAction draggingEntered(const QMimeData *data, Qt::DropActions sourceAllows);
    bool performDragOperation(const QMimeData *data);
    ct::AttributedString attributedStringValue() const;

protected:
    // Whether a drag of these files or data would be taken.
    virtual bool acceptsDraggedFiles(const KesDroppedFiles &dropped) const = 0;
    // After a drop or a paste took something.
    virtual void didTakeResource() {}
    // The drop area, and the prompt when nothing is shown.
    void drawWell(cg::Context &context, bool showsPrompt) const;
    // The pointer left: neither hovered nor an accepted drag.
    void pointerDidLeave();
    void setMouseOver(bool over) { m_mouseOver = over; }

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    KesImageResourcePtr m_resource;

private:
    std::optional<QString> m_title;
    double m_kerning = 0;
    bool m_dragAccepted = false;
    bool m_mouseOver = false;
};
