// Seeded mutation fuzzing of the real content files and of scripted input: every mutated file
// must load or be refused with one non-empty line, and no exception may escape. The seed and the
// number of cases are fixed, so a failure names a case that reproduces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "tests/support/TempFolder.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Reflection.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "services/remote/ZEL_SDK/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Data.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::uint64_t kSeed = 20261223;
constexpr int kCases = 4000;

enum class Kind { Scene, Template, Animator, Material, BuildList, Input, RemoteFile, RemoteCache };
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Scene: return "scene";
    case Kind::Template: return "template";
    case Kind::Animator: return "animator";
    case Kind::Material: return "material";
    case Kind::BuildList: return "build list";
    case Kind::Input: return "input";
    case Kind::RemoteFile: return "remote file";
    case Kind::RemoteCache: return "remote cache";
  }
  return "?";
}

struct Seed {
  Kind kind;
  std::string relative;  // inside the content folder ("" for input)
  std::string text;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Seed> LoadSeeds(const fs::path& content) {
  std::vector<Seed> seeds;
  auto folder = [&](const char* name, Kind kind) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(content / name))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // directory order is not stable
    for (const auto& f : files) seeds.push_back({kind, std::string(name) + "/" + f.filename().string(), ReadAll(f)});
  };
  folder("scenes", Kind::Scene);
  folder("templates", Kind::Template);
  folder("animators", Kind::Animator);
  folder("materials", Kind::Material);
  seeds.push_back({Kind::BuildList, "build.json", ReadAll(content / "build.json")});
  // Every form a script line takes; recorded replays join them when there are any.
  seeds.push_back({Kind::Input, "",
                   "# a walk\n{\"time\": 0, \"joystick\": [0, -1]}\n{\"time\": 0.5, \"joystick\": [0.25, 1]}\n\n"
                   "{\"time\": 1.5, \"press\": \"RestartButton\"}\n{\"time\": 2, \"key\": \"space\", \"down\": true}\n"
                   "{\"time\": 2.25, \"key\": 304, \"down\": false}\n{\"time\": 3, \"app\": \"pause\"}\n"
                   "{\"time\": 3.5, \"app\": \"resume\"}\n"});
  // The remote files as the maker's server holds them; the records they map into, as the client's
  // cache holds them (the seed is the cache's JSON; a read seals it with a valid header).
  for (const char* file : {"wp-content/appsremotesettings/Doorstep.txt", "wp-content/creatives/DoorstepFamily.txt",
                           "wp-content/AppsList.txt"})
    seeds.push_back({Kind::RemoteFile, file, ReadAll(content / "remote" / file)});
  {
    ZEL_SDK::ZEL_Data data;
    std::string error;
    platform::Resources::RecordFromJson(ReadAll(content / "remote/wp-content/appsremotesettings/Doorstep.txt"),
                                        data.remoteSettings_ZEL, error);
    platform::Resources::RecordFromJson(ReadAll(content / "remote/wp-content/creatives/DoorstepFamily.txt"),
                                        data.creativeGroup, error);
    platform::Resources::RecordFromJson(ReadAll(content / "remote/wp-content/AppsList.txt"), data.appsList, error);
    seeds.push_back({Kind::RemoteCache, "", ZEL_SDK::ZEL_Ads::Encode(data).substr(ZEL_SDK::ZEL_Ads::HeaderBytes)});
  }
  const fs::path replays = fs::path(DOORSTEP_SOURCE_DIR) / "tests/replays";
  if (fs::is_directory(replays)) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(replays))
      if (e.path().extension() == ".jsonl") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) seeds.push_back({Kind::Input, "", ReadAll(f)});
  }
  return seeds;
}

