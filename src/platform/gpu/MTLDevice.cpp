/*
 * Brings up Vulkan for the process and supplies the low-level helpers built on it. The first call
 * of systemDefaultDevice ranks the physical devices, creates an instance, a logical device and one
 * queue for graphics and compute, and shares the result from then on. Device::Private owns those
 * handles, and its destructor also cleans up after a creation that stopped halfway. One-off GPU
 * work goes through immediate(), which submits and waits under a lock, while submitLock guards the
 * queue itself. The command and validation error counters are atomics shared by the whole process.
 */
#include "platform/gpu/MTLVulkanPrivate.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"

#include <QtCore/QByteArray>

#include <atomic>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace mtl {

namespace {

// Atomic because the validation layer calls back on whichever thread made the Vulkan call at
// fault.
std::atomic<std::uint64_t> gpuValidationErrors{0};

bool gpuEnvironmentFlag(const char *name)
{
    // Trimming and lowering come first, so " No " reads as "no" and is off, as are an unset and a
    // blank variable; "1" and "yes" are on.
    const QByteArray value = qgetenv(name).trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "no" && value != "false";
}

// Runs inside the Vulkan call that caused the message. Errors alone are counted and logged, though
// the messenger subscribes to warnings as well.
VKAPI_ATTR VkBool32 VKAPI_CALL gpuValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
                                                    const VkDebugUtilsMessengerCallbackDataEXT *data, void *)
{
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
        ++gpuValidationErrors;
        KesLog("Vulkan validation error: %@", QString::fromUtf8(data && data->pMessage ? data->pMessage : ""));
    }
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would make it fail.
    return VK_FALSE;
}

bool gpuHasLayer(const char *name)
{
    // The usual Vulkan pair of calls: with a null array the first one only reports the count, the
    // second fills the vector. With no layers the loop has nothing to visit and the answer is
    // false.
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties &layer : layers) {
        if (std::strcmp(layer.layerName, name) == 0) return true;
    }
    return false;
}

bool gpuHasInstanceExtension(const char *name)
{
    // The null layer name limits the list to extensions of the implementation and of implicitly
    // enabled layers; one offered by an explicit layer alone is not found.
    std::uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    for (const VkExtensionProperties &extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) return true;
    }
    return false;
}

// Needs only the physical device, so it can filter candidates before a logical device exists.
bool gpuHasDeviceExtension(VkPhysicalDevice physical, const char *name)
{
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    for (const VkExtensionProperties &extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) return true;
    }
    return false;
}

// The alignment of caller memory the device can import as a transfer
// destination, or 0 when it cannot (readbacks then go through staging). Only
// alignments within one page are used: rounding a caller's range out to them
// never leaves the pages the caller's bytes lie in.
VkDeviceSize gpuHostImportAlignment(VkPhysicalDevice physical)
{
    if (!gpuHasDeviceExtension(physical, VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME)) return 0;
    VkPhysicalDeviceExternalMemoryHostPropertiesEXT host{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTERNAL_MEMORY_HOST_PROPERTIES_EXT};
    VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    properties.pNext = &host;
    vkGetPhysicalDeviceProperties2(physical, &properties);
    const VkDeviceSize alignment = host.minImportedHostPointerAlignment;
    const long page = sysconf(_SC_PAGESIZE);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 12 & 11 is 8.
    // Zero would pass that test, so it is refused by itself. The page size is checked for being
    // positive before the cast, since sysconf's -1 would turn into a huge unsigned page that
    // admits every alignment. With 4096-byte pages an alignment of 65536 gives 0.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || page <= 0 || alignment > VkDeviceSize(page)) return 0;
    // Having the extension is not enough: the device must also say that a buffer used as a
    // transfer destination can sit on imported host memory.
    VkPhysicalDeviceExternalBufferInfo bufferInfo{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_EXTERNAL_BUFFER_INFO};
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    bufferInfo.handleType = VK_EXTERNAL_MEMORY_HANDLE_TYPE_HOST_ALLOCATION_BIT_EXT;
    VkExternalBufferProperties bufferProperties{VK_STRUCTURE_TYPE_EXTERNAL_BUFFER_PROPERTIES};
    vkGetPhysicalDeviceExternalBufferProperties(physical, &bufferInfo, &bufferProperties);
    if (!(bufferProperties.externalMemoryProperties.externalMemoryFeatures & VK_EXTERNAL_MEMORY_FEATURE_IMPORTABLE_BIT)) return 0;
    return alignment;
}

