/*
 * Turns a content stream into a tree of layers, in two steps: a contentWithPage factory sets up
 * the stream, the rectangle, the group stack and the first graphics state, then scan() runs the
 * operators over them. The factory has to come first, because scan() and the group methods use the
 * graphics state and the top group without checking for them. During the scan, operands are popped
 * in the reverse of their written order, paths are mapped to layer space when finalized, and new
 * layers go into the top group. Graphics states and groups form two linked stacks: each nesting
 * step records its group in the current state, so that restoring a state also tells how far to cut
 * back the groups.
 */
#include "PDF/Content/VVPDFContent.h"

#include "PDF/Bridge/VVPDFBridge.h"
#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Helpers/VVPDFMath.h"
#include "PDF/Operators/VVPDFOperator.h"
#include "PDF/VVPDFBezierLayer.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"

namespace {

// The number at the index of a bridged array; 0 when missing or not a number.
double numberAtIndex(const ns::ArrayPtr &array, std::size_t index)
{
    if (!array || index >= array->count()) return 0;
    const auto number = kes_cast<ns::Number>(array->objectAtIndex(index));
    return number ? number->doubleValue() : 0.0;
}

// Any value other than 1 or 2 falls back to a butt cap, so an out-of-range number still gives a
// usable path.
cg::LineCap lineCapFromState(std::uint64_t cap)
{
    switch (cap) {
    case 1: return cg::LineCap::Round;
    case 2: return cg::LineCap::Square;
    default: return cg::LineCap::Butt;
    }
}

cg::LineJoin lineJoinFromState(std::uint64_t join)
{
    switch (join) {
    case 1: return cg::LineJoin::Round;
    case 2: return cg::LineJoin::Bevel;
    default: return cg::LineJoin::Miter;
    }
}

// The path's elements mapped by the transform, its attributes kept.
ns::BezierPathPtr transformedPath(const ns::BezierPath &path, const cg::AffineTransform &transform)
{
    auto result = ns::BezierPath::bezierPath();
    result->setLineWidth(path.lineWidth());
    result->setLineCapStyle(path.lineCapStyle());
    result->setLineJoinStyle(path.lineJoinStyle());
    result->setMiterLimit(path.miterLimit());
    result->setWindingRule(path.windingRule());
    result->setFlatness(path.flatness());
    std::vector<double> dash;
    double phase = 0;
    path.getLineDash(&dash, &phase);
    // An empty pattern means a solid line, which the new path already has, so nothing is set.
    if (!dash.empty()) result->setLineDash(dash, phase);
    const std::size_t count = path.elementCount();
    for (std::size_t i = 0; i < count; ++i) {
        cg::Point points[3];
        switch (path.elementAtIndex(i, points)) {
        case ns::BezierPathElement::MoveTo: result->moveToPoint(transform.apply(points[0])); break;
        case ns::BezierPathElement::LineTo: result->lineToPoint(transform.apply(points[0])); break;
        case ns::BezierPathElement::CurveTo:
            // elementAtIndex gives a curve as control point, control point, end point, while
            // curveToPoint takes the end point first; hence the order 2, 0, 1.
            result->curveToPoint(transform.apply(points[2]), transform.apply(points[0]), transform.apply(points[1]));
            break;
        case ns::BezierPathElement::ClosePath: result->closePath(); break;
        }
    }
    return result;
}

} // namespace

// MARK: - Making a content

VVPDFContent::VVPDFContent(VVPDFPagePtr page, ns::DictionaryPtr resources)
    : m_page(std::move(page)), m_resources(std::move(resources)), m_rootGroupLayer(VVPDFGroupLayer::layer())
{
}

VVPDFContent::~VVPDFContent() = default;

// Both members point at the current state object itself, not at a copy. The base must stay that
// same object, because popGraphicsState compares pointers to recognise the bottom of the stack;
// the original is replaced by a copy once scan() has set the clip.
void VVPDFContent::takeBaseState()
{
    m_baseGraphicsState = m_graphicsState;
    m_originalGraphicsState = m_graphicsState;
}

VVPDFContentPtr VVPDFContent::contentWithPage(const VVPDFPagePtr &page)
{
    auto content = std::make_shared<VVPDFContent>(page, page ? page->resources() : nullptr);
    if (page) {
        content->m_underlying = cg::PDFContentStream::createWithPage(page->underlying());
        content->m_rect = page->rectForBox(cg::PDFBox::CropBox);
    } else {
        // Without a page the content still gets a stream, though an empty one, and a zero
        // rectangle, so it can be used like any other.
        content->m_underlying = cg::PDFContentStream::createWithData(QByteArray());
        content->m_rect = cg::Rect::zero();
    }
    // The root group goes on the stack before the state is made from this content, since
    // topGroupLayer() reads the back of the stack and must not find it empty.
    content->m_nestedGroups.push_back(content->m_rootGroupLayer);
    content->m_rootIndex = 0;
    content->m_graphicsState = VVPDFGraphicsState::graphicStateWithContent(*content);
    content->takeBaseState();
    return content;
}

