#pragma once
// The content interpreter: one content stream (a page's, a form's or a
// tiling pattern cell's) read into a tree of PDF layers. The platform's
// scanner tokenises the stream and calls the operator table's dispatcher for
// every operator; the handlers pop their operands from here and call the
// operations below. This object owns the interpreter's state: the operand
// access, the graphics-state stack (the chain of parent links), the current
// path, the stack of nested groups new layers go into, the open text run, the
// open marked-content sequences and the queue of operations that run after
// the current operator.
//
// Invariants: the nested groups always hold this content's root group and,
// below it for a child content, the groups of the parent's stack when the
// child was made; every graphics state's group is one of them, at or above
// the root group, while the state is current.
//
// Categories: +ColorSpaces (colour-space names and arrays into platform
// spaces), +Functions (PDF functions into gradients), +Marks (marked content
// and the shadows producers write into it), +Text (text runs into attributed
// strings and text layers), +Fonts (font dictionaries into installed fonts
// and the maps that decode shown bytes), +XObjects (forms, images and
// external graphics states), +Shadings (shadings and tiling patterns into paints).

#include "PDF/Bridge/VVPDFStream.h"
#include "PDF/VVPDFGraphicsState.h"
#include "PDF/VVPDFGroupLayer.h"
#include "PDF/VVPDFImageLayer.h"
#include "PDF/VVPDFMark.h"
#include "PDF/VVPDFPage.h"
#include "platform/color/CGGradient.h"
#include "platform/graphics/NSBezierPath.h"
#include "platform/pdf/CGPDFScanner.h"
#include "platform/text/CFStringEncoding.h"
#include "platform/text/CTFontCatalog.h"
#include "platform/text/NSAttributedString.h"

#include <QtCore/QHash>
#include <mutex>

#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <set>

class VVPDFContent;
class VVPDFUnicodeMap;
using VVPDFContentPtr = std::shared_ptr<VVPDFContent>;
// Work queued to run after the current operator, with the content.
using VVPDFContentOperation = std::function<void(VVPDFContent &content)>;

// The pair kernings of one font (by its name), per point of size; counted, so
// that the reuse can be seen.
class VVPDFKerningCache {
public:
    std::optional<double> valueForPair(const QString &pair);
    void setValue(double value, const QString &pair);
    std::size_t hits() const { return m_hits; }
    std::size_t misses() const { return m_misses; }

private:
    std::mutex m_lock;
    QHash<QString, double> m_values;
    std::size_t m_hits = 0;
    std::size_t m_misses = 0;
};
using VVPDFKerningCachePtr = std::shared_ptr<VVPDFKerningCache>;

class VVPDFContent final : public KesObject {
public:
    // Break thresholds of the sampled functions: 0.025 and 5 degrees, in radians.
    static constexpr double kGradientAngleTolerance = 0.0004363323129985824;
    static constexpr double kGradientSecondAngleTolerance = 0.08726646259971647;

    // MARK: Making a content
    // The page's own content streams, over the page's resources, clipped to its crop box.
    static VVPDFContentPtr contentWithPage(const VVPDFPagePtr &page);
    // A form XObject's content (reset NO: its state a child of the parent's
    // current state) or a tiling pattern cell's (reset YES: a child of the
    // parent's original state), with its "Matrix" concatenated and its
    // "BBox" as the content's rectangle.
    static VVPDFContentPtr contentWithPage(const VVPDFPagePtr &page, const VVPDFStreamPtr &stream, const VVPDFContentPtr &parent,
                                           bool resetGraphicsState);
    // The parent's resources, each dictionary-valued entry of the stream's
    // resources merged into the parent's dictionary of that key (the
    // stream's entries win); the stream's other entries are not taken.
    static ns::DictionaryPtr mergedResources(const ns::DictionaryPtr &resources, const ns::DictionaryPtr &parent);
    // The rectangle spanning the corners x1, y1, x2, y2 (missing entries 0).
    static cg::Rect rectFromArray(const ns::ArrayPtr &array);
    // The matrix [a b c d e f] (missing entries 0); the identity for none.
    static cg::AffineTransform transformFromArray(const ns::ArrayPtr &array);

