#pragma once
// A read-only text view whose text holds one named phrase that becomes a
// link: a click on it opens the link's address, and the pointing hand shows
// over it (the arrow over the rest of the text). The phrase, the address and
// the text are the nib's (set them, then call awakeFromNib).

#include "platform/ui/KesCursor.h"
#include "platform/ui/KesPlatformTextView.h"

class KesLinkTextView : public KesPlatformTextView {
public:
    explicit KesLinkTextView(QWidget *parent = nullptr);
    ~KesLinkTextView() override;

    const QString &linkName() const { return m_linkName; }
    void setLinkName(const QString &name) { m_linkName = name; }
    const QString &url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    // Marks the first occurrence of the phrase as the link, with the cursor
    // attributes over the text, and measures where the phrase lies.
    void awakeFromNib();
    // The bounding rectangle of the phrase's glyphs (the view's coordinates, y down).
    const cg::Rect &linkRect() const { return m_linkRect; }

    // The text's attributes at a character: the link's address (empty
    // without one) and the cursor over it (nullptr without one).
    QString linkAtIndex(long index) const;
    KesCursorPtr cursorAtIndex(long index) const;

    // The pointer at a point of the view: the pointing hand over the link, the arrow elsewhere.
    void mouseMovedTo(cg::Point point);
    // The cursor the view set last (nullptr before any).
    const KesCursorPtr &cursor() const { return m_cursor; }
    bool mouseInside() const { return m_mouseInside; }

protected:
    // Opens the address (the system's handler for it).
    virtual void openLink(const QString &url);

    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_mouseInside = false; // kept as the platform's view keeps it; nothing reads it
    cg::Rect m_linkRect;
    QString m_linkName;
    QString m_url;
    KesCursorPtr m_cursor;
};
