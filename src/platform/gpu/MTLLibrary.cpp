/*
 * Turns embedded SPIR-V into Vulkan shader modules and pipelines. Library::newFunction looks a
 * name up, reads the resource bindings out of the code with reflectSpirv and caches the module, so
 * functions that differ in their constants share one. Device's pipeline methods then merge the
 * reflections of their stages in makePipelineLayout, attach the constants as specialisation data
 * and create the pipeline. Reflection has to come first, since the descriptor set layout is
 * derived from it. The pipeline states keep that layout, and the compute state answers questions
 * about textures and buffers from it.
 */
#include "platform/gpu/MTLVulkanPrivate.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <set>

namespace mtl {

namespace {

// The few SPIR-V opcodes, decorations and storage classes the layer reads.
enum : std::uint32_t {
    SpvOpExecutionMode = 16,
    SpvOpConstant = 43,
    SpvOpExecutionModeId = 331,
    SpvExecutionModeLocalSizeId = 38,
    SpvOpTypeImage = 25,
    SpvOpTypeSampler = 26,
    SpvOpTypeSampledImage = 27,
    SpvOpTypeStruct = 30,
    SpvOpTypePointer = 32,
    SpvOpVariable = 59,
    SpvOpDecorate = 71,
    SpvDecorationBlock = 2,
    SpvDecorationBufferBlock = 3,
    SpvDecorationNonWritable = 24,
    SpvDecorationBinding = 33,
    SpvDecorationDescriptorSet = 34,
    SpvExecutionModeLocalSize = 17,
    SpvStorageUniformConstant = 0,
    SpvStorageUniform = 2,
    SpvStoragePushConstant = 9,
    SpvStorageStorageBuffer = 12,
    SpvMagic = 0x07230203,
};

VkShaderStageFlagBits gpuStageBit(FunctionStage stage)
{
    switch (stage) {
    case FunctionStage::Vertex: return VK_SHADER_STAGE_VERTEX_BIT;
    case FunctionStage::Fragment: return VK_SHADER_STAGE_FRAGMENT_BIT;
    case FunctionStage::Kernel: return VK_SHADER_STAGE_COMPUTE_BIT;
    }
    // Reached only by a number cast to the enum from outside its three values.
    return VK_SHADER_STAGE_COMPUTE_BIT;
}

// A factor without a case here blends as One.
VkBlendFactor gpuBlendFactor(BlendFactor factor)
{
    switch (factor) {
    case BlendFactor::Zero: return VK_BLEND_FACTOR_ZERO;
    case BlendFactor::One: return VK_BLEND_FACTOR_ONE;
    case BlendFactor::SourceAlpha: return VK_BLEND_FACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSourceAlpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    }
    return VK_BLEND_FACTOR_ONE;
}

// Specialisation data: each boolean constant is a 32-bit value.
struct GPUSpecialisation {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<VkBool32> values;
    VkSpecializationInfo info{};

