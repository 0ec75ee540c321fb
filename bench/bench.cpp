// Benchmarks of the library's records against the code a caller would write instead.
//
// Benchmark names are "<document>/<operation>/<implementation>[/<filters>]":
//   - every record's ToXmlString ("write") and FromXmlString ("read") as "ours";
//   - the event configuration and the session also written and read with raw pugixml;
//   - the job configuration at several filter counts, written and read by ours and by each
//     peer of peers.h, plus "memcpy" (a copy of the finished text, the physical floor of
//     writing) and "parse" (the parse alone: the library's Unserialize, with its
//     well-formedness checks, against pugixml's load with the same flags).
// Counters: bytes_per_second and items_per_second (filters), and "minflt", the minor page
// faults per iteration, which shows memory that the allocator gave back to the system and
// that had to be faulted in again.
//
// Before any benchmark runs, every peer's text and values are checked against ours; the
// program stops with a message when one differs.
//
// --documents=plain|users chooses the set of documents the run measures (corpus.h; default
// plain): the benchmark names are the same for both, the set is the run's ("documents" in
// the JSON output's context). Every mode below takes it.
//
// Extra modes (instead of the benchmarks):
//   --memory[=N]   peak heap of reading and writing an N-filter configuration (default
//                  100000), ours against raw pugixml, as a multiple of the document's size.
//   --check-only   run the start-up checks and stop.
//   --repeat=NAME:COUNT
//                  run the one operation NAME (a benchmark name) once and then COUNT times,
//                  without the checks or the benchmark library's loop: under an instruction
//                  counter (scripts/bench --instructions), the difference between COUNT and 0
//                  is what COUNT iterations take, independent of the machine's load.
//   --alternate=NAME_A,NAME_B[:SECONDS]
//                  run the two operations in turns for SECONDS (default 1), each turn a batch
//                  of about 50 microseconds of each (in the order A B, then B A), and print
//                  the median ratio of A's batch time to B's with its quartiles, and the
//                  median time of one iteration of each: on a machine whose speed changes
//                  from one second to the next, a ratio of batches taken microseconds apart
//                  is a steadier figure than one of benchmarks taken seconds apart.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#define ZELCI_BENCH_COUNTING 1
#else
#define ZELCI_BENCH_COUNTING 0
#endif

#include "corpus.h"
#include "peers.h"
#include "xmlpp/xmlpp.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

// ---- Heap accounting for --memory ----------------------------------------------------------
//
// Every operator new of the process (the library's included) and pugixml's allocations go
// through these counters; they count only while g_counting is set, so the timed benchmarks
// pay one predictable branch per allocation, the same for every implementation.

