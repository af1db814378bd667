// The one escaping of text from files and the command line, and the log that writes through it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Printable.h"

using platform::Printable;

TEST(Printable, EscapesControlCharactersAndBytesThatAreNotUtf8) {
  // Each pair is input and expected output. Control characters become escapes, including those
  // from U+0080 to U+009F that arrive as valid two-byte UTF-8, while other valid characters pass
  // through. Bytes that form no valid UTF-8 are escaped one by one. The nul case gives its length
  // because a plain literal would end at the nul.
  const std::pair<std::string, std::string> cases[] = {
      {"plain/path name.json", "plain/path name.json"},
      {"two\nlines\r\t", "two\\nlines\\r\\t"},
      {"\x1b[2Jclear\x07\x7f", "\\x1b[2Jclear\\x07\\x7f"},
      {"csi \xc2\x9b and caf\xc3\xa9", "csi \\u009b and caf\xc3\xa9"},
      {"nel \xc2\x85, nbsp \xc2\xa0", "nel \\u0085, nbsp \xc2\xa0"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"bad \xff and cut \xc3", "bad \\xff and cut \\xc3"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"emoji \xf0\x9f\x94\x94", "emoji \xf0\x9f\x94\x94"},
  };
  for (const auto& [text, printable] : cases) {
    EXPECT_EQ(Printable(text), printable);
    // This holds because a backslash is itself left alone; doubling it would make text grow each
    // time it was escaped.
    EXPECT_EQ(Printable(printable), printable) << "escaped text comes back unchanged";
  }
}

TEST(Printable, EveryLogLineStaysOneLine) {
  platform::LogCapture log;
  platform::Log::Warning("OpenURL: refused https://example.org/\x1b[2J\nsecond line\xff");
  const auto lines = log.Lines();
  // An assertion that stops the test, since the next check reads lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "OpenURL: refused https://example.org/\\x1b[2J\\nsecond line\\xff");
}
