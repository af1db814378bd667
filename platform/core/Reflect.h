#pragma once
// Registration of behaviour classes, enumerations and records with the type registry:
//
//   DOORSTEP_TYPE(GameManager) {
//     r.Field("currentLevel", &GameManager::currentLevel);
//     r.Method("Restart", &GameManager::Restart);
//   }
//
// One block per class, in its source file, next to the class. A block defines the class's
// registration function; the library's Register...Types() function calls it by naming the class:
//
//   void RegisterFlowTypes() {
//     DOORSTEP_REGISTER(GameManager::GameState);
//     DOORSTEP_REGISTER(GameManager);
//   }
//
// Naming a class without a block is a link error. The Register function must sit in the same
// namespace as the blocks it names. Registering again is harmless. A test's or a benchmark's own
// classes use DOORSTEP_REGISTER_AT_START(Type) after their block instead.
#include <array>
#include <concepts>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneCheckView.h"

namespace platform {

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {
  using Element = U;
};
template <class T>
struct IsArray : std::false_type {};
template <class U, std::size_t N>
struct IsArray<std::array<U, N>> : std::true_type {
  using Element = U;
  static constexpr std::size_t size = N;
};
template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
  using Target = U;
};
template <class T>
struct IsShared : std::false_type {};
template <class U>
struct IsShared<std::shared_ptr<U>> : std::true_type {
  using Target = U;
};

template <class T>
concept Asset = requires {
  { T::AssetKind } -> std::convertible_to<const char*>;
};

template <class P>
struct Pointee;
template <class U>
struct Pointee<U*> {
  using Type = U;
};
template <class U>
struct Pointee<Ref<U>> {
  using Type = U;
};

template <class T>
constexpr bool IsComponentPointer() {
  if constexpr (std::is_pointer_v<T>)
    return std::is_base_of_v<Component, std::remove_pointer_t<T>>;
  else if constexpr (IsRef<T>::value)
    return std::is_base_of_v<Component, typename IsRef<T>::Target>;
  else
    return false;
}

template <class Arg>
constexpr ArgKind ArgKindFor() {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<A, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<A, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<A, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<A, std::string>)
    return ArgKind::String;
  else
    static_assert(sizeof(A) == 0, "by-name methods take no argument or one int, float, bool or string");
}

template <class Arg>
std::remove_cvref_t<Arg> ArgValue(const MethodArg& arg) {
  using A = std::remove_cvref_t<Arg>;
  if constexpr (std::is_same_v<A, float>) {
    if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    return std::get<float>(arg);
  } else {
    return std::get<A>(arg);
  }
}
}  // namespace detail

template <class T>
const FieldType& TypeOf();

namespace detail {
template <class T>
FieldType MakeFieldType() {
  FieldType f;
  if constexpr (std::is_same_v<T, bool>)
    f.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int>)
    f.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>)
    f.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<T, double>)
    f.kind = FieldKind::Double;
  else if constexpr (std::is_same_v<T, std::string>)
    f.kind = FieldKind::String;
  else if constexpr (std::is_same_v<T, Vector2>)
    f.kind = FieldKind::Vector2;
  else if constexpr (std::is_same_v<T, Vector3>)
    f.kind = FieldKind::Vector3;
  else if constexpr (std::is_same_v<T, Vector4>)
    f.kind = FieldKind::Vector4;
  else if constexpr (std::is_same_v<T, Color>)
    f.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<T, Quaternion>)
    f.kind = FieldKind::Quaternion;
  else if constexpr (std::is_enum_v<T>) {
    f.kind = FieldKind::Enum;
    f.type = typeid(T);
    f.enumSet = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
    f.enumGet = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    f.kind = FieldKind::List;
    f.element = &TypeOf<E>();
    f.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
    f.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    f.elementAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (IsArray<T>::value) {
    using E = typename IsArray<T>::Element;
    f.kind = FieldKind::Array;
    f.element = &TypeOf<E>();
    f.arraySize = IsArray<T>::size;
    f.elementAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (std::is_same_v<T, GameObject*> || std::is_same_v<T, Ref<GameObject>>) {
    f.kind = FieldKind::ObjectRef;
    f.type = typeid(GameObject);
    f.setObject = [](void* p, GameObject* o) { *static_cast<T*>(p) = o; };
  } else if constexpr (std::is_same_v<T, Transform*> || std::is_same_v<T, Ref<Transform>>) {
    f.kind = FieldKind::TransformRef;
    f.type = typeid(Transform);
    f.setTransform = [](void* p, Transform* t) { *static_cast<T*>(p) = t; };
  } else if constexpr (IsComponentPointer<T>()) {
    using C = typename Pointee<T>::Type;
    f.kind = FieldKind::ComponentRef;
    f.type = typeid(C);
    f.setComponent = [](void* p, Component* c) {
      if (!c) {
        *static_cast<T*>(p) = nullptr;
        return true;
      }
      C* typed = dynamic_cast<C*>(c);
      if (!typed) return false;
      *static_cast<T*>(p) = typed;
      return true;
    };
    f.findComponent = [](GameObject& o) -> Component* { return o.GetComponent<C>(); };
  } else if constexpr (IsShared<T>::value) {
    using A = typename IsShared<T>::Target;
    static_assert(Asset<A>, "shared_ptr fields hold assets: give the class a static AssetKind name");
    f.kind = FieldKind::AssetRef;
    f.type = typeid(A);
    f.assetKind = A::AssetKind;
    f.setAsset = [](void* p, std::shared_ptr<void> a, std::string_view kind) {
      if (a && kind != A::AssetKind) return false;
      *static_cast<T*>(p) = std::static_pointer_cast<A>(a);
      return true;
    };
  } else if constexpr (std::is_class_v<T>) {
    f.kind = FieldKind::Record;  // fields come from DOORSTEP_RECORD(T)
    f.type = typeid(T);
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be set from a scene file");
  }
  return f;
}
}  // namespace detail