VVPDFContentPtr VVPDFContent::contentWithPage(const VVPDFPagePtr &page, const VVPDFStreamPtr &stream, const VVPDFContentPtr &parent,
                                              bool resetGraphicsState)
{
    VV_PARAMETER_ASSERT(stream != nullptr, "stream");
    VV_PARAMETER_ASSERT(parent != nullptr, "parent");
    auto content = std::make_shared<VVPDFContent>(page, mergedResources(stream->resources(), parent->resources()));
    content->m_underlying = cg::PDFContentStream::createWithStream(stream->underlying(), stream->resourcesRef(), parent->underlying());
    // The vector is copied but the groups in it are shared. Later pushes and pops in the child
    // leave the parent's stack as it is. With three groups in the parent, the child's root lands
    // at index 3, and that index is the lowest a restore in the child may reach.
    content->m_nestedGroups = parent->m_nestedGroups;
    content->m_nestedGroups.push_back(content->m_rootGroupLayer);
    content->m_rootIndex = content->m_nestedGroups.size() - 1;
    const VVPDFGraphicsStatePtr &base = resetGraphicsState ? parent->originalGraphicsState() : parent->graphicsState();
    content->m_graphicsState = VVPDFGraphicsState::graphicStateWithParent(base);
    // The new state descends from one of the parent's, so it must be pointed at the child's root
    // group; popGraphicsState looks up a state's group and asserts that it is not below the root.
    content->m_graphicsState->setGroupLayer(content->m_rootGroupLayer);
    const ns::DictionaryPtr &dictionary = stream->dictionary();
    const ns::ArrayPtr matrix = dictionary ? kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("Matrix"))) : nullptr;
    // As "cm" does: the form's matrix maps points first, the inherited transform after it.
    cg::AffineTransform &transform = content->m_graphicsState->transform();
    // The reference leads into the new state, so the assignment updates it in place. With a matrix
    // that doubles and an inherited shift of 10, x = 3 becomes 6 and then 16.
    transform = transformFromArray(matrix).concatenating(transform);
    // With no "BBox" array all four numbers read as 0, which gives an empty rectangle at the
    // origin.
    content->m_rect = rectFromArray(dictionary ? kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("BBox"))) : nullptr);
    content->takeBaseState();
    return content;
}

ns::DictionaryPtr VVPDFContent::mergedResources(const ns::DictionaryPtr &resources, const ns::DictionaryPtr &parent)
{
    // Works on a mutable copy, so the parent content's own resources do not change when a form
    // adds to them.
    const ns::MutableDictionaryPtr merged = parent ? parent->mutableCopy() : ns::MutableDictionary::dictionary();
    if (resources) {
        resources->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            const auto entries = kes_cast<ns::Dictionary>(value);
            if (!entries) return;
            const auto inherited = kes_cast<ns::Dictionary>(merged->objectForKey(key.get()));
            if (!inherited) {
                merged->setObject(entries, key);
                return;
            }
            // The inner dictionary is copied too before it is extended, again to leave the
            // parent's alone. A parent "Font" of {F1: a, F2: b} and a stream "Font" of {F2: c}
            // give {F1: a, F2: c}.
            const ns::MutableDictionaryPtr extended = inherited->mutableCopy();
            entries->forEach([&](const KesObjectPtr &name, const KesObjectPtr &entry) { extended->setObject(entry, name); });
            merged->setObject(extended->copy(), key);
        });
    }
    return merged->copy();
}

