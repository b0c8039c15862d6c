// What a frame costs, and what the literal per-vertex computation would cost
// in its place, measured side by side in one run. With the console format,
// after the table it prints three ratios, since absolute times vary between
// machines and only the ratios carry over: two beside their targets, the
// frame's for information. It reports; it does not judge: the exit status is
// 0 whenever the benchmarks ran. Google Benchmark's output flags
// (--benchmark_format, --benchmark_out, --benchmark_out_format) work as usual.
//
//   BM_MeridianPerVertex/<c>  one meridian, every vertex through
//                             applyCollection with its own copy of <c>
//   BM_MeridianComposed/<c>   one meridian as the frame computes it: the
//                             composite of <c> from the frame's cache,
//                             per-strip and per-sample tables
//   BM_ComposeCollection/<c>  composing <c> afresh, which a frame adds when
//                             the step (or the collection) has changed
//   BM_Frame/rot90            one whole drawFrame, recording GL fake, the
//                             console in a file
//   BM_FrameWithoutMeridian/rot90  the same frame with the meridian off
//   BM_ConsoleReport          the frame's eight console lines alone
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "affine/apply_collection.h"
#include "affine/composite_cache.h"
#include "app/console.h"
#include "app/frame.h"
#include "app/viewer_globals.h"
#include "geom/console_format.h"
#include "gl_recorder.h"
#include "per_vertex_meridian.h"
#include "sample_collections.h"
#include "scene/meridian_geometry.h"

