// Questions a page's script may ask the running game (the browser test asks where a button is, to touch
// it there as a finger would). The game answers by name; the browser build hands them to the page as
// gravhand_query(name, argument) through Module.ccall, the desktop has no page to ask.
#pragma once
#include <functional>
#include <string>

namespace gh {

using PageQuery = std::function<std::string(const std::string& argument)>;

// Replaces what answered `name` before.
void SetPageQuery(const std::string& name, PageQuery answer);
// The answer to `name` with `argument`; "unknown query NAME" when nothing answers it.
std::string AskPageQuery(const std::string& name, const std::string& argument);

} // namespace gh