    // Made through contentWithPage: the constructors leave the state to it.
    VVPDFContent(VVPDFPagePtr page, ns::DictionaryPtr resources);
    ~VVPDFContent() override;

    // MARK: Running
    // Interprets the whole stream once; the layers are in rootGroupLayer.
    void scan();
    // A new table holding every known operator.
    static std::unique_ptr<cg::PDFOperatorTable> newOperatorTable();

    // MARK: Operands
    // The next operand: the handlers' own pushes first (last pushed first),
    // then the scanner's (last written first), bridged; numbers as doubles
    // within −1e8 … 1e8. None left: logged "Failed to pop object from stack." and nullptr.
    KesObjectPtr popObject();
    void pushObject(KesObjectPtr object);
    // Pushes the operands in order and runs the operator of that symbol; its description.
    QString pushOperands(const std::vector<KesObjectPtr> &operands, const QString &symbol);
    // Runs each operator in turn with the operands on hand; their descriptions joined by ", ".
    QString invokeOperators(const QStringList &symbols);
    // The popped values of the type, in their written order; others are popped and dropped.
    template <class T>
    std::vector<std::shared_ptr<const T>> popObjects(std::size_t count)
    {
        std::vector<std::shared_ptr<const T>> result;
        std::vector<KesObjectPtr> popped;
        for (std::size_t i = 0; i < count; ++i) popped.push_back(popObject());
        for (auto it = popped.rbegin(); it != popped.rend(); ++it)
            if (auto value = kes_cast<T>(*it)) result.push_back(std::move(value));
        return result;
    }
    // 0 when the operand is not a number.
    double popNumber();
    std::optional<QString> popName();
    std::optional<QByteArray> popString();
    // y, then x.
    cg::Point popPoint();
    // height, then width.
    cg::Size popSize();
    // A size, then a point: written x, y, width, height.
    cg::Rect popRect();
    // f, e, d, c, b, a.
    cg::AffineTransform popTransform();
    // As many numbers as the space has components; none for no space.
    std::optional<cg::Color> popColorWithColorSpace(const cg::ColorSpaceRef &space);
    // The colour of the paint's space, which also becomes the paint's solid colour.
    std::optional<cg::Color> popColorToPaint(VVPDFPaint &paint);

    // MARK: Graphics state
    // A child of the current state becomes current.
    void pushGraphicsState();
    // The parent becomes current and every group above its group is left.
    // A restore with no save of this content is ignored ("Unbalanced restore
    // of graphics state."): it never reaches the parent content's groups.
    void popGraphicsState();
    const VVPDFGraphicsStatePtr &graphicsState() const { return m_graphicsState; }
    void setGraphicsState(VVPDFGraphicsStatePtr state) { m_graphicsState = std::move(state); }
    const VVPDFGraphicsStatePtr &originalGraphicsState() const { return m_originalGraphicsState; }

    // MARK: Current path
    // The path being built, in user space (made empty on first use).
    const ns::BezierPathPtr &currentPath();
    bool isCurrentPathDefined() const { return m_currentPath != nullptr; }
    void setCurrentPath(ns::BezierPathPtr path) { m_currentPath = std::move(path); }
    // A copy transformed into layer space with the state's line attributes
    // and a dash of exactly two lengths; nullptr when it is empty or no path
    // is defined. Discarding clears the current path.
    ns::BezierPathPtr finalizeCurrentPathAndDiscard(bool discard);

