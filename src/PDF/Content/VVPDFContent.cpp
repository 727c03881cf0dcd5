#include "PDF/Content/VVPDFContent.h"

VVPDFContentPtr VVPDFContent::contentWithPage(const VVPDFPagePtr &page)
{
    return std::make_shared<VVPDFContent>(page, page ? page->resources() : nullptr);
}

VVPDFContent::VVPDFContent(VVPDFPagePtr page, ns::DictionaryPtr resources)
    : m_page(std::move(page)), m_resources(std::move(resources)), m_rootGroupLayer(VVPDFGroupLayer::layer())
{
}
