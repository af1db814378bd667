#include "platform/scene/Resources.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldWriter.h"
#include "platform/scene/JsonDocument.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

bool Fill(const std::shared_ptr<const JsonDocument>& doc, std::type_index type, void* record, std::string& error,
          bool ignoreUnknownKeys) {
  const RecordInfo* info = TypeRegistry::Instance().FindRecord(type);
  if (!info) {
    error = doc->path() + ": the record type " + type.name() + " is not registered";
    return false;
  }
  try {
    RefusingResolver none("a settings record cannot refer to scene objects");
    FieldWriter writer(none);
    writer.WriteRecord(*info, record, doc->root(), SpecLocation{doc.get(), "", ""}, "", ignoreUnknownKeys);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

std::string Resources::ResourcePath(std::string_view name) {
  return Assets::Resolve("resources/" + std::string(name) + ".json");
}

bool Resources::LoadInto(std::string_view name, std::type_index type, void* record) {
  std::string error;
  auto doc = JsonDocument::Load(ResourcePath(name), error);
  if (!doc || !Fill(doc, type, record, error, false)) {
    Log::Error("Resource " + std::string(name) + " not loaded: " + error);
    return false;
  }
  return true;
}

bool Resources::FromJsonInto(std::string_view text, std::type_index type, void* record, std::string& error,
                             std::string_view sourceName, bool ignoreUnknownKeys) {
  auto doc = JsonDocument::Parse(text, std::string(sourceName), error);
  return doc && Fill(doc, type, record, error, ignoreUnknownKeys);
}

}  // namespace platform