namespace {

std::atomic<bool> g_counting(false);
std::size_t g_live = 0;
std::size_t g_peak = 0;

#if ZELCI_BENCH_COUNTING
void CountAllocation(void* p) {
  if (p == nullptr || !g_counting.load(std::memory_order_relaxed)) return;
  g_live += malloc_usable_size(p);
  if (g_live > g_peak) g_peak = g_live;
}
void CountRelease(void* p) {
  if (p == nullptr || !g_counting.load(std::memory_order_relaxed)) return;
  const std::size_t size = malloc_usable_size(p);
  g_live = g_live > size ? g_live - size : 0;
}
#else
void CountAllocation(void*) {}
void CountRelease(void*) {}
#endif

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  CountAllocation(p);
  return p;
}
void Release(void* p) noexcept {
  CountRelease(p);
  std::free(p);
}
void* PugiAllocate(std::size_t size) {
  void* p = std::malloc(size);
  CountAllocation(p);
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  CountAllocation(p);
  return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using bench::JobDoc;
using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;

const std::size_t kFilterCounts[] = {0, 10, 100, 1000, 10000, 100000};

// The set of documents of this run (--documents).
bench::Documents g_documents = bench::Documents::kPlain;

// One size of the job configuration: the record, the plain structures and our text.
struct JobInput {
  explicit JobInput(std::size_t n)
      : doc(bench::MakeJobDoc(n, g_documents)),
        config(doc.job, doc.filters),
        text(config.ToXmlString()) {}
  JobDoc doc;
  SJobConfiguration config;
  std::string text;
};

const JobInput& Input(std::size_t n) {
  static std::map<std::size_t, std::unique_ptr<JobInput>> inputs;
  std::unique_ptr<JobInput>& input = inputs[n];
  if (!input) input.reset(new JobInput(n));
  return *input;
}

long MinorFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// One operation to measure, under its benchmark name: prepare builds the inputs and gives
// what one iteration runs and the document's size. Kept in one table, so that the same
// operations run as benchmarks and, for instruction counts, alone (--repeat).
struct Prepared {
  std::size_t bytes;
  std::function<void()> run;
};
struct Op {
  std::string name;
  std::size_t items;  // filters per iteration, 0 when there are none to count
  std::function<Prepared()> prepare;
};

std::vector<Op>& Ops() {
  static std::vector<Op> ops;
  return ops;
}

void AddOp(const std::string& name, std::size_t items, std::function<Prepared()> prepare) {
  Ops().push_back(Op{name, items, std::move(prepare)});
}

void AddJobConfiguration() {
  for (std::size_t n : kFilterCounts) {
    const std::string size = "/" + std::to_string(n);
    AddOp("JobConfiguration/write/ours" + size, n, [n] {
      const JobInput& in = Input(n);
      return Prepared{in.text.size(), [&in] {
                        std::string text = in.config.ToXmlString();
                        benchmark::DoNotOptimize(text.data());
                      }};
    });
    AddOp("JobConfiguration/read/ours" + size, n, [n] {
      const JobInput& in = Input(n);
      return Prepared{in.text.size(), [&in] {
                        SJobConfiguration back = SJobConfiguration::FromXmlString(in.text);
                        benchmark::DoNotOptimize(back.filters.data());
                      }};
    });
    for (const bench::JobPeer* peer = bench::kJobPeers; peer->name != nullptr; ++peer) {
      const bench::JobPeer p = *peer;
      AddOp("JobConfiguration/write/" + std::string(p.name) + size, n, [n, p] {
        const JobInput& in = Input(n);
        return Prepared{in.text.size(), [&in, p] {
                          std::string text = p.write(in.doc);
                          benchmark::DoNotOptimize(text.data());
                        }};
      });
      if (p.read == nullptr) continue;
      AddOp("JobConfiguration/read/" + std::string(p.name) + size, n, [n, p] {
        const JobInput& in = Input(n);
        return Prepared{in.text.size(), [&in, p] {
                          JobDoc back = p.read(in.text);
                          benchmark::DoNotOptimize(back.filters.data());
                        }};
      });
    }
    AddOp("JobConfiguration/write/memcpy" + size, n, [n] {
      const JobInput& in = Input(n);
      return Prepared{in.text.size(), [&in] {
                        std::string text(in.text);
                        benchmark::DoNotOptimize(text.data());
                      }};
    });
    AddOp("JobConfiguration/parse/ours" + size, n, [n] {
      const JobInput& in = Input(n);
      return Prepared{in.text.size(), [&in] {
                        xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::Unserialize(in.text);
                        benchmark::DoNotOptimize(&doc);
                      }};
    });
    AddOp("JobConfiguration/parse/pugixml" + size, n, [n] {
      const JobInput& in = Input(n);
      return Prepared{in.text.size(), [&in] { bench::ParseOnlyPugixml(in.text); }};
    });
  }
}

// A record written and read by ours (and, where given, by raw pugixml).
template <typename Write, typename Read>
void AddRecord(const std::string& name, const std::string& impl, Write write, Read read) {
  AddOp(name + "/write/" + impl, 0, [write] {
    return Prepared{write().size(), [write] {
                      std::string out = write();
                      benchmark::DoNotOptimize(out.data());
                    }};
  });
  AddOp(name + "/read/" + impl, 0, [write, read] {
    const std::shared_ptr<const std::string> text = std::make_shared<const std::string>(write());
    return Prepared{text->size(), [read, text] {
                      auto back = read(*text);
                      benchmark::DoNotOptimize(&back);
                    }};
  });
}

void AddRecords() {
  static SEventConfig eventConfig = bench::MakeEventConfig(g_documents);
  AddRecord(
      "EventConfig", "ours", [] { return eventConfig.ToXmlString(); },
      [](const std::string& t) { return SEventConfig::FromXmlString(t); });
  AddRecord(
      "EventConfig", "pugixml", [] { return bench::WriteEventConfigPugixml(eventConfig); },
      [](const std::string& t) { return bench::ReadEventConfigPugixml(t); });

  static const SJobConfiguration job = [] {
    const JobDoc doc = bench::MakeJobDoc(3, g_documents);
    return SJobConfiguration(doc.job, doc.filters);
  }();
  static const JobDoc jobDoc{job.job, job.filters};
  AddRecord(
      "JobConfiguration3", "ours", [] { return job.ToXmlString(); },
      [](const std::string& t) { return SJobConfiguration::FromXmlString(t); });
  AddRecord(
      "JobConfiguration3", "pugixml", [] { return bench::kJobPeers[0].write(jobDoc); },
      [](const std::string& t) { return bench::kJobPeers[0].read(t); });

  static const SSessionSerialization session(bench::MakeSession(g_documents));
  AddRecord(
      "SessionInfo", "ours", [] { return session.ToXmlString(); },
      [](const std::string& t) { return SSessionSerialization::FromXmlString(t); });
  AddRecord(
      "SessionInfo", "pugixml", [] { return bench::WriteSessionPugixml(session); },
      [](const std::string& t) { return bench::ReadSessionPugixml(t); });

  static zelclientinteractionlib::SZelProductInfo product = bench::MakeProductInfo(g_documents);
  AddRecord(
      "ZelProductInfo", "ours", [] { return product.ToXmlString(); },
      [](const std::string& t) {
        return zelclientinteractionlib::SZelProductInfo::FromXmlString(t);
      });

  static const compat::SVersion version = bench::MakeVersion();
  AddRecord(
      "Version", "ours",
      [] {
        return zelclientinteractionlib::SVersionSerialization::ToXmlString(version, "AgentVersion");
      },
      [](const std::string& t) {
        return zelclientinteractionlib::SVersionSerialization::FromXmlString(t, "AgentVersion");
      });

  static zelclientinteractionlib::SZelOwnershipInfo ownership =
      bench::MakeOwnershipInfo(g_documents);
  AddRecord(
      "OwnershipInfo", "ours", [] { return ownership.ToXmlString(); },
      [](const std::string& t) {
        return zelclientinteractionlib::SZelOwnershipInfo::FromXmlString(t);
      });
}

void AddOps() {
  AddRecords();
  AddJobConfiguration();
}

// Every iteration runs the operation; the counters follow.
void RegisterOps() {
  for (const Op& op : Ops()) {
    const Op* const o = &op;
    benchmark::RegisterBenchmark(op.name.c_str(), [o](benchmark::State& state) {
      const Prepared prepared = o->prepare();
      const long faults = MinorFaults();
      for (auto _ : state) prepared.run();
      const long faulted = MinorFaults() - faults;
      state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                              static_cast<std::int64_t>(prepared.bytes));
      if (o->items != 0) {
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                                static_cast<std::int64_t>(o->items));
      }
      state.counters["minflt"] =
          benchmark::Counter(static_cast<double>(faulted), benchmark::Counter::kAvgIterations);
      state.counters["doc_bytes"] = static_cast<double>(prepared.bytes);
    });
  }
}

