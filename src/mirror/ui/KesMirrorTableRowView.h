#pragma once
// One row's content in the mirror popover's device table, 39 points high:
// the device icon, or in its place the transfer progress; the device's name,
// shown as plain text; and the two-state Connect/Disconnect button, whose tag
// is the row. Every row but the last draws a separator along its bottom in
// the table's grid colour. It draws as a plain view otherwise.

#include "platform/ui/KesPlatformButton.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class KesPlatformImageView;
class QLabel;
class QProgressBar;

// The row's button: a toggle that draws its title in a light bezel.
class KesMirrorRowButton final : public KesPlatformButton {
public:
    explicit KesMirrorRowButton(QWidget *parent = nullptr);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    void setTitle(const QString &title) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    qint64 m_tag = -1;
};

class KesMirrorTableRowView final : public QWidget {
public:
    static constexpr int RowHeight = 39;
    explicit KesMirrorTableRowView(QWidget *parent = nullptr);

    KesPlatformImageView *imageView() const { return m_imageView; }
    QLabel *label() const { return m_label; }
    KesMirrorRowButton *button() const { return m_button; }
    QProgressBar *progressIndicator() const { return m_progress; }
    // The indicator's value as a share (0 to 1).
    double progressValue() const;
    // Moves the indicator by the difference, so that it shows the progress.
    void incrementProgressBy(double delta);
    QColor labelColor() const;
    void setLabelColor(const QColor &color);

    bool drawsSeparator() const { return m_drawsSeparator; }
    void setDrawsSeparator(bool draws, const QColor &gridColor);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    KesPlatformImageView *m_imageView;
    QLabel *m_label;
    KesMirrorRowButton *m_button;
    QProgressBar *m_progress;
    bool m_drawsSeparator = false;
    QColor m_gridColor;
};
