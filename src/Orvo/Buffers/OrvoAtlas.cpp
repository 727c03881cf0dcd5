/*
 * Hands out rects in a list of textures: addRect tries the packing tree of each open texture in
 * turn and borrows one more from the renderer's lender when none has room. The list pairs a
 * texture with its tree, and a count marks how many at its front are closed. removeAllRects swaps
 * the trees but keeps the textures, so giving textures back takes two steps: free the rects, then
 * call removeUnusedBuffers. The renderer is held weakly and locked anew in the calls that need it.
 */
#include "Orvo/Buffers/OrvoAtlas.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QStringList>

#include <algorithm>

std::shared_ptr<OrvoAtlas> OrvoAtlas::atlasWithRenderer(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount)
{
    return std::make_shared<OrvoAtlas>(renderer, maxBufferCount);
}

OrvoAtlas::OrvoAtlas(const std::shared_ptr<OrvoAtlasOwner> &renderer, std::uint64_t maxBufferCount)
    : m_maxBufferCount(maxBufferCount), m_renderer(renderer)
{
}

OrvoAtlas::~OrvoAtlas()
{
    // No texture stays lent once the atlas is gone.
    removeAllRects();
    // Must follow the freeing of the rects: a texture goes back only when its tree is empty.
    removeUnusedBuffers();
}

void OrvoAtlas::addRect(OrvoIntegralRect requestedRect, OrvoBuffer_ColorPtr *outBuffer, OrvoIntegralRect *outBufferRect)
{
    *outBuffer = nullptr;
    *outBufferRect = OrvoIntegralRectNull();
    const std::shared_ptr<OrvoAtlasOwner> owner = m_renderer.lock();
    KES_ASSERT(owner, "The atlas outlived its renderer");
    const OrvoSize newRectSize = OrvoIntegralRectGetSize(requestedRect);
    const OrvoSize size = owner->size();
    KES_ASSERT_TEXT(newRectSize.width <= size.width && newRectSize.height <= size.height,
                    "newRectSize.width <= self.renderer.size.width && newRectSize.height <= self.renderer.size.height");
    for (std::size_t i = m_closedBufferCount; i < m_nodeForBuffer.size(); ++i) {
        const auto &[buffer, container] = m_nodeForBuffer[i];
        const std::int64_t index = container->insert(newRectSize);
        if (index != -1) {
            *outBuffer = buffer;
            *outBufferRect = container->nodes[std::size_t(index)].rect;
            return;
        }
    }
    // Closed textures count towards the limit too: with a limit of 2, one texture closed and the
    // other full, the outputs stay null.
    if (bufferCount() >= m_maxBufferCount) return;
    OrvoBuffer_ColorPtr buffer = owner->bufferLender()->borrowColorBufferWithSize(size, 1, true, true, owner);
    if (!buffer) return; // the device could not make it: logged by the lender
    buffer->setUsedRect(buffer->totalRect()); // its content is not defined
    auto container = std::make_shared<OrvoAtlasNodeContainer>(size);
    const std::int64_t newNodeIndex = container->insert(newRectSize);
    // The rect was checked above to be no larger than the renderer's size, and the new tree has
    // just that size, so it must fit.
    KES_ASSERT(newNodeIndex != -1);
    m_nodeForBuffer.emplace_back(buffer, container);
    *outBuffer = buffer;
    *outBufferRect = container->nodes[std::size_t(newNodeIndex)].rect;
}

void OrvoAtlas::removeAllRects()
{
    const std::shared_ptr<OrvoAtlasOwner> owner = m_renderer.lock();
    const OrvoSize size = owner ? owner->size() : OrvoSizeMake(0, 0);
    for (auto &entry : m_nodeForBuffer) entry.second = std::make_shared<OrvoAtlasNodeContainer>(size);
    m_closedBufferCount = 0;
}

void OrvoAtlas::closeBuffersBefore(const OrvoBuffer_ColorPtr &buffer)
{
    const auto found = std::find_if(m_nodeForBuffer.begin(), m_nodeForBuffer.end(), [&](const auto &entry) { return entry.first == buffer; });
    // The named buffer itself stays open, and the count never falls here. With A, B, C in the
    // list, naming C closes 2; naming B afterwards gives max(2, 1) = 2. A buffer not in the list
    // changes nothing.
    if (found != m_nodeForBuffer.end()) m_closedBufferCount = std::max(m_closedBufferCount, std::size_t(found - m_nodeForBuffer.begin()));
}

void OrvoAtlas::removeUnusedBuffers()
{
    const std::shared_ptr<OrvoAtlasOwner> owner = m_renderer.lock();
    for (auto it = m_nodeForBuffer.begin(); it != m_nodeForBuffer.end();) {
        if (it->second->isEmpty()) {
            if (owner) owner->bufferLender()->returnBuffer(it->first, owner);
            // Keeps the count on the same textures as the list shifts: with A and B closed of A,
            // B, C, dropping A makes it 1, so B stays closed and C open.
            if (std::size_t(it - m_nodeForBuffer.begin()) < m_closedBufferCount) --m_closedBufferCount;
            it = m_nodeForBuffer.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<OrvoBuffer_ColorPtr> OrvoAtlas::allBuffers() const
{
    std::vector<OrvoBuffer_ColorPtr> buffers;
    for (const auto &entry : m_nodeForBuffer) buffers.push_back(entry.first);
    return buffers;
}

QString OrvoAtlas::description() const
{
    QStringList descriptions;
    for (const auto &entry : m_nodeForBuffer) descriptions.append(entry.second->description());
    return descriptions.join(QStringLiteral("\n\n"));
}