// --repeat=NAME:COUNT: prepares the operation, runs it once to warm up, then COUNT times.
// Under an instruction counter, the difference between COUNT and 0 is COUNT iterations.
int RunRepeat(const std::string& spec) {
  const std::size_t colon = spec.rfind(':');
  const std::string name = spec.substr(0, colon);
  const long count =
      colon == std::string::npos ? 1 : std::strtol(spec.c_str() + colon + 1, nullptr, 10);
  for (const Op& op : Ops()) {
    if (op.name != name) continue;
    const Prepared prepared = op.prepare();
    prepared.run();
    for (long i = 0; i < count; ++i) prepared.run();
    return 0;
  }
  std::fprintf(stderr, "--repeat: no operation named '%s' (see --benchmark_list_tests)\n",
               name.c_str());
  return 1;
}

// --alternate=NAME_A,NAME_B[:SECONDS] (see the top of the file).
const Op* FindOp(const std::string& name) {
  for (const Op& op : Ops()) {
    if (op.name == name) return &op;
  }
  std::fprintf(stderr, "--alternate: no operation named '%s' (see --benchmark_list_tests)\n",
               name.c_str());
  return nullptr;
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

int RunAlternate(const std::string& spec) {
  using Clock = std::chrono::steady_clock;
  const std::size_t comma = spec.find(',');
  const std::size_t colon = spec.rfind(':');
  if (comma == std::string::npos) {
    std::fprintf(stderr, "--alternate: expected NAME_A,NAME_B[:SECONDS]\n");
    return 1;
  }
  const bool timed = colon != std::string::npos && colon > comma;
  const Op* const a = FindOp(spec.substr(0, comma));
  const Op* const b = FindOp(spec.substr(comma + 1, (timed ? colon : spec.size()) - comma - 1));
  if (a == nullptr || b == nullptr) return 1;
  const double seconds = timed ? std::strtod(spec.c_str() + colon + 1, nullptr) : 1.0;
  const Prepared pa = a->prepare();
  const Prepared pb = b->prepare();
  // A batch of each takes about 50 microseconds, as measured after a warm-up.
  auto batch = [](const Prepared& p, long count) {
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < count; ++i) p.run();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  };
  auto countFor = [&batch](const Prepared& p) {
    batch(p, 3);
    const double one = batch(p, 10) / 10;
    return std::max(1L, static_cast<long>(50000 / one));
  };
  const long na = countFor(pa);
  const long nb = countFor(pb);
  std::vector<double> ratios;
  std::vector<double> timesA;
  std::vector<double> timesB;
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  // One turn at least, so that a duration of 0 still gives figures.
  for (bool aFirst = true; ratios.empty() || Clock::now() < end; aFirst = !aFirst) {
    double ta;
    double tb;
    if (aFirst) {
      ta = batch(pa, na) / static_cast<double>(na);
      tb = batch(pb, nb) / static_cast<double>(nb);
    } else {
      tb = batch(pb, nb) / static_cast<double>(nb);
      ta = batch(pa, na) / static_cast<double>(na);
    }
    ratios.push_back(ta / tb);
    timesA.push_back(ta);
    timesB.push_back(tb);
  }
  std::printf("%s,%s ratio %.4f quartiles %.4f %.4f ns %.1f %.1f turns %zu\n", a->name.c_str(),
              b->name.c_str(), Quantile(ratios, 0.5), Quantile(ratios, 0.25),
              Quantile(ratios, 0.75), Quantile(timesA, 0.5), Quantile(timesB, 0.5), ratios.size());
  return 0;
}

