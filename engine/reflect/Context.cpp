/*
 * Gathers the problems, limits and postponed references of one load. Issues are added only through
 * Error, which stamps them with the file and current path, so each Push needs its Pop. A fixup
 * keeps the path it was added under and reports there when RunFixups calls it.
 */
#include "engine/reflect/Context.h"
#include "engine/reflect/JsonReader.h"

namespace gh {

std::string LoadIssue::ToString() const
{
    std::string s = file;
    if (!path.empty()) s += ": " + path;
    return s + ": " + message;
}

std::string LoadContext::Path() const
{
    std::string p;
    for (auto& seg : path_) p += "/" + seg;
    return p;
}

void LoadContext::Error(std::string message) { issues_.push_back({file_, Path(), std::move(message)}); }

void LoadContext::Expected(const char* what, const Json& found)
{
    Error(std::string("expected ") + what + ", found " + JsonPreview(found));
}

bool LoadContext::WithinLimit(size_t count, size_t limit, const char* what)
{
    if (count <= limit) return true;
    Error(std::to_string(count) + " " + what + ", more than the " + std::to_string(limit) + " allowed");
    return false;
}

bool LoadContext::CountObjects(size_t n)
{
    objects_ += n;
    if (objects_ <= ContentLimits::kMaxObjects) return true;
    // The total keeps growing past the limit, so later calls fail too, but only the first adds an
    // issue: 9990 + 20 gives 10010 and one message.
    if (!objectsReported_) Error("the file makes more than the " + std::to_string(ContentLimits::kMaxObjects) + " objects allowed");
    objectsReported_ = true;
    return false;
}

std::string LoadContext::Summary() const
{
    std::string s;
    for (auto& i : issues_) s += i.ToString() + "\n";
    return s;
}

void LoadContext::AddFixup(Fixup fn) { fixups_.push_back({path_, std::move(fn)}); }

void LoadContext::RunFixups()
{
    // Taken out first, so a fixup that adds another does not change the list being walked; the new
    // one waits for the next call.
    auto list = std::move(fixups_);
    fixups_.clear();
    auto saved = path_;
    for (auto& f : list) {
        path_ = f.path;
        f.fn(*this);
    }
    path_ = saved;
}

} // namespace gh
