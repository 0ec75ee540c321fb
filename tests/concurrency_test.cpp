// Many threads at once: each converts records of every kind of its own (writing, reading back,
// failing a read), all write the same shared records, and all log through adapters of their
// own and one shared adapter into one captured sink. Under the thread sanitizer (see
// scripts/sanitize) this shows any state that the conversions or the log section share
// without a lock; in any build it shows values crossing between threads and lost entries.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compat/version.h"
#include "datetime/datetime.h"
#include "exc/exc.h"
#include "guid/guid.h"
#include "logging/logging.h"
#include "model_equality.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/SJobConfiguration.h"
#include "zelclientinteractionlib/SSessionSerialization.h"
#include "zelclientinteractionlib/VersionSerialization.h"
#include "zelclientinteractionlib/ZelClientLogging.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::EOwnershipType;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;
using zelclientinteractionlib::CZelClientLogger;
using zelclientinteractionlib::SEventConfig;
using zelclientinteractionlib::SJobConfiguration;
using zelclientinteractionlib::SSessionSerialization;
using zelclientinteractionlib::SVersionSerialization;
using zelclientinteractionlib::SZelOwnershipInfo;
using zelclientinteractionlib::SZelProductInfo;

namespace {

const int kThreads = 8;
const int kRounds = 60;

// A GUID that names thread t, round i and a field f, so that values from different threads
// can never be mistaken for each other.
guid::guid_t Id(int t, int i, int f) {
  std::uint8_t bytes[16] = {};
  bytes[0] = static_cast<std::uint8_t>(t + 1);
  bytes[1] = static_cast<std::uint8_t>(i);
  bytes[2] = static_cast<std::uint8_t>(i >> 8);
  bytes[3] = static_cast<std::uint8_t>(f);
  bytes[15] = 0xA5;
  return guid::guid_t(bytes);
}

// A text of thread t and round i with characters that need escaping.
std::string Text(const char* what, int t, int i) {
  return std::string(what) + " <" + std::to_string(t) + "&" + std::to_string(i) + "> \"\t\n";
}

CDateTimeEx Time(int t, int i) {
  return CDateTimeEx::fromUtcTime(
      datetime::CDateTime::FromUnixMicroseconds(1700000000000000LL + t * 1000003LL + i * 7919LL));
}

SJobConfiguration MakeJobConfiguration(int t, int i) {
  SBackupJob job;
  job.id = Id(t, i, 1);
  job.name = Text("job", t, i);
  job.optionsStr = Text("options", t, i);
  job.repositoryId = Id(t, i, 2);
  job.createTime = Time(t, i);
  job.currentBackupId = Id(t, i, 3);
  job.jobKeyId = i % 2 == 0 ? guid::guid_t() : Id(t, i, 4);
  job.policyJobId = Id(t, i, 5);
  job.policyTag = Text("tag", t, i);
  std::vector<SJobFilter> filters(static_cast<std::size_t>(i % 5));
  for (std::size_t n = 0; n < filters.size(); ++n) {
    filters[n].id = Id(t, i, 10 + static_cast<int>(n));
    filters[n].jobId = job.id;
    filters[n].recType = static_cast<std::uint32_t>(t * 1000 + i);
    filters[n].objType = 4294967295u - static_cast<std::uint32_t>(n);
    filters[n].value = Text("value", t, i);
    filters[n].hint = std::to_string(n);
  }
  return SJobConfiguration(job, filters);
}

SJobSession MakeSession(int t, int i) {
  SJobSession session;
  session.id = Id(t, i, 20);
  session.jobId = Id(t, i, 21);
  session.pointId = Id(t, i, 22);
  session.jobName = Text("session", t, i);
  session.type = static_cast<std::uint32_t>(t);
  session.startTime = Time(t, i);
  session.endTime = Time(t, i + 1);
  session.state = static_cast<std::uint32_t>(i);
  session.logText = Text("log", t, i);
  session.logsDirPath = "/var/log/" + std::to_string(t) + "/" + std::to_string(i);
  session.progress = static_cast<std::uint64_t>(t) << 40 | static_cast<std::uint64_t>(i);
  session.progressDetailsRaw = "<Progress done=\"" + std::to_string(i) + "\"/>";
  session.detailsRaw = Text("details", t, i);
  session.retriedSessionId = Id(t, i, 23);
  session.usn = ~static_cast<std::uint64_t>(i);
  session.policyTag = Text("policy", t, i);
  return session;
}

// What one thread found wrong; checked on the main thread after the join, so that the
// threads do nothing but convert and log.
class Findings {
 public:
  void Check(bool ok, const std::string& what) {
    if (!ok) problems_.push_back(what);
  }
  // The exact message of the exception that f throws, or a note that it threw none.
  template <typename F>
  std::string MessageOf(F f) {
    try {
      f();
    } catch (const exc::CTraceExc& e) {
      return e.what();
    } catch (const std::exception& e) {
      return std::string("unexpected exception: ") + e.what();
    }
    return "no exception";
  }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

// One round of thread t: every kind written and read back, and a bad document of every
// guarded kind refused with its message.
void ConvertEveryKind(int t, int i, Findings& f) {
  const std::string tag = std::to_string(t) + "/" + std::to_string(i) + ": ";

  SEventConfig event(Text("path", t, i));
  event.isSupported = i % 2 == 0;
  const SEventConfig eventBack = SEventConfig::FromXmlString(event.ToXmlString());
  f.Check(eventBack.path == event.path && eventBack.isSupported == event.isSupported,
          tag + "event config");

  const SJobConfiguration config = MakeJobConfiguration(t, i);
  const SJobConfiguration configBack = SJobConfiguration::FromXmlString(config.ToXmlString());
  f.Check(configBack.job == config.job && configBack.filters == config.filters,
          tag + "job configuration");

  const SJobSession session = MakeSession(t, i);
  const SJobSession sessionBack =
      SSessionSerialization::FromXmlString(SSessionSerialization(session).ToXmlString());
  f.Check(sessionBack == session, tag + "session");

  SZelProductInfo product;
  product.InstanceGuid = Id(t, i, 30);
  product.ProductId = Id(t, i, 31);
  product.ProductName = Text("product", t, i);
  product.ProductVersion = std::to_string(t) + "." + std::to_string(i);
  const SZelProductInfo productBack = SZelProductInfo::FromXmlString(product.ToXmlString());
  f.Check(productBack.InstanceGuid == product.InstanceGuid &&
              productBack.ProductId == product.ProductId &&
              productBack.ProductName == product.ProductName &&
              productBack.ProductVersion == product.ProductVersion,
          tag + "product info");

  const compat::SVersion version(static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(i),
                                 static_cast<std::uint16_t>(65535 - i), 7);
  const std::string rootName = "Agent" + std::to_string(t);
  const std::string versionText = SVersionSerialization::ToXmlString(version, rootName);
  f.Check(SVersionSerialization::FromXmlString(versionText, rootName) == version &&
              SVersionSerialization::FromXmlString(versionText, "") == version,
          tag + "version");

  SZelOwnershipInfo owner;
  owner.Id = Id(t, i, 40);
  owner.Name = Text("owner", t, i);
  owner.Type = static_cast<EOwnershipType::type>(i % 7);
  owner.Mode = i % 3 == 0 ? std::string() : Text("mode", t, i);
  const SZelOwnershipInfo ownerBack = SZelOwnershipInfo::FromXmlString(owner.ToXmlString());
  f.Check(ownerBack.Id == owner.Id && ownerBack.Name == owner.Name &&
              ownerBack.Type == owner.Type && ownerBack.Mode == owner.Mode,
          tag + "ownership");

  // Failures are raised on the failing thread with that thread's own input in the message.
  const std::string bad = "<EventConfig><V1 isSupported=\"" + tag + "\" path=\"\"/></EventConfig>";
  f.Check(f.MessageOf([&bad] { SEventConfig::FromXmlString(bad); }) ==
              "Failed to parse SEventConfig from string: " + bad,
          tag + "bad event config");
  const std::string badOwner = "<OwnershipInfo Id=\"" + tag + "\"/>";
  f.Check(f.MessageOf([&badOwner] { SZelOwnershipInfo::FromXmlString(badOwner); }) ==
              "SZelOwnershipInfo: Failed to deserialize from XML string [" + badOwner + "]",
          tag + "bad ownership");
  const std::string badVersion = "<V VersionStr=\"" + tag + "\"/>";
  f.Check(f.MessageOf([&badVersion] { SVersionSerialization::FromXmlString(badVersion, "V"); }) ==
              "SVersionSerialization: Failed to deserial SVersion from str: " + badVersion,
          tag + "bad version");
  f.Check(f.MessageOf([] { SJobConfiguration::FromXmlString("<JobConfiguration/>"); }) ==
              "Failed to parse SBackupJob from xml string",
          tag + "bad job configuration");
  f.Check(f.MessageOf([] { SSessionSerialization::FromXmlString("<SessionInfo/>"); }) ==
              "Failed to parse SJobSession from xml string",
          tag + "bad session");
}

// Starts kThreads threads running body(t) together and waits for them.
template <typename Body>
void RunTogether(Body body) {
  std::atomic<int> ready(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&ready, &body, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      body(t);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// An entry as the sink saw it, copied out during the sink's call.
struct SEntry {
  std::string section;
  logging::log_level level;
  std::string message;
  const std::exception* exception;
  std::string exceptionText;
};

// Captures every entry of the process for the test's lifetime and puts the previous sink
// back afterwards. The sink is called under the common library's lock, one entry at a time.
class Concurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = logging::SetLogSink([this](const logging::log_entry& entry) {
      entries_.push_back(SEntry{entry.section, entry.level, entry.message, entry.exception,
                                entry.exception != nullptr ? entry.exception->what() : ""});
    });
  }
  void TearDown() override { logging::SetLogSink(std::move(previous_)); }

  std::vector<SEntry> entries_;

 private:
  logging::log_sink_t previous_;
};

}  // namespace

TEST_F(Concurrency, ThreadsConvertRecordsOfEveryKindAtOnce) {
  // Shared records that every thread writes while none changes them.
  const SJobConfiguration sharedConfig = MakeJobConfiguration(99, 4);
  const SSessionSerialization sharedSession(MakeSession(99, 4));
  const std::string sharedConfigText = sharedConfig.ToXmlString();
  const std::string sharedSessionText = sharedSession.ToXmlString();

  std::vector<Findings> findings(kThreads);
  RunTogether([&](int t) {
    Findings& f = findings[static_cast<std::size_t>(t)];
    for (int i = 0; i < kRounds; ++i) {
      try {
        ConvertEveryKind(t, i, f);
        f.Check(sharedConfig.ToXmlString() == sharedConfigText, "shared job configuration");
        f.Check(sharedSession.ToXmlString() == sharedSessionText, "shared session");
      } catch (const std::exception& e) {
        f.Check(false, std::to_string(t) + "/" + std::to_string(i) + ": " + exc::DescribeChain(e));
      }
    }
  });
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_EQ(std::vector<std::string>(), findings[static_cast<std::size_t>(t)].problems());
  }
  EXPECT_TRUE(entries_.empty()) << "a conversion logged: " << entries_.front().message;
}