    explicit GPUSpecialisation(const FunctionConstantValues &constants)
    {
        for (const auto &[index, value] : constants.booleans) {
            // The offset is taken before the value is pushed, so it is the place the value is
            // about to get.
            entries.push_back({index, std::uint32_t(values.size() * sizeof(VkBool32)), sizeof(VkBool32)});
            values.push_back(value ? VK_TRUE : VK_FALSE);
        }
        // The addresses are taken after both vectors are full, because growing a vector moves its
        // storage.
        info.mapEntryCount = std::uint32_t(entries.size());
        info.pMapEntries = entries.data();
        info.dataSize = values.size() * sizeof(VkBool32);
        info.pData = values.data();
    }
    // Null tells Vulkan that the stage has no specialisation, which leaves the constants at the
    // defaults compiled into the shader.
    const VkSpecializationInfo *pointer() const { return entries.empty() ? nullptr : &info; }
};

} // namespace

// Works in two steps: one walk over the instructions collects ids into tables, then the variables
// are resolved through them. SPIR-V puts decorations and execution modes before the types,
// constants and variables they refer to, so nothing can be resolved during the walk. Bindings are
// appended and a failure can leave some behind, so pass a fresh reflection and drop it when the
// result is false. The stages of a binding are left for the caller to set.
bool reflectSpirv(const std::uint32_t *words, std::size_t count, ShaderReflection *reflection, QString *problem)
{
    // A SPIR-V module starts with a header of five words, the magic number first. A module stored
    // in the other byte order fails this test too.
    if (count < 5 || words[0] != SpvMagic) {
        *problem = QStringLiteral("not SPIR-V");
        return false;
    }
    struct Variable {
        std::uint32_t pointerType = 0;
        std::uint32_t storage = 0;
    };
    std::map<std::uint32_t, std::uint32_t> bindingOf, setOf;
    std::set<std::uint32_t> nonWritable, blocks, bufferBlocks, samplers, sampledImages;
    std::map<std::uint32_t, std::uint32_t> imageSampled;                       // image type -> Sampled operand
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> pointers; // pointer -> (storage, type)
    std::map<std::uint32_t, Variable> variables;
    std::set<std::uint32_t> structs;
    std::map<std::uint32_t, std::uint32_t> constants;
    std::uint32_t localSizeIds[3] = {0, 0, 0};
    // The first word of an instruction has its length in words in the upper half and the opcode in
    // the lower: 0x00040047 is four words of opcode 71, a decoration.
    for (std::size_t i = 5; i < count;) {
        const std::uint32_t length = words[i] >> 16;
        const std::uint32_t opcode = words[i] & 0xFFFF;
        // A length of 0 would keep the loop in place for good, and a length past the end would
        // read beyond the array.
        if (length == 0 || i + length > count) {
            *problem = QStringLiteral("damaged SPIR-V");
            return false;
        }
        const std::uint32_t *w = words + i;
        switch (opcode) {
        case SpvOpExecutionMode:
            if (length >= 6 && w[2] == SpvExecutionModeLocalSize) {
                reflection->localSize[0] = w[3];
                reflection->localSize[1] = w[4];
                reflection->localSize[2] = w[5];
            }
            break;
        case SpvOpExecutionModeId:
            // These are ids of constants, not sizes. The constants are defined further on, so the
            // ids are kept and looked up after the walk.
            if (length >= 6 && w[2] == SpvExecutionModeLocalSizeId) std::copy(w + 3, w + 6, localSizeIds);
            break;
        case SpvOpConstant:
            // Keeps the first word of the value, which is the whole value for a 32-bit constant.
            if (length >= 4) constants[w[2]] = w[3];
            break;
        case SpvOpDecorate:
            if (length >= 3) {
                if (w[2] == SpvDecorationBinding && length >= 4) bindingOf[w[1]] = w[3];
                if (w[2] == SpvDecorationDescriptorSet && length >= 4) setOf[w[1]] = w[3];
                if (w[2] == SpvDecorationNonWritable) nonWritable.insert(w[1]);
                if (w[2] == SpvDecorationBlock) blocks.insert(w[1]);
                if (w[2] == SpvDecorationBufferBlock) bufferBlocks.insert(w[1]);
            }
            break;
        case SpvOpTypeImage:
            // Word 7 is the Sampled operand: 1 for an image used with a sampler, 2 for a storage
            // image.
            if (length >= 9) imageSampled[w[1]] = w[7];
            break;
        case SpvOpTypeSampler: samplers.insert(w[1]); break;
        case SpvOpTypeSampledImage: sampledImages.insert(w[1]); break;
        case SpvOpTypeStruct: structs.insert(w[1]); break;
        case SpvOpTypePointer:
            if (length >= 4) pointers[w[1]] = {w[2], w[3]};
            break;
        case SpvOpVariable:
            // Word 1 is the pointer type, word 2 the variable's own id and word 3 its storage
            // class.
            if (length >= 4) variables[w[2]] = {w[1], w[3]};
            break;
        default: break;
        }
        i += length;
    }
    for (int axis = 0; axis < 3; ++axis) {
        // Zero is no valid SPIR-V id, so it marks an axis without one. An axis whose id is not
        // among the plain constants keeps the size it had.
        if (localSizeIds[axis] && constants.count(localSizeIds[axis])) reflection->localSize[axis] = constants[localSizeIds[axis]];
    }
    for (const auto &[id, variable] : variables) {
        // Push constants have no binding number and no descriptor; makePipelineLayout declares
        // their range separately.
        if (variable.storage == SpvStoragePushConstant) {
            reflection->usesPushConstants = true;
            continue;
        }
        // What remains after this are the classes that descriptors live in; stage inputs, outputs
        // and local variables drop out here.
        if (variable.storage != SpvStorageUniformConstant && variable.storage != SpvStorageUniform && variable.storage != SpvStorageStorageBuffer)
            continue;
        if (!bindingOf.count(id)) continue;
        // A variable without a set decoration counts as set 0. The pipeline layout has a single
        // set, so another set number could never be bound.
        if (setOf.count(id) && setOf[id] != 0) {
            *problem = QStringLiteral("a resource outside descriptor set 0");
            return false;
        }
        // A variable's type is a pointer; one step through the table gives the type of the
        // resource. A variable of pointer type P, with P pointing to image type T whose Sampled
        // operand is 2, becomes a storage image.
        const auto pointer = pointers.find(variable.pointerType);
        if (pointer == pointers.end()) continue;
        const std::uint32_t type = pointer->second.second;
        ShaderBinding binding;
        binding.binding = bindingOf[id];
        if (imageSampled.count(type)) {
            binding.type = imageSampled[type] == 2 ? VK_DESCRIPTOR_TYPE_STORAGE_IMAGE : VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
            // A storage image counts as written unless the variable is decorated NonWritable,
            // which is what a read-only image in GLSL becomes.
            binding.writes = binding.type == VK_DESCRIPTOR_TYPE_STORAGE_IMAGE && !nonWritable.count(id);
        } else if (samplers.count(type)) {
            binding.type = VK_DESCRIPTOR_TYPE_SAMPLER;
        } else if (sampledImages.count(type)) {
            binding.type = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        } else if (structs.count(type)) {
            // SPIR-V has two spellings of a storage buffer: the StorageBuffer class, and the older
            // Uniform class with a struct decorated BufferBlock. A Uniform struct without that
            // decoration is a uniform buffer.
            const bool storage = variable.storage == SpvStorageStorageBuffer || bufferBlocks.count(type);
            binding.type = storage ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            // NonWritable is looked up on the variable itself. Decorations on struct members are
            // not collected, so a buffer that carries it on its members alone still counts as
            // written.
            binding.writes = storage && !nonWritable.count(id);
        } else {
            *problem = KesFormat("an unsupported resource at binding %d", int(binding.binding));
            return false;
        }
        reflection->bindings.push_back(binding);
    }
    return true;
}

// Vulkan lets a shader module go once the pipelines using it have been created, so this may run
// while such pipelines are still in use.
ShaderModule::~ShaderModule()
{
    if (module) vkDestroyShaderModule(owner->handle()->device, module, nullptr);
}

// Also cleans up after makePipelineLayout stops halfway, when the set layout may exist without the
// pipeline layout. The owner is read even if both handles are null, so it must be set before
// anything can fail.
PipelineLayout::~PipelineLayout()
{
    VkDevice device = owner->handle()->device;
    if (layout) vkDestroyPipelineLayout(device, layout, nullptr);
    if (setLayout) vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
}

// Merges the stages into one descriptor set layout and wraps it in a pipeline layout. A binding
// that two stages share becomes one entry: a sampled image at binding 8 in both the vertex and the
// fragment stage is listed once with both stage bits. Sharing a number with different descriptor
// types is an error, since a binding has one type. Returns nullptr with the problem filled in on
// failure.
std::shared_ptr<PipelineLayout> makePipelineLayout(const DevicePtr &device, const std::vector<const ShaderReflection *> &stages,
                                                   VkShaderStageFlags pushStages, QString *problem)
{
    auto layout = std::make_shared<PipelineLayout>();
    layout->owner = device;
    layout->pushStages = pushStages;
    std::map<std::uint32_t, ShaderBinding> merged;
    for (const ShaderReflection *stage : stages) {
        for (const ShaderBinding &binding : stage->bindings) {
            auto [it, fresh] = merged.emplace(binding.binding, binding);
            if (!fresh) {
                if (it->second.type != binding.type) {
                    *problem = KesFormat("binding %d has two kinds", int(binding.binding));
                    return nullptr;
                }
                it->second.stages |= binding.stages;
                // Written by one stage is enough for the shared binding to count as written.
                it->second.writes = it->second.writes || binding.writes;
            }
        }
    }
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    // The map hands the bindings over in ascending order of number. Each gets one descriptor,
    // which matches the reflection's refusal of arrays.
    for (const auto &[number, binding] : merged) {
        layout->bindings.push_back(binding);
        bindings.push_back({number, binding.type, 1, binding.stages, nullptr});
    }
    VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    // With push descriptors the resources are recorded straight into the command buffer, so no
    // descriptor pool or allocated set is involved.
    setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    setInfo.bindingCount = std::uint32_t(bindings.size());
    setInfo.pBindings = bindings.data();
    VkDevice vk = device->handle()->device;
    if (vkCreateDescriptorSetLayout(vk, &setInfo, nullptr, &layout->setLayout) != VK_SUCCESS) {
        *problem = QStringLiteral("the device refused the descriptor set layout");
        return nullptr;
    }
    // The full 128 bytes are declared whether or not a shader uses them, so pipelines with the
    // same push stages have the same range. 128 is the least a Vulkan device must offer. Commands
    // that push bytes have to name these same stages, which is why the layout keeps them.
    const VkPushConstantRange range{pushStages, 0, std::uint32_t(kMaxInlineBytes)};
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = 1;
    info.pSetLayouts = &layout->setLayout;
    info.pushConstantRangeCount = 1;
    info.pPushConstantRanges = &range;
    if (vkCreatePipelineLayout(vk, &info, nullptr, &layout->layout) != VK_SUCCESS) {
        *problem = QStringLiteral("the device refused the pipeline layout");
        return nullptr;
    }
    return layout;
}

// The private part shares ownership of the shader module, so a function stays usable after its
// library has gone.
Function::Function(std::unique_ptr<Private> p) : d(std::move(p)) {}
Function::~Function() = default;
QString Function::name() const { return d->module->name; }
FunctionStage Function::stage() const { return d->module->stage; }

Library::Library(std::unique_ptr<Private> p) : d(std::move(p)) {}
Library::~Library() = default;

QStringList Library::functionNames() const
{
    QStringList names;
    for (const auto &entry : d->sources) names.append(entry.first);
    return names;
}

// Finds or builds the module for the name, then wraps it with the constants in a new Function. The
// constants play no part in the cache key because they take effect when a pipeline is made. A
// failed attempt is not cached, so the next call tries again.
FunctionPtr Library::newFunction(const QString &name, const FunctionConstantValues &constants, KesError *error) const
{
    // Held while the module is built, so two threads asking for the same name cannot build it
    // twice.
    std::lock_guard guard(d->lock);
    // The lookup inserts an empty slot for an unknown name. Each failure below therefore erases
    // the slot, and the reference must not be used after that.
    std::shared_ptr<ShaderModule> &module = d->modules[name];
    if (!module) {
        const auto source = d->sources.find(name);
        if (source == d->sources.end()) {
            d->modules.erase(name);
            KesSetError(error, KesGPUErrorDomain, GPUErrorFunctionMissing, KesFormat("No function named '%@' in the library", name));
            return nullptr;
        }
        auto made = std::make_shared<ShaderModule>();
        made->owner = d->owner;
        made->name = name;
        made->stage = source->second->stage;
        QString problem;
        if (!reflectSpirv(source->second->words, source->second->wordCount, &made->reflection, &problem)) {
            d->modules.erase(name);
            KesSetError(error, KesGPUErrorDomain, GPUErrorFunctionMissing, KesFormat("The function '%@' is damaged: %@", name, problem));
            return nullptr;
        }
        // Reflection does not know the stage. Without these bits the descriptor set layout would
        // not make the resource visible to the shader.
        for (ShaderBinding &binding : made->reflection.bindings) binding.stages = gpuStageBit(made->stage);
        VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        // Vulkan wants the size in bytes, while the source counts words.
        info.codeSize = source->second->wordCount * sizeof(std::uint32_t);
        info.pCode = source->second->words;
        if (vkCreateShaderModule(d->owner->handle()->device, &info, nullptr, &made->module) != VK_SUCCESS) {
            d->modules.erase(name);
            KesSetError(error, KesGPUErrorDomain, GPUErrorFunctionMissing, KesFormat("The device refused the function '%@'", name));
            return nullptr;
        }
        d->owner->handle()->setName(VK_OBJECT_TYPE_SHADER_MODULE, std::uint64_t(made->module), name);
        // Stored only now that everything has succeeded, so the cache never offers a half-made
        // module.
        module = made;
    }
    auto p = std::make_unique<Function::Private>();
    p->module = module;
    p->constants = constants;
    // The constructor is private to Function and its friends, which rules out make_shared.
    return FunctionPtr(new Function(std::move(p)));
}

// Keeps pointers into the source's function array and does not copy it, so the array and its
// SPIR-V must outlive the library. Of two functions with one name the later wins. The code is not
// examined here; damage shows up in newFunction.
LibraryPtr Device::newLibrary(const LibrarySource &source)
{
    auto p = std::make_unique<Library::Private>();
    p->owner = shared_from_this();
    for (std::size_t i = 0; i < source.count; ++i) p->sources[QString::fromUtf8(source.functions[i].name)] = &source.functions[i];
    return LibraryPtr(new Library(std::move(p)));
}

// Vulkan requires that the GPU has finished with the pipeline by now. The handle is null when
// creation failed.
ComputePipelineState::Private::~Private()
{
    if (pipeline) vkDestroyPipeline(owner->handle()->device, pipeline, nullptr);
}

RenderPipelineState::Private::~Private()
{
    if (pipeline) vkDestroyPipeline(owner->handle()->device, pipeline, nullptr);
}

ComputePipelineState::ComputePipelineState(std::unique_ptr<Private> p) : d(std::move(p)) {}
ComputePipelineState::~ComputePipelineState() = default;
QString ComputePipelineState::label() const { return d->label; }
// The x and y of the local size that reflection found in the SPIR-V.
std::uint32_t ComputePipelineState::threadExecutionWidth() const { return d->module->reflection.localSize[0]; }
std::uint32_t ComputePipelineState::threadgroupHeight() const { return d->module->reflection.localSize[1]; }

// Texture 2 is looked for at binding 8 + 2 = 10. A texture the kernel does not use has no binding
// and gives false. Keep the index below kMaxBindingIndex, as from 8 on the sum runs into the
// samplers' numbers.
bool ComputePipelineState::writesTexture(std::uint32_t index) const
{
    for (const ShaderBinding &binding : d->layout->bindings)
        if (binding.binding == kTextureBinding + index) return binding.writes;
    return false;
}

// Buffer 1 is looked for at binding 25. Bytes passed as push constants have no binding, so they do
// not count as a buffer.
bool ComputePipelineState::hasBuffer(std::uint32_t index) const
{
    for (const ShaderBinding &binding : d->layout->bindings)
        if (binding.binding == kBufferBinding + index) return true;
    return false;
}

RenderPipelineState::RenderPipelineState(std::unique_ptr<Private> p) : d(std::move(p)) {}
RenderPipelineState::~RenderPipelineState() = default;
QString RenderPipelineState::label() const { return d->label; }

// Checks the stage, derives the layout from the kernel's reflection and creates the pipeline. The
// specialisation data and the layout are locals that stay alive across the create call, because
// the create info only points to them.
ComputePipelineStatePtr Device::newComputePipelineState(const FunctionPtr &function, KesError *error)
{
    if (!function || function->stage() != FunctionStage::Kernel) {
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, QStringLiteral("A compute pipeline needs a kernel function"));
        return nullptr;
    }
    const std::shared_ptr<ShaderModule> &module = function->handle()->module;
    QString problem;
    auto layout = makePipelineLayout(shared_from_this(), {&module->reflection}, VK_SHADER_STAGE_COMPUTE_BIT, &problem);
    if (!layout) {
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, KesFormat("The kernel '%@' cannot be laid out: %@", function->name(), problem));
        return nullptr;
    }
    const GPUSpecialisation specialisation(function->handle()->constants);
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = module->module;
    // The entry point in the SPIR-V is called main, as GLSL requires; the function's own name
    // exists only in the library.
    info.stage.pName = "main";
    info.stage.pSpecializationInfo = specialisation.pointer();
    info.layout = layout->layout;
    auto p = std::make_unique<ComputePipelineState::Private>();
    p->owner = shared_from_this();
    p->label = function->name();
    p->layout = layout;
    p->module = module;
    const VkResult result = vkCreateComputePipelines(d->device, VK_NULL_HANDLE, 1, &info, nullptr, &p->pipeline);
    if (result != VK_SUCCESS) {
        // Leaves the destructor nothing to destroy when p goes out of scope.
        p->pipeline = VK_NULL_HANDLE;
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, KesFormat("The device refused the kernel '%@' (%d)", function->name(), int(result)));
        return nullptr;
    }
    d->setName(VK_OBJECT_TYPE_PIPELINE, std::uint64_t(p->pipeline), p->label);
    return ComputePipelineStatePtr(new ComputePipelineState(std::move(p)));
}

