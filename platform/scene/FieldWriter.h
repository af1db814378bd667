#pragma once
// Writes JSON values into reflected fields, checking each against the field's type.
#include <string>

#include "platform/core/Reflection.h"
#include "platform/scene/SceneSpec.h"

namespace platform {

/// How references in field values become objects: checked only while validating a plan, real
/// objects while building it, refused in settings resources. Each call throws SceneError.
class FieldResolver {
 public:
  virtual ~FieldResolver() = default;
  virtual GameObject* ObjectRef(const std::string& ref, const std::string& scope, const SpecLocation& where) = 0;
  /// Writes the first component of the field's type on the referenced object into address.
  virtual void ComponentRef(void* address, const FieldType& type, const std::string& ref, const std::string& scope,
                            const SpecLocation& where) = 0;
  /// Checks that a behaviour of the referenced object registers the method and takes the argument.
  virtual void MethodRef(const std::string& ref, const std::string& scope, const std::string& method,
                         const MethodArg& argument, const SpecLocation& where) = 0;
};

/// Refuses every reference with one reason: for values that must stand on their own.
class RefusingResolver final : public FieldResolver {
 public:
  explicit RefusingResolver(std::string reason) : reason_(std::move(reason)) {}
  GameObject* ObjectRef(const std::string&, const std::string&, const SpecLocation& where) override { Refuse(where); }
  void ComponentRef(void*, const FieldType&, const std::string&, const std::string&,
                    const SpecLocation& where) override {
    Refuse(where);
  }
  void MethodRef(const std::string&, const std::string&, const std::string&, const MethodArg&,
                 const SpecLocation& where) override {
    Refuse(where);
  }

 private:
  [[noreturn]] void Refuse(const SpecLocation& where) const { throw SceneError(where, reason_); }
  std::string reason_;
};

class FieldWriter {
 public:
  explicit FieldWriter(FieldResolver& resolver) : resolver_(resolver) {}
  void Write(const FieldType& type, void* address, const JsonValue& value, const SpecLocation& where,
             const std::string& scope);
  /// Fills a registered record from a JSON object; unknown keys are errors unless ignored (in
  /// the records nested inside it too).
  void WriteRecord(const RecordInfo& record, void* address, const JsonValue& value, const SpecLocation& where,
                   const std::string& scope, bool ignoreUnknownKeys = false);

 private:
  void WriteBinding(void* address, const JsonValue& value, const SpecLocation& where, const std::string& scope);
  FieldResolver& resolver_;
  bool ignoreUnknownKeys_ = false;  // while a record that ignores them is being written
};

}  // namespace platform