TEST_F(Concurrency, AdaptersOfManyThreadsLogIntoOneSinkWithoutLoss) {
  // Each thread logs through an adapter of its own and through one shared adapter, and
  // converts between entries, so that logging and conversions overlap.
  const int kEach = 200;
  CZelClientLogger shared;
  std::vector<std::runtime_error> failures;
  for (int t = 0; t < kThreads; ++t)
    failures.emplace_back("failure of thread " + std::to_string(t));
  std::vector<Findings> findings(kThreads);

  RunTogether([&](int t) {
    CZelClientLogger own;
    std::runtime_error& failure = failures[static_cast<std::size_t>(t)];
    for (int i = 0; i < kEach; ++i) {
      const std::string message = std::to_string(t) + ":" + std::to_string(i);
      apigen::ILogger& logger = i % 3 == 0 ? static_cast<apigen::ILogger&>(shared) : own;
      if (i % 2 == 0) {
        logger.Info(message);
      } else {
        logger.Error(message, failure);
      }
      if (i % 20 == 0) {
        try {
          ConvertEveryKind(t, i, findings[static_cast<std::size_t>(t)]);
        } catch (const std::exception& e) {
          findings[static_cast<std::size_t>(t)].Check(false, exc::DescribeChain(e));
        }
      }
    }
  });

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(std::vector<std::string>(), findings[static_cast<std::size_t>(t)].problems());
  }
  ASSERT_EQ(static_cast<std::size_t>(kThreads * kEach), entries_.size());
  std::set<std::string> seen;
  for (const SEntry& entry : entries_) {
    SCOPED_TRACE(entry.message);
    EXPECT_TRUE(seen.insert(entry.message).second) << "delivered twice";
    const std::size_t colon = entry.message.find(':');
    ASSERT_NE(std::string::npos, colon);
    const int t = std::stoi(entry.message.substr(0, colon));
    const int i = std::stoi(entry.message.substr(colon + 1));
    ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kEach);
    EXPECT_EQ("tov_interaction", entry.section);
    if (i % 2 == 0) {
      EXPECT_EQ(logging::log_level::info, entry.level);
      EXPECT_EQ(nullptr, entry.exception);
    } else {
      // The very exception object that the thread passed, not a copy.
      EXPECT_EQ(logging::log_level::error, entry.level);
      EXPECT_EQ(&failures[static_cast<std::size_t>(t)], entry.exception);
      EXPECT_EQ("failure of thread " + std::to_string(t), entry.exceptionText);
    }
  }
  EXPECT_EQ(static_cast<std::size_t>(kThreads * kEach), seen.size());
}