// Mutations of a file's text; each appends what it did to the case's description.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  std::string Mutate(const Seed& seed, const std::vector<std::string>& templateNames, std::string& did) {
    std::string text = seed.text;
    const int rounds = 1 + Below(3);
    for (int r = 0; r < rounds; ++r) {
      switch (Below(10)) {
        case 0: FlipBytes(text, did); break;
        case 1: Truncate(text, did); break;
        case 2:
        case 3: ExtremeNumber(text, did); break;
        case 4: ControlCharacters(text, did); break;
        default: Structural(seed.kind, text, templateNames, did); break;
      }
    }
    return text;
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(Below(static_cast<int>(v.size())))];
  }

  void FlipBytes(std::string& text, std::string& did) {
    if (text.empty()) return;
    const int n = 1 + Below(4);
    for (int i = 0; i < n; ++i) {
      auto at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
      text[at] = static_cast<char>(Below(2) ? text[at] ^ (1 << Below(8)) : Below(256));
    }
    did += " flip" + std::to_string(n);
  }

  void Truncate(std::string& text, std::string& did) {
    text.resize(static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1)));
    did += " truncate@" + std::to_string(text.size());
  }

  static const std::vector<std::string>& ExtremeNumbers() {
    static const std::vector<std::string> numbers = {"1e999",
                                                     "-1e999",
                                                     "1e400",
                                                     "-0",
                                                     "-0.0",
                                                     "1e300",
                                                     "-1e300",
                                                     "3.5e38",
                                                     "-3.5e38",
                                                     "1e-400",
                                                     "4.9e-324",
                                                     std::string(400, '9'),
                                                     "-" + std::string(400, '4'),
                                                     "18446744073709551616",
                                                     "18446744073709551615",
                                                     "9223372036854775808",
                                                     "-9223372036854775809",
                                                     "2147483648",
                                                     "-2147483649",
                                                     "1.5",
                                                     "1e",
                                                     "0x10",
                                                     "NaN"};
    return numbers;
  }

  // Replaces one number of the text (outside strings) with an extreme one.
  void ExtremeNumber(std::string& text, std::string& did) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (inString) {
        if (escaped)
          escaped = false;
        else if (c == '\\')
          escaped = true;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        std::size_t end = i;
        while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
          ++end;
        spans.emplace_back(i, end - i);
        i = end - 1;
      }
    }
    if (spans.empty()) return;
    auto [at, length] = Pick(spans);
    const std::string& number = Pick(ExtremeNumbers());
    text.replace(at, length, number);
    did += " number:" + number.substr(0, 12);
  }

  // Puts a newline, a terminal escape or a raw control byte into a string (a key, an id, a name).
  void ControlCharacters(std::string& text, std::string& did) {
    std::vector<std::size_t> quotes;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '"') quotes.push_back(i);
    if (quotes.empty()) return;
    static const std::vector<std::string> inserts = {"\\n", "\\u001b[31m", "\\r\\t", "\\u0000", "\x01", "\n", "\xff"};
    const std::string& insert = Pick(inserts);
    text.insert(Pick(quotes) + 1, insert);
    did += " control";
  }

  // Every value of a document, for structural edits.
  static void Collect(json& j, std::vector<json*>& all, int depth = 0) {
    all.push_back(&j);
    if (depth > 80) return;
    if (j.is_array() || j.is_object())
      for (auto& child : j) Collect(child, all, depth + 1);
  }

  void Structural(Kind kind, std::string& text, const std::vector<std::string>& templateNames, std::string& did) {
    if (kind == Kind::Input) {
      StructuralLine(text, did);
      return;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return FlipBytes(text, did);
    std::vector<json*> all;
    Collect(doc, all);
    json& target = *Pick(all);
    switch (Below(6)) {
      case 0: {  // duplicated objects, components, template placements
        std::vector<json*> arrays;
        for (json* j : all)
          if (j->is_array() && !j->empty()) arrays.push_back(j);
        if (arrays.empty()) break;
        json& a = *Pick(arrays);
        const json copy = a[static_cast<std::size_t>(Below(static_cast<int>(a.size())))];
        const int times = 1 + Below(3);
        for (int i = 0; i < times; ++i) a.push_back(copy);
        did += " duplicate";
        break;
      }
      case 1: {  // renamed keys
        std::vector<json*> objects;
        for (json* j : all)
          if (j->is_object() && !j->empty()) objects.push_back(j);
        if (objects.empty()) break;
        json& o = *Pick(objects);
        auto it = o.begin();
        std::advance(it, Below(static_cast<int>(o.size())));
        static const std::vector<std::string> names = {"template",   "parent", "children",  "id",
                                                       "objects",    "fields", "overrides", "type",
                                                       "components", "states", "color",     "scenes"};
        std::string key = it.key();
        json value = *it;
        o.erase(it);
        std::string renamed = Below(2) ? Pick(names) : key + "_";
        o[renamed] = std::move(value);
        did += " rename:" + renamed;
        break;
      }
      case 2: {  // wrong types
        static const std::vector<json> values = {
            json("text"),  json(42),      json(-1.5),     json(true),
            json(nullptr), json::array(), json::object(), json::array({json::array({1, 2})})};
        target = Pick(values);
        did += " type";
        break;
      }
      case 3: {  // deep nesting, around the limit
        const int depth = 50 + Below(30);
        for (int i = 0; i < depth; ++i) target = Below(2) ? json::array({target}) : json{{"x", target}};
        did += " nest" + std::to_string(depth);
        break;
      }
      default: {  // template placements, including ones that multiply or loop
        if (templateNames.empty()) break;
        json* list = nullptr;
        for (json* j : all)
          if (j->is_object() && j->contains("objects") && (*j)["objects"].is_array()) list = &(*j)["objects"];
        if (!list) break;
        const int n = 1 + Below(6);
        for (int i = 0; i < n; ++i) {
          json entry = {{"template", Pick(templateNames)}};
          if (Below(2)) entry["id"] = "fz" + std::to_string(Below(4));
          list->push_back(entry);
        }
        did += " place" + std::to_string(n);
        break;
      }
    }
    try {
      text = doc.dump(Below(2) ? -1 : 2);
    } catch (const json::exception&) {
      // Unreadable bytes introduced earlier: keep the text as it was.
    }
  }

  // Input files are JSON lines: duplicate, drop or reorder a line.
  void StructuralLine(std::string& text, std::string& did) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty()) return;
    const auto at = static_cast<std::size_t>(Below(static_cast<int>(lines.size())));
    switch (Below(3)) {
      case 0: lines.insert(lines.begin() + static_cast<long>(at), lines[at]); break;
      case 1: lines.erase(lines.begin() + static_cast<long>(at)); break;
      default: std::swap(lines[at], lines[static_cast<std::size_t>(Below(static_cast<int>(lines.size())))]); break;
    }
    text.clear();
    for (const auto& line : lines) text += line + "\n";
    did += " lines";
  }

  std::mt19937_64 rng_;
};

