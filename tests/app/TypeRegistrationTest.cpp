/*
 * Checks the type registry against the two things that depend on it: the registration macros in
 * the C++ sources and the names used in the content files. The sources are scanned as plain text,
 * so a block that was compiled but never registered is caught without a scene having to use it.
 * The content is then prepared through the scene loader, which looks its names up in the same
 * registry. Each test registers all types itself and so can run alone; the first one proves that
 * doing so repeatedly is harmless.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneLoader.h"

namespace fs = std::filesystem;
using platform::TypeRegistry;

namespace {

const fs::path kSource = DOORSTEP_SOURCE_DIR;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Sorted because directory order is unspecified, which keeps failures in the same order on every
// machine. A folder that does not exist throws here.
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  for (auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(TypeRegistration, RegisteringAgainChangesNothing) {
  app::RegisterAllTypes();
  auto& registry = TypeRegistry::Instance();
  const auto types = registry.TypeNames();
  const auto enums = registry.EnumNames();
  const auto records = registry.RecordNames();
  const platform::TypeInfo* image = registry.Find("Image");
  ASSERT_NE(image, nullptr);
  // The count is copied now: image points at the live entry, so reading it only afterwards would
  // compare the entry with itself.
  const auto imageFields = image->fields.size();

  app::RegisterAllTypes();
  EXPECT_EQ(registry.TypeNames(), types);
  EXPECT_EQ(registry.EnumNames(), enums);
  EXPECT_EQ(registry.RecordNames(), records);
  // The same address, not just an equal entry: pointers handed out earlier must stay good after a
  // second registration.
  EXPECT_EQ(registry.Find("Image"), image);
  EXPECT_EQ(image->fields.size(), imageFields) << "a second registration must not add the fields again";
}

// A block the library's Register function does not name would only show when a scene names it.
// Every folder that holds behaviours is read: the engine, the game and its services.
TEST(TypeRegistration, EveryBlockOfTheEngineAndTheGameIsRegistered) {
  app::RegisterAllTypes();
  auto& registry = TypeRegistry::Instance();
  const auto enums = registry.EnumNames();
  const auto records = registry.RecordNames();
  int blocks = 0;
  for (const char* folder : {"platform", "game", "services"}) {
    const int before = blocks;
    for (const fs::path& file : FilesUnder(kSource / folder, ".cpp")) {
      std::ifstream in(file);
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number);
        const std::string::size_type open = line.find('(');
        // Only a macro that starts in the first column counts, which leaves out its #define,
        // indented uses and comments.
        if (line.rfind("DOORSTEP_", 0) != 0 || open == std::string::npos) continue;
        const std::string macro = line.substr(0, open);
        const std::string::size_type close = line.find(')', open);
        // For DOORSTEP_TYPE(Image) the brackets are at 13 and 19, so this takes 5 characters from
        // 14: Image.
        std::string name = line.substr(open + 1, close - open - 1);
        bool registered = false;
        // This form is registered under its quoted name, so only the text between the first and
        // last quote is looked up.
        if (macro == "DOORSTEP_TYPE_NAMED") {
          const auto quote = name.find('"');
          name = name.substr(quote + 1, name.rfind('"') - quote - 1);
          registered = registry.Find(name) != nullptr;
        } else if (macro == "DOORSTEP_TYPE") {
          registered = registry.Find(name) != nullptr;
        } else if (macro == "DOORSTEP_ENUM") {
          registered = Contains(enums, name);
        } else if (macro == "DOORSTEP_RECORD") {
          registered = Contains(records, name);
        } else {
          // Other macros with the prefix register nothing checked here and must not raise the
          // count.
          continue;
        }
        ++blocks;
        EXPECT_TRUE(registered) << where << ": " << name << " is not registered";
      }
    }
    // Checked per folder, since the total below could be reached even if one folder gave nothing.
    EXPECT_GT(blocks, before) << "no block found under " << folder << "/: is the scan reading the right folder?";
  }
  EXPECT_GT(blocks, 40) << "the scan found too few blocks to have read the sources";
}

// Every scene and template of the game checks out: no unknown component type, field or method. A
// template may leave a required reference to the scene that places it (a radar's catcher is a
// resident of that street); the scenes above are checked whole.
TEST(TypeRegistration, EverySceneAndTemplateOfTheContentPrepares) {
  app::RegisterAllTypes();
  const std::string previousRoot = platform::Assets::Root();
  platform::Assets::SetRoot((kSource / "content").string());
  // Templates cached under another root would otherwise be used in place of these files.
  platform::SceneLoader::ClearTemplateCache();
  const auto scenes = FilesUnder(kSource / "content/scenes", ".json");
  const auto templates = FilesUnder(kSource / "content/templates", ".json");
  // With an empty list the loops below would pass without checking anything.
  ASSERT_FALSE(scenes.empty());
  ASSERT_FALSE(templates.empty());
  for (const fs::path& scene : scenes) {
    std::string error;
    EXPECT_TRUE(platform::SceneLoader::Prepare(scene.string(), error)) << error;
  }
  for (const fs::path& file : templates) {
    std::string error;
    // Templates are asked for by bare name, so the folder and extension are dropped.
    const bool prepared = platform::SceneLoader::PrepareTemplate(file.stem().string(), error) != nullptr;
    EXPECT_TRUE(prepared || error.find("missing required reference") != std::string::npos) << error;
  }
  platform::SceneLoader::ClearTemplateCache();
  platform::Assets::SetRoot(previousRoot);
}

}  // namespace
