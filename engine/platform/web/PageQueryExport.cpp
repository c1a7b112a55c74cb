// The page's way to the game's answers (engine/platform/PageQueries.h).
#include "engine/platform/PageQueries.h"
#include <emscripten.h>
#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char* gravhand_query(const char* name, const char* argument)
{
    // Read by the page before the next question.
    static std::string answer;
    answer = gh::AskPageQuery(name ? name : "", argument ? argument : "");
    return answer.c_str();
}
