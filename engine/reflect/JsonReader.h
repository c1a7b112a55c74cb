// The one way the engine and the game read JSON: a file or a text becomes a document, or a message in one
// format, "<file>:<line>:<column>: <what is wrong>" (line and column counted from 1, columns in bytes).
//
// Every exception the JSON library can throw is caught here (syntax errors, numbers outside the range of
// a double, wrong types met while reading), and documents nested deeper than a limit are refused while
// parsing, before anything recurses over them: copying, printing and destroying a value all recurse on
// the stack.
#pragma once
#include <nlohmann/json.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

using Json = nlohmann::json;

struct JsonLimits {
    // The deepest shipped document nests about 20 levels; no file of ours needs anything near this.
    int maxDepth = 128;
    // Content files and saves are far smaller; a file over this is refused before it is read.
    size_t maxBytes = size_t(64) << 20;
};

// Parses `text`; `source` names it in messages (a path, "the remote answer").
bool ParseJson(std::string_view text, const std::string& source, Json& out, std::string& error, const JsonLimits& limits = {});
// Reads and parses a regular file. A missing or unreadable file gives "cannot open <path>: <reason>".
bool ReadJsonFile(const std::string& path, Json& out, std::string& error, const JsonLimits& limits = {});

// Runs `read` over a parsed document and turns an exception of the JSON library (a wrong type met by
// get() or value(), a missing key met by at()) into "<source>: <message>". True when `read` returned true.
template <class Read>
bool ReadJsonGuarded(const std::string& source, std::string& error, Read&& read);

// A short, bounded rendering of a value for messages: never recursing deeper or printing longer than a
// line, whatever the value holds.
std::string JsonPreview(const Json& value, size_t maxChars = 60);
// The library's message without its "[json.exception...]" prefix.
std::string JsonExceptionText(const Json::exception& e);

template <class Read>
bool ReadJsonGuarded(const std::string& source, std::string& error, Read&& read)
{
    try {
        return read();
    } catch (const Json::exception& e) {
        error = source + ": " + JsonExceptionText(e);
        return false;
    }
}

} // namespace gh
