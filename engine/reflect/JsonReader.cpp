#include "engine/reflect/JsonReader.h"
#include "engine/core/FileRead.h"
#include <cstdio>

namespace gh {
namespace {

// Line and column (from 1, in bytes) of the byte at `offset`.
void LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column)
{
    line = 1;
    column = 1;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Offset of the first bracket that opens a level deeper than `maxDepth`, skipping strings.
size_t TooDeepAt(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds the document through the library's own builder, refusing a level deeper than the limit and
// keeping a parse error's offset and message instead of throwing.
class LimitedDomBuilder {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<Json>;
    LimitedDomBuilder(Json& out, int maxDepth) : builder_(out, false), maxDepth_(maxDepth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool v) { return builder_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return builder_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return builder_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return builder_.number_float(v, s); }
    bool string(Json::string_t& v) { return builder_.string(v); }
    bool binary(Json::binary_t& v) { return builder_.binary(v); }
    bool start_object(std::size_t n) { return Enter() && builder_.start_object(n); }
    bool key(Json::string_t& v) { return builder_.key(v); }
    bool end_object() { --depth_; return builder_.end_object(); }
    bool start_array(std::size_t n) { return Enter() && builder_.start_array(n); }
    bool end_array() { --depth_; return builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& e)
    {
        failed = true;
        message = JsonExceptionText(e);
        // A syntax error carries its own line and column; a number out of range only the position after it.
        if (std::sscanf(e.what(), "%*[^]]] parse error at line %zu, column %zu", &line, &column) == 2) return false;
        errorOffset = position >= lastToken.size() ? position - lastToken.size() : 0;
        return false;
    }

    bool failed = false;
    bool tooDeep = false;
    size_t errorOffset = 0;
    size_t line = 0, column = 0;
    std::string message;

private:
    bool Enter()
    {
        if (++depth_ <= maxDepth_) return true;
        failed = tooDeep = true;
        return false;
    }
    Builder builder_;
    int maxDepth_;
    int depth_ = 0;
};

std::string Where(const std::string& source, size_t line, size_t column)
{
    return source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

std::string Where(const std::string& source, std::string_view text, size_t offset)
{
    size_t line = 0, column = 0;
    LineColumn(text, offset, line, column);
    return Where(source, line, column);
}

} // namespace

std::string JsonExceptionText(const Json::exception& e)
{
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> "syntax error ..."
    if (size_t close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        what = what.substr(close + 2);
    if (what.rfind("parse error", 0) == 0)
        if (size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    // The token quoted after "last read" may be any text of the file, secrets included; the position says
    // where to look.
    if (size_t last = what.find("; last read:"); last != std::string::npos) what = what.substr(0, last);
    return what;
}

bool ParseJson(std::string_view text, const std::string& source, Json& out, std::string& error, const JsonLimits& limits)
{
    Json doc;
    LimitedDomBuilder builder(doc, limits.maxDepth);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        // The builder reports errors instead of throwing; anything else the library throws lands here.
        error = source + ": " + JsonExceptionText(e);
        return false;
    }
    if (builder.tooDeep) {
        error = Where(source, text, TooDeepAt(text, limits.maxDepth)) + "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    if (builder.failed) {
        error = (builder.line > 0 ? Where(source, builder.line, builder.column) : Where(source, text, builder.errorOffset)) + builder.message;
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error, const JsonLimits& limits)
{
    std::string text;
    if (!ReadWholeFile(path, text, error, limits.maxBytes)) return false;
    return ParseJson(text, path, out, error, limits);
}

std::string JsonPreview(const Json& value, size_t maxChars)
{
    std::string out;
    // Writes at most `budget` characters; containers are opened only while there is room.
    auto write = [&](auto& self, const Json& v, int depth) -> void {
        if (out.size() >= maxChars) return;
        if (v.is_object() || v.is_array()) {
            bool object = v.is_object();
            if (v.empty()) {
                out += object ? "{}" : "[]";
                return;
            }
            if (depth > 3) {
                out += object ? "{...}" : "[...]";
                return;
            }
            out += object ? '{' : '[';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (out.size() >= maxChars) break;
                if (!first) out += ',';
                first = false;
                if (object) out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ':';
                self(self, it.value(), depth + 1);
            }
            out += object ? '}' : ']';
            return;
        }
        out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    write(write, value, 0);
    if (out.size() > maxChars) out = out.substr(0, maxChars - 3) + "...";
    return out;
}

} // namespace gh
