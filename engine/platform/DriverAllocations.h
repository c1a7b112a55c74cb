// The GL driver (Mesa) allocates as it compiles and draws and keeps some of it for the life of the
// process, freed or not only when the driver unloads; that is not ours to free. Under the leak checker
// those allocations are ignored while a DriverAllocations object lives.
#pragma once
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace gh {

struct [[maybe_unused]] DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() = default;
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace gh