bool OneLine(const std::string& error) {
  if (error.empty()) return false;
  for (unsigned char c : error)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// A cache file around records of any bytes: the header says them whole, so the records are read.
std::string Sealed(const std::string& records) {
  std::string out = "ZELC";
  auto put = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(ZEL_SDK::ZEL_Ads::Version);
  put(static_cast<std::uint32_t>(records.size()));
  put(static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(records.data()), static_cast<uInt>(records.size()))));
  return out + records;
}

void Write(const fs::path& path, const std::string& text) {
  // Removed first: truncating a file just written makes ext4 flush it to disk on close.
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ContentFuzz, EveryMutatedFileLoadsOrIsRefusedWithOneLine) {
  const fs::path source = fs::path(DOORSTEP_SOURCE_DIR) / "content";
  TempFolder folder("doorstep-fuzz");
  const fs::path content = folder.path();
  fs::copy(source, content, fs::copy_options::recursive);
  platform::Assets::SetRoot(content.string());
  platform::SceneLoader::ClearTemplateCache();

  const std::vector<Seed> seeds = LoadSeeds(content);
  std::vector<std::string> templateNames;
  for (const Seed& s : seeds)
    if (s.kind == Kind::Template) templateNames.push_back(fs::path(s.relative).stem().string());
  ASSERT_FALSE(templateNames.empty());

  // Kinds take turns, so the many small materials do not crowd out the rest.
  const Kind kinds[] = {Kind::Scene,     Kind::Template, Kind::Animator,   Kind::Material,
                        Kind::BuildList, Kind::Input,    Kind::RemoteFile, Kind::RemoteCache};
  constexpr int kKinds = static_cast<int>(std::size(kinds));
  std::map<Kind, std::vector<const Seed*>> byKind;
  for (const Seed& s : seeds) byKind[s.kind].push_back(&s);
  for (Kind k : kinds) ASSERT_FALSE(byKind[k].empty()) << KindName(k);

  Mutator mutator(kSeed);
  std::map<Kind, std::pair<int, int>> outcomes;  // loaded, refused
  platform::LogCapture log;                      // refusals log their line; keep the output quiet
  for (int i = 0; i < kCases; ++i) {
    const auto& pool = byKind[kinds[i % kKinds]];
    const Seed& seed = *pool[static_cast<std::size_t>(i / kKinds) % pool.size()];
    std::string did;
    const std::string text = mutator.Mutate(seed, templateNames, did);
    const std::string where =
        "case " + std::to_string(i) + " (" + KindName(seed.kind) + " " + seed.relative + ":" + did + ")";

    // Each reader: true when it loaded, else error holds its line.
    std::vector<std::function<bool(std::string&)>> reads;
    switch (seed.kind) {
      case Kind::Scene:
        reads.push_back([&](std::string& error) {
          Write(content / "scenes/Fuzz.json", text);
          return platform::SceneLoader::Prepare((content / "scenes/Fuzz.json").string(), error) != nullptr;
        });
        break;
      case Kind::Template: {
        const std::string name = fs::path(seed.relative).stem().string();
        reads.push_back([&, name](std::string& error) {
          Write(content / seed.relative, text);
          platform::SceneLoader::ClearTemplateCache();
          return platform::SceneLoader::PrepareTemplate(name, error) != nullptr;
        });
        // The first level places the templates: it must be refused in one line too.
        reads.push_back([&](std::string& error) {
          return platform::SceneLoader::Prepare((content / "scenes/Level1.json").string(), error) != nullptr;
        });
        break;
      }
      case Kind::Animator:
        reads.push_back([&](std::string& error) {
          return platform::AnimatorController::Parse(text, seed.relative, error) != nullptr;
        });
        break;
      case Kind::Material:
        reads.push_back(
            [&](std::string& error) { return platform::Material::Parse(text, seed.relative, error) != nullptr; });
        reads.push_back([&](std::string& error) {
          return platform::PhysicMaterial::FromJson(text, seed.relative, error) != nullptr;
        });
        break;
      case Kind::BuildList:
        reads.push_back([&](std::string& error) {
          Write(content / "build.json", text);
          return platform::BuildList::Load((content / "build.json").string(), error).has_value();
        });
        break;
      case Kind::Input:
        reads.push_back(
            [&](std::string& error) { return platform::ScriptedInput::Parse(text, "fuzz.jsonl", error) != nullptr; });
        break;
      case Kind::RemoteFile:
        // Each file mapped into each record the client has: a file served under the wrong name too.
        reads.push_back([&](std::string& error) {
          ZEL_SDK::RemoteSettings_ZEL r;
          return platform::Resources::RecordFromJson(text, r, error, seed.relative);
        });
        reads.push_back([&](std::string& error) {
          ZEL_SDK::CreativeGroup r;
          return platform::Resources::RecordFromJson(text, r, error, seed.relative);
        });
        reads.push_back([&](std::string& error) {
          ZEL_SDK::AppsList r;
          return platform::Resources::RecordFromJson(text, r, error, seed.relative);
        });
        break;
      case Kind::RemoteCache:
        reads.push_back([&](std::string& error) { return ZEL_SDK::ZEL_Ads::Decode(Sealed(text), error).has_value(); });
        reads.push_back([&](std::string& error) { return ZEL_SDK::ZEL_Ads::Decode(text, error).has_value(); });
        break;
    }
    for (auto& read : reads) {
      std::string error;
      bool loaded = false;
      try {
        loaded = read(error);
      } catch (const std::exception& e) {
        ADD_FAILURE() << where << ": an exception escaped: " << e.what() << "\n" << text.substr(0, 400);
        continue;
      }
      if (loaded) {
        ++outcomes[seed.kind].first;
      } else {
        ++outcomes[seed.kind].second;
        EXPECT_TRUE(OneLine(error)) << where << ": refused without one line: [" << error << "]\n"
                                    << text.substr(0, 400);
      }
    }
    // The real file goes back for the next case, and no scene is read against the mutated template.
    if (seed.kind == Kind::Template || seed.kind == Kind::BuildList) Write(content / seed.relative, seed.text);
    if (seed.kind == Kind::Template) platform::SceneLoader::ClearTemplateCache();
  }
  platform::SceneLoader::ClearTemplateCache();
  platform::Assets::SetRoot("content");

  // Mutations that never load, or never fail, would test nothing.
  for (Kind k : kinds) {
    RecordProperty(std::string(KindName(k)) + " loaded/refused",
                   std::to_string(outcomes[k].first) + "/" + std::to_string(outcomes[k].second));
    EXPECT_GT(outcomes[k].first, 0) << KindName(k) << ": no mutated file loaded";
    EXPECT_GT(outcomes[k].second, 0) << KindName(k) << ": no mutated file was refused";
  }
}

