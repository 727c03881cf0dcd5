#pragma once
// The rows of the small auxiliary tables, drawn as the table's item
// delegate: a selected row gets the artwork's selection (at 40 % while the
// table is not emphasized, i.e. has no focus) and white text; with the
// highlight style "none" (−1) Qt's own selection drawing and the normal text
// colour stay. Qt has no row views and paints a selected row's panel before
// the delegate, so the table's highlight colour is transparent for every
// other style.

#include <QtWidgets/QStyledItemDelegate>

#include "artwork/KesArtColor.h"
#include "platform/geometry/CGGeometry.h"

class KesArtContext;

enum VVTableHighlightStyle : long { VVTableHighlightStyleNone = -1, VVTableHighlightStyleRegular = 0 };

class VVAuxiliaryTableRowView : public QStyledItemDelegate {
public:
    explicit VVAuxiliaryTableRowView(QObject *parent = nullptr);
    ~VVAuxiliaryTableRowView() override;

    // Stored for the table's owner; the row's own drawing uses neither.
    bool drawsRowSeparators() const { return m_drawsRowSeparators; }
    void setDrawsRowSeparators(bool draws) { m_drawsRowSeparators = draws; }
    const KesArtColorPtr &gridColor() const { return m_gridColor; }
    void setGridColor(const KesArtColorPtr &color) { m_gridColor = color; }
    long highlightStyle() const { return m_highlightStyle; }
    void setHighlightStyle(long style) { m_highlightStyle = style; }

    // The text colour of a row's fields.
    static const KesArtColorPtr &textColor(bool selected, long highlightStyle);
    // The selection at full strength when active, at 0.4 when not, in one transparency layer.
    static void drawHighlightInRect(KesArtContext &context, const cg::Rect &rect, bool isActive);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_drawsRowSeparators = false;
    KesArtColorPtr m_gridColor;
    long m_highlightStyle = VVTableHighlightStyleRegular;
};
