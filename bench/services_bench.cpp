// What the services cost the main thread: an analytics event handed to the log's writer,
// and an SDK callback handed over and run through the main-thread queue.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/analytics_file/analytics_file_log.h"
#include "platform/analytics_file/file_event_analytics_client.h"
#include "platform/threading/main_thread_queue.h"

namespace {

void BM_AnalyticsEventOnTheMainThread(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("unpark_bench_" + std::to_string(::getpid()));
  {
    auto log = std::make_shared<unpark::AnalyticsFileLog>(dir);
    unpark::FileEventAnalyticsClient client(log);
    const std::vector<unpark::EventParameter> parameters{{"TQ_Current_Level", "17"}};
    for (auto _ : state) client.LogEvent("TQ_LevelCleared_V1", parameters);
    log->Flush();  // after the timed loop: the disk is the writer's business
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventOnTheMainThread);

void BM_CallbackThroughTheMainThreadQueue(benchmark::State& state) {
  unpark::MainThreadQueue queue;
  const unpark::MainThreadQueue::Poster poster = queue.poster();
  int ran = 0;
  for (auto _ : state) {
    poster.Post([&ran] { ++ran; });
    queue.Drain();
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_CallbackThroughTheMainThreadQueue);

}  // namespace