// Whether the device's compute kernels may use subgroup ballots: the kernels
// over lists of regions read their group's entry once per subgroup, so a
// device without them cannot run those kernels and is passed by.
bool gpuHasComputeSubgroupBallot(VkPhysicalDevice physical)
{
    VkPhysicalDeviceSubgroupProperties subgroup{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES};
    VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    properties.pNext = &subgroup;
    vkGetPhysicalDeviceProperties2(physical, &properties);
    const VkSubgroupFeatureFlags needed = VK_SUBGROUP_FEATURE_BASIC_BIT | VK_SUBGROUP_FEATURE_BALLOT_BIT;
    // The masked operations are compared with the whole of needed, so a device that offers basic
    // operations without ballots is refused.
    return (subgroup.supportedStages & VK_SHADER_STAGE_COMPUTE_BIT) && (subgroup.supportedOperations & needed) == needed;
}

// Real GPUs first, then virtual ones, then the CPU; CPU first when asked.
int gpuDeviceRank(const VkPhysicalDeviceProperties &properties, bool preferCPU)
{
    // Other device types get 0, which never beats the caller's starting rank of 0, so they are not
    // picked. When the CPU is preferred the GPUs tie at 2: they still serve if there is no CPU
    // device.
    switch (properties.deviceType) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return preferCPU ? 2 : 5;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return preferCPU ? 2 : 4;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return preferCPU ? 2 : 3;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return preferCPU ? 6 : 1;
    default: return 0;
    }
}