// The corners may come in any order: [100 200 0 50] gives the origin (0, 50) and the size 100 ×
// 150, never a negative size.
cg::Rect VVPDFContent::rectFromArray(const ns::ArrayPtr &array)
{
    const double x1 = numberAtIndex(array, 0), y1 = numberAtIndex(array, 1);
    const double x2 = numberAtIndex(array, 2), y2 = numberAtIndex(array, 3);
    return cg::Rect(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
}

cg::AffineTransform VVPDFContent::transformFromArray(const ns::ArrayPtr &array)
{
    if (!array) return cg::AffineTransform::identity();
    return cg::AffineTransform(numberAtIndex(array, 0), numberAtIndex(array, 1), numberAtIndex(array, 2), numberAtIndex(array, 3),
                               numberAtIndex(array, 4), numberAtIndex(array, 5));
}

// MARK: - Running

std::unique_ptr<cg::PDFOperatorTable> VVPDFContent::newOperatorTable()
{
    auto table = std::make_unique<cg::PDFOperatorTable>();
    for (const VVPDFOperatorPtr &op : VVPDFOperator::knownOperators()) op->addToTable(*table);
    return table;
}

void VVPDFContent::scan()
{
    // Everything the stream draws lies in a group clipped to the crop box (or the form's box).
    auto clip = VVPDFBezierLayer::layer();
    auto box = ns::BezierPath::bezierPath();
    const cg::AffineTransform &transform = m_graphicsState->transform();
    const cg::Rect &r = m_rect;
    // Each corner is mapped on its own, so under a rotation or skew the clip is the exact slanted
    // box and not its upright bounds.
    box->moveToPoint(transform.apply(cg::Point(r.origin.x, r.origin.y)));
    box->lineToPoint(transform.apply(cg::Point(r.origin.x + r.size.width, r.origin.y)));
    box->lineToPoint(transform.apply(cg::Point(r.origin.x + r.size.width, r.origin.y + r.size.height)));
    box->lineToPoint(transform.apply(cg::Point(r.origin.x, r.origin.y + r.size.height)));
    box->closePath();
    clip->setPath(box);
    beginGroupWithClip(clip);
    // Copied after the clip group has begun, so this state carries the clip and its group but none
    // of the changes the operators make later. Tiling pattern cells start from it.
    m_originalGraphicsState = m_graphicsState->copy();

    const std::unique_ptr<cg::PDFOperatorTable> table = newOperatorTable();
    cg::PDFScanner scanner(m_underlying, *table, static_cast<KesObject *>(this));
    // Operands left by handlers are dropped before and after the run, so none can be taken for an
    // operand of another scan.
    m_additionalOperands.clear();
    m_scanner = &scanner;
    const bool ok = scanner.scan();
    // The scanner is a local object; clearing the pointer makes a later popObject() log and return
    // nullptr instead of reaching a destroyed scanner.
    m_scanner = nullptr;
    m_additionalOperands.clear();
    // A failed parse is only reported to the page. The layers made up to that point stay in the
    // root group.
    if (!ok && m_page) m_page->reportParseFailure();
}

// MARK: - Operands

KesObjectPtr VVPDFContent::popObject()
{
    // Operands pushed by handlers come back just as they were pushed; the bridging and the number
    // limit below apply to the scanner's operands only.
    if (!m_additionalOperands.empty()) {
        KesObjectPtr object = std::move(m_additionalOperands.back());
        m_additionalOperands.pop_back();
        return object;
    }
    cg::PDFObject object;
    if (!m_scanner || !m_scanner->popObject(&object)) {
        VVLogImportError("Failed to pop object from stack.");
        return nullptr;
    }
    KesObjectPtr value = VVPDFBridgeObject(object);
    // Booleans are bridged as numbers too, so they are left out here; otherwise they would turn
    // into plain doubles.
    if (const auto number = kes_cast<ns::Number>(value); number && !number->isBoolean())
        return ns::Number::numberWithDouble(VVClampToLimit(number->doubleValue()));
    return value;
}

void VVPDFContent::pushObject(KesObjectPtr object)
{
    // A null object is not stored, so a null from popObject() means that no operand could be had
    // from the stack.
    if (object) m_additionalOperands.push_back(std::move(object));
}

QString VVPDFContent::pushOperands(const std::vector<KesObjectPtr> &operands, const QString &symbol)
{
    // Pushed in written order, so the operator pops the last one first, just as it does with
    // operands from the stream.
    for (const KesObjectPtr &operand : operands) pushObject(operand);
    const VVPDFOperatorPtr op = VVPDFOperator::operatorForSymbol(symbol);
    return op ? op->invokeInContext(*this) : QString();
}

QString VVPDFContent::invokeOperators(const QStringList &symbols)
{
    QStringList descriptions;
    for (const QString &symbol : symbols)
        if (const VVPDFOperatorPtr op = VVPDFOperator::operatorForSymbol(symbol)) descriptions.append(op->invokeInContext(*this));
    return descriptions.join(QStringLiteral(", "));
}

double VVPDFContent::popNumber()
{
    // An operand of the wrong type is still consumed and counts as 0, which keeps the following
    // pops in step.
    const auto number = kes_cast<ns::Number>(popObject());
    return number ? number->doubleValue() : 0.0;
}

std::optional<QString> VVPDFContent::popName()
{
    // Names arrive bridged as ns::String and PDF strings as ns::Data, so this and popString() each
    // turn down the other kind.
    const auto name = kes_cast<ns::String>(popObject());
    return name ? std::optional<QString>(name->text()) : std::nullopt;
}

std::optional<QByteArray> VVPDFContent::popString()
{
    const auto data = kes_cast<ns::Data>(popObject());
    return data ? std::optional<QByteArray>(data->bytes()) : std::nullopt;
}

cg::Point VVPDFContent::popPoint()
{
    const double y = popNumber();
    const double x = popNumber();
    return cg::Point(x, y);
}

cg::Size VVPDFContent::popSize()
{
    const double height = popNumber();
    const double width = popNumber();
    return cg::Size(width, height);
}

cg::Rect VVPDFContent::popRect()
{
    // Size and origin are popped in separate statements because C++ does not fix the order in
    // which function arguments are evaluated. For the operands 10 20 300 400 the pops give 400,
    // 300, 20, 10: origin (10, 20), size 300 × 400.
    const cg::Size size = popSize();
    const cg::Point origin = popPoint();
    return cg::Rect(origin, size);
}

cg::AffineTransform VVPDFContent::popTransform()
{
    // The variables of one declaration are initialised from left to right, so f is sure to be
    // popped first and a last.
    const double f = popNumber(), e = popNumber(), d = popNumber(), c = popNumber(), b = popNumber(), a = popNumber();
    return cg::AffineTransform(a, b, c, d, e, f);
}

std::optional<cg::Color> VVPDFContent::popColorWithColorSpace(const cg::ColorSpaceRef &space)
{
    // With no space the number of components is unknown, so nothing is popped.
    if (!space) return std::nullopt;
    std::vector<double> components(space->numberOfComponents());
    // Filled from the back, as the last component is popped first: for 0.1 0.2 0.3 the 0.3 goes to
    // index 2.
    for (auto it = components.rbegin(); it != components.rend(); ++it) *it = popNumber();
    return cg::ColorSpaceColorWithComponents(space, components);
}

std::optional<cg::Color> VVPDFContent::popColorToPaint(VVPDFPaint &paint)
{
    const std::optional<cg::Color> color = popColorWithColorSpace(paint.colorSpace());
    // Passed on even when there is no colour, so the paint does not keep an earlier solid colour.
    paint.setSolidColor(color);
    return color;
}

// MARK: - Graphics state

void VVPDFContent::pushGraphicsState() { m_graphicsState = VVPDFGraphicsState::graphicStateWithParent(m_graphicsState); }

void VVPDFContent::popGraphicsState()
{
    // The base state of this content has no save of this content to go back to.
    if (m_graphicsState == m_baseGraphicsState || !m_graphicsState->parent()) {
        VVLogImportError("Unbalanced restore of graphics state.");
        return;
    }
    m_graphicsState = m_graphicsState->parent();
    const VVPDFGroupLayerPtr &group = m_graphicsState->groupLayer();
    KES_ASSERT(group != nullptr, "These need to be group for every Graphics State.");
    // The stack's size stands for "not found", which the assertion below catches. The search runs
    // from the top down, as the group wanted is usually near the top.
    std::size_t index = m_nestedGroups.size();
    for (std::size_t i = m_nestedGroups.size(); i-- > 0;) {
        if (m_nestedGroups[i] == group) {
            index = i;
            break;
        }
    }
    KES_ASSERT(index < m_nestedGroups.size(), "This group is not in current stack.");
    KES_ASSERT(index >= m_rootIndex, "This group is in parent content.");
    // Keeps the restored state's group on top: with its group at index 1 of four, two groups
    // remain. The others leave only this stack; they stay in the layers they were added to.
    m_nestedGroups.resize(index + 1);
}

// MARK: - Current path

const ns::BezierPathPtr &VVPDFContent::currentPath()
{
    // The first call is what defines the path: from then on isCurrentPathDefined() is true, even
    // if no element follows.
    if (!m_currentPath) m_currentPath = ns::BezierPath::bezierPath();
    return m_currentPath;
}

ns::BezierPathPtr VVPDFContent::finalizeCurrentPathAndDiscard(bool discard)
{
    // Painting with no path defined makes nothing.
    if (!m_currentPath) return nullptr;
    const VVPDFGraphicsState &state = *m_graphicsState;
    ns::BezierPathPtr path = transformedPath(*m_currentPath, state.transform());
    // The points are already in layer space, so the width and the miter limit must be the scaled
    // ones. These settings replace the attributes transformedPath() carried over.
    path->setLineWidth(state.lineWidthAtCurrentScale());
    path->setLineCapStyle(lineCapFromState(state.lineCap()));
    path->setLineJoinStyle(lineJoinFromState(state.lineJoin()));
    path->setMiterLimit(state.miterLimitAtCurrentScale());
    const std::vector<double> &dash = state.dashPattern();
    // A single length serves for both dash and gap, so [3] becomes 3, 3; of a longer pattern the
    // first two lengths are used, so [3 1 2] becomes 3, 1.
    if (!dash.empty()) path->setLineDash({dash[0], dash.size() > 1 ? dash[1] : dash[0]}, state.dashPhase());
    // Done before the check for an empty path, so a path made only of moves is cleared as well.
    if (discard) m_currentPath = nullptr;
    // Moves alone outline nothing: such a path is as empty as one without elements.
    for (std::size_t i = 0; i < path->elementCount(); ++i)
        if (path->elementAtIndex(i) != ns::BezierPathElement::MoveTo) return path;
    return nullptr;
}

// MARK: - Layers and groups

void VVPDFContent::addLayer(const VVPDFLayerPtr &layer)
{
    // Records the layer itself, not the blend wrapper it may get below, so callers of lastLayer()
    // see the layer they added.
    m_lastLayer = layer;
    if (m_isBuildingShadowPlaceholder) return;
    VVPDFLayerPtr added = layer;
    const int blendMode = m_graphicsState->blendMode();
    if (blendMode != 0) {
        auto wrapper = VVPDFGroupLayer::layer();
        wrapper->setBlendMode(blendMode);
        wrapper->mutableSublayers().addObject(layer);
        added = wrapper;
    }
    topGroupLayer()->mutableSublayers().addObject(std::move(added));
}

void VVPDFContent::addLayers(const std::vector<VVPDFLayerPtr> &layers)
{
    for (const VVPDFLayerPtr &layer : layers) addLayer(layer);
}

void VVPDFContent::updateTopGroupWhileNesting(bool force)
{
    if (!force && topGroupLayer()->sublayers()->empty()) {
        // The state may still name another group, for instance one inherited from its parent, so
        // it is set even when no group is made.
        m_graphicsState->setGroupLayer(topGroupLayer());
        return;
    }
    auto group = VVPDFGroupLayer::layer();
    // Added before it is pushed, so it lands in the old top group. addLayer() also wraps it in the
    // current blend mode, which is why the mode is reset to 0 only afterwards: otherwise the
    // layers inside would be blended a second time.
    addLayer(group);
    m_nestedGroups.push_back(group);
    m_graphicsState->setGroupLayer(group);
    m_graphicsState->setBlendMode(0);
    m_graphicsState->fill()->setOpacity(1);
    m_graphicsState->stroke()->setOpacity(1);
}

void VVPDFContent::beginGroupWithClip(const VVPDFLayerPtr &clip)
{
    if (const auto *clipping = dynamic_cast<const VVPDFClipping *>(clip.get())) {
        if (const ns::BezierPathPtr path = clipping->path()) path->setLineWidth(0);
    }
    // A second clip goes on a group inside the first, so both apply and neither replaces the
    // other. A top group that has layers but no clip also gets a new group, which keeps the clip
    // off what was drawn earlier.
    updateTopGroupWhileNesting(topGroupLayer()->clip() != nullptr);
    topGroupLayer()->setClip(clip);
    m_graphicsState->setClip(clip);
}

void VVPDFContent::beginGroupWithMask(const VVPDFGroupLayerPtr &mask)
{
    // The same mask alone does not keep the group: it is reused only if it is also still empty,
    // otherwise a new group is nested and given the mask.
    updateTopGroupWhileNesting(mask != topGroupLayer()->mask());
    topGroupLayer()->setMask(mask);
    m_graphicsState->setMask(mask);
}

// MARK: - Deferred work

void VVPDFContent::addOperation(VVPDFContentOperation operation)
{
    // An empty function is dropped here, since calling one would throw std::bad_function_call.
    if (operation) m_pendingOperations.push_back(std::move(operation));
}

void VVPDFContent::executePendingOperations()
{
    while (!m_pendingOperations.empty()) {
        std::vector<VVPDFContentOperation> taken;
        // The batch is moved out first because a running operation may call addOperation(), and
        // growing the vector being looped over would invalidate the loop. If A and B are queued
        // and A queues C, the order is A, B, C, with C in the next round.
        taken.swap(m_pendingOperations);
        for (const VVPDFContentOperation &operation : taken) operation(*this);
    }
}
