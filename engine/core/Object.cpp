/*
 * Gives each object a unique id and a shared handle, which its destructor clears.
 */
#include "engine/core/Object.h"
#include <atomic>

namespace gh {
namespace {
std::atomic<uint64_t> gNextInstanceId{1};
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), instanceId_(gNextInstanceId++) { handle_->target = this; }

Object::~Object() { handle_->target = nullptr; }

} // namespace gh
