// tools/bench's closing table: every figure, each beside its documented limit; and every limit in
// bench/limits.json names a benchmark that some program really has.
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;

// One program's results as Google Benchmark writes them with --benchmark_out.
json Results(const std::string& program, json benchmarks) {
  // The executable is a full path while the expected rows begin with the bare "bench_a": the table
  // has to take the program's name from the end of the path.
  return {{"context", {{"executable", "/build/bench/" + program}}}, {"benchmarks", benchmarks}};
}

json Entry(const std::string& name, double realTime, const std::string& unit, json counters = json::object()) {
  json e = {{"name", name},          {"run_type", "iteration"}, {"iterations", 100},
            {"real_time", realTime}, {"cpu_time", realTime},    {"time_unit", unit}};
  // Counters go in beside real_time and not in an object of their own, since that is where Google
  // Benchmark writes them.
  e.update(counters);
  return e;
}

struct Table {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::string err;
  // The row that names the benchmark and figure, squeezed to single spaces.
  std::string Row(const std::string& benchmark, const std::string& figure) const {
    for (const std::string& line : lines) {
      std::string squeezed;
      // A space is dropped only after another space, so column padding shrinks to one. A single
      // space at either end of the line survives and would fail an exact comparison of the row.
      for (char ch : line)
        if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
      // The spaces around the names make this a match on whole columns: "Ray" does not find a row
      // for "XRay", nor "real_time" one for "real_time / 100" when the slash form is what was
      // asked for.
      if (squeezed.find(" " + benchmark + " " + figure + " ") != std::string::npos) return squeezed;
    }
    // Returned as a row so that a failed comparison prints what was looked for.
    return "<no row for " + benchmark + " " + figure + ">";
  }
};

Table Tabulate(const json& limits, const std::vector<json>& results) {
  const TempFolder dir("doorstep-bench-table");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the program reads it. The result files below rely on the same.
  std::ofstream(dir / "limits.json") << limits.dump();
  std::vector<std::string> args = {BENCH_TABLE_BINARY, dir / "limits.json"};
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Appended piece by piece: GCC 12 misreads "r" + std::to_string(i) (-Wstringop-overflow).
    std::string name = std::to_string(i);
    name += ".json";
    const std::string path = dir / name;
    std::ofstream(path) << results[i].dump();
    args.push_back(path);
  }
  // The limits file comes first on the command line, then the result files in the order given. The
  // folder may go when this function returns, because the program has ended by then.
  const ProgramResult r = RunProgram(args);
  return {r.exitCode, r.OutLines(), r.failure + r.err};
}

}  // namespace

TEST(BenchTable, PutsEachFigureBesideItsLimitInTheLimitsUnit) {
  const json limits = {
      {"limits",
       {{{"program", "bench_a"}, {"benchmark", "Ray"}, {"figure", "real_time"}, {"at_most", 0.7}, {"unit", "us"}},
        {{"program", "bench_a"},
         {"benchmark", "Updates/10"},
         {"figure", "ns_each"},
         {"recorded_in", "s"},
         {"at_most", 50},
         {"unit", "ns"}},
        {{"program", "bench_a"}, {"benchmark", "Load"}, {"figure", "ratio"}, {"at_most", 2}},
        {{"program", "bench_b"},
         {"match", "Replay/*"},
         {"sum", true},
         {"figure", "real_time"},
         {"at_most", 1},
         {"unit", "s"}},
        {{"program", "bench_b"},
         {"benchmark", "Idle/100"},
         {"minus", "Idle/0"},
         {"per", 100},
         {"figure", "real_time"},
         {"at_most", 1},
         {"unit", "ns"}}}}};
  // Each limit tries one way to reach a figure: converted from ns to us, a counter recorded in
  // seconds, a bare ratio, a sum over a pattern, and a difference divided by a count. "Free" has
  // no limit at all.
  const Table t =
      Tabulate(limits, {Results("bench_a", {Entry("Ray", 260, "ns"), Entry("Updates/10", 40, "us", {{"ns_each", 4e-9}}),
                                            Entry("Load", 12, "ms", {{"ratio", 1.5}}), Entry("Free", 25000, "ns")}),
                        Results("bench_b", {Entry("Replay/2", 400, "ms"), Entry("Replay/3", 500, "ms"),
                                            Entry("Idle/0", 10, "us"), Entry("Idle/100", 10.05, "us")})});
  EXPECT_EQ(t.exitCode, 0) << t.err;
  EXPECT_EQ(t.Row("Ray", "real_time"), "bench_a Ray real_time 0.26 us <= 0.7 us ok");
  EXPECT_EQ(t.Row("Ray", "cpu_time"), "bench_a Ray cpu_time 260 ns") << "a figure without a limit stands alone";
  // The counter holds 4e-9 and its limit says it was recorded in seconds, which makes 4 ns; the
  // benchmark's own time unit, us, plays no part.
  EXPECT_EQ(t.Row("Updates/10", "ns_each"), "bench_a Updates/10 ns_each 4 ns <= 50.0 ns ok");
  EXPECT_EQ(t.Row("Load", "ratio"), "bench_a Load ratio 1.5 <= 2 ok");
  EXPECT_EQ(t.Row("Free", "real_time"), "bench_a Free real_time 25.0 us") << "shown in a readable unit";
  // 400 ms + 500 ms = 900 ms, shown as 0.9 s in the limit's unit.
  EXPECT_EQ(t.Row("Replay/* (2 summed)", "real_time"), "bench_b Replay/* (2 summed) real_time 0.9 s <= 1 s ok");
  // 10.05 us - 10 us = 0.05 us, or 50 ns; divided by 100 that is 0.5 ns.
  EXPECT_EQ(t.Row("Idle/100 - Idle/0", "real_time / 100"),
            "bench_b Idle/100 - Idle/0 real_time / 100 0.5 ns <= 1 ns ok");
  // Limits are counted here, not rows: those for Free and for cpu_time add nothing to the five.
  EXPECT_EQ(t.lines.back(), "5 limits measured, 0 over, 0 not measured");
}

