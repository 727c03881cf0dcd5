#include "window/KesUIController.h"

#include "platform/core/KesAssert.h"

KesUIController::KesUIController(KesUIControllerParts parts) : m_parts(std::move(parts)) {}

KesUIController::~KesUIController() = default;

void KesUIController::initialize()
{
    KES_ASSERT(!m_isInitialized, "Initialize should be called exactly once");
    m_isInitialized = true;
}
