#pragma once
// The horizontal pages of scroll layers paged horizontally (kinds 3 and 5): the page count
// ("scrollHorizontalPageCount") and the current page ("scrollPageX"). At every context the page
// field takes 1 to the smallest page count of the selected layers, so only a
// page every layer has can be typed.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_ScrollXWithPaging : public KesInspectorFieldsBox {
public:
    KesInspectorBox_ScrollXWithPaging();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ScrollXWithPaging)

    void setContext(const KesContextPtr &context) override;
    KesNumberFormatter *pageNumberFormatter() const;
};
