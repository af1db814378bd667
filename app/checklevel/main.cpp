// check_level: refuses a level that a player could not beat on foot, one line per problem.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AllTypes.h"
#include "app/checklevel/LevelCheck.h"
#include "app/levelpicture/LevelPicture.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/system/Application.h"

namespace {

bool AsIndex(const std::string& text, int& index) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, index);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Checks level scenes: targets, routes, required references, and bells and finish reachable on foot."};
  // The source tree's content, named from where we stand so lines read "content/scenes/...".
  std::error_code ec;
  std::string content = std::filesystem::relative(DOORSTEP_SOURCE_DIR "/content", ec).string();
  if (ec || content.empty()) content = DOORSTEP_SOURCE_DIR "/content";
  std::vector<std::string> scenes;
  std::string mapDir;
  cli.add_option("--content", content, "content folder with its build.json (default: the source tree's)");
  cli.add_option("--map", mapDir, "also draw each level seen from above into DIR/NAME.png");
  cli.add_option("scenes", scenes, "scene files or build indices (default: every level of the build list)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e);  // --help
    std::cerr << "check_level: " << platform::Printable(e.what()) << " (see --help)\n";
    return 64;
  }

  platform::Log::SetConsoleEnabled(false);  // the scene's own start-up lines are not problems
  platform::Application::SetHeadless(true);
  platform::PlayerPrefs::OpenInMemory();
  platform::Assets::SetRoot(content);
  app::RegisterAllTypes();

  const std::string prefix = content.empty() || content.back() == '/' ? content : content + "/";
  std::vector<std::string> paths;
  std::optional<platform::BuildList> build;
  const auto buildList = [&]() -> const platform::BuildList* {
    if (build) return &*build;
    std::string error;
    build = platform::BuildList::Load(prefix + "build.json", error);
    if (!build) std::cerr << platform::Printable(error) << "\n";
    return build ? &*build : nullptr;
  };
  if (scenes.empty()) {
    const auto* list = buildList();
    if (!list) return 1;
    for (int i = 2; i <= list->count() - 2; ++i) paths.push_back(prefix + list->at(i).path);
  }
  for (const std::string& s : scenes) {
    int index = 0;
    if (!AsIndex(s, index)) {
      paths.push_back(std::filesystem::exists(s) || !std::filesystem::exists(prefix + s) ? s : prefix + s);
      continue;
    }
    const auto* list = buildList();
    if (!list) return 1;
    if (!list->Contains(index)) {
      std::cerr << "build index " << s << " is not in " << platform::Printable(prefix) << "build.json (0.."
                << list->count() - 1 << ")\n";
      return 64;
    }
    paths.push_back(prefix + list->at(index).path);
  }

  if (!mapDir.empty()) {
    std::filesystem::create_directories(mapDir, ec);
    if (ec || !std::filesystem::is_directory(mapDir)) {
      std::cerr << "--map: cannot make the folder " << platform::Printable(mapDir) << (ec ? ": " + ec.message() : "")
                << "\n";
      return 1;
    }
  }

  int failed = 0;
  for (const std::string& path : paths) {
    const auto problems = app::LevelCheck::Run(path);
    // Names and paths come from the scene and the command line: one problem is one line.
    for (const std::string& line : problems) std::cerr << platform::Printable(line) << "\n";
    bool sound = problems.empty();
    // A level with problems is drawn too: the picture is where a designer sees why.
    if (!mapDir.empty()) {
      const std::string png = (std::filesystem::path(mapDir) / std::filesystem::path(path).stem()).string() + ".png";
      std::string error;
      if (!app::LevelPicture::Write(path, png, error)) {
        // A scene that did not load has said so already, in the same words.
        if (std::find(problems.begin(), problems.end(), error) == problems.end())
          std::cerr << platform::Printable(error) << "\n";
        sound = false;
      }
    }
    if (sound)
      std::cout << platform::Printable(path) << ": ok\n";
    else
      ++failed;
  }
  platform::PlayerPrefs::Close();
  return failed == 0 ? 0 : 1;
}
