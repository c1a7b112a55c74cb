/*
 * Keeps a process-wide table from query name to callback, which one function fills and the other
 * searches and calls.
 */
#include "engine/platform/PageQueries.h"
#include <map>

namespace gh {
namespace {
std::map<std::string, PageQuery>& Queries()
{
    static std::map<std::string, PageQuery> queries;
    return queries;
}
} // namespace

void SetPageQuery(const std::string& name, PageQuery answer) { Queries()[name] = std::move(answer); }

std::string AskPageQuery(const std::string& name, const std::string& argument)
{
    auto it = Queries().find(name);
    // An empty function counts as unknown, since calling it would throw.
    return it == Queries().end() || !it->second ? "unknown query " + name : it->second(argument);
}

} // namespace gh
