/*
 * Builds a JSON tree from a record by walking its registered field descriptions, then prints it on
 * one line. Value handles one field by its kind, calling itself for list elements and RecordValue
 * for nested records, so the depth of the tree follows the types.
 */
#include "platform/scene/RecordJson.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

// Declared ahead because Value and RecordValue call each other.
Json RecordValue(const RecordInfo& info, const void* record);

Json Value(const FieldType& type, const void* address) {
  auto* mutableAddress = const_cast<void*>(address);  // the element accessors take a non-const pointer
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(address);
    case FieldKind::Int: return *static_cast<const int*>(address);
    // Widened to double exactly, so 0.1f is written as 0.10000000149011612 and reads back as the
    // same float.
    case FieldKind::Float: return *static_cast<const float*>(address);
    case FieldKind::Double: return *static_cast<const double*>(address);
    case FieldKind::String: return *static_cast<const std::string*>(address);
    case FieldKind::Enum: {
      const EnumInfo* info = TypeRegistry::Instance().FindEnum(type.type);
      const long long value = type.enumGet(address);
      if (info)
        for (const auto& [name, v] : info->values)
          if (v == value) return name;
      // A value without a registered name is written as its number.
      return value;
    }
    case FieldKind::List:
    case FieldKind::Array: {
      // Made an array up front, so that an empty list is written as [] and not as null.
      Json out = Json::array();
      const std::size_t n = type.kind == FieldKind::List ? type.listSize(address) : type.arraySize;
      for (std::size_t i = 0; i < n; ++i) out.push_back(Value(*type.element, type.elementAt(mutableAddress, i)));
      return out;
    }
    case FieldKind::Record: {
      const RecordInfo* info = TypeRegistry::Instance().FindRecord(type.type);
      if (!info)
        throw std::logic_error(std::string("RecordJson: the record type ") + type.type.name() + " is not registered");
      return RecordValue(*info, address);
    }
    default:
      throw std::logic_error("RecordJson: a " + std::string(FieldKindName(type.kind)) +
                             " field cannot be written to a file");
  }
}

Json RecordValue(const RecordInfo& info, const void* record) {
  // ordered_json keeps insertion order, so the keys come out in the order of info.fields.
  Json out = Json::object();
  for (const FieldInfo& f : info.fields) out[f.name] = Value(*f.type, f.address(const_cast<void*>(record)));
  return out;
}

}  // namespace

std::string RecordJson::Write(std::type_index type, const void* record) {
  const RecordInfo* info = TypeRegistry::Instance().FindRecord(type);
  if (!info) throw std::logic_error(std::string("RecordJson: the record type ") + type.name() + " is not registered");
  // Strings came through a UTF-8 checking parser; anything else is replaced rather than thrown on.
  return RecordValue(*info, record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
