// bench_table: the closing table of tools/bench. Reads the JSON that each benchmark program wrote
// (--benchmark_out) and bench/limits.json, and prints every figure, each beside its documented
// limit where there is one:
//   bench_table LIMITS.json RESULTS.json...
// Exit 0 when every limit that was measured holds, 1 when a figure is over its limit or a file
// cannot be read, 64 for a wrong command line.
#include <fnmatch.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Keys of a benchmark entry that are not figures of its own.
const std::set<std::string> kNotFigures = {"name",
                                           "family_index",
                                           "per_family_instance_index",
                                           "run_name",
                                           "run_type",
                                           "repetitions",
                                           "repetition_index",
                                           "threads",
                                           "iterations",
                                           "time_unit",
                                           "label",
                                           "error_occurred",
                                           "error_message",
                                           "aggregate_name",
                                           "aggregate_unit"};

// Gives nullopt for other text, the empty string included; the limit checks rely on this to refuse
// a misspelt unit.
std::optional<double> Seconds(const std::string& unit) {
  if (unit == "ns") return 1e-9;
  if (unit == "us") return 1e-6;
  if (unit == "ms") return 1e-3;
  if (unit == "s") return 1.0;
  return std::nullopt;
}

// One measured entry and the program it came from. Find hands out pointers into these entries, so
// the vector must not grow while such a pointer is in use.
struct Run {
  std::string program;
  json entry;
};

// One printed line, its texts already formatted. For a run that failed, the verdict cell carries
// the error message instead.
struct Row {
  std::string program, benchmark, figure;
  std::string value, limit, verdict;
};

// Whole digits from 100 up to 1e7, so 123456 stays "123456" where %.3g would give "1.23e+05";
// 42.27 becomes "42.3". Zero is kept out of the small-number test and prints as "0".
std::string Number(double v) {
  char buf[64];
  const double a = std::fabs(v);
  if (a != 0 && (a >= 1e7 || a < 1e-3))
    std::snprintf(buf, sizeof buf, "%.3g", v);
  else if (a >= 100)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else if (a >= 10)
    std::snprintf(buf, sizeof buf, "%.1f", v);
  else
    std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

std::string WithUnit(double v, const std::string& unit) { return unit.empty() ? Number(v) : Number(v) + " " + unit; }

// A time in the largest unit that keeps it at 1 or more.
std::string ReadableTime(double value, const std::string& unit) {
  // 2500 us is 0.0025 s: too small for "s", enough for "ms", so it prints as "2.5 ms". A value in
  // an unknown unit is printed unscaled with that unit's name.
  const auto from = Seconds(unit);
  if (!from) return WithUnit(value, unit);
  const double seconds = value * *from;
  for (const char* u : {"s", "ms", "us"})
    if (std::fabs(seconds) >= *Seconds(u)) return WithUnit(seconds / *Seconds(u), u);
  return WithUnit(seconds / 1e-9, "ns");
}

// The first entry wins when several share a name. The pointer is null when none matches, and the
// caller must test it.
const json* Find(const std::vector<Run>& runs, const std::string& program, const std::string& name) {
  for (const Run& r : runs)
    if (r.program == program && r.entry.value("name", "") == name) return &r.entry;
  return nullptr;
}

// A figure of one run in the limit's unit; nullopt when the run has no such figure.
std::optional<double> FigureIn(const json& entry, const json& limit) {
  const std::string figure = limit.value("figure", "real_time");
  if (!entry.contains(figure) || !entry[figure].is_number()) return std::nullopt;
  const double raw = entry[figure].get<double>();
  const std::string unit = limit.value("unit", "");
  // Without a unit in the limit the number is compared as recorded, so a time then stays in the
  // entry's own time_unit.
  if (unit.empty()) return raw;
  // Only the two times follow the entry's time_unit. A counter whose limit has a unit needs
  // "recorded_in" as well; without it the conversion gives nullopt and the limit ends as not
  // measured.
  const std::string from =
      figure == "real_time" || figure == "cpu_time" ? entry.value("time_unit", "ns") : limit.value("recorded_in", "");
  const auto f = Seconds(from), t = Seconds(unit);
  if (!f || !t) return std::nullopt;
  // Goes through seconds: 2500 us against a limit in ms is 2500 * 1e-6 / 1e-3 = 2.5.
  return raw * *f / *t;
}

bool Failed(const json& entry) { return entry.value("error_occurred", false); }

int Usage() {
  std::cerr << "usage: bench_table LIMITS.json RESULTS.json...\n";
  return 64;
}

}  // namespace