/// The layout descriptor of a field type, built once per type.
template <class T>
const FieldType& TypeOf() {
  static const FieldType type = detail::MakeFieldType<T>();
  return type;
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A field declared in T or one of its bases.
  template <class M, class C>
  TypeBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(FieldInfo{name, &TypeOf<M>(), [member](void* owner) -> void* {
                                       auto* self = static_cast<C*>(static_cast<T*>(static_cast<Component*>(owner)));
                                       return &(self->*member);
                                     }});
    return *this;
  }

  /// Marks the field registered last as one a scene must set.
  TypeBuilder& Required() {
    info_.fields.back().required = true;
    return *this;
  }
  /// The reference registered last, when set, must name an object carrying a V.
  template <class V>
  TypeBuilder& TargetNeeds(const char* componentName) {
    static_assert(std::is_base_of_v<Component, V>);
    info_.fields.back().targetNeeds = [](const Component& c) { return dynamic_cast<const V*>(&c) != nullptr; };
    info_.fields.back().targetNeedsName = componentName;
    return *this;
  }
  /// The number field registered last must lie in low .. high; the loader refuses other values.
  TypeBuilder& Range(double low, double high) {
    info_.fields.back().range = FieldRange{low, high, false};
    return *this;
  }
  /// The number field registered last must be above low (low itself refused) and at most high.
  TypeBuilder& Above(double low, double high = std::numeric_limits<double>::max()) {
    info_.fields.back().range = FieldRange{low, high, true};
    return *this;
  }
  /// A check of the values a scene gives: returns the reason a component cannot work with them, or
  /// an empty string. The loader refuses a scene whose component fails it.
  TypeBuilder& Check(std::string (*check)(const T&)) {
    info_.check = [check](const Component& c) { return check(static_cast<const T&>(c)); };
    return *this;
  }
  /// A check that also sees the rest of the scene as the file places it (other objects by name,
  /// world positions); run once every component of the scene has its values.
  TypeBuilder& CheckInScene(std::string (*check)(const T&, const SceneCheckView&)) {
    info_.sceneCheck = [check](const Component& c, const SceneCheckView& scene) {
      return check(static_cast<const T&>(c), scene);
    };
    return *this;
  }
  /// A scene may put at most one component of this class on an object.
  TypeBuilder& OnePerObject() {
    info_.onePerObject = true;
    return *this;
  }

  template <class C, class R, class... A>
  TypeBuilder& Method(const char* name, R (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(sizeof...(A) <= 1, "by-name methods take at most one argument");
    static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>, "by-name methods return void or Routine");
    MethodInfo m;
    m.name = name;
    m.returnsRoutine = std::is_same_v<R, Routine>;
    if constexpr (sizeof...(A) == 1) m.arg = detail::ArgKindFor<A...>();
    m.call = [method](Behaviour& b, const MethodArg& arg) {
      C& self = static_cast<C&>(static_cast<T&>(b));
      if constexpr (std::is_same_v<R, Routine>) {
        if constexpr (sizeof...(A) == 0)
          b.StartCoroutine((self.*method)());
        else
          b.StartCoroutine((self.*method)(detail::ArgValue<A...>(arg)));
      } else {
        if constexpr (sizeof...(A) == 0)
          (self.*method)();
        else
          (self.*method)(detail::ArgValue<A...>(arg));
      }
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

  /// Inherit the registered fields and methods of a base class.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = std::type_index(typeid(B));
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  template <class M, class C>
  RecordBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(FieldInfo{name, &TypeOf<M>(), [member](void* owner) -> void* {
                                       return &(static_cast<C*>(static_cast<T*>(owner))->*member);
                                     }});
    return *this;
  }

 private:
  RecordInfo& info_;
};