// Returns null at the first step that fails. The partly filled Private is then destroyed on the
// way out and releases what had been made, so each handle must be stored in it as soon as it
// exists.
std::unique_ptr<Device::Private> gpuCreateDevice()
{
    auto p = std::make_unique<Device::Private>();
    const bool validation = gpuEnvironmentFlag("TIRRA_VULKAN_VALIDATION");
    const char *layerName = "VK_LAYER_KHRONOS_validation";
    std::vector<const char *> layers;
    std::vector<const char *> extensions;
    if (validation) {
        // vkCreateInstance fails outright when given a layer that is not installed, so a missing
        // one is logged and left out, and the device comes up without validation.
        if (gpuHasLayer(layerName)) {
            layers.push_back(layerName);
        } else {
            KesLog("Vulkan validation asked for, but the layer %@ is not installed", QString::fromUtf8(layerName));
        }
    }
    // Enabled whenever it is there, not just for validation, because setName labels objects
    // through it.
    const bool debugUtils = gpuHasInstanceExtension(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
    if (debugUtils) extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

    VkApplicationInfo application{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    application.pApplicationName = "Tirra";
    // Dynamic rendering and synchronization2, both used through their core names, belong to Vulkan
    // 1.3.
    application.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo instanceInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    instanceInfo.pApplicationInfo = &application;
    instanceInfo.enabledLayerCount = std::uint32_t(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    instanceInfo.enabledExtensionCount = std::uint32_t(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    if (vkCreateInstance(&instanceInfo, nullptr, &p->instance) != VK_SUCCESS) return nullptr;

    if (debugUtils) {
        // Only the validation layer is ever put in the list, so a messenger is made only when
        // validation is really on.
        if (!layers.empty()) {
            auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(p->instance, "vkCreateDebugUtilsMessengerEXT"));
            VkDebugUtilsMessengerCreateInfoEXT messengerInfo{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
            messengerInfo.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
            messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT
                | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
            messengerInfo.pfnUserCallback = gpuValidationMessage;
            if (create) create(p->instance, &messengerInfo, nullptr, &p->messenger);
        }
        // setName tests this pointer and does nothing while it is null.
        p->setObjectName = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(vkGetInstanceProcAddr(p->instance, "vkSetDebugUtilsObjectNameEXT"));
    }

    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(p->instance, &count, nullptr);
    std::vector<VkPhysicalDevice> physicals(count);
    vkEnumeratePhysicalDevices(p->instance, &count, physicals.data());
    // Only "cpu", in upper or lower case, changes the ranking.
    const bool preferCPU = qgetenv("TIRRA_GPU_DEVICE").trimmed().toLower() == "cpu";
    int bestRank = 0;
    for (VkPhysicalDevice physical : physicals) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(physical, &properties);
        // The version test must stay first: the subgroup query uses structures that are core only
        // from Vulkan 1.1, and the short circuit keeps older devices away from it.
        if (properties.apiVersion < VK_API_VERSION_1_3 || !gpuHasDeviceExtension(physical, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME)
            || !gpuHasComputeSubgroupBallot(physical))
            continue;
        std::uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(physical, &familyCount, families.data());
        // Takes the first family that does both graphics and compute, as one queue carries all the
        // work. If family 0 is compute only and family 1 does both, i is 1. A device with no such
        // family is never ranked. The break ends the search whether or not the device won.
        for (std::uint32_t i = 0; i < familyCount; ++i) {
            const VkQueueFlags needed = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
            if ((families[i].queueFlags & needed) != needed) continue;
            const int rank = gpuDeviceRank(properties, preferCPU);
            // Strictly greater, so of two devices with equal rank the one enumerated first stays.
            if (rank > bestRank) {
                bestRank = rank;
                p->physical = physical;
                p->queueFamily = i;
                p->properties = properties;
            }
            break;
        }
    }
    if (!p->physical) return nullptr;
    vkGetPhysicalDeviceMemoryProperties(p->physical, &p->memory);

    const float priority = 1;
    VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queueInfo.queueFamilyIndex = p->queueFamily;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    // Features must be switched on even where the version guarantees them. All three are mandatory
    // in Vulkan 1.3, which the loop above demands, so their support is not queried.
    // recordFullBarrier depends on synchronization2.
    VkPhysicalDeviceVulkan13Features features13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    features13.maintenance4 = VK_TRUE; // local sizes given by constants (SPIR-V 1.6)
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    features.pNext = &features13;
    std::vector<const char *> deviceExtensions = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    // Asked before the device is made, because an extension can only be enabled at creation.
    const VkDeviceSize hostAlignment = gpuHostImportAlignment(p->physical);
    if (hostAlignment) deviceExtensions.push_back(VK_EXT_EXTERNAL_MEMORY_HOST_EXTENSION_NAME);
    VkDeviceCreateInfo deviceInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = std::uint32_t(deviceExtensions.size());
    deviceInfo.ppEnabledExtensionNames = deviceExtensions.data();
    if (vkCreateDevice(p->physical, &deviceInfo, nullptr, &p->device) != VK_SUCCESS) return nullptr;
    vkGetDeviceQueue(p->device, p->queueFamily, 0, &p->queue);
    p->cmdPushDescriptorSet = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(p->device, "vkCmdPushDescriptorSetKHR"));
    // Push descriptors are required, so a missing entry point ends creation here.
    if (!p->cmdPushDescriptorSet) return nullptr;
    if (hostAlignment) {
        p->getMemoryHostPointerProperties = reinterpret_cast<PFN_vkGetMemoryHostPointerPropertiesEXT>(
            vkGetDeviceProcAddr(p->device, "vkGetMemoryHostPointerPropertiesEXT"));
        // The alignment is stored only together with a usable function, so a nonzero value means
        // that host memory can be imported.
        if (p->getMemoryHostPointerProperties) p->hostImportAlignment = hostAlignment;
    }

    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = p->queueFamily;
    if (vkCreateCommandPool(p->device, &poolInfo, nullptr, &p->immediatePool) != VK_SUCCESS) return nullptr;
    // Created unsignalled, as vkQueueSubmit demands of its fence; immediate() resets it after each
    // wait to keep it so.
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if (vkCreateFence(p->device, &fenceInfo, nullptr, &p->immediateFence) != VK_SUCCESS) return nullptr;
    return p;
}

} // namespace

// Tears down in the reverse order of creation, since children must go before their device and the
// messenger before its instance. Every handle is tested because creation may have stopped at any
// step.
Device::Private::~Private()
{
    if (device) {
        // Nothing may be destroyed while the GPU still uses it.
        vkDeviceWaitIdle(device);
        if (stagingBuffer) vkDestroyBuffer(device, stagingBuffer, nullptr);
        if (stagingMemory) vkFreeMemory(device, stagingMemory, nullptr);
        if (immediateFence) vkDestroyFence(device, immediateFence, nullptr);
        if (immediatePool) vkDestroyCommandPool(device, immediatePool, nullptr);
        vkDestroyDevice(device, nullptr);
    }
    if (messenger) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy) destroy(instance, messenger, nullptr);
    }
    if (instance) vkDestroyInstance(instance, nullptr);
}