// ---- Start-up checks ---------------------------------------------------------------------

bool g_checkFailed = false;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "bench check failed: %s\n", what.c_str());
  g_checkFailed = true;
}

// Peers whose writers must give our exact bytes: those over pugixml's escaping.
bool WritesOurBytes(const char* peer) {
  return std::strcmp(peer, "pugixml") == 0 || std::strcmp(peer, "string_append") == 0;
}

void CheckJobConfiguration(std::size_t n) {
  const JobInput& in = Input(n);
  const std::string size = " with " + std::to_string(n) + " filters";
  const SJobConfiguration ours = SJobConfiguration::FromXmlString(in.text);
  Check(bench::SameJob(ours.job, in.doc.job) && bench::SameFilters(ours.filters, in.doc.filters),
        "ours does not read back what it wrote" + size);
  for (const bench::JobPeer* peer = bench::kJobPeers; peer->name != nullptr; ++peer) {
    const std::string who = std::string(peer->name) + size + ": ";
    try {
      const std::string text = peer->write(in.doc);
      if (WritesOurBytes(peer->name)) {
        Check(text == in.text, who + "writes other text than ours");
      } else {
        const SJobConfiguration back = SJobConfiguration::FromXmlString(text);
        Check(bench::SameJob(back.job, in.doc.job) &&
                  bench::SameFilters(back.filters, in.doc.filters),
              who + "writes a document that ours reads to other values");
      }
      if (peer->read != nullptr) {
        const JobDoc back = peer->read(in.text);
        Check(bench::SameJob(back.job, in.doc.job) &&
                  bench::SameFilters(back.filters, in.doc.filters),
              who + "reads other values from our text");
      }
    } catch (const std::exception& e) {
      Check(false, who + e.what());
    }
  }
}

