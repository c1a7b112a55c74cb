/*
 * Reads and writes plain records through their field tables, with the version check done first and
 * all problems returned as one text.
 */
#include "engine/reflect/Records.h"
#include "engine/reflect/ObjectTree.h"

namespace gh {

bool ReadRecord(const TypeInfo& info, void* out, const Json& doc, const std::string& source, std::string& error, int formatVersion)
{
    // There is no world here, so a field holding an "@name" reference cannot be resolved.
    LoadContext ctx(nullptr, source);
    if (!doc.is_object()) {
        ctx.Expected("a JSON object", doc);
    } else if (auto f = doc.find("format"); f != doc.end()) {
        PathScope s(ctx, "format");
        // An unsigned number is compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and pass as an old format.
        if (!f->is_number_integer()) ctx.Expected("a whole number", *f);
        else if (f->is_number_unsigned() ? f->get<uint64_t>() > uint64_t(formatVersion) : f->get<int64_t>() > formatVersion)
            ctx.Error("format " + f->dump() + " is newer than this game understands (" + std::to_string(formatVersion) + ")");
    }
    // A document refused above leaves the record untouched.
    if (ctx.ok()) ReadFields(info, out, doc, ctx, false);
    if (ctx.ok()) return true;
    error = ctx.Summary();
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
}

Json WriteRecord(const TypeInfo& info, const void* record, int formatVersion)
{
    Json j = Json::object();
    j["format"] = formatVersion;
    SaveContext ctx;
    info.ForEachField([&](const FieldBase& f) { j[f.name] = f.Write(record, ctx); });
    return j;
}

} // namespace gh