// Bit i of allowedBits stands for memory type i. With allowedBits 6 (types 1 and 2) and only type
// 2 having all the flags, the result is 2. The first match wins, and UINT32_MAX means none, which
// callers must check before allocating.
std::uint32_t Device::Private::memoryType(std::uint32_t allowedBits, VkMemoryPropertyFlags flags) const
{
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        if ((allowedBits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & flags) == flags) return i;
    }
    return UINT32_MAX;
}

void Device::Private::setName(VkObjectType type, std::uint64_t handle, const QString &label) const
{
    // An empty label returns early, so it does not clear a name given before.
    if (!setObjectName || label.isEmpty()) return;
    // Kept in a local so that the pointer in info stays valid through the call.
    const QByteArray name = label.toUtf8();
    VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
    info.objectType = type;
    info.objectHandle = handle;
    info.pObjectName = name.constData();
    setObjectName(device, &info);
}

void Device::Private::immediate(const std::function<void(VkCommandBuffer)> &record)
{
    // Held through the callback and the wait, because all calls share one pool and one fence, and
    // Vulkan leaves the locking of a pool to its user.
    std::lock_guard guard(immediateLock);
    VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocateInfo.commandPool = immediatePool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    KES_ASSERT(vkAllocateCommandBuffers(device, &allocateInfo, &commandBuffer) == VK_SUCCESS, "Unable to allocate a command buffer");
    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(commandBuffer, &beginInfo);
    // Waits for everything submitted to the queue earlier and makes its writes visible, so the
    // callback need not know what ran before.
    recordFullBarrier(commandBuffer, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT);
    record(commandBuffer);
    // Waiting on the fence does not by itself make GPU writes visible to the CPU; this barrier
    // does, so results can be read once immediate() returns.
    recordFullBarrier(commandBuffer, VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT);
    vkEndCommandBuffer(commandBuffer);
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commandBuffer;
    {
        // A queue must not be used from two threads at once. The lock covers the submission alone,
        // so the wait below does not hold up others that submit.
        std::lock_guard submitGuard(submitLock);
        KES_ASSERT(vkQueueSubmit(queue, 1, &submit, immediateFence) == VK_SUCCESS, "Unable to submit a command buffer");
    }
    // The order matters: the fence can be reset and the command buffer freed only after the GPU is
    // done with both.
    vkWaitForFences(device, 1, &immediateFence, VK_TRUE, UINT64_MAX);
    vkResetFences(device, 1, &immediateFence);
    vkFreeCommandBuffers(device, immediatePool, 1, &commandBuffer);
}

// On success the caller owns the buffer and its memory, which is bound but not mapped. If the
// memory cannot be had, the buffer is destroyed again and its handle set to null.
bool Device::Private::makeBuffer(std::size_t length, VkBufferUsageFlags usage, VkMemoryPropertyFlags flags, VkBuffer *buffer,
                                 VkDeviceMemory *bufferMemory) const
{
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Vulkan forbids buffers of size 0, so lengths 0 to 3 become 4; a length of 10 stays 10.
    info.size = std::max<std::size_t>(length, 4);
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device, &info, nullptr, buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, *buffer, &requirements);
    VkMemoryAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // The driver's figure, which may be larger than the size asked for.
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = memoryType(requirements.memoryTypeBits, flags);
    if (allocateInfo.memoryTypeIndex == UINT32_MAX || vkAllocateMemory(device, &allocateInfo, nullptr, bufferMemory) != VK_SUCCESS) {
        vkDestroyBuffer(device, *buffer, nullptr);
        *buffer = VK_NULL_HANDLE;
        return false;
    }
    // Each buffer has an allocation to itself, so offset 0 meets any alignment it needs.
    vkBindBufferMemory(device, *buffer, *bufferMemory, 0);
    return true;
}