namespace {

// Where a document gives values to a registered class: a component entry's "fields", or a
// template placement's or override's "fields" map under the class name.
struct FieldsOf {
  const platform::TypeInfo* type;
  json* fields;     // the object of field values (made when the entry had none)
  json* component;  // the component entry, for a copy of it; null for a placement's map
  json* list;       // the components array it is in
};

void CollectFields(json& j, std::vector<FieldsOf>& out, json* list = nullptr, int depth = 0) {
  if (depth > 80) return;
  const auto& registry = platform::TypeRegistry::Instance();
  if (j.is_object()) {
    if (auto t = j.find("type"); t != j.end() && t->is_string())
      if (const auto* type = registry.Find(t->get<std::string>())) {
        if (!j.contains("fields") || !j["fields"].is_object()) j["fields"] = json::object();
        out.push_back({type, &j["fields"], &j, list});
      }
    if (auto f = j.find("fields"); f != j.end() && f->is_object() && !j.contains("type"))
      for (auto& [name, values] : f->items())
        if (const auto* type = registry.Find(name); type && values.is_object())
          out.push_back({type, &values, nullptr, nullptr});
    for (auto& [key, child] : j.items()) CollectFields(child, out, key == "components" ? &child : nullptr, depth + 1);
  } else if (j.is_array()) {
    for (auto& child : j) CollectFields(child, out, list, depth + 1);
  }
}

// The objects of a document that carry a component of the named class.
void CollectObjectsWith(json& j, const std::string& typeName, std::vector<json*>& out, int depth = 0) {
  if (depth > 80 || !(j.is_object() || j.is_array())) return;
  if (j.is_object())
    if (auto cs = j.find("components"); cs != j.end() && cs->is_array())
      for (const json& c : *cs)
        if (c.is_object() && c.value("type", "") == typeName) {
          out.push_back(&j);
          break;
        }
  for (auto& child : j) CollectObjectsWith(child, typeName, out, depth + 1);
}

}  // namespace

