/*
 * Lets record headers name each other's pointer types without including each other: a shared_ptr
 * may be declared, copied and destroyed over an incomplete class, because its deleter is fixed
 * where the object is made. Code that dereferences a pointer still needs the record's own header.
 * Four pointer names lead to a non-const object (file, page, layer and symbol master); the others
 * here lead to const ones, and that const is shallow, so a const record can still hold a
 * changeable master.
 */
#pragma once
// The shared-pointer names of the Sketch records, for headers that only pass
// records along. Value records are immutable once read; layer records are
// changed once more after reading, by the resizing-constraint normalisation.

#include "platform/core/KesObject.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <vector>

// A null SketchErrorPtr means no error, which is how callers tell a failed conversion from one
// that gives no layers.
class SketchError;
class SketchImporter;
// Has no pointer name: the record factories make one on the stack and pass it by reference.
class SketchRecordReader;
// Its pointer is non-const, since the file is created from meta.json and given its pages, document
// and style maps afterwards.
class SketchFile;
class SketchDocument;
class SketchPage;
class SketchLayer;
class SketchRect;
class SketchColor;
class SketchGradientStop;
class SketchGradient;
class SketchStyle;
class SketchFill;
class SketchBorder;
class SketchBorderOptions;
class SketchShadow;
class SketchInnerShadow;
class SketchBlur;
class SketchGraphicsContextSettings;
class SketchTextStyle;
class SketchEncodedAttributes;
class SketchFontDescriptor;
class SketchParagraphStyle;
class SketchSharedStyle;
class SketchSharedStyleContainer;
class SketchSharedTextStyleContainer;
class SketchForeignLayerStyle;
class SketchForeignSymbol;
class SketchFileReference;
// Reached from a SketchLayerPtr by a dynamic cast, which shares ownership of the same object, so a
// change through one pointer shows through the other.
class SketchSymbolMaster;
class SketchPoint;
class SketchShapeLayer;
class SketchAttributedString;
class SketchStringAttribute;
class SketchFlow;
class SketchPasteboard;

using SketchErrorPtr = std::shared_ptr<const SketchError>;
using SketchFilePtr = std::shared_ptr<SketchFile>;
using SketchDocumentPtr = std::shared_ptr<const SketchDocument>;
using SketchPagePtr = std::shared_ptr<SketchPage>;
using SketchLayerPtr = std::shared_ptr<SketchLayer>;
using SketchRectPtr = std::shared_ptr<const SketchRect>;
using SketchColorPtr = std::shared_ptr<const SketchColor>;
using SketchGradientStopPtr = std::shared_ptr<const SketchGradientStop>;
using SketchGradientPtr = std::shared_ptr<const SketchGradient>;
using SketchStylePtr = std::shared_ptr<const SketchStyle>;
using SketchFillPtr = std::shared_ptr<const SketchFill>;
using SketchBorderPtr = std::shared_ptr<const SketchBorder>;
using SketchBorderOptionsPtr = std::shared_ptr<const SketchBorderOptions>;
using SketchShadowPtr = std::shared_ptr<const SketchShadow>;
using SketchInnerShadowPtr = std::shared_ptr<const SketchInnerShadow>;
using SketchBlurPtr = std::shared_ptr<const SketchBlur>;
using SketchGraphicsContextSettingsPtr = std::shared_ptr<const SketchGraphicsContextSettings>;
using SketchTextStylePtr = std::shared_ptr<const SketchTextStyle>;
using SketchEncodedAttributesPtr = std::shared_ptr<const SketchEncodedAttributes>;
using SketchFontDescriptorPtr = std::shared_ptr<const SketchFontDescriptor>;
using SketchParagraphStylePtr = std::shared_ptr<const SketchParagraphStyle>;
using SketchSharedStylePtr = std::shared_ptr<const SketchSharedStyle>;
using SketchSharedStyleContainerPtr = std::shared_ptr<const SketchSharedStyleContainer>;
using SketchSharedTextStyleContainerPtr = std::shared_ptr<const SketchSharedTextStyleContainer>;
using SketchForeignLayerStylePtr = std::shared_ptr<const SketchForeignLayerStyle>;
using SketchForeignSymbolPtr = std::shared_ptr<const SketchForeignSymbol>;
using SketchFileReferencePtr = std::shared_ptr<const SketchFileReference>;
using SketchSymbolMasterPtr = std::shared_ptr<SketchSymbolMaster>;
using SketchPointPtr = std::shared_ptr<const SketchPoint>;
using SketchAttributedStringPtr = std::shared_ptr<const SketchAttributedString>;
using SketchStringAttributePtr = std::shared_ptr<const SketchStringAttribute>;
using SketchFlowPtr = std::shared_ptr<const SketchFlow>;
using SketchPasteboardPtr = std::shared_ptr<const SketchPasteboard>;

// What symbol instances pass down the conversion: override name → value.
using SketchOverrides = QHash<QString, std::shared_ptr<const KesObject>>;