    // MARK: Layers and groups
    const VVPDFGroupLayerPtr &topGroupLayer() const { return m_nestedGroups.back(); }
    const std::vector<VVPDFGroupLayerPtr> &nestedGroups() const { return m_nestedGroups; }
    // Into the top group, wrapped in a group of the state's blend mode when it
    // is not normal; only recorded as the last layer while a shadow's
    // imitation is being drawn.
    void addLayer(const VVPDFLayerPtr &layer);
    void addLayers(const std::vector<VVPDFLayerPtr> &layers);
    // The clip (a layer adopting VVPDFClipping) on the top group, or on a new
    // one when the top group already has a clip.
    void beginGroupWithClip(const VVPDFLayerPtr &clip);
    // The mask on the top group, or on a new one unless it is already the top group's.
    void beginGroupWithMask(const VVPDFGroupLayerPtr &mask);
    // Without force an empty top group is reused; otherwise a new group is
    // added and pushed, and the state's blend mode and opacities are reset.
    void updateTopGroupWhileNesting(bool force);
    const VVPDFLayerPtr &lastLayer() const { return m_lastLayer; }

    // MARK: Deferred work
    void addOperation(VVPDFContentOperation operation);
    // Runs the queue until it is empty, also what the queued work queues.
    void executePendingOperations();

    // MARK: Marked content and shadows (+Marks)
    ns::DictionaryPtr propertiesForName(const QString &name) const;
    // A point of marked content: a mark whose parent is the innermost open one.
    VVPDFMarkPtr mark(const QString &tag, const ns::DictionaryPtr &properties) const;
    // The same, opened as the innermost sequence.
    VVPDFMarkPtr beginMark(const QString &tag, const ns::DictionaryPtr &properties);
    // The innermost sequence, closed; nullptr when none is open.
    VVPDFMarkPtr endMark();
    const std::vector<VVPDFMarkPtr> &marks() const { return m_marks; }
    std::vector<VVPDFMarkPtr> &mutableMarks() { return m_marks; }
    bool isShadowMark(const VVPDFMarkPtr &mark) const;
    bool isShadowPlaceholderMark(const VVPDFMarkPtr &mark) const;
    std::optional<ns::Shadow> shadowFromMark(const VVPDFMarkPtr &mark) const;
    ns::Shadow shadowFromAppleStyle(const ns::DictionaryPtr &style) const;
    static ns::Shadow shadowWithColor(const std::optional<cg::Color> &color, cg::Size offset, double radius);
    const std::optional<ns::Shadow> &shadow() const { return m_shadow; }
    void setShadow(std::optional<ns::Shadow> shadow) { m_shadow = std::move(shadow); }
    bool isBuildingShadowPlaceholder() const { return m_isBuildingShadowPlaceholder; }
    void setBuildingShadowPlaceholder(bool building) { m_isBuildingShadowPlaceholder = building; }

    // MARK: Text (+Text)
    // Opens a new, empty run (an open one is dropped without a layer).
    void beginText();
    // Closes the run and makes its layer.
    void endText();
    // The current map's text of the bytes.
    std::optional<QString> decodeString(const std::optional<QByteArray> &data) const;
    // Appended with the current attributes; none appends nothing.
    void appendString(const std::optional<QString> &string);
    // Extra space after the last character, in points of the layer tree.
    void appendSpace(double space);
    // A line break, closing the paragraph.
    void appendNewLine();
    // The paragraph style of the following line, from text-space units: the
    // finalised leading divided by the finalised font's line height (ascent
    // + descent + line gap) as the multiple (0 for a font of no height), the
    // remembered head indent plus the finalised indent.
    void setLeading(double leading, double indent);
    static ns::ParagraphStyle paragraphStyleWithLeading(double lineHeightMultiple, double headIndent);
    // The open run (nullptr when none).
    const ns::MutableAttributedStringPtr &mutableText() const { return m_text; }
    void setMutableText(ns::MutableAttributedStringPtr text) { m_text = std::move(text); }
    const std::optional<ns::ParagraphStyle> &paragraphStyle() const { return m_paragraphStyle; }
    // The string changes made while a run is built and closed.
    void mutateAddWordSpacing(ns::AttributedString &string, double spacing) const;
    void mutateExpandSpace(ns::AttributedString &string, double space, qsizetype index) const;
    // The style (for none: the current leading as a multiple, indent 0) on
    // the last character, fixed over its paragraph.
    void mutateApplyLastParagraph(ns::AttributedString &string, const std::optional<ns::ParagraphStyle> &style) const;
    void mutateRemoveDefaultKerningWithTolerance(ns::AttributedString &string, double tolerance) const;
    void mutateAddShadow(ns::AttributedString &string, const std::optional<ns::Shadow> &shadow) const;
    void mutateTrimWhitespaceIncludingNewLines(ns::AttributedString &string, bool newLines) const;
    // The font's own kerning of the two-character string (asserted), in points; 0 without a font.
    static double kerningOfString(const QString &string, const ct::FontRef &font);
    // The process-wide cache of the font's pair kernings.
    static VVPDFKerningCachePtr cacheForFont(const ct::Font &font);

