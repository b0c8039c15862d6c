// The benchmark binary reports and does not judge: it exits 0 whenever the
// benchmarks ran, and prints its ratio lines only with the console format,
// so that --benchmark_format and --benchmark_out give the library's output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "x_session.h"

namespace {

struct BenchRun {
  int exitCode = -1;
  std::string out;
};

// Each argument is quoted for the shell; none holds a quote itself.
BenchRun runBench(const std::vector<std::string>& args) {
  BenchRun run;
  std::string command = std::string(QUADRIVUE_BENCH_BINARY) + " --benchmark_min_time=0.01";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const char kFrameRatio[] = "BM_Frame/rot90             / BM_MeridianComposed/rot90  = ";
const char kComposedRatio[] = "BM_MeridianComposed/rot90  / BM_MeridianComposed/empty  = ";

const char kFilter[] = "--benchmark_filter=BM_MeridianComposed/(rot90|empty)|BM_Frame/rot90";

struct FormatCase {
  std::vector<std::string> args;
  bool ratios;       // the ratio lines follow the table
  std::string head;  // how standard output begins
};

class BenchOutput : public testing::TestWithParam<FormatCase> {};

TEST_P(BenchOutput, ExitsZeroAndPrintsRatiosOnlyOnTheConsole) {
  const FormatCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.push_back(kFilter);
  const BenchRun r = runBench(args);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind(c.head, 0), 0u) << r.out;
  EXPECT_EQ(contains(r.out, kComposedRatio), c.ratios) << r.out;
  EXPECT_EQ(contains(r.out, kFrameRatio), c.ratios) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BenchOutput,
    testing::Values(FormatCase{{}, true, "---"},
                    FormatCase{{"--benchmark_format=console"}, true, "---"},
                    FormatCase{{"--benchmark_format=json"}, false, "{"},
                    FormatCase{{"--benchmark_format=csv"}, false, "name,iterations,"}));

// The frame's ratio is printed without a target or a verdict; the others
// keep theirs.
TEST(BenchOutput, TheFrameRatioHasNoVerdict) {
  const BenchRun r = runBench({kFilter});
  ASSERT_EQ(r.exitCode, 0);
  const std::size_t frame = r.out.find(kFrameRatio);
  ASSERT_NE(frame, std::string::npos) << r.out;
  const std::string line = r.out.substr(frame, r.out.find('\n', frame) - frame);
  EXPECT_FALSE(contains(line, "target")) << line;
  const std::size_t composed = r.out.find(kComposedRatio);
  ASSERT_NE(composed, std::string::npos);
  EXPECT_TRUE(
      contains(r.out.substr(composed, r.out.find('\n', composed) - composed), "(target <= 1.5: "));
}

TEST(BenchOutput, TheFileGetsTheFormatAskedForAndTheConsoleKeepsItsRatios) {
  TempDir dir("quadrivue-bench-out");
  const std::string file = dir.path() + "/out.json";
  const BenchRun r = runBench({"--benchmark_filter=BM_MeridianComposed/(rot90|empty)",
                               "--benchmark_out_format=json", "--benchmark_out=" + file});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.out, kComposedRatio)) << r.out;
  const std::string json = readFile(file);
  EXPECT_EQ(json.rfind("{", 0), 0u) << json;
  EXPECT_TRUE(contains(json, "\"name\": \"BM_MeridianComposed/rot90\"")) << json;
}

TEST(BenchOutput, NothingRunIsAFailureWithoutRatios) {
  const BenchRun r = runBench({"--benchmark_filter=NoSuchBenchmark"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(contains(r.out, " / ")) << r.out;
}

}  // namespace