// Checks both stages and the colour format before touching the device, merges the two reflections
// into one layout, then fills in the fixed state. The create info refers to locals throughout, so
// these must stay in scope until vkCreateGraphicsPipelines returns.
RenderPipelineStatePtr Device::newRenderPipelineState(const RenderPipelineDescriptor &descriptor, KesError *error)
{
    if (!descriptor.vertexFunction || descriptor.vertexFunction->stage() != FunctionStage::Vertex || !descriptor.fragmentFunction
        || descriptor.fragmentFunction->stage() != FunctionStage::Fragment) {
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, QStringLiteral("A render pipeline needs a vertex and a fragment function"));
        return nullptr;
    }
    const VkFormat format = vulkanFormat(descriptor.colorAttachment.pixelFormat);
    if (format == VK_FORMAT_UNDEFINED) {
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, QStringLiteral("A render pipeline needs a colour pixel format"));
        return nullptr;
    }
    const auto &vertex = descriptor.vertexFunction->handle()->module;
    const auto &fragment = descriptor.fragmentFunction->handle()->module;
    QString problem;
    auto layout = makePipelineLayout(shared_from_this(), {&vertex->reflection, &fragment->reflection},
                                     VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, &problem);
    if (!layout) {
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, KesFormat("The render pipeline '%@' cannot be laid out: %@", descriptor.label, problem));
        return nullptr;
    }
    // Each stage has its own constants, so one index may hold different values in the two stages.
    const GPUSpecialisation vertexConstants(descriptor.vertexFunction->handle()->constants);
    const GPUSpecialisation fragmentConstants(descriptor.fragmentFunction->handle()->constants);
    VkPipelineShaderStageCreateInfo stages[2] = {{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO}, {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO}};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex->module;
    stages[0].pName = "main";
    stages[0].pSpecializationInfo = vertexConstants.pointer();
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragment->module;
    stages[1].pName = "main";
    stages[1].pSpecializationInfo = fragmentConstants.pointer();

    std::vector<VkVertexInputAttributeDescription> attributes;
    for (std::size_t i = 0; i < descriptor.vertexDescriptor.attributes.size(); ++i) {
        const VertexAttribute &attribute = descriptor.vertexDescriptor.attributes[i];
        // The position in the list is the shader location.
        attributes.push_back({std::uint32_t(i), attribute.bufferIndex, VK_FORMAT_R32G32_SFLOAT, attribute.offset});
    }
    std::vector<VkVertexInputBindingDescription> layouts;
    for (std::size_t i = 0; i < descriptor.vertexDescriptor.layouts.size(); ++i) {
        const VertexBufferLayout &bufferLayout = descriptor.vertexDescriptor.layouts[i];
        // A stride of 0 marks an unused index: strides 16, 0, 8 give the vertex bindings 0 and 2.
        // An attribute must not name a skipped index, since Vulkan needs a binding for it.
        if (bufferLayout.stride == 0) continue;
        layouts.push_back({std::uint32_t(i), bufferLayout.stride, VK_VERTEX_INPUT_RATE_VERTEX});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vertexInput.vertexBindingDescriptionCount = std::uint32_t(layouts.size());
    vertexInput.pVertexBindingDescriptions = layouts.data();
    vertexInput.vertexAttributeDescriptionCount = std::uint32_t(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();
    VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    // Topology is dynamic, so this value fixes its class: a draw may choose triangle lists or
    // strips, but not lines or points unless the device lifts that limit.
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    // Just the counts are given; the rectangles are dynamic state.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1;
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    // The Vulkan flag for a sample count equals the count, so 4 becomes VK_SAMPLE_COUNT_4_BIT. A
    // count of 0 is taken as 1.
    multisample.rasterizationSamples = VkSampleCountFlagBits(std::max<std::uint32_t>(1, descriptor.sampleCount));
    VkPipelineColorBlendAttachmentState blend{};
    const RenderPipelineColorAttachment &attachment = descriptor.colorAttachment;
    blend.blendEnable = attachment.blendingEnabled ? VK_TRUE : VK_FALSE;
    blend.srcColorBlendFactor = gpuBlendFactor(attachment.sourceRGBBlendFactor);
    blend.dstColorBlendFactor = gpuBlendFactor(attachment.destinationRGBBlendFactor);
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    blend.srcAlphaBlendFactor = gpuBlendFactor(attachment.sourceAlphaBlendFactor);
    blend.dstAlphaBlendFactor = gpuBlendFactor(attachment.destinationAlphaBlendFactor);
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    VkPipelineColorBlendStateCreateInfo blendState{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    blendState.attachmentCount = 1;
    blendState.pAttachments = &blend;
    // An encoder has to set these three before its first draw with the pipeline, or the draw has
    // undefined state.
    const VkDynamicState dynamics[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY};
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = 3;
    dynamic.pDynamicStates = dynamics;
    // The pipeline is made for dynamic rendering, without a render pass object. The format given
    // here must match that of the attachment in the pass where the pipeline is used.
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &format;

    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertexInput;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pColorBlendState = &blendState;
    info.pDynamicState = &dynamic;
    info.layout = layout->layout;

    auto p = std::make_unique<RenderPipelineState::Private>();
    p->owner = shared_from_this();
    p->label = descriptor.label;
    // The copy keeps the two functions, and through them their modules, along with the pipeline.
    p->descriptor = descriptor;
    p->layout = layout;
    const VkResult result = vkCreateGraphicsPipelines(d->device, VK_NULL_HANDLE, 1, &info, nullptr, &p->pipeline);
    if (result != VK_SUCCESS) {
        p->pipeline = VK_NULL_HANDLE;
        KesSetError(error, KesGPUErrorDomain, GPUErrorPipeline, KesFormat("The device refused the render pipeline '%@' (%d)", descriptor.label, int(result)));
        return nullptr;
    }
    d->setName(VK_OBJECT_TYPE_PIPELINE, std::uint64_t(p->pipeline), p->label);
    return RenderPipelineStatePtr(new RenderPipelineState(std::move(p)));
}

} // namespace mtl