TEST(BenchTable, AFigureOverItsLimitFailsTheRunAndAMissingOneIsSaidSo) {
  const json limits = {{"limits",
                        {{{"program", "bench_a"}, {"benchmark", "Ray"}, {"at_most", 0.7}, {"unit", "us"}},
                         {{"program", "bench_a"}, {"benchmark", "Gone"}, {"at_most", 1}, {"unit", "us"}}}}};
  // Neither limit names a figure, and the rows below show that real_time is then taken. 900 ns is
  // 0.9 us, over the 0.7 us allowed.
  const Table over = Tabulate(limits, {Results("bench_a", {Entry("Ray", 900, "ns")})});
  EXPECT_EQ(over.exitCode, 1);
  EXPECT_EQ(over.Row("Ray", "real_time"), "bench_a Ray real_time 0.9 us <= 0.7 us OVER");
  EXPECT_EQ(over.Row("Gone", "real_time"), "bench_a Gone real_time not measured <= 1 us -");
  EXPECT_EQ(over.lines.back(), "1 limits measured, 1 over, 1 not measured");

  // The time of 0 would pass under any limit if the error mark were overlooked, so the row must
  // show the message instead of a figure.
  json skipped = Entry("Ray", 0, "ns");
  skipped["error_occurred"] = true;
  skipped["error_message"] = "no display";
  const Table none = Tabulate(limits, {Results("bench_a", {skipped})});
  // Nothing was measured for either limit in this run, and still the exit code is 0: only a figure
  // over its limit, or a limit that cannot be used, gives 1 in these tests.
  EXPECT_EQ(none.exitCode, 0) << "a benchmark that could not run is no figure over its limit";
  EXPECT_EQ(none.Row("Ray", "-"), "bench_a Ray - not measured no display");
}

TEST(BenchTable, ALimitItCannotUseIsReportedNotIgnored) {
  struct Case {
    json limit;
    const char* says;
  };
  const Case cases[] = {
      {{{"benchmark", "Ray"}, {"at_most", 1}}, "needs a \"program\""},
      {{{"program", "bench_a"}, {"at_most", 1}}, "needs a \"benchmark\" or a \"match\""},
      {{{"program", "bench_a"}, {"benchmark", "Ray"}}, "needs a number \"at_most\""},
      {{{"program", "bench_a"}, {"benchmark", "Ray"}, {"at_most", 1}, {"unit", "parsecs"}}, "\"unit\" is one of"},
      {{{"program", "bench_a"}, {"match", 3}, {"at_most", 1}}, "\"match\" is a pattern in a string"},
  };
  for (const Case& c : cases) {
    const Table t = Tabulate({{"limits", {c.limit}}}, {Results("bench_a", {Entry("Ray", 1, "ns")})});
    // The one result, 1 ns, breaks no limit, so the exit code of 1 can come only from the faulty
    // entry.
    EXPECT_EQ(t.exitCode, 1) << c.limit.dump();
    EXPECT_NE(t.err.find(c.says), std::string::npos) << c.limit.dump() << "\n" << t.err;
  }
}

TEST(BenchLimits, EveryLimitNamesABenchmarkOfItsProgram) {
  std::ifstream list(BENCHMARK_LIST);
  // The list holds one program path to a line; when it cannot be opened there is nothing to
  // compare with.
  if (!list) GTEST_SKIP() << "built without the benchmarks";
  std::map<std::string, std::vector<std::string>> names;  // by program
  for (std::string path; std::getline(list, path);) {
    // With this flag a Google Benchmark program prints its benchmarks' names and runs none of
    // them.
    const ProgramResult r = RunProgram({path, "--benchmark_list_tests=true"});
    ASSERT_EQ(r.exitCode, 0) << path << ": " << r.Describe();
    // The key is what follows the last slash, as limits.json names programs. Without a slash rfind
    // gives npos, and npos + 1 is 0, so the whole path is kept.
    names[path.substr(path.rfind('/') + 1)] = r.OutLines();
  }
  std::ifstream in(DOORSTEP_SOURCE_DIR "/bench/limits.json");
  const json limits = json::parse(in)["limits"];
  ASSERT_FALSE(limits.empty());
  for (const json& limit : limits) {
    const std::string program = limit["program"];
    ASSERT_TRUE(names.count(program)) << "no benchmark program " << program << " for " << limit.dump();
    // Names still to be found. A limit with only a "match" starts with one empty string, which
    // stays here as a failure until some name fits the pattern.
    std::vector<std::string> wanted = {limit.value("benchmark", "")};
    if (limit.contains("minus")) wanted.push_back(limit["minus"]);
    for (const std::string& name : names[program]) {
      if (limit.contains("match") && fnmatch(limit["match"].get<std::string>().c_str(), name.c_str(), 0) == 0)
        wanted.clear();
      std::erase(wanted, name);
    }
    EXPECT_TRUE(wanted.empty()) << program << " has no benchmark " << testing::PrintToString(wanted) << " for "
                                << limit.dump();
  }
}
