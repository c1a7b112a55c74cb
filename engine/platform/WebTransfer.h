// One transfer of a web request, by the platform's own means (curl on the desktop, the browser's fetch
// in the page). WebRequests queues, cancels and delivers; these move the bytes.
#pragma once
#include "engine/platform/WebRequests.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace gh {

// What every transfer refuses before it starts ("" when the request may go).
std::string RequestProblem(const WebRequest& request);
// Blocking, on the calling thread; `cancel` (may be null) ends it early.
WebResponse PerformTransfer(const WebRequest& request, std::atomic<bool>* cancel);
// Starts the transfer and returns; `finished` runs later on the main thread, once.
void StartTransfer(const WebRequest& request, std::shared_ptr<std::atomic<bool>> cancel, std::function<void(WebResponse)> finished);

} // namespace gh
