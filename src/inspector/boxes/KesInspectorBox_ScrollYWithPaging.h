#pragma once
// The vertical pages of scroll layers paged vertically (kinds 4 and 5): the page count
// ("scrollVerticalPageCount") and the current page ("scrollPageY"). At every context the page
// field takes 1 to the smallest page count of the selected layers, so only a
// page every layer has can be typed.

#include "inspector/KesInspectorFieldsBox.h"

class KesInspectorBox_ScrollYWithPaging : public KesInspectorFieldsBox {
public:
    KesInspectorBox_ScrollYWithPaging();
    KES_INSPECTOR_BOX_CLASS(KesInspectorBox_ScrollYWithPaging)

    void setContext(const KesContextPtr &context) override;
    KesNumberFormatter *pageNumberFormatter() const;
};
