#pragma once
// A renderer as the buffers see it: a size, a lender on the test device and
// itself as the client.

#include "Orvo/Buffers/OrvoAtlas.h"

class OrvoTestBufferOwner final : public OrvoAtlasOwner {
public:
    OrvoTestBufferOwner(mtl::DevicePtr device, OrvoSize size) : m_size(size), m_lender(OrvoBufferLender::bufferLenderWithDevice(std::move(device))) {}
    OrvoSize size() const override { return m_size; }
    void setSize(OrvoSize size) { m_size = size; }
    OrvoBufferLenderPtr bufferLender() const override { return m_lender; }

private:
    OrvoSize m_size;
    OrvoBufferLenderPtr m_lender;
};
