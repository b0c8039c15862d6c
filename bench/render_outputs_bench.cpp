// The real quadrivue-render writing the same frames as numbered PNGs and as
// videos, in one run of this binary: frames per second of each, and the
// bytes per second of video (the file's size over its playing time at the
// default 10 frames per second). Each iteration is one run of the renderer,
// its start-up included; BM_StartOnly is that start-up alone (one frame),
// to take off when comparing. Two pairs are run in turn, one of each in
// every round, so that the load of a shared machine falls on both alike, and
// give the quotient of their medians: 201 numbered PNGs against the same
// frames as MP4, and one PNG against png_floor (a program that only starts
// the same X server, clears an 800 x 600 GLUT window, reads it back and
// writes it as PNG). BM_Scale is one PNG at --scale 1 to 4.
//
//   build-bench/bench/quadrivue_render_bench [--renderer=PATH] [--benchmark_filter=...]
//
// --renderer runs another build of quadrivue-render (an older one, for the
// figures before a change) against the same floor.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "x_session.h"

namespace {

std::string renderer = QUADRIVUE_RENDER_BINARY;

// The global step of the default example, one frame per key: every frame
// differs from the last.
constexpr int kKeys = 200;
constexpr int kFrames = kKeys + 1;
constexpr double kFps = 10.0;

long fileSize(const std::string& path) {
  struct stat file;
  return stat(path.c_str(), &file) == 0 ? static_cast<long>(file.st_size) : -1;
}

// One run; false (and the benchmark's error set) when it failed.
bool renderOnce(benchmark::State& state, const std::vector<std::string>& args,
                const std::string& dir) {
  const ProgramRun run = runToEnd(renderer, args, dir, 0, 300.0);
  if (!run.ended || !WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
    state.SkipWithError(("quadrivue-render failed: " + run.err).c_str());
    return false;
  }
  return true;
}

const std::vector<std::string>& stepsScript() {
  static const std::vector<std::string> script = {QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt",
                                                  "--keys", std::string(kKeys, '>')};
  return script;
}

std::vector<std::string> withScript(std::vector<std::string> outputs) {
  outputs.insert(outputs.begin(), stepsScript().begin(), stepsScript().end());
  return outputs;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One timed run of `program`; a negative time when it failed.
double secondsOf(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir) {
  const auto start = std::chrono::steady_clock::now();
  const ProgramRun run = runToEnd(program, args, dir, 0, 300.0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool ok = run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
  return ok ? seconds : -1.0;
}

struct Contender {
  std::string program;
  std::vector<std::string> args;
};

// `a` and `b` in turn, once each per iteration: their median times in
// milliseconds and the quotient a / b.
void runPair(benchmark::State& state, const Contender& a, const Contender& b) {
  TempDir dir("quadrivue-render-bench");
  std::vector<double> aSeconds;
  std::vector<double> bSeconds;
  for (auto _ : state) {
    aSeconds.push_back(secondsOf(a.program, a.args, dir.path()));
    bSeconds.push_back(secondsOf(b.program, b.args, dir.path()));
    if (aSeconds.back() < 0 || bSeconds.back() < 0) {
      state.SkipWithError("a run failed");
      return;
    }
  }
  state.counters["a_ms"] = median(aSeconds) * 1000.0;
  state.counters["b_ms"] = median(bSeconds) * 1000.0;
  state.counters["a_over_b"] = median(aSeconds) / median(bSeconds);
}

// a: 201 numbered PNGs; b: the same frames as one MP4.
void BM_FramesAgainstMp4(benchmark::State& state) {
  runPair(state, {renderer, withScript({"--frames", "--out", "frames.png"})},
          {renderer, withScript({"--video", "video.mp4"})});
}
BENCHMARK(BM_FramesAgainstMp4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// a: the renderer's one PNG of the default view; b: the floor.
void BM_OnePngAgainstFloor(benchmark::State& state) {
  runPair(state, {renderer, {QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt", "--out", "one.png"}},
          {QUADRIVUE_PNG_FLOOR_BINARY, {"floor.png"}});
}
BENCHMARK(BM_OnePngAgainstFloor)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// One PNG of the default view at --scale N; its size in bytes.
void BM_Scale(benchmark::State& state) {
  const std::string scale = std::to_string(state.range(0));
  TempDir dir("quadrivue-render-bench");
  for (auto _ : state) {
    if (!renderOnce(state,
                    {QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt", "--scale", scale, "--out", "s.png"},
                    dir.path()))
      return;
  }
  state.counters["png_bytes"] = static_cast<double>(fileSize(dir.path() + "/s.png"));
}
BENCHMARK(BM_Scale)->DenseRange(1, 4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartOnly(benchmark::State& state) {
  TempDir dir("quadrivue-render-bench");
  for (auto _ : state) {
    if (!renderOnce(state, {QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt", "--out", "start.png"},
                    dir.path()))
      return;
  }
}
BENCHMARK(BM_StartOnly)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Arg 0: numbered PNGs; 1: MP4; 2: WebM; 3: GIF.
void BM_WriteFrames(benchmark::State& state) {
  static const char* const kNames[] = {"frames.png", "video.mp4", "video.webm", "video.gif"};
  const int kind = static_cast<int>(state.range(0));
  TempDir dir("quadrivue-render-bench");
  std::vector<std::string> args = stepsScript();
  if (kind == 0) {
    args.insert(args.end(), {"--frames", "--out", kNames[0]});
  } else {
    args.insert(args.end(), {"--video", kNames[kind]});
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!renderOnce(state, args, dir.path())) return;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetLabel(kNames[kind]);
  state.counters["frames_per_second"] =
      static_cast<double>(kFrames) * static_cast<double>(state.iterations()) / seconds;
  if (kind != 0) {
    const double bytes = static_cast<double>(fileSize(dir.path() + "/" + kNames[kind]));
    state.counters["video_bytes"] = bytes;
    state.counters["video_bytes_per_second"] = bytes / (kFrames / kFps);
  }
}
BENCHMARK(BM_WriteFrames)
    ->DenseRange(0, 3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What syncing each frame before its rename (and its directory after)
// costs --frames. a: the 201 numbered PNGs as written; b: the same with the
// syncs made no-ops by eatmydata's preloaded library.
void BM_FramesSyncCost(benchmark::State& state) {
  const std::vector<std::string> frames = withScript({"--frames", "--out", "frames.png"});
  std::vector<std::string> unsynced = {renderer};
  unsynced.insert(unsynced.end(), frames.begin(), frames.end());
  runPair(state, {renderer, frames}, {"/usr/bin/eatmydata", unsynced});
}
BENCHMARK(BM_FramesSyncCost)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  const std::string option = "--renderer=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind(option, 0) == 0) {
      renderer = word.substr(option.size());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
