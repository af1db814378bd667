/*
 * Turns scene and template JSON into a checked plan and, for Load, builds that plan in the engine.
 * A reader walks the document and appends objects, components, fields and aliases to flat arrays
 * that refer to each other by index, expanding each template where it is placed; the first
 * expansion is remembered in a process-wide cache and later ones are copied from it. The arrays
 * are then grouped by owner, and only after that checked, since the checks walk the grouped views.
 * Errors inside travel as exceptions and come out of the Prepare calls as text.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_set>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/CheckedFields.h"
#include "platform/scene/ComponentChecks.h"
#include "platform/scene/FieldWriter.h"
#include "platform/scene/ScenePlanData.h"

namespace platform {
namespace {

using json = JsonValue;

// The members of one object, read in one pass over it: a key outside `allowed` is refused, and
// each allowed key is then found without walking the document again.
class Members {
 public:
  // A misspelt key is reported at its own place, together with the keys that are allowed, instead
  // of being silently ignored.
  Members(const json& object, const SpecLocation& where, std::initializer_list<std::string_view> allowed,
          std::string_view what) {
    for (auto member : object.members()) {
      if (std::find_if(allowed.begin(), allowed.end(), [&](std::string_view a) { return Same(a, member.key); }) ==
          allowed.end()) {
        std::string list;
        for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        throw SceneError(At(where, member.key), "unknown key '" + std::string(member.key) + "' (" + std::string(what) +
                                                    " takes " + list + ")");
      }
      // Keys are unique (the document refuses duplicates), so there are at most as many as allowed.
      if (count_ < kMost) {
        keys_[count_] = member.key;
        values_[count_++] = member.value.element();
      }
    }
  }
  /// The value of key, or nothing when the object has none.
  std::optional<json> Find(std::string_view key) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (Same(keys_[i], key)) return json(values_[i]);
    return std::nullopt;
  }

 private:
  // Keys are short and mostly differ in length or first letter: those are looked at first.
  static bool Same(std::string_view a, std::string_view b) {
    // The size test comes first, so once a is known not to be empty, both first letters exist.
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
  }

  // Must be at least as long as the longest allowed list, since members past it are not stored.
  // The longest here is the template instance's, with twelve keys.
  static constexpr std::size_t kMost = 16;
  // Left unset beyond count_: an object is read once per load and most have a few keys.
  std::string_view keys_[kMost];
  simdjson::dom::element values_[kMost];
  std::size_t count_ = 0;
};

template <class T>
T Plain(const json& value, const SpecLocation& where) {
  // Plain values (names, layers, vectors) need no references.
  static RefusingResolver none("references to scene objects are not allowed here");
  FieldWriter writer(none);
  T out{};
  writer.Write(TypeOf<T>(), &out, value, where, "");
  return out;
}

// What the first placement of a template read from its body, the templates it places included,
// before the instance changed anything: later placements, in this load or the next, copy it
// instead of reading the body again. Ids and scopes are kept without the instance's scope, and
// the "#N" parts of ids count from the template's first object; places, objects and components
// count from the template's own first.
struct TemplateStamp {
  // Step 0 is the root of the template's file, so a location in the stamp is an offset from that
  // root.
  PlaceSteps::Copy steps;
  int root = -1;
  std::vector<ObjectSpec> objects;  // a parent reference keeps only what the file wrote
  std::vector<ComponentSpec> components;
  std::vector<FieldAssign> fields;  // each scope is an entry of `scopes`
  std::vector<IdAlias> aliases;     // of the instances inside
  // The scopes that fields and parent references were read under; "" is the instance's own.
  std::vector<std::string> scopes;
  // The templates placed inside: their documents, content and how deeply they nest.
  std::vector<std::shared_ptr<const JsonDocument>> docs;
  // Leaves out the template's own body, which ReadInstance adds for every placement before it
  // looks for a stamp.
  std::size_t bytes = 0;
  // 0 when the body places no template, 1 when it places some that place none themselves, and so
  // on.
  std::size_t levels = 0;
};

// An object without an id is named "#N", N counted over the whole load, and so is the scope of
// an instance without one: a copy placed elsewhere in the load moves each such part by as much.
// Parts that a file wrote never start with '#'.
void AppendMoved(std::string& out, std::string_view text, long delta) {
  if (text.find('#') == std::string_view::npos) {
    out.append(text);
    return;
  }
  // Goes part by part between slashes. With delta 20, "#1/door/#3" becomes "#21/door/#23". The
  // slash that ends a scope is written back too.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find('/', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(i, end - i);
    long n = 0;
    // The number has to reach exactly to the end of the part; otherwise the part is copied as it
    // stands.
    if (!part.empty() && part.front() == '#' &&
        std::from_chars(part.data() + 1, part.data() + part.size(), n).ptr == part.data() + part.size())
      out.append("#").append(std::to_string(n + delta));
    else
      out.append(part);
    if (end < text.size()) out.push_back('/');
    i = end + 1;
  }
}

// The prefix is already numbered for the load it goes into, so only the text is moved. An empty
// prefix and a negative delta turn an id of a load back into a relative one.
std::string Moved(std::string_view prefix, std::string_view text, long delta) {
  std::string out;
  out.reserve(prefix.size() + text.size() + 2);
  out.append(prefix);
  AppendMoved(out, text, delta);
  return out;
}

// Lives from one load to the next. A stamp is found by the address of its document and its values
// point into documents, so both maps are emptied together: a document parsed later could otherwise
// get an old address and match a stale stamp.
struct TemplateCache {
  std::string root;
  std::map<std::string, std::shared_ptr<const JsonDocument>, std::less<>> docs;
  // Of the documents above, which stay alive as long as their stamps.
  std::map<const JsonDocument*, std::unique_ptr<const TemplateStamp>> stamps;
  void Clear() {
    stamps.clear();
    docs.clear();
  }
};
TemplateCache& Cache() {
  static TemplateCache cache;
  return cache;
}

// Empties the cache first when the asset root has changed, because the same name then means
// another file. A failed load is not remembered, so the next placement tries the file again.
std::shared_ptr<const JsonDocument> LoadTemplateDoc(std::string_view name, std::string& error) {
  TemplateCache& cache = Cache();
  if (cache.root != Assets::Root()) {
    cache.Clear();
    cache.root = Assets::Root();
  }
  if (auto it = cache.docs.find(name); it != cache.docs.end()) return it->second;
  if (!Assets::IsContained("templates/" + std::string(name) + ".json", error)) return nullptr;
  auto doc = JsonDocument::Load(SceneLoader::TemplatePath(name), error);
  if (doc) cache.docs.emplace(std::string(name), doc);
  return doc;
}

// Turns content files into object specs; template instances are expanded in place.
class PlanReader {
 public:
  // One file being read. Contexts sit on the stack of the recursive calls and link outwards, which
  // gives the cycle check its chain of templates without a separate list.
  struct Context {
    std::shared_ptr<const JsonDocument> doc;
    const std::string* scope;  // kept by the plan, shared by every field written in this file
    std::uint32_t placedAt;    // the instance that placed this template, or none
    std::string_view name;     // the template's name (a string of the placing document)
    // The templates being expanded: this one (empty for a scene), then the contexts around it.
    std::string_view expanding;
    const Context* outer = nullptr;
    std::size_t depth = 0;  // templates being expanded, this one included
  };

  explicit PlanReader(ScenePlan::Data& data) : data_(data) {}

  // The scope is "", so ids stay as written, and the depth is 0, which marks the scene as no
  // template for the cycle and depth checks.
  void ReadScene(const std::shared_ptr<const JsonDocument>& doc) {
    data_.objects.reserve(doc->bytes() / 256);
    Context ctx{doc, Scope(""), PlaceSteps::kNone, {}, {}, nullptr, 0};
    Use(doc);
    SpecLocation at{&data_.steps, data_.steps.Root(doc.get())};
    const json root = doc->root();
    if (!root.is_object()) WrongType(at, "an object with \"objects\"", root);
    const Members m(root, at, {"name", "objects"}, "a scene");
    ReadObjectList(m, at, ctx);
  }

  // Reads a template body; returns the index of its one root object.
  int ReadTemplate(const Context& ctx) {
    Use(ctx.doc);
    // The root must be the first step added here: the mark taken just before this call is where
    // the copied steps begin, with the file's root as step 0.
    SpecLocation at{&data_.steps, data_.steps.Root(ctx.doc.get(), ctx.placedAt, ctx.name)};
    const json root = ctx.doc->root();
    if (!root.is_object()) WrongType(at, "an object with \"objects\"", root);
    const Members m(root, at, {"name", "objects"}, "a template");
    std::vector<int> roots = ReadObjectList(m, at, ctx);
    if (roots.size() != 1)
      throw SceneError(At(at, "objects"), "a template has exactly one root object (one without a parent); found " +
                                              std::to_string(roots.size()));
    return roots.front();
  }

  // Expands a template with no scene around it. Its ids get no prefix, and the depth starts at 1,
  // so the template itself counts in the cycle and depth checks. The name goes into expanding
  // only, as no instance placed it.
  int ReadRuntimeTemplate(std::string_view name) {
    std::string error;
    auto doc = LoadTemplateDoc(name, error);
    if (!doc) throw std::runtime_error("no template '" + std::string(name) + "' (" + error + ")");
    return ReadTemplate(Context{doc, Scope(""), PlaceSteps::kNone, {}, name, nullptr, 1});
  }

 private:
  // The plan shares ownership of each document, once, because the field values it holds point into
  // them and must survive a clearing of the template cache.
  void Use(const std::shared_ptr<const JsonDocument>& doc) {
    if (std::find(data_.docs.begin(), data_.docs.end(), doc) == data_.docs.end()) data_.docs.push_back(doc);
  }

  // The plan owns the text; contexts, fields and parent references share its address, and Remember
  // tells scopes apart by that address.
  const std::string* Scope(std::string text) { return &data_.scopes.emplace_back(std::move(text)); }

  // Returns the entries placed without a parent.
  std::vector<int> ReadObjectList(const Members& root, const SpecLocation& at, const Context& ctx) {
    const auto objects = root.Find("objects");
    if (!objects) throw SceneError(at, "missing \"objects\"");
    SpecLocation listAt = At(at, "objects");
    if (!objects->is_array()) WrongType(listAt, "an array of objects", *objects);
    std::vector<int> roots;
    std::size_t i = 0;
    for (json entry : objects->elements()) {
      int index = ReadEntry(entry, At(listAt, i++), ctx, -1);
      if (!Spec(index).parentRef) roots.push_back(index);
    }
    return roots;
  }

  // Look an object up again by index after a call that may add objects, since growth of the array
  // can move its elements.
  ObjectSpec& Spec(int index) { return data_.objects[static_cast<std::size_t>(index)]; }

  // Makes the scene-wide id: the scope followed by the id from the file, or by "#N" with the
  // number of objects so far. ReadEntry has already added its object, so an unnamed first object
  // of a scene is "#1", while an unnamed instance placed first is "#0".
  std::string EntryId(const Members& entry, const SpecLocation& at, const Context& ctx) {
    const auto id = entry.Find("id");
    if (!id) return *ctx.scope + "#" + std::to_string(data_.objects.size());
    if (!id->is_string()) WrongType(At(at, "id"), "a string id", *id);
    std::string_view text = id->string();
    // '/' separates scopes and a leading '#' marks a counted part; a written id with either could
    // be split or renumbered by AppendMoved.
    if (text.empty() || text.find('/') != std::string::npos || text.front() == '#')
      throw SceneError(At(at, "id"), "an id is a non-empty string without '/' that does not start with '#'");
    std::string out;
    out.reserve(ctx.scope->size() + text.size());
    return std::move(out.append(*ctx.scope).append(text));
  }

  // Changes only what the entry gives, so the same code serves a new object with its defaults, an
  // instance over its template's root, and an override of an object inside.
  void ReadCommon(ObjectSpec& s, const Members& entry, const SpecLocation& at) {
    if (const auto name = entry.Find("name")) {
      if (!name->is_string()) WrongType(At(at, "name"), "a string", *name);
      s.name = name->string();
    }
    if (const auto tag = entry.Find("tag")) {
      if (!tag->is_string() || tag->string().empty()) WrongType(At(at, "tag"), "a non-empty string", *tag);
      s.tag = tag->string();
    }
    if (const auto layerValue = entry.Find("layer")) {
      int layer = Plain<int>(*layerValue, At(at, "layer"));
      if (layer < 0 || layer > 31) throw SceneError(At(at, "layer"), "a layer is 0..31, not " + std::to_string(layer));
      s.layer = layer;
    }
    if (const auto active = entry.Find("active")) s.active = Plain<bool>(*active, At(at, "active"));
    if (const auto t = entry.Find("transform")) {
      SpecLocation tAt = At(at, "transform");
      if (!t->is_object()) WrongType(tAt, "an object with position, rotation and scale", *t);
      const Members parts(*t, tAt, {"position", "rotation", "scale"}, "a transform");
      if (const auto v = parts.Find("position")) s.position = Plain<Vector3>(*v, At(tAt, "position"));
      if (const auto v = parts.Find("rotation")) s.euler = Plain<Vector3>(*v, At(tAt, "rotation"));
      if (const auto v = parts.Find("scale")) s.scale = Plain<Vector3>(*v, At(tAt, "scale"));
    }
  }

  // Records the parent by name only, because it may stand later in the file; Check finds its index
  // once all ids are known. Under the scope "door1/", "hinge" becomes "door1/hinge". The scope is
  // kept beside the id so that Remember can cut it off again.
  void ReadParent(ObjectSpec& s, const Members& entry, const SpecLocation& at, const Context& ctx, int nestedParent) {
    const auto p = entry.Find("parent");
    if (!p || p->is_null()) return;
    SpecLocation pAt = At(at, "parent");
    if (nestedParent >= 0) throw SceneError(pAt, "an object listed under \"children\" cannot also name a parent");
    if (!p->is_string() || p->string().empty()) WrongType(pAt, "an object id", *p);
    s.parentRef = std::make_unique<ParentRef>(ParentRef{*ctx.scope + std::string(p->string()), pAt, ctx.scope});
  }

  // Appends to one array shared by all objects. The components of one object need not be adjacent:
  // an instance adds its own after those of the template's children, and GroupByOwner brings them
  // together later.
  void ReadComponents(int index, const json& list, const SpecLocation& at, const Context& ctx) {
    if (!list.is_array()) WrongType(at, "an array of components", list);
    std::size_t i = 0;
    for (json c : list.elements()) {
      SpecLocation cAt = At(at, i++);
      if (!c.is_object()) WrongType(cAt, "a component {\"type\", \"fields\"}", c);
      const Members m(c, cAt, {"type", "enabled", "fields"}, "a component");
      const auto typeValue = m.Find("type");
      if (!typeValue || !typeValue->is_string()) throw SceneError(cAt, "a component needs a \"type\" name");
      std::string_view typeName = typeValue->string();
      const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
      if (!type) throw SceneError(At(cAt, "type"), "unknown component type '" + std::string(typeName) + "'");
      if (!type->create)
        throw SceneError(At(cAt, "type"), "the component type '" + std::string(typeName) + "' is abstract");
      const auto component = static_cast<std::uint32_t>(data_.components.size());
      ComponentSpec& spec = data_.components.emplace_back();
      spec.type = type;
      spec.where = cAt;
      spec.object = index;
      if (const auto enabled = m.Find("enabled")) spec.enabled = Plain<bool>(*enabled, At(cAt, "enabled"));
      if (const auto fields = m.Find("fields")) ReadFields(component, *fields, At(cAt, "fields"), ctx);
    }
  }

  // Checks only that the field exists and notes the raw value; types and references wait for
  // Check, when all ids are known. The scope is that of the file the value stands in, so a
  // reference in an override names an object of the placing file, not of the template.
  void ReadFields(std::uint32_t component, const json& fields, const SpecLocation& at, const Context& ctx) {
    if (!fields.is_object()) WrongType(at, "an object of field values by name", fields);
    const TypeInfo& type = *data_.components[component].type;
    for (auto [key, value] : fields.members()) {
      SpecLocation fAt = At(at, key);
      const FieldInfo* f = type.FindField(key);
      if (!f) throw SceneError(fAt, "unknown field '" + std::string(key) + "' of " + type.name);
      // Appended even when the field was given before: values are written in reading order, so an
      // override, read after the template's body, wins.
      data_.fields.push_back(FieldAssign{f, value, fAt, ctx.scope, component});
    }
  }

  // Field overrides of an instance: {"Door": {"openAngle": 45}} for the object's first Door.
  void ReadFieldOverrides(int index, const json& byType, const SpecLocation& at, const Context& ctx) {
    if (!byType.is_object()) WrongType(at, "an object of {\"ComponentType\": {fields}}", byType);
    for (auto member : byType.members()) {
      const std::string_view key = member.key;
      // componentsReadFrom is where the array ended when the object was begun, so the search can
      // skip everything before it.
      auto& components = data_.components;
      auto c = std::find_if(components.begin() + Spec(index).componentsReadFrom, components.end(),
                            [&](const ComponentSpec& cs) { return cs.object == index && cs.type->name == key; });
      if (c == components.end())
        throw SceneError(At(at, key),
                         "object '" + Spec(index).id + "' has no component " + std::string(key) + " to override");
      ReadFields(static_cast<std::uint32_t>(c - components.begin()), member.value, At(at, key), ctx);
    }
  }

  void ReadChildren(int index, const Members& entry, const SpecLocation& at, const Context& ctx) {
    const auto children = entry.Find("children");
    if (!children) return;
    SpecLocation chAt = At(at, "children");
    if (!children->is_array()) WrongType(chAt, "an array of objects", *children);
    std::size_t i = 0;
    for (json child : children->elements()) ReadEntry(child, At(chAt, i++), ctx, index);
  }

  // Reads one object with everything below it and returns its index. The object is added before
  // its children are read, so that they can name it by number as their parent.
  int ReadEntry(const json& entry, const SpecLocation& at, const Context& ctx, int nestedParent) {
    if (!entry.is_object()) WrongType(at, "an object", entry);
    if (entry.contains("template")) return ReadInstance(entry, at, ctx, nestedParent);
    const Members m(entry, at,
                    {"id", "name", "tag", "layer", "active", "transform", "parent", "components", "children"},
                    "an object");
    const int index = static_cast<int>(data_.objects.size());
    if (data_.objects.size() >= SceneLoader::MaxObjects)
      throw SceneError(at, "more than " + std::to_string(SceneLoader::MaxObjects) + " objects in one load");
    data_.objects.emplace_back();
    ObjectSpec& s = data_.objects.back();
    s.componentsReadFrom = static_cast<std::uint32_t>(data_.components.size());
    s.id = EntryId(m, at, ctx);
    s.where = at;
    s.parent = nestedParent;
    // The id as written, without its scope, is the default name; a "name" key replaces it in
    // ReadCommon. EntryId has already refused an id that is not a string.
    const auto ownId = m.Find("id");
    if (ownId)
      s.name.assign(ownId->string());
    else
      s.name = "GameObject";
    ReadCommon(Spec(index), m, at);
    ReadParent(Spec(index), m, at, ctx, nestedParent);
    if (const auto components = m.Find("components")) ReadComponents(index, *components, At(at, "components"), ctx);
    ReadChildren(index, m, at, ctx);
    return index;
  }

  // Expands a template in place and returns the index of its root object. The order decides who
  // wins: the template's body, then the instance's own name, transform and so on, then "fields",
  // then "overrides". Extra components and children are read last, so overrides cannot reach them.
  int ReadInstance(const json& entry, const SpecLocation& at, const Context& ctx, int nestedParent) {
    const Members m(entry, at,
                    {"template", "id", "name", "tag", "layer", "active", "transform", "parent", "fields", "overrides",
                     "components", "children"},
                    "a template instance");
    SpecLocation tAt = At(at, "template");
    const json nameValue = *m.Find("template");
    if (!nameValue.is_string() || nameValue.string().empty()) WrongType(tAt, "a template name", nameValue);
    const std::string_view nameText = nameValue.string();
    const std::string name(nameText);
    // The scene has depth 0 and is passed over. If A places B and B places A again, the contexts
    // run B, A from the inside, and reversing them gives "A -> B -> A".
    for (const Context* c = &ctx; c; c = c->outer) {
      if (c->depth == 0 || c->expanding != nameText) continue;
      std::vector<std::string_view> outermostFirst;
      for (const Context* o = &ctx; o && o->depth > 0; o = o->outer) outermostFirst.push_back(o->expanding);
      std::string chain;
      for (auto t = outermostFirst.rbegin(); t != outermostFirst.rend(); ++t) chain += std::string(*t) + " -> ";
      throw SceneError(tAt, "template cycle: " + chain + name);
    }
    if (ctx.depth >= SceneLoader::MaxTemplateDepth)
      throw SceneError(tAt, "templates nested deeper than " + std::to_string(SceneLoader::MaxTemplateDepth) +
                                " levels (placing " + name + ")");
    std::string error;
    auto doc = LoadTemplateDoc(name, error);
    if (!doc) throw SceneError(tAt, "no template '" + name + "' (" + error + ")");
    // Counted for each placement, whether copied or read, so a template of 1 MB placed ten times
    // counts as 10 MB.
    expandedBytes_ += doc->bytes();
    if (expandedBytes_ > SceneLoader::MaxExpandedBytes)
      throw SceneError(tAt, "templates placed in this load add up to more than " +
                                std::to_string(SceneLoader::MaxExpandedBytes >> 20) + " MB of content");
    deepest_ = std::max(deepest_, static_cast<long>(ctx.depth));
    placedDocs_.push_back(doc);

    // Made before the body is read, while the object count is still the one the template starts
    // from: an unnamed instance after 7 objects gets the scope "#7/".
    const std::string instanceId = EntryId(m, at, ctx);
    const std::size_t first = data_.objects.size();
    const std::size_t firstAlias = data_.aliases.size();
    const std::string* scope = Scope(instanceId + "/");
    const TemplateStamp* stamp = StampOf(doc.get());
    int root;
    if (stamp && Fits(*stamp, ctx)) {
      Use(doc);
      root = Place(*stamp, scope, at.step, nameText, ctx.depth);
    } else {
      // Where a copy would break a limit or close a cycle, the body is read again, so that the
      // error names the place it stops at.
      const Context inner{doc, scope, at.step, nameText, nameText, &ctx, ctx.depth + 1};
      // Taken after this template's own bytes and document were added, so the stamp covers only
      // what is placed inside it.
      Mark mark{static_cast<std::uint32_t>(data_.steps.size()),
                first,
                data_.components.size(),
                data_.fields.size(),
                firstAlias,
                placedDocs_.size(),
                expandedBytes_,
                deepest_};
      // Starts afresh to measure this body alone; the outer value is merged back below. With this
      // instance placed at depth 1 and the deepest one inside placed at depth 3, levels is 2.
      deepest_ = -1;
      root = ReadTemplate(inner);
      const std::size_t levels = deepest_ < 0 ? 0 : static_cast<std::size_t>(deepest_) - ctx.depth;
      deepest_ = std::max(deepest_, mark.deepest);
      // Has to come before the instance's own changes below, as the stamp must hold the bare
      // template.
      if (!stamp) Remember(doc.get(), *scope, mark, root, levels);
    }

    ObjectSpec& r = Spec(root);
    ReadCommon(r, m, at);
    r.parent = nestedParent;
    ReadParent(r, m, at, ctx, nestedParent);
    // Lets references use the instance's own id: "door1" then leads to the root object, whose full
    // id may be "door1/frame".
    if (m.Find("id")) data_.aliases.push_back(IdAlias{instanceId, root, at});
    if (const auto fields = m.Find("fields")) ReadFieldOverrides(root, *fields, At(at, "fields"), ctx);
    if (const auto overridesValue = m.Find("overrides")) {
      const json& overrides = *overridesValue;
      SpecLocation oAt = At(at, "overrides");
      if (!overrides.is_object()) WrongType(oAt, "an object of overrides by the template's object ids", overrides);
      // The instance's own ids; a nested instance is named by its own id (the last alias given
      // wins over an object's id, and the first object over a later one).
      const auto local = [&](std::string_view target) {
        for (std::size_t i = data_.aliases.size(); i-- > firstAlias;)
          if (data_.aliases[i].id == target) return data_.aliases[i].object;
        for (std::size_t i = first; i < data_.objects.size(); ++i)
          if (data_.objects[i].id == target) return static_cast<int>(i);
        return -1;
      };
      std::string target;
      for (auto [key, o] : overrides.members()) {
        SpecLocation one = At(oAt, key);
        // In the instance "door1", the key "hinge" means "door1/hinge", and "lock/bolt" reaches
        // into an instance placed inside the template.
        target.assign(*scope).append(key);
        const int found = local(target);
        if (found < 0) throw SceneError(one, "template " + name + " has no object with id '" + std::string(key) + "'");
        if (!o.is_object()) WrongType(one, "an object of overrides", o);
        const Members om(o, one, {"name", "tag", "layer", "active", "transform", "fields"}, "an override");
        ReadCommon(Spec(found), om, one);
        if (const auto fields = om.Find("fields")) ReadFieldOverrides(found, *fields, At(one, "fields"), ctx);
      }
    }
    // Components and children belong to the placing file, so they are read under ctx and not under
    // the template's scope.
    if (const auto components = m.Find("components")) ReadComponents(root, *components, At(at, "components"), ctx);
    ReadChildren(root, m, at, ctx);
    return root;
  }

  const TemplateStamp* StampOf(const JsonDocument* doc) const {
    const auto& stamps = Cache().stamps;
    const auto it = stamps.find(doc);
    return it == stamps.end() ? nullptr : it->second.get();
  }

  // What the reader had read when a template's body began.
  struct Mark {
    std::uint32_t step;
    std::size_t object, component, field, alias, doc, bytes;
    long deepest;
  };

  // Whether a copy stays within the limits and outside the templates being expanded, as reading
  // the body would.
  bool Fits(const TemplateStamp& t, const Context& ctx) const {
    if (data_.objects.size() + t.objects.size() > SceneLoader::MaxObjects) return false;
    if (expandedBytes_ + t.bytes > SceneLoader::MaxExpandedBytes) return false;
    // The deepest instance inside is placed that many levels further down: at depth 3 with two
    // levels inside, it would be placed at depth 5.
    if (ctx.depth + t.levels >= SceneLoader::MaxTemplateDepth) return false;
    // Only the templates inside are compared here; ReadInstance has already ruled out the template
    // itself.
    for (const Context* c = &ctx; c && c->depth > 0; c = c->outer)
      if (std::find(t.docs.begin(), t.docs.end(), c->doc) != t.docs.end()) return false;
    return true;
  }

  // Makes a stamp of everything read since the mark, by subtracting the starting index from
  // object, component and step numbers and cutting the instance's scope off ids. With the first
  // object at 5, a root at index 6 is kept as 1.
  void Remember(const JsonDocument* doc, const std::string& scope, const Mark& mark, int root, std::size_t levels) {
    auto t = std::make_unique<TemplateStamp>();
    const auto firstObject = static_cast<long>(mark.object);
    t->steps = data_.steps.Keep(mark.step, static_cast<std::uint32_t>(data_.steps.size()));
    // The pointer to the steps is dropped, as the stamp outlives this load; Place fills in that of
    // its own load.
    const auto local = [&](SpecLocation where) { return SpecLocation{nullptr, where.step - mark.step}; };
    // Each id read since the mark starts with the scope. With the scope "lamp/" and the first
    // object at 5, "lamp/#6" becomes "#1".
    const auto relative = [&](const std::string& id) {
      return Moved({}, std::string_view(id).substr(scope.size()), -firstObject);
    };
    // The scopes read under, each once; the entries of t->scopes stay put once they are all known.
    std::vector<const std::string*> seen;
    const auto scopeOf = [&](const std::string* s) {
      const auto it = std::find(seen.begin(), seen.end(), s);
      if (it != seen.end()) return static_cast<std::size_t>(it - seen.begin());
      seen.push_back(s);
      return seen.size() - 1;
    };
    // Positions are collected first and turned into pointers later, because filling t->scopes can
    // move its strings.
    std::vector<std::size_t> fieldScope, parentScope;
    for (std::size_t i = mark.field; i < data_.fields.size(); ++i) fieldScope.push_back(scopeOf(data_.fields[i].scope));
    for (std::size_t i = mark.object; i < data_.objects.size(); ++i)
      if (const auto& p = data_.objects[i].parentRef) parentScope.push_back(scopeOf(p->scope));
    for (const std::string* s : seen) t->scopes.push_back(relative(*s));

    t->root = root - static_cast<int>(firstObject);
    t->objects.reserve(data_.objects.size() - mark.object);
    std::size_t nextParent = 0;
    for (std::size_t i = mark.object; i < data_.objects.size(); ++i) {
      const ObjectSpec& o = data_.objects[i];
      ObjectSpec& c = t->objects.emplace_back();
      CopyValues(o, c);
      c.id = relative(o.id);
      // Only nested children have an index yet; an object whose parent is given by name has -1
      // until Check.
      if (o.parent >= 0) c.parent = o.parent - static_cast<int>(firstObject);
      if (o.parentRef) {
        const std::string* in = &t->scopes[parentScope[nextParent++]];
        c.parentRef = std::make_unique<ParentRef>(
            ParentRef{o.parentRef->id.substr(o.parentRef->scope->size()), local(o.parentRef->where), in});
      }
      c.componentsReadFrom = o.componentsReadFrom - static_cast<std::uint32_t>(mark.component);
      c.where = local(o.where);
    }
    for (std::size_t i = mark.component; i < data_.components.size(); ++i) {
      ComponentSpec c = data_.components[i];
      c.where = local(c.where);
      c.object -= static_cast<int>(firstObject);
      t->components.push_back(c);
    }
    for (std::size_t i = mark.field; i < data_.fields.size(); ++i) {
      FieldAssign f = data_.fields[i];
      f.where = local(f.where);
      f.scope = &t->scopes[fieldScope[i - mark.field]];
      f.component -= static_cast<std::uint32_t>(mark.component);
      t->fields.push_back(f);
    }
    for (std::size_t i = mark.alias; i < data_.aliases.size(); ++i) {
      const IdAlias& a = data_.aliases[i];
      t->aliases.push_back(IdAlias{relative(a.id), a.object - static_cast<int>(firstObject), local(a.where)});
    }
    for (std::size_t i = mark.doc; i < placedDocs_.size(); ++i)
      if (std::find(t->docs.begin(), t->docs.end(), placedDocs_[i]) == t->docs.end()) t->docs.push_back(placedDocs_[i]);
    t->bytes = expandedBytes_ - mark.bytes;
    t->levels = levels;
    Cache().stamps.emplace(doc, std::move(t));
  }

  // Copies the plain values a file can set. Id, parent, location and component index are left to
  // the callers, which have to shift them. A new plain value must be added here too, or copies of
  // a template would lose it.
  static void CopyValues(const ObjectSpec& from, ObjectSpec& to) {
    to.name = from.name;
    to.tag = from.tag;
    to.layer = from.layer;
    to.active = from.active;
    to.position = from.position;
    to.euler = from.euler;
    to.scale = from.scale;
  }

  // Places a copy of what the template's first placement read; returns the copy of its root.
  int Place(const TemplateStamp& t, const std::string* scope, std::uint32_t placedAt, std::string_view name,
            std::size_t depth) {
    // Steps go in first, since the locations below are offsets from this root: step 4 of the stamp
    // under a root at 100 becomes 104.
    const std::uint32_t firstStep = data_.steps.Place(t.steps, placedAt, name);
    const auto placed = [&](SpecLocation where) { return SpecLocation{&data_.steps, where.step + firstStep}; };
    const int firstObject = static_cast<int>(data_.objects.size());
    const auto firstComponent = static_cast<std::uint32_t>(data_.components.size());
    // Scopes: the instance's own, and one for each instance inside.
    placedScopes_.clear();
    // Filled in the order of t.scopes, so that scopeAt can find the new scope by the old one's
    // position. The empty entry is the instance's own scope; "#2/" placed at object 30 under
    // "lamp/" becomes "lamp/#32/".
    for (const std::string& relative : t.scopes)
      placedScopes_.push_back(relative.empty() ? scope : Scope(Moved(*scope, relative, firstObject)));
    const auto scopeAt = [&](const std::string* s) { return placedScopes_[s - t.scopes.data()]; };

    for (const ObjectSpec& o : t.objects) {
      ObjectSpec& s = data_.objects.emplace_back();
      CopyValues(o, s);
      s.id.reserve(scope->size() + o.id.size() + 2);
      s.id.append(*scope);
      AppendMoved(s.id, o.id, firstObject);
      if (o.parent >= 0) s.parent = o.parent + firstObject;
      if (o.parentRef) {
        const std::string* in = scopeAt(o.parentRef->scope);
        s.parentRef = std::make_unique<ParentRef>(ParentRef{*in + o.parentRef->id, placed(o.parentRef->where), in});
      }
      s.componentsReadFrom = o.componentsReadFrom + firstComponent;
      s.where = placed(o.where);
    }
    // Copied as a block, then moved to their places in this load.
    data_.components.insert(data_.components.end(), t.components.begin(), t.components.end());
    for (auto c = data_.components.begin() + firstComponent; c != data_.components.end(); ++c) {
      c->where = placed(c->where);
      c->object += firstObject;
    }
    const std::size_t firstField = data_.fields.size();
    data_.fields.insert(data_.fields.end(), t.fields.begin(), t.fields.end());
    for (auto f = data_.fields.begin() + static_cast<std::ptrdiff_t>(firstField); f != data_.fields.end(); ++f) {
      f->where = placed(f->where);
      f->scope = scopeAt(f->scope);
      f->component += firstComponent;
    }
    for (const IdAlias& a : t.aliases)
      data_.aliases.push_back(IdAlias{Moved(*scope, a.id, firstObject), a.object + firstObject, placed(a.where)});
    // Noted as if the body had been read, so that an enclosing template remembered in this load
    // includes these documents in its own stamp.
    for (const auto& doc : t.docs) {
      Use(doc);
      placedDocs_.push_back(doc);
    }
    expandedBytes_ += t.bytes;
    // With no levels inside, ReadInstance has already noted the depth. Placed at depth 1 with two
    // levels inside, this gives 3, the same as reading would.
    if (t.levels > 0) deepest_ = std::max(deepest_, static_cast<long>(depth + t.levels));
    return t.root + firstObject;
  }

  ScenePlan::Data& data_;
  std::size_t expandedBytes_ = 0;
  // For the copies taken while a template's body is read: the deepest template being expanded
  // where an instance was placed (-1 for none), and every template placed, in order.
  long deepest_ = -1;
  std::vector<std::shared_ptr<const JsonDocument>> placedDocs_;
  std::vector<const std::string*> placedScopes_;  // of the copy being placed, by its scopes' order
};

// References are checked against the probes: a component reference must find a component of its
// type on the object it names, a method binding a component that registers the method.
class CheckResolver final : public FieldResolver {
 public:
  CheckResolver(const ScenePlan::Data& data, const ComponentProbes& probes) : data_(data), probes_(probes) {}

  // Null is returned because no game object exists yet; what counts is that Find throws for an
  // unknown id.
  GameObject* ObjectRef(const std::string& ref, const std::string& scope, const SpecLocation& where) override {
    Find(ref, scope, where);
    return nullptr;
  }
  void ComponentRef(void* address, const FieldType& type, const std::string& ref, const std::string& scope,
                    const SpecLocation& where) override {
    int target = Find(ref, scope, where);
    // Tries the target's components in order and stops at the first one the field accepts.
    for (auto& probe : probes_.Of(static_cast<std::size_t>(target)))
      if (type.setComponent(address, probe.get())) return;
    const TypeInfo* wanted = TypeRegistry::Instance().Find(type.type);
    throw SceneError(where, "object '" + scope + ref + "' has no component of type " +
                                (wanted ? wanted->name : std::string(type.type.name())));
  }
  void MethodRef(const std::string& ref, const std::string& scope, const std::string& method, const MethodArg& argument,
                 const SpecLocation& where) override {
    int target = Find(ref, scope, where);
    ArgKind given = ArgKindOf(argument);
    for (auto& probe : probes_.Of(static_cast<std::size_t>(target))) {
      const Component& component = *probe;
      const TypeInfo* t = TypeRegistry::Instance().Find(std::type_index(typeid(component)));
      const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
      if (!m) continue;
      // The first component that has the method decides; later ones are not tried. A whole number
      // fits a Float parameter, so 2 may stand for 2.0, but not the other way round.
      bool fits = m->arg == given || (m->arg == ArgKind::Float && given == ArgKind::Int);
      if (!fits)
        throw SceneError(where, "method " + t->name + "." + method + " takes " + std::string(ArgKindName(m->arg)) +
                                    ", not " + std::string(ArgKindName(given)));
      return;
    }
    throw SceneError(where,
                     "unknown method '" + method + "': no component of object '" + scope + ref + "' registers it");
  }

 private:
  int Find(const std::string& ref, const std::string& scope, const SpecLocation& where) {
    key_.assign(scope).append(ref);
    const int found = data_.ids.Find(key_);
    if (found < 0) throw SceneError(where, "dangling reference: no object with id '" + scope + ref + "'");
    return found;
  }
  const ScenePlan::Data& data_;
  const ComponentProbes& probes_;
  std::string key_;  // the scene-wide id looked up, built in place
};

// Required references and references that must name an object of a certain kind, so that a
// scene missing one is refused here rather than failing in the middle of a level.
void CheckMarkedReferences(const ScenePlan::Data& d, const ComponentProbes& probes) {
  std::string target;
  for (std::size_t i = 0; i < d.objects.size(); ++i) {
    const ObjectSpec& o = d.objects[i];
    for (const ComponentSpec& c : o.components) {
      for (const FieldInfo* field : CheckedFields::Of(*c.type).marked) {
        // The last assignment counts, as it is the one left in the field. A template's reference
        // that an instance sets to null is therefore treated as unset.
        const FieldAssign* last = nullptr;
        for (const FieldAssign& f : c.fields)
          if (f.field == field) last = &f;
        const bool set = last && !last->value.is_null();
        const auto what = [&] { return "object '" + o.id + "': " + c.type->name + "." + field->name; };
        if (!set) {
          if (field->required) throw SceneError(c.where, "missing required reference " + what());
          continue;
        }
        if (!field->targetNeeds || !last->value.is_string()) continue;
        target.assign(*last->scope).append(last->value.string());
        const int named = d.ids.Find(target);
        if (named < 0) continue;  // reported as dangling by the field check
        bool found = false;
        for (const auto& probe : probes.Of(static_cast<std::size_t>(named)))
          found = found || field->targetNeeds(*probe);
        if (!found)
          throw SceneError(last->where, what() + " names '" + target + "', which has no " + field->targetNeedsName);
      }
    }
  }
}

// Each step rests on the one before: parents need the ids, the cycle test needs the parents, and
// the walk that makes the order would never end on a cycle. Field values come last, because their
// references need the finished id table.
void Check(ScenePlan::Data& d) {
  auto& objects = d.objects;
  const int n = static_cast<int>(objects.size());
  d.ids.Reserve(objects.size() + d.aliases.size());
  for (int i = 0; i < n; ++i) {
    const std::string& id = objects[static_cast<std::size_t>(i)].id;
    auto [first, fresh] = d.ids.Insert(id, i);
    if (!fresh)
      throw SceneError(
          objects[static_cast<std::size_t>(i)].where,
          "duplicate id '" + id + "' (also at " + objects[static_cast<std::size_t>(first)].where.pointer() + ")");
  }
  // Aliases share the table with the objects, so an instance "door" beside an object "door" is
  // refused as well.
  for (const IdAlias& a : d.aliases)
    if (!d.ids.Insert(a.id, a.object).second) throw SceneError(a.where, "duplicate id '" + a.id + "'");
  for (ObjectSpec& s : objects) {
    if (!s.parentRef) continue;
    const int parent = d.ids.Find(s.parentRef->id);
    if (parent < 0)
      throw SceneError(s.parentRef->where, "dangling reference: no object with id '" + s.parentRef->id + "'");
    s.parent = parent;
  }
  // Each object is walked once: 1 while on the chain being followed, 2 once known to reach a root.
  {
    // If 0 has parent 1 and 1 has the root 2 as parent, the walk from 0 marks all three as 2, and
    // those from 1 and 2 stop at once, so the work stays linear. Meeting a 1 means the walk has
    // come back on itself.
    std::vector<char> state(objects.size(), 0);
    std::vector<int> path;
    for (int i = 0; i < n; ++i) {
      path.clear();
      int p = i;
      while (p >= 0 && state[static_cast<std::size_t>(p)] == 0) {
        state[static_cast<std::size_t>(p)] = 1;
        path.push_back(p);
        p = objects[static_cast<std::size_t>(p)].parent;
      }
      if (p >= 0 && state[static_cast<std::size_t>(p)] == 1) {
        // Goes once round the cycle from p back to p, and stops early past 400 characters, as a
        // cycle can be as long as the scene.
        std::string chain = objects[static_cast<std::size_t>(p)].id;
        for (int q = objects[static_cast<std::size_t>(p)].parent;; q = objects[static_cast<std::size_t>(q)].parent) {
          chain += " -> " + objects[static_cast<std::size_t>(q)].id;
          if (q == p || chain.size() > 400) break;
        }
        const auto& s = objects[static_cast<std::size_t>(p)];
        throw SceneError(s.parentRef ? s.parentRef->where : s.where, "parent cycle: " + chain);
      }
      for (int q : path) state[static_cast<std::size_t>(q)] = 2;
    }
  }
  // Parents before children, otherwise in file order.
  std::vector<char> placed(objects.size(), 0);
  d.order.reserve(objects.size());
  std::vector<int> chain;
  // Climbs until an ancestor already placed or the top, then adds the chain from the top down. If
  // object 0 has the root 2 as parent, the order begins 2, 0, and 2 adds nothing when its turn
  // comes.
  for (int i = 0; i < n; ++i) {
    chain.clear();
    for (int p = i; p >= 0 && !placed[static_cast<std::size_t>(p)]; p = objects[static_cast<std::size_t>(p)].parent)
      chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      placed[static_cast<std::size_t>(*it)] = 1;
      d.order.push_back(*it);
    }
  }

  // Fields are written into the probes in reading order, so that a bad value or a dangling
  // reference stops the load before anything is built. The loops need the component and field
  // views that GroupByOwner sets.
  const ComponentProbes probes(objects);
  CheckResolver resolver(d, probes);
  FieldWriter writer(resolver);
  for (std::size_t i = 0; i < objects.size(); ++i)
    for (std::size_t k = 0; k < objects[i].components.size(); ++k) {
      Component* probe = &probes.At(i, k);
      const ComponentSpec& c = objects[i].components[k];
      for (const FieldAssign& f : c.fields)
        writer.Write(*f.field->type, f.field->address(static_cast<void*>(probe)), f.value, f.where, *f.scope);
    }
  CheckComponentValues(d, probes);
  CheckMarkedReferences(d, probes);
}

// Puts each object's components together, and each component's fields, keeping the order they
// were read in (a counting sort), then gives every object and component its view.
void GroupByOwner(ScenePlan::Data& d) {
  // start[i] becomes the position of object i's first component and start[i + 1] the end. For
  // components owned by 0, 1, 0 the counts 0, 2, 1 add up to 0, 2, 3, and the components land at
  // 0, 2, 1.
  std::vector<std::uint32_t> start(d.objects.size() + 1, 0);
  for (const ComponentSpec& c : d.components) ++start[static_cast<std::size_t>(c.object) + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::uint32_t> placed(d.components.size());
  // The buffers of the last load, reused: a load's arrays are large enough that allocating them
  // afresh each time makes the allocator hand pages back and forth with the system.
  thread_local std::vector<ComponentSpec> components;
  thread_local std::vector<FieldAssign> fields;
  components.resize(d.components.size());
  {
    // A copy to advance, since start is still needed for the views at the end.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < d.components.size(); ++i) {
      const std::uint32_t at = next[static_cast<std::size_t>(d.components[i].object)]++;
      placed[i] = at;
      components[at] = d.components[i];
    }
  }
  std::vector<std::uint32_t> fieldStart(components.size() + 1, 0);
  for (FieldAssign& f : d.fields) {
    // Points the field at its component's new position, which the counting and placing of the
    // fields below rely on.
    f.component = placed[f.component];
    ++fieldStart[f.component + 1];
  }
  for (std::size_t i = 1; i < fieldStart.size(); ++i) fieldStart[i] += fieldStart[i - 1];
  fields.resize(d.fields.size());
  {
    std::vector<std::uint32_t> next(fieldStart.begin(), fieldStart.end() - 1);
    for (const FieldAssign& f : d.fields) fields[next[f.component]++] = f;
  }
  // From here on componentsReadFrom no longer matches the array, as it counts in reading order.
  d.components.swap(components);
  d.fields.swap(fields);
  // After the swap these hold the arrays in reading order; clearing drops the entries but keeps
  // the memory for the next load.
  components.clear();
  fields.clear();
  // Nothing may be added to either array after this, as growth would leave the views pointing at
  // old memory.
  for (std::size_t k = 0; k < d.components.size(); ++k)
    d.components[k].fields =
        std::span<const FieldAssign>(d.fields).subspan(fieldStart[k], fieldStart[k + 1] - fieldStart[k]);
  for (std::size_t i = 0; i < d.objects.size(); ++i)
    d.objects[i].components = std::span<const ComponentSpec>(d.components).subspan(start[i], start[i + 1] - start[i]);
}

// Runs the stages in their fixed order and turns a std::exception into the error text and null, so
// a plan is handed out only when all checks have passed. The data is on the heap from the start,
// so views and scope pointers stay good when its ownership moves to the plan.
template <class Read>
std::unique_ptr<ScenePlan> Make(std::string path, std::string& error, Read read) {
  auto data = std::make_unique<ScenePlan::Data>();
  data->path = std::move(path);
  try {
    PlanReader reader(*data);
    read(reader);
    GroupByOwner(*data);
    Check(*data);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return std::make_unique<ScenePlan>(std::move(data));
}

}  // namespace

std::unique_ptr<ScenePlan> SceneLoader::Prepare(const std::string& path, std::string& error) {
  auto doc = JsonDocument::Load(path, error);
  if (!doc) return nullptr;
  return Make(path, error, [&](PlanReader& r) { r.ReadScene(doc); });
}

std::unique_ptr<ScenePlan> SceneLoader::PrepareText(std::string_view text, std::string name, std::string& error) {
  auto doc = JsonDocument::Parse(text, name, error);
  if (!doc) return nullptr;
  return Make(std::move(name), error, [&](PlanReader& r) { r.ReadScene(doc); });
}

// The document is loaded inside the read, so a missing template arrives as an exception that Make
// turns into the error text.
std::unique_ptr<ScenePlan> SceneLoader::PrepareTemplate(std::string_view name, std::string& error) {
  return Make(TemplatePath(name), error, [&](PlanReader& r) { r.ReadRuntimeTemplate(name); });
}

// When preparing fails, nothing is built in the engine and roots keeps its old content.
bool SceneLoader::Load(const std::string& path, Engine& engine, std::vector<GameObject*>* roots) {
  std::string error;
  auto plan = Prepare(path, error);
  if (!plan) {
    Log::Error("Scene not loaded: " + error);
    return false;
  }
  auto built = plan->Build(engine);
  if (roots) *roots = std::move(built);
  return true;
}

std::string SceneLoader::TemplatePath(std::string_view name) {
  return Assets::Resolve("templates/" + std::string(name) + ".json");
}

// Needed for changed template files to be read again under the same asset root. Plans already made
// hold their own share of their documents.
void SceneLoader::ClearTemplateCache() { Cache().Clear(); }

}  // namespace platform
