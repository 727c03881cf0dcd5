#pragma once
// A menu row that paints itself like a system entry: a highlight while the
// pointer is over it, a "✓" column of 19 pixels at the left shown when the
// entry is on, then the indentation, the image and the title. It stands in
// for an entry Qt's own items cannot draw (styled titles, indentation,
// large images) and, being a widget, triggers its entry itself when the
// button is released over it, then closes the open menus.

#include "window/menus/KesMenuBuilder.h"

#include "platform/graphics/NSImage.h"

#include <QtWidgets/QWidget>

class QAction;

class KesMenuItemView final : public QWidget {
public:
    // Pixels per indentation level.
    static constexpr int indentationWidth = 10;

    // The row of the entry (nullptr: a row of no entry, drawn empty and off).
    explicit KesMenuItemView(QAction *entry = nullptr, QWidget *parent = nullptr);

    QAction *entry() const { return m_entry; }
    const KesMenuTitle &title() const { return m_title; }
    void setTitle(KesMenuTitle title);
    const ns::ImagePtr &image() const { return m_image; }
    void setImage(ns::ImagePtr image);
    long indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(long level);
    // The title the entry shows and its decoration, hovered or not.
    long decoration() const { return m_decoration; }
    void setDecoration(long decoration) { m_decoration = decoration; }

    // Where the check mark and the title are drawn, in the row's coordinates.
    QRect stateLabelFrame() const;
    QRect titleLabelFrame() const;
    // Whether the row shows as highlighted: pointed at, or the menu's active entry.
    bool isHighlighted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);
    int contentX() const;

    QAction *m_entry = nullptr;
    KesMenuTitle m_title;
    ns::ImagePtr m_image;
    long m_indentationLevel = 0;
    long m_decoration = 0;
    bool m_hovered = false;
};