    // MARK: Fonts (+Fonts)
    ns::DictionaryPtr fontDictionaryForName(const QString &name) const;
    // Makes the dictionary's font (at |size|) and map current; a trace text.
    QString useFontDictionary(const ns::DictionaryPtr &dictionary, double size);
    // The installed font of the dictionary at size 1, never none: the base
    // font, a composite font's descendant, the descriptor's match, or the
    // default font (and for a font with no descriptor a "Missing Font" issue).
    ct::FontRef fontFromFontDictionary(const ns::DictionaryPtr &dictionary) const;
    static ct::FontRef defaultFont();
    // "ABCDEF+Name" → "Name"; other names unchanged.
    static QString fontNameByRemovingSubsetTag(const QString &name);
    // The installed face a font descriptor dictionary describes, or nullptr.
    const ct::FontMember *fontDescriptorFromDictionary(const ns::DictionaryPtr &dictionary) const;
    const ct::FontMember *fontDescriptorForName(const QString &name, const ct::FontTraits *traits) const;
    // The traits a font descriptor dictionary gives: weight from "FontWeight",
    // slant from "ItalicAngle", symbolic traits from "FontStretch" and "Flags".
    static ct::FontTraits fontTraitsFromDictionary(const ns::DictionaryPtr &dictionary);
    static std::uint32_t fontSymbolitTraitsForFontStretch(const std::optional<QString> &stretch);
    static std::uint32_t fontSymbolitTraitsForFlags(std::uint32_t flags);
    cf::StringEncoding encodingFromFontDictionary(const ns::DictionaryPtr &dictionary) const;
    cf::StringEncoding encodingForName(const std::optional<QString> &name) const;
    std::shared_ptr<const VVPDFUnicodeMap> unicodeMapFromFontDictionary(const ns::DictionaryPtr &dictionary) const;

    // MARK: Colour spaces (+ColorSpaces)
    // The device table, then the resources' "ColorSpace" entry of that name.
    cg::ColorSpaceRef colorSpaceForName(const QString &name) const;
    // A bridged name or array.
    cg::ColorSpaceRef colorSpaceFromObject(const KesObjectPtr &object) const;
    // "DeviceGray", "DefaultGray", "DeviceRGB", "DefaultRGB", "DeviceCMYK", "DefaultCMYK", "Pattern".
    static cg::ColorSpaceRef deviceColorSpaceForName(const QString &name);
    // "CalGray", "CalRGB", "Lab", "CalCMYK".
    static cg::ColorSpaceRef CIEBasedColorSpaceForName(const QString &name);
    // The profile's space; when refused, the "Alternate" device space, else by "N".
    static cg::ColorSpaceRef ICCBasedColorSpaceWithStream(const VVPDFStreamPtr &stream);

