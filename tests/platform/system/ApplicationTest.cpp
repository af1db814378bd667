#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/LogCapture.h"
#include "platform/system/Application.h"
#include "platform/system/Files.h"
#include "platform/system/Trace.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// Sets an environment variable for one test and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, TheGivenFolderIsCreatedPrivateWithItsParents) {
  TempFolder tmp;
  const std::string folder = tmp.path() + "/a/b/doorstep";
  Application::SetPersistentDataPath(folder + "/");
  EXPECT_EQ(Application::persistentDataPath(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(ModeOf(folder), 0700u);
  Application::SetPersistentDataPath("");
}

TEST(DataFolder, DefaultsToTheXdgDataFolderThenToHome) {
  TempFolder tmp;
  {
    EnvOverride xdg("XDG_DATA_HOME", (tmp.path() + "/xdg").c_str());
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), tmp.path() + "/xdg/doorstep");
    EXPECT_EQ(ModeOf(tmp.path() + "/xdg/doorstep"), 0700u);
  }
  {
    EnvOverride xdg("XDG_DATA_HOME", nullptr);
    EnvOverride home("HOME", (tmp.path() + "/home").c_str());
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::persistentDataPath(), tmp.path() + "/home/.local/share/doorstep");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "/home/.local/share/doorstep"));
  }
  Application::SetPersistentDataPath("");
}

struct UrlCase {
  const char* url;
  bool opens;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << '"' << c.url << (c.opens ? "\" opens" : "\" is refused"); }
// The URL's letters and digits, after the case number (names allow nothing else).
std::string UrlName(const ::testing::TestParamInfo<UrlCase>& info) {
  std::string name = std::to_string(info.index) + (info.param.opens ? "_Opens_" : "_Refused_");
  for (const char* p = info.param.url; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAndStoreLinksOpen) {
  TempFolder tmp;
  const std::string trace = tmp.path() + "/trace.jsonl";
  Application::SetHeadless(true);
  ASSERT_TRUE(Trace::Open(trace));
  LogCapture log;
  EXPECT_EQ(Application::OpenURL(GetParam().url), GetParam().opens);
  Trace::Close();
  const std::string text = ReadAll(trace);
  if (GetParam().opens) {
    EXPECT_NE(text.find(R"("event":"url","url":)" + JsonQuote(GetParam().url) + "}"), std::string::npos) << text;
    EXPECT_TRUE(log.Lines().empty());
  } else {
    EXPECT_EQ(text.find(R"("event":"url")"), std::string::npos) << text;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("OpenURL: refused ", 0), 0u) << log.Lines()[0];
  }
  Application::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenUrl,
    ::testing::Values(UrlCase{"https://example.org/privacy", true}, UrlCase{"http://example.org/page?a=1&b=2", true},
                      UrlCase{"HTTPS://EXAMPLE.ORG/", true}, UrlCase{"market://details?id=com.example.game", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"ftp://example.org/", false}, UrlCase{"mailto:someone@example.org", false},
                      UrlCase{"intent://scan/#Intent;end", false}, UrlCase{"https:example.org", false},
                      UrlCase{"https://example.org/a b", false}, UrlCase{"https://example.org/\n--new-window", false},
                      UrlCase{"-https://example.org", false}, UrlCase{"", false}, UrlCase{"example.org", false}),
    UrlName);

TEST(OpenUrl, TheOpenerGetsTheUrlAsOneArgumentWithoutAShell) {
  TempFolder tmp;
  const std::string script = tmp.path() + "/opener.sh";
  const std::string out = tmp.path() + "/args";
  {
    std::ofstream s(script);
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > " << out << ".part\nmv " << out << ".part " << out
      << "\n";
  }
  ::chmod(script.c_str(), 0700);
  Application::SetHeadless(false);
  Application::SetURLOpener(script);
  const std::string url = "https://example.org/x?a=1&b=$(touch${IFS}" + tmp.path() + "/pwned);c='d'";
  ASSERT_TRUE(Application::OpenURL(url));
  // The opener runs on its own; give it a moment (no game time is involved).
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Application::SetURLOpener("xdg-open");
  EXPECT_EQ(ReadAll(out), url + "|");
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/pwned"));
}

TEST(ApplicationInfo, PlatformCanBeSetToAPhoneAndVersionComesFromTheBuild) {
  EXPECT_EQ(Application::version(), DOORSTEP_VERSION);
  Application::SetPlatform(RuntimePlatform::Android);
  EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_EQ(ParseRuntimePlatform("iOS"), RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(ParseRuntimePlatform("desktop"), RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(ParseRuntimePlatform("windows"), std::nullopt);
}
