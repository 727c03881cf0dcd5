// The "XObject" operator: a plain form dissolves into the page, a
// transparency group stays one group with the current shadow, an image
// becomes an image layer (keeping its JPEG bytes when they are the whole
// picture); a missing image, or any other kind, draws nothing.

#include "PDF/Content/VVPDFContent.h"
#include "PDF/Operators/VVPDFOperator.h"

namespace {

void xoLoadXObject(VVPDFContent &content, QString &description)
{
    const std::optional<QString> name = content.popName();
    description = name.value_or(QString());
    const VVPDFStreamPtr XObject = name ? content.XObjectForName(*name) : nullptr;
    if (VVPDFContent::isFormXObject(XObject)) {
        content.loadFormXObject(XObject, [](VVPDFContent &owner, const VVPDFGroupLayerPtr &root, bool dissolve) {
            if (dissolve) {
                owner.addLayers(*root->sublayers());
                return;
            }
            root->setShadow(owner.shadow());
            owner.addLayer(root);
        });
    } else if (VVPDFContent::isImageXObject(XObject)) {
        const VVPDFImageLayerPtr layer = content.layerWithImage(content.imageFromImageXObject(XObject));
        if (!layer) return;
        if (VVPDFContent::isJPEGDataAssociatedWithImageDictionary(XObject->dictionary())) layer->setJPEGData(XObject->data());
        content.addLayer(layer);
    }
}

} // namespace

std::vector<std::shared_ptr<VVPDFOperator>> VVPDFOperator::buildXObjectOperators()
{
    return {
        VVPDFOperator::operatorWithName(QStringLiteral("Load XObject"), QStringLiteral("Do"), QStringLiteral("loadXObject"), xoLoadXObject),
    };
}
