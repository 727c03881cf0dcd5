#pragma once
// One PDF stream object as the bridge hands it out: its dictionary bridged,
// its "Resources" entry bridged and as the reader's object (for building
// nested content streams), and its data, decoded on first use only, so that
// streams that are only looked at are never decoded. JPEG and JPEG 2000 data
// stays encoded and says so (isJPEG); its string is then none.

#include "platform/core/NSCollections.h"
#include "platform/pdf/CGPDFObject.h"

#include <optional>

class VVPDFStream;
using VVPDFStreamPtr = std::shared_ptr<const VVPDFStream>;

class VVPDFStream final : public KesObject {
public:
    // Asserts a valid stream ("underlying").
    static VVPDFStreamPtr streamWithUnderlying(const cg::PDFObject &underlying);
    explicit VVPDFStream(const cg::PDFObject &underlying);

    const cg::PDFObject &underlying() const { return m_underlying; }
    const ns::DictionaryPtr &dictionary() const { return m_dictionary; }
    const ns::DictionaryPtr &resources() const { return m_resources; }
    const cg::PDFObject &resourcesRef() const { return m_resourcesRef; }

    // The decoded data; none when the reader cannot decode it (and logged).
    std::optional<QByteArray> data() const;
    bool isJPEG() const;
    // The data read as text (bytes past ASCII as Latin-1); none for JPEG data.
    std::optional<QString> string() const;

    QString className() const override { return QStringLiteral("VVPDFStream"); }

private:
    void load() const;

    cg::PDFObject m_underlying;
    ns::DictionaryPtr m_dictionary;
    ns::DictionaryPtr m_resources;
    cg::PDFObject m_resourcesRef;
    mutable bool m_loaded = false;
    mutable std::optional<QByteArray> m_data;
    mutable bool m_isJPEG = false;
};
