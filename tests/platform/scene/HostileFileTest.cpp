// Files made to break the loader: recursion, multiplication, special files, paths out of the
// content folder, numbers past every range and control characters. Each is refused with one line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempContent.h"
#include "TestTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace {

// The error of preparing text as scenes/Bad.json; fails the test if it loads.
std::string Refusal(const TempContent& content, const std::string& text) {
  // Every call writes the same file, so one content folder serves a whole table of texts. The
  // failure message is cut to 200 characters because the text for the object cap runs to about 150
  // kB.
  std::string path = content.Write("scenes/Bad.json", text);
  std::string error;
  EXPECT_FALSE(SceneLoader::Prepare(path, error)) << text.substr(0, 200);
  EXPECT_FALSE(error.empty());
  return error;
}

// True for a non-empty string without control characters, so a line break, a tab or an escape byte
// fails it. The loop reads unsigned char because UTF-8 bytes are negative where char is signed and
// would then count as below 0x20.
bool OneLine(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return !s.empty();
}

// Wraps fields in the smallest scene that holds them. The text before them is 73 characters long,
// and the line and column cases below depend on that length.
std::string Fields(const std::string& fields) {
  return R"({"objects": [{"id": "a", "components": [{"type": "Everything", "fields": )" + fields + "}]}]}";
}

}  // namespace

TEST(HostileFiles, TemplateChainsStopAtTheNestingLimit) {
  TempContent content;
  // T0 places T1 ... places T999: read recursively, this overflowed the stack.
  const int n = 1000;
  for (int i = 0; i < n; ++i) {
    // The last template gets no child, so the chain ends by itself and never repeats a name. Only
    // the nesting limit can refuse it, not the check for template cycles.
    std::string next = i + 1 < n ? R"(, "children": [{"template": "T)" + std::to_string(i + 1) + R"("}])" : "";
    content.Write("templates/T" + std::to_string(i) + ".json", R"({"objects": [{"id": "t")" + next + "}]}");
  }
  std::string error = Refusal(content, R"({"objects": [{"template": "T0"}]})");
  EXPECT_NE(error.find("templates nested deeper than 16 levels"), std::string::npos) << error;
  EXPECT_TRUE(OneLine(error));

  // A chain as deep as the limit still loads.
  TempContent shallow;
  // Taken from the constant, while the message above spells out 16, so changing the limit means
  // changing that text too. The scene's own placement adds no object: with a limit of 16, T0 to
  // T15 give one object each and the plan counts 16.
  const int limit = static_cast<int>(SceneLoader::MaxTemplateDepth);
  for (int i = 0; i < limit; ++i) {
    std::string next = i + 1 < limit ? R"(, "children": [{"template": "T)" + std::to_string(i + 1) + R"("}])" : "";
    shallow.Write("templates/T" + std::to_string(i) + ".json", R"({"objects": [{"id": "t")" + next + "}]}");
  }
  std::string okError;
  auto plan = SceneLoader::PrepareText(R"({"objects": [{"template": "T0"}]})", "deep.json", okError);
  ASSERT_TRUE(plan) << okError;
  EXPECT_EQ(plan->objectCount(), static_cast<std::size_t>(limit));
}

TEST(HostileFiles, MultiplyingTemplatesStopAtTheObjectCap) {
  TempContent content;
  // Twelve templates, each placing the next four times: 4^12 objects if nothing stopped it.
  for (int i = 0; i < 12; ++i) {
    std::string children;
    // The last template places nothing, so the tree is 12 templates deep and stays under the
    // nesting limit of 16; the object cap has to stop it. Nine full levels already make 87381
    // objects. The ids c0 to c3 differ because siblings with the same id would be refused for that
    // instead.
    for (int k = 0; i + 1 < 12 && k < 4; ++k)
      children += std::string(k ? ", " : "") + R"({"id": "c)" + std::to_string(k) + R"(", "template": "M)" +
                  std::to_string(i + 1) + R"("})";
    content.Write("templates/M" + std::to_string(i) + ".json",
                  R"({"objects": [{"id": "m", "children": [)" + children + "]}]}");
  }
  std::string error = Refusal(content, R"({"objects": [{"template": "M0"}]})");
  EXPECT_NE(error.find("more than 50000 objects in one load"), std::string::npos) << error;
  EXPECT_TRUE(OneLine(error));
}