void CheckRecords() {
  const SEventConfig eventConfig = bench::MakeEventConfig(g_documents);
  SEventConfig writable = eventConfig;
  const std::string eventText = writable.ToXmlString();
  Check(bench::WriteEventConfigPugixml(eventConfig) == eventText,
        "pugixml writes another event configuration than ours");
  const SEventConfig eventBack = bench::ReadEventConfigPugixml(eventText);
  Check(eventBack.isSupported == eventConfig.isSupported && eventBack.path == eventConfig.path,
        "pugixml reads another event configuration than ours");

  const SSessionSerialization session(bench::MakeSession(g_documents));
  const std::string sessionText = session.ToXmlString();
  Check(bench::WriteSessionPugixml(session) == sessionText,
        "pugixml writes another session than ours");
  Check(bench::SameSession(bench::ReadSessionPugixml(sessionText), session),
        "pugixml reads another session than ours");
  Check(bench::SameSession(SSessionSerialization::FromXmlString(sessionText), session),
        "ours does not read back the session it wrote");

  // The records that only ours writes and reads: their round trips.
  zelclientinteractionlib::SZelProductInfo product = bench::MakeProductInfo(g_documents);
  const zelclientinteractionlib::SZelProductInfo productBack =
      zelclientinteractionlib::SZelProductInfo::FromXmlString(product.ToXmlString());
  Check(productBack.InstanceGuid == product.InstanceGuid &&
            productBack.ProductId == product.ProductId &&
            productBack.ProductName == product.ProductName &&
            productBack.ProductVersion == product.ProductVersion,
        "ours does not read back the product information it wrote");
  zelclientinteractionlib::SZelOwnershipInfo ownership = bench::MakeOwnershipInfo(g_documents);
  const zelclientinteractionlib::SZelOwnershipInfo ownershipBack =
      zelclientinteractionlib::SZelOwnershipInfo::FromXmlString(ownership.ToXmlString());
  Check(ownershipBack.Id == ownership.Id && ownershipBack.Name == ownership.Name &&
            ownershipBack.Type == ownership.Type && ownershipBack.Mode == ownership.Mode,
        "ours does not read back the ownership information it wrote");
}

bool RunChecks() {
  try {
    for (std::size_t n : {std::size_t(0), std::size_t(10), std::size_t(1000)}) {
      CheckJobConfiguration(n);
    }
    CheckRecords();
  } catch (const std::exception& e) {
    Check(false, e.what());
  }
  return !g_checkFailed;
}

