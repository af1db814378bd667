/*
 * Runs small JSON texts through the strict reader and compares both the values read and the exact
 * error line. Parse hands the root node to a callback, the callback asks each node for the kind it
 * needs, and a refusal comes back as false with a message naming the file and, where known, the
 * place. ReadThing is the callback most tests share, and Refusal wraps it for those that compare
 * only messages.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/StrictJson.h"

namespace platform {
namespace {

// A small format to read: {"name": "...", "size": 3, "tags": ["a"], "part": {"w": 1.5}}.
struct Thing {
  // The one top-level key a text must have; the other members keep their defaults when their keys
  // are absent.
  std::string name;
  int size = 0;
  std::vector<std::string> tags;
  float width = 0;
};

// Members refuses unknown keys before a value is asked for, so {"nme": 1} reports 'nme' as unknown
// rather than 'name' as missing.
void ReadThing(const StrictJson::Node& root, Thing& out) {
  const auto thing = root.Members({"name", "size", "tags", "part"}, "a thing");
  out.name = thing.Require("name").String();
  if (auto size = thing.Find("size")) out.size = size->Int();
  if (auto tags = thing.Find("tags"))
    for (const auto& tag : tags->Elements()) out.tags.push_back(tag.String());
  // An absent part is fine, but a part that is present must hold w: "part": {} is refused at the
  // part's own brace.
  if (auto part = thing.Find("part")) out.width = part->Members({"w"}, "a part").Require("w").Float();
}

// The error line of text read as a thing, or "" when it reads.
std::string Refusal(std::string_view text, StrictJson::Limits limits = {}, TextPosition origin = {}) {
  Thing thing;
  std::string error;
  const bool read = StrictJson::Parse(
      text, "thing.json", limits, [&](const StrictJson::Node& root) { ReadThing(root, thing); }, error, origin);
  // The result and the message must agree: success leaves the error empty, failure fills it. The
  // check does not stop the test, so the message still reaches the caller's comparison.
  EXPECT_EQ(read, error.empty()) << error;
  return error;
}

// The text opens with a UTF-8 byte order mark, which must be skipped rather than refused as a
// syntax error.
TEST(StrictJson, ReadsAWellFormedFile) {
  Thing thing;
  std::string error;
  ASSERT_TRUE(StrictJson::Parse(
      "\xEF\xBB\xBF{\"name\": \"box\", \"size\": 3, \"tags\": [\"a\", \"b\"], \"part\": {\"w\": 1.5}}", "thing.json",
      {}, [&](const StrictJson::Node& root) { ReadThing(root, thing); }, error))
      << error;
  EXPECT_EQ(thing.name, "box");
  EXPECT_EQ(thing.size, 3);
  EXPECT_EQ(thing.tags, (std::vector<std::string>{"a", "b"}));
  // Exact comparison works here because 1.5 has an exact binary form.
  EXPECT_EQ(thing.width, 1.5f);
}

// Columns count from 1. Key faults point at the key, a missing key at the brace of its object,
// kind and range faults at the value. In {"name": "a", "name": "b"} the second key's quote is the
// 15th character, hence 1:15.
TEST(StrictJson, EachFaultIsOneLineWithTheFileTheLineAndTheColumn) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      // Keys: unknown ones name what the object takes; the first in the file is the one named.
      {"{\"name\": \"a\",\n \"zize\": 3, \"colour\": 1}",
       "thing.json:2:2: unknown key 'zize' (a thing takes name, size, tags, part)"},
      {"{\"name\": \"a\", \"part\": {\"w\": 1, \"h\": 2}}", "thing.json:1:32: /part: unknown key 'h' (a part takes w)"},
      {"{\"name\": \"a\", \"name\": \"b\"}", "thing.json:1:15: duplicate key 'name'"},
      {"{\"name\": \"a\", \"part\": {\"w\": 1, \"\\u0077\": 2}}", "thing.json:1:32: /part: duplicate key 'w'"},
      {"{\"size\": 3}", "thing.json:1:1: missing key 'name'"},
      {"{\"name\": \"a\", \"part\": {}}", "thing.json:1:23: /part: missing key 'w'"},
      // Kinds: the place of the value, its pointer, and what was found.
      {"[]", "thing.json:1:1: expected an object, found an array"},
      {"{\"name\": 7}", "thing.json:1:10: /name: expected a string, found an integer"},
      {"{\"name\": \"a\", \"size\": 2.5}", "thing.json:1:23: /size: expected an integer, found a number"},
      {"{\"name\": \"a\", \"size\": 3000000000}", "thing.json:1:23: /size: integer out of range"},
      {"{\"name\": \"a\", \"tags\": [\"x\", null]}", "thing.json:1:29: /tags/1: expected a string, found null"},
      {"{\"name\": \"a\", \"tags\": \"x\"}", "thing.json:1:23: /tags: expected an array, found a string"},
      {"{\"name\": \"a\", \"part\": {\"w\": 1e39}}", "thing.json:1:29: /part/w: number out of range for a float"},
      // Text that is not JSON, and numbers no double holds.
      {"{\"name\": \"a\",\n  ]",
       "thing.json:2:3: syntax error while parsing object key - unexpected ']'; expected string literal"},
      {"{\"name\": \"a\", \"size\": 1e999}", "thing.json:1:23: number overflow parsing '1e999'"},
      {"",
       "thing.json:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      // What the file says is escaped, so the error stays one line.
      {"{\"name\": \"a\", \"b\\nad\\u001b\": 1}",
       "thing.json:1:15: unknown key 'b\\nad\\x1b' (a thing takes name, size, tags, part)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.error) << c.text;
}

TEST(StrictJson, LimitsAndTheOriginOfALineInALargerFile) {
  // The text is 13 bytes long. Faults of the whole text carry no line or column.
  EXPECT_EQ(Refusal("{\"name\": \"a\"}", {8, 32}), "thing.json: larger than 8 bytes");
  // The outer object counts as a level too: one object and four arrays make five.
  EXPECT_EQ(Refusal("{\"name\": \"a\", \"tags\": [[[[\"x\"]]]]}", {1024, 4}),
            "thing.json: nested deeper than 4 levels");
  // Brackets inside strings are not nesting.
  EXPECT_EQ(Refusal("{\"name\": \"[[[[[[\"}", {1024, 2}), "");
  // One line of a JSON-lines file: line 7, starting at column 3 of it.
  EXPECT_EQ(Refusal("{\"nme\": 1}", {}, {7, 3}),
            "thing.json:7:4: unknown key 'nme' (a thing takes name, size, tags, part)");
  // The origin's column shifts only the first line. Above, the key in column 2 of a text starting
  // at column 3 is reported at 3 + 2 - 1 = 4; here the value sits on the second line, so the line
  // becomes 8 and column 9 stays as it is.
  EXPECT_EQ(Refusal("{\"name\": \"a\",\n\"size\": true}", {}, {7, 3}),
            "thing.json:8:9: /size: expected an integer, found a boolean");
}

// An exception that knows no place in the text is caught inside Parse, and its what() follows the
// file name directly.
TEST(StrictJson, WhateverAReaderThrowsBecomesTheLine) {
  std::string error;
  EXPECT_FALSE(StrictJson::Parse(
      "{}", "thing.json", {}, [](const StrictJson::Node&) { throw std::runtime_error("out of memory for things"); },
      error));
  EXPECT_EQ(error, "thing.json: out of memory for things");
}

TEST(StrictJson, LoadNamesTheFileKindWhenTheFileCannotBeRead) {
  std::string error;
  const auto ignore = [](const StrictJson::Node&) {};
  EXPECT_FALSE(StrictJson::Load("/nonexistent/thing.json", "the thing file", {}, ignore, error));
  EXPECT_EQ(error, "/nonexistent/thing.json: cannot open the thing file");
  // This device opens without trouble but never ends, so the refusal has to come from the kind of
  // file, not from reading until a limit.
  EXPECT_FALSE(StrictJson::Load("/dev/zero", "the thing file", {}, ignore, error));
  EXPECT_EQ(error, "/dev/zero: cannot read the thing file: not a regular file");
}

// Map takes whatever keys the object has, where Members would refuse those not listed.
TEST(StrictJson, MapsTakeAnyKeyAndNullIsAValue) {
  std::string error;
  std::vector<std::string> seen;
  ASSERT_TRUE(StrictJson::Parse(R"({"anything": {"x": 1, "y": null}})", "map.json", {},
                                [&](const StrictJson::Node& root) {
                                  const auto map = root.Members({"anything"}, "a file").Require("anything").Map();
                                  // A key holding null is found, unlike an absent one such as z. A
                                  // failed ASSERT leaves only this callback, not the test.
                                  ASSERT_TRUE(map.Find("y"));
                                  EXPECT_TRUE(map.Find("y")->isNull());
                                  EXPECT_FALSE(map.Has("z"));
                                  EXPECT_EQ(map.node().Dump(), R"({"x":1,"y":null})");
                                  seen.push_back(map.Require("x").pointer());
                                },
                                error))
      << error;
  // Filled as the callback's last step, so this also shows that the callback ran to its end.
  EXPECT_EQ(seen, (std::vector<std::string>{"/anything/x"}));
}

}  // namespace
}  // namespace platform