static int Table(int argc, char** argv);

int main(int argc, char** argv) {
  // A limits file alone is accepted: its limits are then all listed as not measured.
  if (argc < 2) return Usage();
  try {
    return Table(argc, argv);
  } catch (const std::exception& e) {  // a results file of a shape nobody writes
    std::cerr << "bench_table: " << e.what() << "\n";
    return 1;
  }
}

// Works in three passes: check the limits, gather the runs of all the result files, then build the
// rows and print them. The rows wait until the end because differences and sums need several runs,
// and the column widths need every row.
static int Table(int argc, char** argv) {
  bool broken = false;
  const auto read = [&](const std::string& path) -> json {
    std::ifstream in(path);
    // With exceptions turned off, a missing or malformed file gives a discarded value. The empty
    // object returned for it lets the remaining files still reach the table, while broken makes
    // the exit code 1.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      std::cerr << path << ": not a JSON object\n";
      broken = true;
      return json::object();
    }
    return j;
  };
  const json limitsFile = read(argv[1]);
  // Holds only limits that passed the checks below, so later code can read their keys without
  // testing again. A limit's index here is its identity in the set of used limits.
  json limits = json::array();
  // Each limit checked once, so that a misspelt one is reported instead of never matching.
  for (const json& limit : limitsFile.value("limits", json::array())) {
    std::string problem;
    if (!limit.is_object() || !limit.contains("program") || !limit["program"].is_string())
      problem = "needs a \"program\"";
    else if (!limit.contains("benchmark") && !limit.contains("match"))
      problem = "needs a \"benchmark\" or a \"match\"";
    else if (!limit.contains("at_most") || !limit["at_most"].is_number())
      problem = "needs a number \"at_most\"";
    else if (limit.contains("unit") && !Seconds(limit.value("unit", "")))
      problem = "\"unit\" is one of ns, us, ms, s";
    else if (limit.contains("recorded_in") && !Seconds(limit.value("recorded_in", "")))
      problem = "\"recorded_in\" is one of ns, us, ms, s";
    else if (limit.contains("match") && !limit["match"].is_string())
      problem = "\"match\" is a pattern in a string";
    else if ((limit.contains("benchmark") && !limit["benchmark"].is_string()) ||
             (limit.contains("minus") && !limit["minus"].is_string()) ||
             (limit.contains("figure") && !limit["figure"].is_string()) ||
             (limit.contains("unit") && !limit["unit"].is_string()) ||
             (limit.contains("recorded_in") && !limit["recorded_in"].is_string()))
      problem = "names its benchmark, figure and units in strings";
    else if ((limit.contains("per") && !limit["per"].is_number()) ||
             (limit.contains("sum") && !limit["sum"].is_boolean()))
      problem = "has \"per\" a number and \"sum\" true or false";
    // A refused limit is dropped and the others still apply, but the exit code becomes 1 even if
    // they hold.
    if (problem.empty()) {
      limits.push_back(limit);
    } else {
      std::cerr << argv[1] << ": limit " << limit.dump() << " " << problem << "\n";
      broken = true;
    }
  }

  std::vector<Run> runs;
  std::vector<std::string> programs;  // in the order they ran
  for (int i = 2; i < argc; ++i) {
    const json results = read(argv[i]);
    // The results file's stem stands in when the context names no executable. Otherwise a path
    // such as build/ui_bench gives "ui_bench", the exact text that a limit's "program" must equal.
    std::string program = std::filesystem::path(argv[i]).stem().string();
    if (results.contains("context") && results["context"].contains("executable"))
      program = std::filesystem::path(results["context"]["executable"].get<std::string>()).filename().string();
    programs.push_back(program);
    // Aggregates such as mean or median are left out, so that they are not counted as further
    // runs. An entry without a run_type is taken as a measured one.
    for (const json& e : results.value("benchmarks", json::array()))
      if (e.value("run_type", "iteration") == "iteration") runs.push_back({program, e});
  }

  std::vector<Row> rows;
  std::set<std::size_t> used;  // limits that found their figure
  int over = 0;
  // Counts as well as judges, so call it once for each comparison. A value equal to its limit is
  // ok.
  const auto verdict = [&](double value, const json& limit) {
    const double most = limit.value("at_most", 0.0);
    if (value <= most) return std::string("ok");
    ++over;
    return std::string("OVER");
  };
  const auto limitText = [](const json& limit) {
    return "<= " + WithUnit(limit.value("at_most", 0.0), limit.value("unit", ""));
  };
  // A "match" pattern takes precedence over "benchmark". With flags 0 the star also crosses
  // slashes, so BM_Foo* covers BM_Foo/20; a "benchmark" must equal the whole name, arguments
  // included.
  const auto matches = [](const json& limit, const Run& run) {
    if (run.program != limit.value("program", "")) return false;
    const std::string name = run.entry.value("name", "");
    if (limit.contains("match")) return fnmatch(limit["match"].get<std::string>().c_str(), name.c_str(), 0) == 0;
    return name == limit.value("benchmark", "");
  };

  for (const std::string& program : programs) {
    // Every figure of every run, with the limits that speak of it.
    for (const Run& run : runs) {
      if (run.program != program) continue;
      const std::string name = run.entry.value("name", "");
      // One row stands for the whole failed run. Its limits are not marked as used here, so unless
      // another run satisfies them they are listed as not measured.
      if (Failed(run.entry)) {
        rows.push_back({program, name, "-", "not measured", "", run.entry.value("error_message", "")});
        continue;
      }
      // The times first, then the program's own counters.
      std::vector<std::string> figures = {"real_time", "cpu_time"};
      // JSON objects iterate in key order, so the counters come out alphabetically.
      for (auto it = run.entry.begin(); it != run.entry.end(); ++it)
        if (!kNotFigures.count(it.key()) && it.key() != "real_time" && it.key() != "cpu_time")
          figures.push_back(it.key());
      for (const std::string& figure : figures) {
        const auto it = run.entry.find(figure);
        if (it == run.entry.end() || !it->is_number()) continue;
        const bool time = it.key() == "real_time" || it.key() == "cpu_time";
        Row row{
            program,
            name,
            it.key(),
            time ? ReadableTime(it->get<double>(), run.entry.value("time_unit", "ns")) : WithUnit(it->get<double>(), ""),
            "",
            ""};
        for (std::size_t k = 0; k < limits.size(); ++k) {
          const json& limit = limits[k];
          // Differences and sums need more than one run and are left to the second loop.
          if (limit.contains("minus") || limit.value("sum", false) || !matches(limit, run)) continue;
          if (limit.value("figure", "real_time") != it.key()) continue;
          const auto value = FigureIn(run.entry, limit);
          // A figure that cannot be converted leaves its limit unmarked, and so reported as not
          // measured.
          if (!value) continue;
          used.insert(k);
          // Replaces the readable form by one in the limit's unit, so that the two columns compare
          // directly.
          row.value = WithUnit(*value, limit.value("unit", ""));
          row.limit = limitText(limit);
          row.verdict = verdict(*value, limit);
        }
        rows.push_back(row);
      }
    }
    // Figures made of several runs.
    for (std::size_t k = 0; k < limits.size(); ++k) {
      const json& limit = limits[k];
      if (limit.value("program", "") != program) continue;
      const std::string figure = limit.value("figure", "real_time");
      // A limit with both "minus" and "sum" is treated as a difference.
      if (limit.contains("minus")) {
        const json* a = Find(runs, program, limit.value("benchmark", ""));
        const json* b = Find(runs, program, limit["minus"].get<std::string>());
        // With either side absent or failed there is no row here; the limit is reported as not
        // measured instead.
        if (!a || !b || Failed(*a) || Failed(*b)) continue;
        const auto va = FigureIn(*a, limit), vb = FigureIn(*b, limit);
        if (!va || !vb) continue;
        used.insert(k);
        const double per = limit.value("per", 1.0);
        // Spreads the difference over "per" units: 900 us minus 180 us with per 180 gives 4 us for
        // each. A per of zero divides by 1.
        const double value = (*va - *vb) / (per != 0 ? per : 1.0);
        rows.push_back({program, limit.value("benchmark", "") + " - " + limit["minus"].get<std::string>(),
                        figure + " / " + Number(per), WithUnit(value, limit.value("unit", "")), limitText(limit),
                        verdict(value, limit)});
      } else if (limit.value("sum", false)) {
        double total = 0;
        // Tells a real total of zero from no matching run at all, which would otherwise pass as ok
        // with 0.
        int count = 0;
        for (const Run& run : runs)
          if (matches(limit, run) && !Failed(run.entry))
            if (const auto v = FigureIn(run.entry, limit)) {
              total += *v;
              ++count;
            }
        if (count == 0) continue;
        used.insert(k);
        rows.push_back({program, limit.value("match", "") + " (" + std::to_string(count) + " summed)", figure,
                        WithUnit(total, limit.value("unit", "")), limitText(limit), verdict(total, limit)});
      }
    }
  }
  // A limit whose benchmark did not run says so rather than passing unseen.
  int unmeasured = 0;
  for (std::size_t k = 0; k < limits.size(); ++k) {
    if (used.count(k)) continue;
    const json& limit = limits[k];
    ++unmeasured;
    rows.push_back({limit.value("program", ""), limit.value("benchmark", limit.value("match", "")),
                    limit.value("figure", "real_time"), "not measured", limitText(limit), "-"});
  }

  const std::vector<std::string> header = {"program", "benchmark", "figure", "value", "limit", ""};
  std::vector<std::size_t> width(header.size());
  const auto cells = [](const Row& r) {
    return std::vector<std::string>{r.program, r.benchmark, r.figure, r.value, r.limit, r.verdict};
  };
  // Each column starts as wide as its heading and grows to its longest cell. The widths must be
  // final before the first line is printed.
  for (std::size_t c = 0; c < header.size(); ++c) width[c] = header[c].size();
  for (const Row& r : rows) {
    const auto cs = cells(r);
    for (std::size_t c = 0; c < cs.size(); ++c) width[c] = std::max(width[c], cs[c].size());
  }
  const auto print = [&](const std::vector<std::string>& cs) {
    std::string line;
    for (std::size_t c = 0; c < cs.size(); ++c) {
      line += cs[c];
      // Fills up to the column's width plus two blanks: "ui" in a column of 9 gets 9 blanks. The
      // last cell is not padded, and blanks left by empty cells are trimmed below.
      if (c + 1 < cs.size()) line += std::string(width[c] - cs[c].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << "\n";
  };
  std::cout << "\n";
  print(header);
  for (const Row& r : rows) print(cells(r));
  std::cout << "\n" << used.size() << " limits measured, " << over << " over, " << unmeasured << " not measured\n";
  // Limits that were not measured are shown but do not change the exit code.
  return broken || over > 0 ? 1 : 0;
}