// ---- --memory ----------------------------------------------------------------------------

// The peak heap that body needs above what is live when it starts (its result included).
template <typename Body>
std::size_t PeakHeap(Body body) {
  g_live = 0;
  g_peak = 0;
  g_counting.store(true);
  body();
  g_counting.store(false);
  return g_peak;
}

int RunMemory(std::size_t n) {
#if ZELCI_BENCH_COUNTING
  const JobInput& in = Input(n);
  const double size = static_cast<double>(in.text.size());
  struct Row {
    const char* what;
    std::size_t peak;
  };
  const Row rows[] = {
      {"read, ours", PeakHeap([&in] {
         SJobConfiguration back = SJobConfiguration::FromXmlString(in.text);
         benchmark::DoNotOptimize(back.filters.data());
       })},
      {"read, raw pugixml", PeakHeap([&in] {
         JobDoc back = bench::kJobPeers[0].read(in.text);
         benchmark::DoNotOptimize(back.filters.data());
       })},
      {"read, the result alone", PeakHeap([&in] {
         JobDoc copy = in.doc;
         benchmark::DoNotOptimize(copy.filters.data());
       })},
      {"write, ours", PeakHeap([&in] {
         std::string text = in.config.ToXmlString();
         benchmark::DoNotOptimize(text.data());
       })},
      {"write, raw pugixml", PeakHeap([&in] {
         std::string text = bench::kJobPeers[0].write(in.doc);
         benchmark::DoNotOptimize(text.data());
       })},
  };
  std::printf("Peak heap for a job configuration of %zu filters, %s documents (%zu bytes)\n\n", n,
              bench::DocumentsName(g_documents), in.text.size());
  std::printf("| operation | peak heap (bytes) | x document |\n|---|---:|---:|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %zu | %.2f |\n", row.what, row.peak, static_cast<double>(row.peak) / size);
  }
  std::printf("\nours / raw pugixml: read %.3f, write %.3f\n",
              static_cast<double>(rows[0].peak) / static_cast<double>(rows[1].peak),
              static_cast<double>(rows[3].peak) / static_cast<double>(rows[4].peak));
  return 0;
#else
  (void)n;
  std::fprintf(stderr, "--memory needs glibc's malloc_usable_size\n");
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool memory = false;
  bool checkOnly = false;
  std::string repeat;
  std::string alternate;
  std::size_t memoryFilters = 100000;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--memory", 8) == 0) {
      memory = true;
      if (argv[i][8] == '=') memoryFilters = std::strtoul(argv[i] + 9, nullptr, 10);
    } else if (std::strncmp(argv[i], "--documents=", 12) == 0) {
      if (!bench::ParseDocuments(argv[i] + 12, &g_documents)) {
        std::fprintf(stderr, "--documents: '%s' is neither plain nor users\n", argv[i] + 12);
        return 2;
      }
    } else if (std::strcmp(argv[i], "--check-only") == 0) {
      checkOnly = true;
    } else if (std::strncmp(argv[i], "--repeat=", 9) == 0) {
      repeat = argv[i] + 9;
    } else if (std::strncmp(argv[i], "--alternate=", 12) == 0) {
      alternate = argv[i] + 12;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (memory) {
    pugi::set_memory_management_functions(&PugiAllocate, &Release);
    return RunMemory(memoryFilters);
  }
  AddOps();
  // The checks run with the benchmarks; an instruction count of one operation goes without.
  if (!repeat.empty()) return RunRepeat(repeat);
  if (!alternate.empty()) return RunAlternate(alternate);
  if (!RunChecks()) {
    std::fprintf(stderr, "bench: the implementations disagree; no benchmark was run\n");
    return 1;
  }
  if (checkOnly) return 0;

  RegisterOps();
  benchmark::AddCustomContext("documents", bench::DocumentsName(g_documents));
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
