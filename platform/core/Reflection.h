#pragma once
// The registry of behaviour classes: type names, scene-configured fields and by-name methods.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

class Behaviour;
class Component;
class GameObject;
class SceneCheckView;
class Transform;

/// The argument of a by-name call: none, int, float, bool or string.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

std::string_view ArgKindName(ArgKind kind);
ArgKind ArgKindOf(const MethodArg& arg);

enum class FieldKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Enum,
  Vector2,
  Vector3,
  Vector4,
  Color,
  Quaternion,
  ObjectRef,
  TransformRef,
  ComponentRef,
  AssetRef,
  List,
  Array,
  Record,
};
std::string_view FieldKindName(FieldKind kind);

/// How a field's value is laid out, enough for a loader to write it from outside data.
struct FieldType {
  FieldKind kind = FieldKind::Int;
  std::type_index type = typeid(void);  // enum, record, component or asset type
  const FieldType* element = nullptr;   // of a List or Array
  std::size_t arraySize = 0;
  std::string assetKind;  // asset kind name, e.g. "AudioClip"

  std::size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, std::size_t) = nullptr;
  void* (*elementAt)(void*, std::size_t) = nullptr;  // List and Array

  void (*enumSet)(void*, long long) = nullptr;
  long long (*enumGet)(const void*) = nullptr;

  void (*setObject)(void*, GameObject*) = nullptr;
  void (*setTransform)(void*, Transform*) = nullptr;
  /// False when the component is not of the field's type.
  bool (*setComponent)(void*, Component*) = nullptr;
  /// The first component of the field's type on an object, or nullptr.
  Component* (*findComponent)(GameObject&) = nullptr;
  /// False when the asset is not of the field's kind.
  bool (*setAsset)(void*, std::shared_ptr<void>, std::string_view kind) = nullptr;
};

/// The values a number field accepts: low .. high, with low itself left out when lowExcluded.
struct FieldRange {
  double low = 0;
  double high = 0;
  bool lowExcluded = false;

  bool Holds(double value) const { return (lowExcluded ? value > low : value >= low) && value <= high; }
  /// As the refusal and the content README write it: "0 .. 360", "above 0", "above 0, at most 10".
  std::string Describe() const;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  /// Address of the field inside its owner (a Component* for behaviours, the record itself otherwise).
  std::function<void*(void*)> address;
  /// A scene that leaves this reference unset (or null) is refused.
  bool required = false;
  /// When set, the object a reference names must carry a component this accepts.
  std::function<bool(const Component&)> targetNeeds{};
  std::string targetNeedsName{};
  /// When set, a scene whose value lies outside it is refused (int, float and double fields).
  std::optional<FieldRange> range{};
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool returnsRoutine = false;
  /// Calls the method; a routine-returning method is started as a routine of the behaviour.
  std::function<void(Behaviour&, const MethodArg&)> call;
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, long long>> values;
  std::optional<long long> ValueOf(std::string_view valueName) const;
};

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view fieldName) const;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::optional<std::type_index> base;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  /// Builds the class in size bytes at an address aligned to align (null where create is empty):
  /// for many short-lived components made in one block.
  Component* (*construct)(void* at) = nullptr;
  std::size_t size = 0;
  std::size_t align = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  /// Empty, or the reason the values a scene gave cannot work (see TypeBuilder::Check).
  std::function<std::string(const Component&)> check;
  /// Empty, or the reason the values cannot work where the scene puts the component
  /// (see TypeBuilder::CheckInScene).
  std::function<std::string(const Component&, const SceneCheckView&)> sceneCheck;
  /// A scene may give an object at most one component of this class (or of one derived from it).
  bool onePerObject = false;
  /// Its place among the registered classes (0, 1, 2...): a key for what is worked out per class.
  std::size_t index = 0;

  /// Looks through this class, then its registered bases.
  const FieldInfo* FindField(std::string_view fieldName) const;
  const MethodInfo* FindMethod(std::string_view methodName) const;
  /// Every field of the class and its bases, bases first.
  std::vector<const FieldInfo*> AllFields() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  const TypeInfo* Find(std::string_view typeName) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  const RecordInfo* FindRecord(std::type_index type) const;
  std::vector<std::string> TypeNames() const;

  std::vector<std::string> EnumNames() const;
  std::vector<std::string> RecordNames() const;
  /// Counts the types, enumerations and records added: what is worked out from them once may be
  /// kept while it stays the same.
  std::size_t generation() const { return generation_; }

  /// A new entry to fill in, or nullptr when the type is registered already. Throws
  /// std::logic_error when another type holds the name.
  TypeInfo* AddType(std::string name, std::type_index type);
  EnumInfo* AddEnum(std::string name, std::type_index type);
  RecordInfo* AddRecord(std::string name, std::type_index type);

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::string_view, TypeInfo*> byNameHashed_;  // views of byName_'s keys
  // Hashed: a loader looks a type up for every field it writes, and ordering type_index compares names.
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
  std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> records_;
  // The same, by where each type's name is stored: the type_info a program passes is nearly always
  // the one that registered the type, and its address hashes without reading the name. A miss
  // (a type_info of another copy of the type) falls back to the maps above.
  std::unordered_map<const char*, TypeInfo*> byTypeName_;
  std::unordered_map<const char*, EnumInfo*> enumsByTypeName_;
  std::unordered_map<const char*, RecordInfo*> recordsByTypeName_;
  std::size_t generation_ = 0;
};

}  // namespace platform
