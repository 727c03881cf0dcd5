/*
 * Builds the history page for a document's repository and pairs it with an adapter made from that
 * same page; without a repository the result is empty.
 */
#include "app/KesHistoryPanelMaker.h"

#include "app/KesHistoryPanelAdapter.h"
#include "document/KesDocument.h"

KesMadePanel<KesHistoryPanel> KesHistoryPanelMaker::historyPanelForDocument(const KesDocumentPtr &document)
{
    if (!document || !document->repository()) return {};
    KesHistoryView *view = KesHistoryView::viewForRepository(document->repository(), KesInstalled<KesDefaults>::current());
    return {std::make_shared<KesHistoryPanelAdapter>(view), view};
}
