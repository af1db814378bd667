/*
 * Writes a JSON value into memory described by a FieldType, and throws a SceneError with the
 * value's location when it does not fit. Write picks the conversion by field kind and calls itself
 * for the elements of lists and arrays and, through WriteRecord, for the members of records,
 * extending the location at each level. References go to the resolver together with the scope,
 * which is passed down unchanged. Values are stored as they are converted, so an error partway
 * through a list or record leaves the earlier ones written.
 */
#include "platform/scene/FieldWriter.h"

#include <cmath>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/scene/MethodBinding.h"

namespace platform {
namespace {

using json = JsonValue;

double Number(const json& v, const SpecLocation& where) {
  if (!v.is_number()) WrongType(where, "a number", v);
  double d = v.number();
  if (!std::isfinite(d)) throw SceneError(where, "the number is not finite");
  return d;
}

// Compared as a double, before the cast: 1e39 is a finite double but lies above the largest float,
// about 3.4e38, and is refused.
float Float(const json& v, const SpecLocation& where) {
  double d = Number(v, where);
  if (std::fabs(d) > std::numeric_limits<float>::max())
    throw SceneError(where, "the number is out of range for a float");
  return static_cast<float>(d);
}

int Int(const json& v, const SpecLocation& where) {
  if (!v.is_number_integer()) WrongType(where, "an integer", v);
  // Checked before narrowing: an out-of-range conversion is undefined.
  if (v.is_number_unsigned()) throw SceneError(where, "the integer is out of range");
  // Held in 64 bits so that the comparison sees the true value; with a 32-bit int, 2147483648 is
  // refused instead of wrapping.
  auto i = v.int64();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
    throw SceneError(where, "the integer is out of range");
  return static_cast<int>(i);
}

template <int N>
glm::vec<N, float> VecN(const json& v, const SpecLocation& where) {
  if (!v.is_array() || v.size() != N) WrongType(where, "an array of " + std::to_string(N) + " numbers", v);
  glm::vec<N, float> out(0.0f);
  std::size_t i = 0;
  for (json e : v.elements()) {
    // The element's location is only spelled out when it is wrong.
    double d = e.is_number() ? e.number() : 0.0;
    // NaN fails this comparison and so does infinity, so both go to Float with the non-numbers and
    // are refused there.
    if (e.is_number() && std::fabs(d) <= std::numeric_limits<float>::max())
      out[static_cast<int>(i)] = static_cast<float>(d);
    else
      out[static_cast<int>(i)] = Float(e, At(where, i));
    ++i;
  }
  return out;
}

// Takes both cases; -1 marks any other character, which no valid digit can equal.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color ColorOf(const json& v, const SpecLocation& where) {
  if (v.is_string()) {
    std::string_view s = v.string();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha stays 1 when the text has only six digits.
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // Each step reads the two digits after position i, and i / 2 is the channel. "#ff8000" gives
      // 1, 128 / 255 (about 0.502) and 0, with alpha left at 1.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0)
          ok = false;
        else
          c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return Color{c[0], c[1], c[2], c[3]};
    }
    throw SceneError(where, "wrong colour: expected \"#rrggbb\" or \"#rrggbbaa\", found \"" + std::string(s) + "\"");
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    WrongType(where, "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")", v);
  float c[4] = {1, 1, 1, 1};
  std::size_t i = 0;
  for (json e : v.elements()) {
    // Components are taken as written, without clamping to 0..1. The size test above keeps i
    // within the four places of c.
    c[i] = Float(e, At(where, i));
    ++i;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

// Callers deal with null first, so only text arrives here legitimately. Empty text is refused,
// leaving null as the one way to clear a reference.
std::string RefText(const json& v, const SpecLocation& where) {
  if (!v.is_string() || v.string().empty()) WrongType(where, "an object id or null", v);
  return std::string(v.string());
}

// Falls back to the implementation's own type name, so that an error about an unregistered type
// still names something.
std::string TypeName(std::type_index type) {
  if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) return t->name;
  if (const RecordInfo* r = TypeRegistry::Instance().FindRecord(type)) return r->name;
  if (const EnumInfo* e = TypeRegistry::Instance().FindEnum(type)) return e->name;
  return type.name();
}

}  // namespace

// The address must point to a live object of exactly the type described, since the casts below
// cannot check it.
void FieldWriter::Write(const FieldType& type, void* address, const json& value, const SpecLocation& where,
                        const std::string& scope) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!value.is_boolean()) WrongType(where, "true or false", value);
      *static_cast<bool*>(address) = value.boolean();
      return;
    case FieldKind::Int: *static_cast<int*>(address) = Int(value, where); return;
    case FieldKind::Float: *static_cast<float*>(address) = Float(value, where); return;
    case FieldKind::Double: *static_cast<double*>(address) = Number(value, where); return;
    case FieldKind::String:
      if (!value.is_string()) WrongType(where, "a string", value);
      *static_cast<std::string*>(address) = value.string();
      return;
    case FieldKind::Enum: {
      const EnumInfo* info = TypeRegistry::Instance().FindEnum(type.type);
      if (!info) throw SceneError(where, "the enumeration " + std::string(type.type.name()) + " is not registered");
      if (!value.is_string()) WrongType(where, "a value name of " + info->name, value);
      const std::string_view name = value.string();
      auto v = info->ValueOf(name);
      if (!v) {
        std::string names;
        // Lists the accepted names, so the error itself shows what to write.
        for (auto& [n, x] : info->values) names += (names.empty() ? "" : ", ") + n;
        throw SceneError(where, "'" + std::string(name) + "' is not a value of " + info->name + " (" + names + ")");
      }
      // Stored through the type's own setter because the enumeration's C++ type is not known here.
      type.enumSet(address, *v);
      return;
    }
    case FieldKind::Vector2: *static_cast<Vector2*>(address) = VecN<2>(value, where); return;
    case FieldKind::Vector3: *static_cast<Vector3*>(address) = VecN<3>(value, where); return;
    case FieldKind::Vector4: *static_cast<Vector4*>(address) = VecN<4>(value, where); return;
    case FieldKind::Color: *static_cast<Color*>(address) = ColorOf(value, where); return;
    case FieldKind::Quaternion: {
      if (value.is_array() && value.size() == 4) {
        // The file puts w last while the constructor takes it first, so [0, 0, 0, 1] is the
        // identity. The four numbers are stored without normalizing; three numbers are read as
        // Euler angles instead.
        Vector4 q = VecN<4>(value, where);
        *static_cast<Quaternion*>(address) = Quaternion(q.w, q.x, q.y, q.z);
      } else if (value.is_array() && value.size() == 3) {
        *static_cast<Quaternion*>(address) = Quat::Euler(VecN<3>(value, where));
      } else {
        WrongType(where, "Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]", value);
      }
      return;
    }
    case FieldKind::ObjectRef:
      type.setObject(address, value.is_null() ? nullptr : resolver_.ObjectRef(RefText(value, where), scope, where));
      return;
    case FieldKind::TransformRef: {
      // The field holds a transform, not an object, so the object is looked up first and a null
      // one becomes a null transform.
      GameObject* o = value.is_null() ? nullptr : resolver_.ObjectRef(RefText(value, where), scope, where);
      type.setTransform(address, o ? &o->transform() : nullptr);
      return;
    }
    case FieldKind::ComponentRef:
      // Only null is stored here. For an id the resolver receives the address and the type,
      // because it returns nothing that could be stored at this point.
      if (value.is_null())
        type.setComponent(address, nullptr);
      else
        resolver_.ComponentRef(address, type, RefText(value, where), scope, where);
      return;
    case FieldKind::AssetRef: {
      if (value.is_null()) {
        type.setAsset(address, nullptr, type.assetKind);
        return;
      }
      if (!value.is_string()) WrongType(where, "an asset path or null", value);
      std::string error;
      auto asset = Assets::Load(type.assetKind, value.string(), error);
      if (!asset)
        throw SceneError(
            where, "cannot load the " + type.assetKind + " asset '" + std::string(value.string()) + "': " + error);
      // The setter returns false when the loaded asset does not suit the field's type.
      if (!type.setAsset(address, asset, type.assetKind))
        throw SceneError(where, "the asset is not a " + type.assetKind);
      return;
    }
    case FieldKind::List: {
      if (!value.is_array()) WrongType(where, "an array", value);
      // Sized once, before any element address is taken, since resizing inside the loop could move
      // elements already written. An empty array empties the list.
      type.listResize(address, value.size());
      std::size_t i = 0;
      for (json e : value.elements()) {
        Write(*type.element, type.elementAt(address, i), e, At(where, i), scope);
        ++i;
      }
      return;
    }
    case FieldKind::Array: {
      // A fixed array cannot be resized, so the count must match exactly: two values for three
      // places are refused, and no element keeps an old value unnoticed.
      if (!value.is_array() || value.size() != type.arraySize)
        WrongType(where, "an array of exactly " + std::to_string(type.arraySize) + " elements", value);
      std::size_t i = 0;
      for (json e : value.elements()) {
        Write(*type.element, type.elementAt(address, i), e, At(where, i), scope);
        ++i;
      }
      return;
    }
    case FieldKind::Record: {
      // Tested before the registry lookup, because a binding has a file format of its own and is
      // not written field by field.
      if (type.type == std::type_index(typeid(MethodBinding))) {
        WriteBinding(address, value, where, scope);
        return;
      }
      const RecordInfo* info = TypeRegistry::Instance().FindRecord(type.type);
      if (!info) throw SceneError(where, "the record type " + TypeName(type.type) + " is not registered");
      // Hands on the current setting, so nested records treat unknown keys as the outermost one
      // does.
      WriteRecord(*info, address, value, where, scope, ignoreUnknownKeys_);
      return;
    }
  }
  // Reached only by kinds without a case above, since each case returns or throws.
  throw SceneError(where, "this field cannot be set from a file");
}