template <class T>
class EnumBuilder {
 public:
  explicit EnumBuilder(EnumInfo& info) : info_(info) {}
  EnumBuilder& Value(const char* name, T value) {
    info_.values.emplace_back(name, static_cast<long long>(value));
    return *this;
  }

 private:
  EnumInfo& info_;
};

/// Names a registered class in the signature of its registration function.
template <class T>
struct TypeTag {};

namespace detail {
template <class T>
void RegisterType(const char* name, void (*build)(TypeBuilder<T>&)) {
  TypeInfo* info = TypeRegistry::Instance().AddType(name, typeid(T));
  if (!info) return;  // registered before
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info->construct = [](void* at) -> Component* { return new (at) T(); };
    info->size = sizeof(T);
    info->align = alignof(T);
  }
  TypeBuilder<T> builder(*info);
  build(builder);
}
template <class T>
void RegisterRecord(const char* name, void (*build)(RecordBuilder<T>&)) {
  RecordInfo* info = TypeRegistry::Instance().AddRecord(name, typeid(T));
  if (!info) return;
  RecordBuilder<T> builder(*info);
  build(builder);
}
template <class T>
void RegisterEnum(const char* name, void (*build)(EnumBuilder<T>&)) {
  EnumInfo* info = TypeRegistry::Instance().AddEnum(name, typeid(T));
  if (!info) return;
  EnumBuilder<T> builder(*info);
  build(builder);
}
}  // namespace detail

}  // namespace platform

#define DOORSTEP_CONCAT_INNER(a, b) a##b
#define DOORSTEP_CONCAT(a, b) DOORSTEP_CONCAT_INNER(a, b)

// Each block defines DoorstepRegister(TypeTag<Type>) in the current namespace; the body that
// follows the macro fills in the fields and methods. __COUNTER__ keeps the helper names apart
// when several sources are compiled as one.
#define DOORSTEP_REGISTRATION_(Kind, Builder, Type, Name, Arg, Id)              \
  static void DOORSTEP_CONCAT(doorstepBuild_, Id)(::platform::Builder<Type>&);  \
  void DoorstepRegister(::platform::TypeTag<Type>) {                            \
    ::platform::detail::Kind<Type>(Name, &DOORSTEP_CONCAT(doorstepBuild_, Id)); \
  }                                                                             \
  static void DOORSTEP_CONCAT(doorstepBuild_, Id)([[maybe_unused]] ::platform::Builder<Type> & Arg)

/// Registers a component class under its own name (or NAME with DOORSTEP_TYPE_NAMED).
#define DOORSTEP_TYPE_NAMED(Type, Name) DOORSTEP_REGISTRATION_(RegisterType, TypeBuilder, Type, Name, r, __COUNTER__)
#define DOORSTEP_TYPE(Type) DOORSTEP_TYPE_NAMED(Type, #Type)

/// Registers a plain record type whose fields scene and settings files may set.
#define DOORSTEP_RECORD(Type) DOORSTEP_REGISTRATION_(RegisterRecord, RecordBuilder, Type, #Type, r, __COUNTER__)

/// Registers the value names of an enumeration.
#define DOORSTEP_ENUM(Type) DOORSTEP_REGISTRATION_(RegisterEnum, EnumBuilder, Type, #Type, e, __COUNTER__)

/// Calls the registration function of a class, record or enumeration that has a block above.
#define DOORSTEP_REGISTER(Type)                       \
  do {                                                \
    void DoorstepRegister(::platform::TypeTag<Type>); \
    DoorstepRegister(::platform::TypeTag<Type>{});    \
  } while (false)

/// Registers, before main(), a class of a program's own sources (a test's or a benchmark's helper
/// classes); write it after the class's block, in the same namespace. Library classes go through
/// their library's Register...Types() instead.
#define DOORSTEP_REGISTER_AT_START(Type)                                                             \
  [[maybe_unused]] static const bool DOORSTEP_CONCAT(doorstepRegisteredAtStart_, __COUNTER__) = [] { \
    DOORSTEP_REGISTER(Type);                                                                         \
    return true;                                                                                     \
  }()
