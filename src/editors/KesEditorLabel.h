#pragma once
// A line of text the editors show without editing it (the movie's format
// and duration): the inspector's smaller font in a colour, centred.

#include "platform/ui/KesPlatformView.h"

#include <optional>

class KesEditorLabel : public KesPlatformView {
public:
    explicit KesEditorLabel(QWidget *parent = nullptr);
    ~KesEditorLabel() override;

    const QString &stringValue() const { return m_text; }
    void setStringValue(const QString &text);
    void setTextColor(cg::RGBA color);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    QString m_text;
    cg::RGBA m_color{1, 1, 1, 1};
};