// Fields that the JSON does not mention keep the values they had, so the caller must have
// initialized the record.
void FieldWriter::WriteRecord(const RecordInfo& record, void* address, const json& value, const SpecLocation& where,
                              const std::string& scope, bool ignoreUnknownKeys) {
  if (!value.is_object()) WrongType(where, "an object with the fields of " + record.name, value);
  // A download's nested records skip the keys they do not have, as its top record does.
  struct Restore {
    bool& flag;
    bool previous;
    ~Restore() { flag = previous; }
  } restore{ignoreUnknownKeys_, ignoreUnknownKeys_};
  // The old setting is already saved, and the destructor puts it back on return and on a throw
  // alike. Without that, one lenient call would leave later strict ones ignoring unknown keys.
  ignoreUnknownKeys_ = ignoreUnknownKeys;
  for (auto [key, member] : value.members()) {
    const FieldInfo* f = record.FindField(key);
    if (!f) {
      if (ignoreUnknownKeys) continue;
      throw SceneError(At(where, key), "unknown field '" + std::string(key) + "' of " + record.name);
    }
    Write(*f->type, f->address(address), member, At(where, key), scope);
  }
}

void FieldWriter::WriteBinding(void* address, const json& value, const SpecLocation& where, const std::string& scope) {
  if (!value.is_object()) WrongType(where, "a method binding {\"target\", \"method\", \"argument\"}", value);
  // Filled in locally and stored last, so a binding that fails leaves the field as it was.
  MethodBinding binding;
  for (auto [key, member] : value.members())
    if (key != "target" && key != "method" && key != "argument")
      throw SceneError(At(where, key), "unknown key '" + std::string(key) + "' of a method binding");
  if (!value.contains("target") || !value.contains("method"))
    throw SceneError(where, "a method binding needs \"target\" and \"method\"");
  const json method = value["method"];
  if (!method.is_string()) WrongType(At(where, "method"), "a method name", method);
  binding.method = method.string();
  if (value.contains("argument")) {
    const json a = value["argument"];
    SpecLocation at = At(where, "argument");
    // Integers are tested before numbers in general, so 3 is kept as an int and 3.5 as a float. A
    // null argument sets nothing, just as if the key were absent.
    if (a.is_boolean())
      binding.argument = a.boolean();
    else if (a.is_number_integer())
      binding.argument = Int(a, at);
    else if (a.is_number())
      binding.argument = Float(a, at);
    else if (a.is_string())
      binding.argument = std::string(a.string());
    else if (!a.is_null())
      WrongType(at, "an int, number, boolean, string or null", a);
  }
  const json target = value["target"];
  // Without a target there is no object to resolve the method on, so the name and argument are
  // stored without asking the resolver.
  if (target.is_null()) {
    *static_cast<MethodBinding*>(address) = std::move(binding);
    return;
  }
  const std::string ref = RefText(target, At(where, "target"));
  // Each call gets the location of its own key, so an error about the method points at "method"
  // and one about the object at "target". Both run before the binding is moved into the field.
  resolver_.MethodRef(ref, scope, binding.method, binding.argument, At(where, "method"));
  binding.target = resolver_.ObjectRef(ref, scope, At(where, "target"));
  *static_cast<MethodBinding*>(address) = std::move(binding);
}

}  // namespace platform
