#pragma once
// A label of the welcome window whose lines stand further apart than a plain
// label's: 3 points between lines, each line at most 20 points high. The text
// is laid out as a rich-text document, so the paragraph style shows; the
// label takes no mouse events (the card under it does).

#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QWidget>

class KesWelcomeMultilineTextfield final : public QWidget {
public:
    static constexpr double kLineSpacing = 3.0;
    static constexpr double kMaximumLineHeight = 20.0;

    explicit KesWelcomeMultilineTextfield(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);

    // Replaces the text by the same text in the wider paragraph style.
    void awakeFromNib();
    // Whether the styled text replaced the plain one.
    bool allowsEditingTextAttributes() const { return m_styled; }
    const QTextDocument &document() const { return m_document; }

    // The distance from one line's top to the next for a font whose natural
    // line is `naturalLineHeight` high.
    static double lineAdvanceForNaturalHeight(double naturalLineHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOutText();

    QString m_text;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QTextDocument m_document;
    bool m_styled = false;
};