// The values the game cannot honour, put one at a time into the real scenes and templates: a
// number past the range its field takes, a second component of a class allowed once per object,
// a route point far off the floor. Each must be refused in one line naming the object and the
// field; values at the ends of a range must not be refused for it.
TEST(ContentFuzz, ValuesTheGameCannotHonourAreRefusedNamingTheField) {
  constexpr std::uint64_t kRangeSeed = 20250611;
  constexpr int kRangeCases = 600;
  const fs::path source = fs::path(DOORSTEP_SOURCE_DIR) / "content";
  TempFolder folder("doorstep-fuzz-range");
  const fs::path content = folder.path();
  fs::copy(source, content, fs::copy_options::recursive);
  platform::Assets::SetRoot(content.string());
  platform::SceneLoader::ClearTemplateCache();

  std::vector<Seed> seeds;
  for (Seed& s : LoadSeeds(content))
    if (s.kind == Kind::Scene || s.kind == Kind::Template) seeds.push_back(std::move(s));
  std::mt19937_64 rng(kRangeSeed);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  int refusedPastRange = 0, acceptedAtEdge = 0, refusedTwice = 0, refusedFar = 0;
  platform::LogCapture log;
  for (int i = 0; i < kRangeCases; ++i) {
    const Seed& seed = seeds[static_cast<std::size_t>(i) % seeds.size()];
    json doc = json::parse(seed.text);
    std::string did;
    std::string needle;  // the refusal must hold this
    bool mustRefuse = false;
    std::string notAbout;  // a refusal must not be about this
    switch (below(4)) {
      case 0: {  // a second component of a class allowed once per object
        std::vector<FieldsOf> all;
        CollectFields(doc, all);
        std::vector<FieldsOf> once;
        for (const FieldsOf& f : all) {
          const platform::TypeInfo* t = f.type;
          while (t && !t->onePerObject) t = t->base ? platform::TypeRegistry::Instance().Find(*t->base) : nullptr;
          if (t && f.component && f.list) once.push_back(f);
        }
        if (once.empty()) continue;
        const FieldsOf& f = once[below(once.size())];
        f.list->push_back(*f.component);
        did = "second " + f.type->name;
        needle = "a second ";
        mustRefuse = true;
        break;
      }
      case 1: {  // a route point far off the floor
        if (seed.kind != Kind::Scene) continue;
        std::vector<json*> points;
        CollectObjectsWith(doc, "VehicleWaypoint", points);
        bool hasFloor = seed.text.find("\"Ground\"") != std::string::npos;
        if (points.empty() || !hasFloor) continue;
        json& point = *points[below(points.size())];
        const double far[] = {1e4, -1e6, 1e9, 3e38};
        const double x = far[below(4)];
        point["transform"]["position"] = {x, 0, below(2) ? 0.0 : -x};
        did = "route point at " + std::to_string(x);
        needle = "off the floor 'Ground'";
        mustRefuse = true;
        break;
      }
      default: {  // a number at or past the ends of its field's range
        std::vector<FieldsOf> all;
        CollectFields(doc, all);
        std::vector<std::pair<FieldsOf, const platform::FieldInfo*>> ranged;
        for (const FieldsOf& f : all)
          for (const platform::FieldInfo* field : f.type->AllFields())
            if (field->range) ranged.emplace_back(f, field);
        if (ranged.empty()) continue;
        const auto& [f, field] = ranged[below(ranged.size())];
        const platform::FieldRange& r = *field->range;
        const bool isInt = field->type->kind == platform::FieldKind::Int;
        const bool capped = r.high < 1e30;
        std::vector<double> values = {r.low, r.lowExcluded ? r.low + (isInt ? 1 : 0.001) : r.low,
                                      r.low - (isInt ? 1 : 0.5), -3e38};
        if (capped) values.insert(values.end(), {r.high, r.high + (isInt ? 1 : 0.5), 3e38});
        if (isInt)
          for (double& v : values) v = std::clamp(v, -2147483648.0, 2147483647.0);
        const double v = values[below(values.size())];
        (*f.fields)[field->name] = isInt ? json(static_cast<long long>(v)) : json(v);
        did = f.type->name + "." + field->name + " = " + std::to_string(v);
        mustRefuse = !r.Holds(isInt ? v : static_cast<double>(static_cast<float>(v)));
        // A value set on a field the class inherits is named by the class that holds it.
        needle = "." + field->name + " is ";
        if (!mustRefuse) notAbout = field->name + " is ";
        break;
      }
    }
    const std::string text = doc.dump(1);
    const std::string where = "case " + std::to_string(i) + " (" + seed.relative + ": " + did + ")";
    std::string error;
    bool loaded = false;
    if (seed.kind == Kind::Scene) {
      Write(content / "scenes/Fuzz.json", text);
      loaded = platform::SceneLoader::Prepare((content / "scenes/Fuzz.json").string(), error) != nullptr;
    } else {
      Write(content / seed.relative, text);
      platform::SceneLoader::ClearTemplateCache();
      loaded = platform::SceneLoader::PrepareTemplate(fs::path(seed.relative).stem().string(), error) != nullptr;
      Write(content / seed.relative, seed.text);
      platform::SceneLoader::ClearTemplateCache();  // the real template for the scenes that place it
    }
    if (!loaded) {
      EXPECT_TRUE(OneLine(error)) << where << ": [" << error << "]";
    }
    if (mustRefuse) {
      EXPECT_FALSE(loaded) << where << ": loaded";
      EXPECT_NE(error.find(needle), std::string::npos) << where << ": " << error;
      if (!loaded) (needle == "a second " ? refusedTwice : needle.starts_with(".") ? refusedPastRange : refusedFar)++;
    } else {
      EXPECT_EQ(error.find(notAbout), std::string::npos) << where << ": refused at the end of its range: " << error;
      acceptedAtEdge += loaded;
    }
  }
  platform::SceneLoader::ClearTemplateCache();
  platform::Assets::SetRoot("content");
  RecordProperty("past range/second/far/at edge", std::to_string(refusedPastRange) + "/" +
                                                      std::to_string(refusedTwice) + "/" + std::to_string(refusedFar) +
                                                      "/" + std::to_string(acceptedAtEdge));
  // Each kind of value was met, or the cases test nothing.
  EXPECT_GT(refusedPastRange, 0);
  EXPECT_GT(refusedTwice, 0);
  EXPECT_GT(refusedFar, 0);
  EXPECT_GT(acceptedAtEdge, 0);
}