TEST(HostileFiles, ObjectCapIsExact) {
  TempContent content;
  auto scene = [](std::size_t n) {
    std::string s = R"({"objects": [)";
    for (std::size_t i = 0; i < n; ++i) s += i ? ",{}" : "{}";
    return s + "]}";
  };
  std::string error;
  EXPECT_TRUE(SceneLoader::PrepareText(scene(SceneLoader::MaxObjects), "full.json", error)) << error;
  // One object more than the cap. Indexes count from 0, so the object refused, the 50001st, is
  // /objects/50000.
  error = Refusal(content, scene(SceneLoader::MaxObjects + 1));
  EXPECT_NE(error.find("/objects/50000: more than 50000 objects"), std::string::npos) << error;
}

TEST(HostileFiles, TemplateTextPlacedOverAndOverStopsAtTheExpansionCap) {
  TempContent content;
  // One object of 1 MB (a long name), placed 70 times: 70 MB of template text to read.
  content.Write("templates/Big.json", R"({"objects": [{"id": "b", "name": ")" + std::string(1u << 20, 'x') + R"("}]})");
  std::string s = R"({"objects": [)";
  // Seventy objects are far below the object cap and nest one level deep, and the file itself
  // holds only 1 MB. The refusal therefore shows that template text counts again at each
  // placement, not once per file.
  for (int i = 0; i < 70; ++i) s += std::string(i ? "," : "") + R"({"template": "Big"})";
  std::string error = Refusal(content, s + "]}");
  EXPECT_NE(error.find("more than 64 MB of content"), std::string::npos) << error;
}

TEST(HostileFiles, SpecialFilesAreRefusedWithoutReading) {
  TempContent content;
  const std::string fifo = content.root() + "/scenes/Fifo.json";
  // mkfifo and create_symlink do not create missing parent folders, so these come first.
  std::filesystem::create_directories(content.root() + "/scenes");
  std::filesystem::create_directories(content.root() + "/templates");
  std::filesystem::create_directories(content.root() + "/notes");
  // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here. The
  // loader has to look at the kind of file before it opens it, or the test hangs.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((content.root() + "/templates/Fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((content.root() + "/notes/fifo.txt").c_str(), 0600), 0);
  // The link lies inside the content folder, so its path alone gives no reason to refuse it. The
  // check has to follow the link to see that the target is a device, which has no end to read to.
  std::filesystem::create_symlink("/dev/zero", content.root() + "/notes/zero.txt");

  // Each of these blocked for ever or read until memory ran out.
  const struct {
    const char* what;
    std::string path;  // a scene file, or "" to load the text below from a scene
    std::string text;
    const char* reason;
  } cases[] = {
      {"a FIFO as the scene", fifo, "", "not a regular file"},
      {"/dev/zero as the scene", "/dev/zero", "", "not a regular file"},
      {"a folder as the scene", content.root() + "/scenes", "", "it is a folder"},
      {"a FIFO as a template", "", R"({"objects": [{"template": "Fifo"}]})", "not a regular file"},
      {"a FIFO as an asset", "", Fields(R"({"note": "notes/fifo.txt"})"), "not a regular file"},
      {"/dev/zero as an asset", "", Fields(R"({"note": "notes/zero.txt"})"), "not a regular file"},
  };
  for (const auto& c : cases) {
    std::string error;
    if (c.path.empty()) {
      error = Refusal(content, c.text);
    } else {
      EXPECT_FALSE(SceneLoader::Prepare(c.path, error)) << c.what;
    }
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(OneLine(error)) << c.what << ": " << error;
  }
}