namespace {

constexpr int kAngleStep = 15;
constexpr int kMeridianIndex = 1;
constexpr float kGlobalStep = 3.0f;
constexpr int kMeridianVertices = 1800;

Point4 startProjection() {
  Point4 v;
  v.set(2.0f, 0.0f, 0.0f, 1.0f);
  return v;
}

void BM_MeridianPerVertex(benchmark::State& state, AffineCollection (*make)()) {
  const AffineCollection collection = make();
  static Point3 vertices[kMeridianVertices];
  for (auto _ : state) {
    const int n = perVertexMeridian(kMeridianIndex, kAngleStep, collection, kGlobalStep,
                                    startProjection(), vertices, kMeridianVertices);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
}

void BM_MeridianComposed(benchmark::State& state, AffineCollection (*make)()) {
  const AffineCollection collection = make();
  static CompositeCache cache;
  static MeridianGeometry geometry;
  static MeridianStrip strip;
  for (auto _ : state) {
    geometry.prepare(kMeridianIndex, kAngleStep, cache.composite(collection, kGlobalStep),
                     startProjection());
    for (int i = 0; i < geometry.stripCount(); ++i) {
      geometry.computeStrip(i, strip);
      benchmark::DoNotOptimize(strip.vertices);
    }
    benchmark::ClobberMemory();
  }
}

// What the first frame after a change of the step pays on top.
void BM_ComposeCollection(benchmark::State& state, AffineCollection (*make)()) {
  const AffineCollection collection = make();
  for (auto _ : state) {
    Matrix5 composite = composeCollection(collection, kGlobalStep);
    benchmark::DoNotOptimize(composite);
  }
}

// The frame report's eight lines alone, each ended and flushed as the
// console demands: a write to the file per line.
void BM_ConsoleReport(benchmark::State& state) {
  std::FILE* console = std::tmpfile();
  if (console == nullptr) {
    state.SkipWithError("no temporary file for the console");
    return;
  }
  static const char* const kLines[] = {
      "           Start Draw           ",
      "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)",
      "Q 3D Projection (x,y,z) (-6 , 0 , 0)",
      "Eye (x,y,z)  -1.6    5     2",
      "GLOBAL STEP 3",
      "Gipermeridian #1 of 15",
      "-----------End Draw-----------",
      "==============================",
  };
  std::size_t reports = 0;
  for (auto _ : state) {
    for (const char* line : kLines) {
      writeText(console, line);
      endLine(console);
    }
    if (++reports % 4096 == 0) {
      std::rewind(console);
    }
  }
  std::fclose(console);
}

// showMeridians 0 leaves what the meridian is measured against: the guides,
// the overlay and the console report.
void runFrames(benchmark::State& state, AffineCollection (*make)(), int showMeridians) {
  std::FILE* console = std::tmpfile();
  if (console == nullptr) {
    state.SkipWithError("no temporary file for the console");
    return;
  }
  setConsoleStream(console);
  camera.initialize();
  affineCollection = make();
  viewState.projectionVector = startProjection();
  viewState.globalStep = kGlobalStep;
  viewState.meridianIndex = kMeridianIndex;
  viewState.showMeridians = showMeridians;
  std::size_t frames = 0;
  for (auto _ : state) {
    gl_recorder::clear();
    drawFrame();
    // Keeps the file small over millions of frames; a seek costs next to
    // nothing beside the frame's eight flushed lines.
    if (++frames % 4096 == 0) {
      std::rewind(console);
    }
  }
  setConsoleStream(nullptr);
  std::fclose(console);
}

void BM_Frame(benchmark::State& state, AffineCollection (*make)()) { runFrames(state, make, 1); }

void BM_FrameWithoutMeridian(benchmark::State& state, AffineCollection (*make)()) {
  runFrames(state, make, 0);
}

BENCHMARK_CAPTURE(BM_MeridianPerVertex, empty, emptyCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeridianPerVertex, example, exampleCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeridianPerVertex, rot90, rot90Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeridianComposed, empty, emptyCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeridianComposed, example, exampleCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeridianComposed, rot90, rot90Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposeCollection, empty, emptyCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposeCollection, example, exampleCollection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComposeCollection, rot90, rot90Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, rot90, rot90Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameWithoutMeridian, rot90, rot90Collection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleReport)->Unit(benchmark::kMicrosecond);

// The console table as usual, keeping each benchmark's seconds per
// iteration: the median when repetitions ran, the single run otherwise.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions only the medians are shown: a busy machine's outliers
    // stay out of the table and out of the ratios.
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (single || median || run.error_occurred) {
        shown.push_back(run);
      }
    }
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) {
        continue;
      }
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) {
        continue;
      }
      const std::string name = run.run_name.str();
      if (median || medians_.count(name) == 0) {
        seconds_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
      if (median) {
        medians_[name] = true;
      }
    }
    if (!shown.empty()) {
      ConsoleReporter::ReportRuns(shown);
    }
  }

  // Prints "slow / fast = ratio", with the target and whether it was met
  // where there is one.
  void printRatios() {
    // Nothing measured (a filter that matched nothing, a listing): nothing to relate.
    if (seconds_.empty()) {
      return;
    }
    GetOutputStream() << "\n";
    ratio("BM_MeridianPerVertex/rot90", "BM_MeridianComposed/rot90", ">=", 300.0);
    ratio("BM_MeridianComposed/rot90", "BM_MeridianComposed/empty", "<=", 1.5);
    // No target: the frame's flushed console lines cost more than the meridian.
    ratio("BM_Frame/rot90", "BM_MeridianComposed/rot90", nullptr, 0.0);
  }

 private:
  void ratio(const char* numerator, const char* denominator, const char* relation, double target) {
    const auto n = seconds_.find(numerator);
    const auto d = seconds_.find(denominator);
    if (n == seconds_.end() || d == seconds_.end()) {
      GetOutputStream() << numerator << " / " << denominator << ": not measured in this run\n";
      return;
    }
    const double value = n->second / d->second;
    char line[160];
    std::snprintf(line, sizeof line, "%-26s / %-26s = %8.2f", numerator, denominator, value);
    GetOutputStream() << line;
    if (relation != nullptr) {
      const bool met = relation[0] == '>' ? value >= target : value <= target;
      std::snprintf(line, sizeof line, "  (target %s %g: %s)", relation, target,
                    met ? "met" : "MISSED");
      GetOutputStream() << line;
    }
    GetOutputStream() << "\n";
  }

  std::map<std::string, double> seconds_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // The reporter --benchmark_format asks for; only the console one is
  // replaced, by the same table with the ratios after it. --benchmark_out
  // gets the library's own file reporter either way.
  benchmark::BenchmarkReporter* chosen = benchmark::CreateDefaultDisplayReporter();
  std::size_t ran = 0;
  if (dynamic_cast<benchmark::ConsoleReporter*>(chosen) != nullptr) {
    RatioReporter reporter(isatty(fileno(stdout)) != 0);
    ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
  } else {
    ran = benchmark::RunSpecifiedBenchmarks(chosen);
  }
  benchmark::Shutdown();
  // A filter that matches nothing has measured nothing.
  return ran > 0 ? 0 : 1;
}