    // MARK: Shading functions (+Functions)
    using BreakSet = std::set<std::size_t>;
    std::optional<cg::Gradient> gradientFromFunction(const KesObjectPtr &function, const cg::ColorSpaceRef &space) const;
    bool isFunctionValidForGradient(const ns::DictionaryPtr &function, std::size_t components) const;
    std::optional<cg::Gradient> gradientFromLinearFunction(const ns::DictionaryPtr &function, const cg::ColorSpaceRef &space) const;
    std::optional<cg::Gradient> gradientFromStitchedFunction(const ns::DictionaryPtr &function, const cg::ColorSpaceRef &space) const;
    std::optional<cg::Gradient> gradientFromSampledFunction(const VVPDFStreamPtr &function, const cg::ColorSpaceRef &space) const;
    // 0, 1 repeated count times.
    static ns::ArrayPtr arrayOfZeroToOneRanges(std::size_t count);
    // Normalised samples, interleaved (component k of sample j at j × n + k).
    static std::optional<std::vector<float>> samplesFromFunction(const VVPDFStreamPtr &function, std::size_t components);
    static void clampSamples(std::vector<float> &samples, std::size_t components, const ns::Array &range);
    static std::vector<BreakSet> findGradientBreaksInSamples(const std::vector<float> &samples, std::size_t components,
                                                             std::size_t window);
    static BreakSet findGradientBreaksInDeltas(const std::vector<float> &deltas, std::size_t window);
    static BreakSet gradientBreaksFromComponentBreaks(const std::vector<BreakSet> &breaks, std::size_t window);
    static std::optional<cg::Color> colorAtIndex(std::size_t index, const cg::ColorSpaceRef &space, const std::vector<float> &samples);
    // The window of a sampled function: Size / 64 past 63 samples, else 1.
    static std::size_t gradientWindowForSize(std::int64_t size) { return size > 63 ? std::size_t(size / 64) : 1; }

    // MARK: XObjects, images and external graphics states (+XObjects)
    // Runs with the content once the form is scanned: its root group, and
    // whether it dissolves into the page (a plain form) or stays one group
    // (a transparency group).
    using VVPDFFormHandler = std::function<void(VVPDFContent &content, const VVPDFGroupLayerPtr &root, bool dissolve)>;
    VVPDFStreamPtr XObjectForName(const QString &name) const;
    static bool isFormXObject(const VVPDFStreamPtr &XObject);
    static bool isImageXObject(const VVPDFStreamPtr &XObject);
    // Queues the form's scan after the current operator (asserted to be a form).
    void loadFormXObject(const VVPDFStreamPtr &XObject, VVPDFFormHandler handler);
    ns::ImagePtr imageFromImageXObject(const VVPDFStreamPtr &XObject);
    // A mask group from a soft mask's form or image; none begins an unmasked group.
    void applyMaskXObject(const VVPDFStreamPtr &XObject);
    // The decoded picture in an image; none when the data does not decode.
    ns::ImagePtr imageFromData(const std::optional<QByteArray> &data, const ns::DictionaryPtr &dictionary);
    // Neither "SMask" nor "Mask", a JPEG filter and no "ImageMask": the bytes are the whole picture.
    static bool isJPEGDataAssociatedWithImageDictionary(const ns::DictionaryPtr &dictionary);
    // "DCTDecode" or "JPXDecode", alone or as an array of one.
    static bool isJPEGFilter(const KesObjectPtr &filter);
    // The picture of the samples, with its soft mask, mask or colour key; a
    // stencil (ImageMask) paints the fill colour. CCITT, JBIG2 and JPEG 2000
    // data is not decoded (recorded as unsupported), nor pictures above
    // 16,384 a side (limited support "Large Images").
    cg::ImagePtr newCGImageFromData(const std::optional<QByteArray> &data, const ns::DictionaryPtr &dictionary, bool mask);
    static cg::ImagePtr newCGImageFrom(const cg::ImagePtr &image, const cg::ImagePtr &mask);
    // The picture on the unit square of user space, with the content's
    // shadow and the fill's opacity; none for a missing or empty picture.
    VVPDFImageLayerPtr layerWithImage(const ns::ImagePtr &image) const;
    ns::DictionaryPtr externalGraphicsStateForName(const QString &name) const;
    // Applies the dictionary to the current state; the trace of what it applied.
    QString loadExternalGraphicsState(const ns::DictionaryPtr &dictionary);
    // A line cap or join the model has: 0, 1 or 2 (truncated); anything else 0, logged.
    static std::uint64_t validLineCap(double value);
    static std::uint64_t validLineJoin(double value);
    // Forms and pattern cells that draw themselves would nest without end:
    // a nested scan is entered only below a fixed depth (else logged).
    static bool enterNestedScan();
    static void leaveNestedScan();