TEST(HostileFiles, AssetPathsStayInsideTheContentFolder) {
  TempContent content;
  content.Write("notes/hello.txt", "hello");
  const struct {
    std::string text;
    const char* reason;  // nullptr: loads
  } cases[] = {
      {Fields(R"({"note": "/etc/hostname"})"), "an absolute path"},
      {Fields(R"({"note": "../outside.txt"})"), "leaves the content folder"},
      {Fields(R"({"note": "notes/../../outside.txt"})"), "leaves the content folder"},
      {R"({"objects": [{"template": "../../../etc/passwd"}]})", "leaves the content folder"},
      {Fields(R"({"note": "notes/../notes/./hello.txt"})"), nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    auto plan = SceneLoader::PrepareText(c.text, "paths.json", error);
    if (!c.reason) {
      EXPECT_TRUE(plan) << c.text << ": " << error;
      continue;
    }
    EXPECT_FALSE(plan) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(HostileFiles, NumbersOutsideTheirRangeAreRefusedWithTheirPlace) {
  TempContent content;
  const std::string digits400(400, '7');
  // The place tells which step refused the number. 1e999 and the 400 digits exceed any double, so
  // reading the text fails and gives a line and column: 73 characters of wrapping and 10 of
  // {"speed": put the number at column 84. The others can be read but not stored, so they give the
  // field's path: 3000000000 is above the int limit of 2147483647, and 1e300 is above the float
  // limit of about 3.4e38. A very long number is cut in the message.
  const struct {
    std::string fields;
    const char* place;
    const char* reason;
  } cases[] = {
      {R"({"speed": 1e999})", "line 1, column 84", "number out of range: 1e999"},
      {R"({"speed": -1e400})", "line 1, column 84", "number out of range: -1e400"},
      {R"({"speed": )" + digits400 + "}", "line 1, column 84", "number out of range: 77777777777777777777..."},
      {R"({"count": 18446744073709551615})", "/fields/count", "the integer is out of range"},
      {R"({"count": 3000000000})", "/fields/count", "the integer is out of range"},
      {R"({"speed": 1e300})", "/fields/speed", "out of range for a float"},
      {R"({"tint": [1e300, 0, 0]})", "/fields/tint/0", "out of range for a float"},
      {R"({"offset": [0, -1e39, 0]})", "/fields/offset/1", "out of range for a float"},
      {R"({"route": [{"wait": 1e300}]})", "/fields/route/0/wait", "out of range for a float"},
  };
  for (const auto& c : cases) {
    std::string error = Refusal(content, Fields(c.fields));
    EXPECT_NE(error.find(c.place), std::string::npos) << c.fields.substr(0, 60) << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.fields.substr(0, 60) << ": " << error;
    EXPECT_TRUE(OneLine(error)) << error;
  }

  // The edges themselves load.
  Engine engine;
  std::string error;
  // -2147483648 is the lowest int, 3.4e38 lies just under the largest float, and 1e300 fits
  // precise because that field is a double. 1e-400 is too small for a double, yet it is accepted:
  // only numbers too large are refused.
  auto plan = SceneLoader::PrepareText(
      Fields(R"({"speed": -0, "count": -2147483648, "precise": 1e300, "tint": [3.4e38, 1e-400, -0.0]})"), "edges.json",
      error);
  ASSERT_TRUE(plan) << error;
  auto roots = plan->Build(engine);
  ASSERT_EQ(roots.size(), 1u);
  auto* e = roots[0]->GetComponent<scenetest::Everything>();
  EXPECT_EQ(e->count, -2147483648);
  EXPECT_DOUBLE_EQ(e->precise, 1e300);
  EXPECT_FLOAT_EQ(e->tint.r, 3.4e38f);
}

TEST(HostileFiles, ControlCharactersInKeysIdsAndNamesAreEscapedInTheLine) {
  TempContent content;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {R"({"objects": [{"id": "a", "col\nour": 3}]})", R"(unknown key 'col\nour')"},
      {R"({"objects": [{"components": [{"type": "No\u001b[31mpe"}]}]})", R"(unknown component type 'No\x1b[31mpe')"},
      {R"({"objects": [{"id": "x\r\ty"}, {"id": "x\r\ty"}]})", R"(duplicate id 'x\r\ty')"},
      {R"({"objects": [{"template": "T\u0007"}]})", R"(no template 'T\x07')"},
      {R"({"objects": [{"id": "a", "a\u0000b": 1}]})", R"(unknown key 'a\x00b')"},
  };
  for (const auto& c : cases) {
    std::string error = Refusal(content, c.text);
    EXPECT_TRUE(OneLine(error)) << error;
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
  }
}

TEST(HostileFiles, AKeyGivenTwiceIsRefused) {
  TempContent content;
  std::string error = Refusal(content, R"({"objects": [{"id": "a", "name": "One", "name": "Two"}]})");
  EXPECT_NE(error.find("Bad.json at /objects/0: duplicate key 'name'"), std::string::npos) << error;
}

TEST(HostileFiles, TheKeyGivenTwiceThatIsNamedIsTheOutermostThenTheFirstInFileOrder) {
  TempContent content;
  std::string many;
  // Eighteen keys, a to r, each given once; the last case below repeats j after them.
  for (char c = 'a'; c <= 'r'; ++c) many += std::string(many.empty() ? "" : ", ") + "\"" + c + "\": 1";
  // Within one object, the key whose first use comes earliest is named, even if another repeats
  // sooner: x, y, y, x names x. An object goes before whatever is nested in it, so the second id
  // wins over the earlier repeat of type. Objects that do not contain each other go in file order,
  // so p in /objects/0/t comes before q in /objects/1 although it lies deeper. Paths are JSON
  // pointers, in which a/b is written a~1b.
  const struct {
    std::string text;
    const char* named;
  } cases[] = {
      {R"({"objects": [{"id": "a", "x": 1, "y": 2, "y": 3, "x": 4}]})", "at /objects/0: duplicate key 'x'"},
      {R"({"objects": [{"id": "a", "components": [{"type": "T", "type": "U"}], "id": "b"}]})",
       "at /objects/0: duplicate key 'id'"},
      {R"({"objects": [{"t": {"p": 1, "p": 2}}, {"q": 1, "q": 2}]})", "at /objects/0/t: duplicate key 'p'"},
      {R"({"objects": [{"a/b": [{"k": 1}, {"k": 1, "k": 2}]}]})", "at /objects/0/a~1b/1: duplicate key 'k'"},
      {R"({"objects": [{"a": 1, "a": 2}], "objects": []})", "at /: duplicate key 'objects'"},
      {R"({"objects": [{)" + many + R"(, "j": 2}]})", "at /objects/0: duplicate key 'j'"},
  };
  for (const auto& c : cases) {
    std::string error = Refusal(content, c.text);
    EXPECT_NE(error.find(std::string("Bad.json ") + c.named), std::string::npos) << c.text << "\n" << error;
  }
}

TEST(HostileFiles, ARefusedSceneLogsOneLineAndBuildsNothing) {
  TempContent content;
  std::string path = content.Write("scenes/Bad.json", Fields(R"({"speed": 1e999})"));
  Engine engine;
  LogCapture log;
  EXPECT_FALSE(SceneLoader::Load(path, engine));
  // The text is refused before anything is built, so the engine has no half-made scene to clean
  // up.
  EXPECT_EQ(engine.objectCount(), 0u);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(path + " at line 1"), std::string::npos) << log.Lines()[0];
}

TEST(HostileFiles, BuildListScenesStayInsideTheContentFolder) {
  TempContent content;
  content.Write("scenes/A.json", R"({"objects": []})");
  for (const char* entry :
       {R"("/etc/passwd")", R"("../scenes/A.json")", R"({"name": "X", "path": "scenes/../../A.json"})"}) {
    // The first scene is a good one, so an error at /scenes/1 shows that the faulty entry is named
    // and not just the list. An entry can be a plain path or an object with a path, and both forms
    // are checked.
    std::string path = content.Write("build.json", std::string(R"({"scenes": ["scenes/A.json", )") + entry + "]}");
    std::string error;
    EXPECT_FALSE(BuildList::Load(path, error)) << entry;
    EXPECT_NE(error.find(path + " at /scenes/1: the scene path is "), std::string::npos) << error;
  }
}