namespace {

// One slot per CommandCount value, indexed by the enumerator. A new kind needs a larger array and
// an entry in both commandCounts and operator-.
std::atomic<std::uint64_t> commandCounters[6];

} // namespace

// Relaxed order is enough, as the totals stand alone and no other data is published through them.
void countCommand(CommandCount kind, std::uint64_t n) { commandCounters[std::size_t(kind)].fetch_add(n, std::memory_order_relaxed); }

CommandCounts commandCounts()
{
    // The six loads are separate, so while other threads are counting the result is not a snapshot
    // of one instant. The values below must follow the field order of CommandCounts.
    const auto read = [](CommandCount kind) { return commandCounters[std::size_t(kind)].load(std::memory_order_relaxed); };
    return {read(CommandCount::CommandBuffer), read(CommandCount::Encoder), read(CommandCount::Dispatch),
            read(CommandCount::Draw),          read(CommandCount::Blit),    read(CommandCount::Barrier)};
}

// Gives the work done between two snapshots, the later one first: 12 draws minus an earlier 9
// leaves 3.
CommandCounts operator-(const CommandCounts &a, const CommandCounts &b)
{
    return {a.commandBuffers - b.commandBuffers, a.encoders - b.encoders, a.dispatches - b.dispatches,
            a.draws - b.draws,                   a.blits - b.blits,       a.barriers - b.barriers};
}

// A global memory barrier that names no resource, so it covers them all but cannot change an
// image's layout. The caller narrows only the destination side.
void recordFullBarrier(VkCommandBuffer commandBuffer, VkPipelineStageFlags2 destinationStages, VkAccessFlags2 destinationAccess)
{
    countCommand(CommandCount::Barrier);
    VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    // Writes are enough here: for a write after a read, waiting on the stages suffices and there
    // is nothing to make visible.
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = destinationStages;
    barrier.dstAccessMask = destinationAccess;
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
    dependency.memoryBarrierCount = 1;
    dependency.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(commandBuffer, &dependency);
}

VkFormat vulkanFormat(PixelFormat format)
{
    switch (format) {
    // Texels are therefore stored as red, green, blue, alpha, and code that moves raw bytes must
    // swap channels if it wants blue first.
    case PixelFormat::BGRA8Unorm: return VK_FORMAT_R8G8B8A8_UNORM; // storage use of B8G8R8A8 is optional
    case PixelFormat::R32Float: return VK_FORMAT_R32_SFLOAT;
    case PixelFormat::Invalid: break;
    }
    return VK_FORMAT_UNDEFINED;
}

// Takes ownership of p, which must not be null: the accessors below use it unchecked.
Device::Device(std::unique_ptr<Private> p) : d(std::move(p)) {}
Device::~Device() = default;

DevicePtr Device::systemDefaultDevice()
{
    static std::once_flag once;
    static DevicePtr shared;
    // Runs once even if several threads ask together. A failure is kept too: later calls return
    // null without another try, and changes to the environment after the first call have no effect
    // on the choice of device.
    std::call_once(once, [] {
        auto p = gpuCreateDevice();
        if (p) shared = DevicePtr(new Device(std::move(p)));
    });
    return shared;
}

QString Device::name() const { return QString::fromUtf8(d->properties.deviceName); }
bool Device::isCPUDevice() const { return d->properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU; }
std::uint32_t Device::maxTextureSize() const { return d->properties.limits.maxImageDimension2D; }
// Needs no device: it repeats the two checks that gpuCreateDevice makes, so the variable and layer
// names must match those there.
bool Device::validationEnabled() { return gpuEnvironmentFlag("TIRRA_VULKAN_VALIDATION") && gpuHasLayer("VK_LAYER_KHRONOS_validation"); }
// Counts over the whole process and is never reset here; to judge one piece of work, compare the
// values before and after it.
std::uint64_t Device::validationErrorCount() { return gpuValidationErrors.load(); }

} // namespace mtl
