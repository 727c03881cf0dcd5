/*
 * Wraps a reader stream so that its dictionary and resources are bridged in the constructor, while
 * its bytes wait for the first call to data, isJPEG or string. Those three go through load, which
 * fills the shared mutable fields once.
 */
#include "PDF/Bridge/VVPDFStream.h"

#include "PDF/Bridge/VVPDFBridge.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFLog.h"

VVPDFStreamPtr VVPDFStream::streamWithUnderlying(const cg::PDFObject &underlying)
{
    return std::make_shared<const VVPDFStream>(underlying);
}

VVPDFStream::VVPDFStream(const cg::PDFObject &underlying) : m_underlying(underlying)
{
    VV_PARAMETER_ASSERT(underlying.isValid(), "underlying");
    const cg::PDFObject dictionary = underlying.streamDictionary();
    m_dictionary = VVPDFBridgeDictionary(dictionary)->copy();
    m_resources = kes_cast<ns::Dictionary>(m_dictionary->objectForKey(QStringLiteral("Resources")));
    if (m_resources) m_resources = m_resources->copy();
    const cg::PDFObject resources = dictionary.dictionaryObjectForKey("Resources");
    // Stays a default object when the entry is missing or not a dictionary.
    if (resources.type() == cg::PDFObjectType::Dictionary) m_resourcesRef = resources;
}

void VVPDFStream::load() const
{
    if (m_loaded) return;
    // Set before reading, so a failed read is logged once and not tried again.
    m_loaded = true;
    const cg::PDFStreamData data = m_underlying.streamData();
    if (!data.ok) {
        VVLogImportError("Failed to read stream data.");
        return;
    }
    m_data = data.bytes;
    m_isJPEG = data.format != cg::PDFDataFormat::Raw;
}

std::optional<QByteArray> VVPDFStream::data() const
{
    load();
    return m_data;
}

bool VVPDFStream::isJPEG() const
{
    load();
    return m_isJPEG;
}

std::optional<QString> VVPDFStream::string() const
{
    load();
    if (!m_data || m_isJPEG) return std::nullopt;
    // Latin-1 maps each byte to one character, so no byte is lost.
    return QString::fromLatin1(*m_data);
}