    // MARK: Shadings and tiling patterns (+Shadings)
    // The resources' "Shading" entry of that name when it is a dictionary.
    ns::DictionaryPtr shadingForName(const QString &name) const;
    // An axial or radial shading into the paint: its space, background,
    // frame in layer space, ends and gradient; other types are recorded as
    // limited support "Gradient Types" and leave the default colour.
    void loadShading(const ns::DictionaryPtr &shading, VVPDFPaint &paint);
    // A pattern of type 1, with whether it is coloured (PaintType 1); else
    // none and limited support "Tiling Patterns".
    VVPDFStreamPtr tilingPatternForName(const QString &name, bool *colored) const;
    // Queues the scan of the cell after the current operator; it becomes the paint's pattern layer.
    void loadTilingPattern(const VVPDFStreamPtr &pattern, const std::optional<cg::Color> &color, const VVPDFPaintPtr &paint);

    // MARK: Fields
    const VVPDFPagePtr &page() const { return m_page; }
    const ns::DictionaryPtr &resources() const { return m_resources; }
    const VVPDFGroupLayerPtr &rootGroupLayer() const { return m_rootGroupLayer; }
    const cg::PDFContentStreamRef &underlying() const { return m_underlying; }
    // The clip of the whole content in its own user space.
    const cg::Rect &rect() const { return m_rect; }
    cg::PDFScanner *scanner() const { return m_scanner; }
    const std::vector<KesObjectPtr> &additionalOperands() const { return m_additionalOperands; }
    const std::vector<VVPDFContentOperation> &pendingOperations() const { return m_pendingOperations; }

    QString className() const override { return QStringLiteral("VVPDFContent"); }

private:
    void takeBaseState();

    bool m_isBuildingShadowPlaceholder = false;
    ns::BezierPathPtr m_currentPath;
    VVPDFPagePtr m_page;
    cg::PDFContentStreamRef m_underlying;
    ns::DictionaryPtr m_resources;
    VVPDFGraphicsStatePtr m_originalGraphicsState;
    VVPDFGraphicsStatePtr m_graphicsState;
    // The graphics state this content began with: a restore never goes above it.
    VVPDFGraphicsStatePtr m_baseGraphicsState;
    std::vector<VVPDFMarkPtr> m_marks;
    std::optional<ns::Shadow> m_shadow;
    VVPDFGroupLayerPtr m_rootGroupLayer;
    VVPDFLayerPtr m_lastLayer;
    cg::PDFScanner *m_scanner = nullptr;
    std::vector<KesObjectPtr> m_additionalOperands;
    std::vector<VVPDFGroupLayerPtr> m_nestedGroups;
    std::vector<VVPDFContentOperation> m_pendingOperations;
    cg::Rect m_rect;
    ns::MutableAttributedStringPtr m_text;
    std::optional<ns::ParagraphStyle> m_paragraphStyle;
    // Where this content's root group lies in the nested groups.
    std::size_t m_rootIndex = 0;
};
