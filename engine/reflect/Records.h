// Small files of plain records (a prompt's counter, a list of scenes) read through the record's field
// table, so every field gets the same checks and messages as content: a wrong type or an unknown key is
// reported with its JSON path and leaves the record's defaults in place.
#pragma once
#include "engine/reflect/Context.h"
#include "engine/reflect/JsonReader.h"
#include "engine/reflect/TypeRegistry.h"
#include <string>
#include <typeinfo>

namespace gh {

// Reads `doc` (an object with an optional "format" no newer than `formatVersion`) into `out`; false with
// every problem, one a line, when anything is wrong. `source` names the file in messages.
bool ReadRecord(const TypeInfo& info, void* out, const Json& doc, const std::string& source, std::string& error, int formatVersion = 1);

template <class T>
bool ReadRecord(T& out, const Json& doc, const std::string& source, std::string& error, int formatVersion = 1)
{
    const TypeInfo* info = TypeRegistry::Find(typeid(T));
    if (!info) {
        error = source + ": the record type " + typeid(T).name() + " has no field table";
        return false;
    }
    return ReadRecord(*info, &out, doc, source, error, formatVersion);
}

// The record as JSON through its field table, with "format" first.
Json WriteRecord(const TypeInfo& info, const void* record, int formatVersion = 1);
template <class T>
Json WriteRecord(const T& record, int formatVersion = 1)
{
    return WriteRecord(*TypeRegistry::Find(typeid(T)), &record, formatVersion);
}

} // namespace gh
