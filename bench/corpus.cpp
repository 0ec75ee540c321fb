#include "corpus.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "datetime/datetime.h"

namespace bench {

namespace {

// A GUID that depends only on seed, so that every run writes the same documents.
guid::guid_t SeededGuid(std::uint64_t seed) {
  std::uint8_t bytes[16];
  for (std::size_t half = 0; half < 2; ++half) {
    // splitmix64
    std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (std::size_t i = 0; i < 8; ++i)
      bytes[half * 8 + i] = static_cast<std::uint8_t>(z >> (8 * i));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return guid::guid_t(bytes);
}

CDateTimeEx Time(int year, int month, int day, int hour, int minute, int second, int micro) {
  return CDateTimeEx::fromUtcTime(
      datetime::CDateTime::FromParts(year, month, day, hour, minute, second, micro));
}

[[noreturn]] void Unreadable(const char* what, const char* text) {
  throw std::runtime_error(std::string("'") + text + "' is not " + what);
}

}  // namespace

const char* DocumentsName(Documents documents) {
  return documents == Documents::kUsers ? "users" : "plain";
}

bool ParseDocuments(const char* name, Documents* documents) {
  for (Documents d : {Documents::kPlain, Documents::kUsers}) {
    if (std::strcmp(name, DocumentsName(d)) == 0) {
      *documents = d;
      return true;
    }
  }
  return false;
}

namespace {

// The job's texts, and the four shapes of a filter's path and three of its hint, by set.
struct JobTexts {
  const char* name;
  const char* options;
  const char* policyTag;
  // A path is before + the filter's number + after.
  struct Path {
    const char* before;
    const char* after;
  } paths[4];
  const char* hints[3];
};

const JobTexts kPlainJob = {
    "Nightly file server backup",
    "compression=fast;verify=true;retention.days=30;exclude=\"*.tmp\"",
    "gold-daily",
    {{"/export/home/user", "/documents"},
     {"/srv/projects/R&D \"drafts\" ", ""},
     {nullptr, "*.tmp"},  // no number
     {"/var/opt/app/data/<cache>/", ""}},
    {"recursive", "", "any depth"},
};

// Names and paths as people type them: accented and CJK letters, blanks in runs and at the
// ends, and the characters XML writes as references in nearly every text.
const JobTexts kUsersJob = {
    "Sauvegarde nocturne \u00ab serveur de fichiers \u00bb & archives",
    "compression=fast; verify=true; retention.days=30; exclude=\"*.tmp\" & \"~$*\"; "
    "note=<none>",
    "gold-daily (Z\u00fcrich & Gen\u00e8ve)",
    {{"/export/home/Jos\u00e9 M\u00fcller ", "/Documents & Settings"},
     {"/srv/projects/R&D \"drafts\" <", ">"},
     {"/data/Pr\u00e4sentationen 2026/\u65e5\u672c\u8a9e \u30ec\u30dd\u30fc\u30c8 ", "/*.tmp"},
     {"/var/opt/app/data/<cache> & \"temp\"/", "/it's  done.txt"}},
    {"recursive & hidden files", "  blanks before and after  ", "Tiefe: beliebig <any>"},
};

}  // namespace

JobDoc MakeJobDoc(std::size_t filterCount, Documents documents) {
  const JobTexts& texts = documents == Documents::kUsers ? kUsersJob : kPlainJob;
  JobDoc doc;
  SBackupJob& job = doc.job;
  job.id = SeededGuid(1);
  job.name = texts.name;
  job.optionsStr = texts.options;
  job.repositoryId = SeededGuid(2);
  job.createTime = Time(2026, 3, 14, 2, 30, 5, 250000);
  job.currentBackupId = SeededGuid(3);
  job.jobKeyId = SeededGuid(4);
  job.policyJobId = SeededGuid(5);
  job.policyTag = texts.policyTag;
  job.extraStr = "not carried";

  doc.filters.reserve(filterCount);
  for (std::size_t i = 0; i < filterCount; ++i) {
    SJobFilter filter;
    filter.id = SeededGuid(1000 + i);
    filter.jobId = job.id;
    filter.recType = i % 97 == 96 ? 4294967295u : (i % 3 == 2 ? 2 : 1);
    filter.objType = i % 5 == 4 ? 2 : 1;
    const JobTexts::Path& path = texts.paths[i % 4];
    filter.value = path.before == nullptr ? std::string(path.after)
                                          : path.before + std::to_string(i) + path.after;
    filter.hint = texts.hints[i % 3];
    doc.filters.push_back(filter);
  }
  return doc;
}

SJobSession MakeSession(Documents documents) {
  const bool users = documents == Documents::kUsers;
  SJobSession session;
  session.id = SeededGuid(10);
  session.jobId = SeededGuid(1);
  session.pointId = SeededGuid(11);
  session.jobName = users ? kUsersJob.name : kPlainJob.name;
  session.extraValue = SeededGuid(12);
  session.type = 0;
  session.startTime = Time(2026, 3, 15, 2, 30, 0, 125000);
  session.endTime = Time(2026, 3, 15, 3, 12, 47, 904211);
  session.state = 4;
  session.stateChanged = Time(2026, 3, 15, 3, 12, 48, 0);
  if (!users) {
    session.logText =
        "2026-03-15 02:30:00\tINFO\tSession started (retry 1 of 3)\n"
        "2026-03-15 02:30:02\tINFO\tSnapshot of /export/home created\n"
        "2026-03-15 02:41:17\tWARN\tFile \"/export/home/ann/.lock\" skipped: <busy> & locked\n"
        "2026-03-15 03:12:47\tINFO\tSession finished: 364680 files, 1 skipped\n";
    session.logsDirPath = "/var/opt/agent/logs/Nightly file server backup/2026-03-15";
    session.progressDetailsRaw =
        "<?xml version=\"1.0\"?>\n"
        "<ProgressDetails processedBytes=\"107374182400\" totalBytes=\"107374182400\">\n"
        "\t<Object path=\"/export/home\" processedFiles=\"364680\" skippedFiles=\"1\"/>\n"
        "</ProgressDetails>\n";
    session.detailsRaw = "transport=network;speed=118.4MB/s";
    session.policyTag = kPlainJob.policyTag;
  } else {
    session.logText =
        "2026-03-15 02:30:00\tINFO\tSession started (retry 1 of 3) by \"backup-operator\"\n"
        "2026-03-15 02:30:02\tINFO\tSnapshot of /export/home/Jos\u00e9 M\u00fcller created\n"
        "2026-03-15 02:41:17\tWARN\tFile \"/export/home/ann/.lock\" skipped: <busy> & locked\n"
        "2026-03-15 02:58:40\tWARN\tPath \"/data/\u65e5\u672c\u8a9e "
        "\u30ec\u30dd\u30fc\u30c8/\u4e00\u89a7.xlsx\" changed while read & retried\n"
        "2026-03-15 03:01:09\tINFO\t  nested:\tR&D <drafts> \"final\" > 2 GiB\n"
        "2026-03-15 03:12:47\tINFO\tSession finished: 364680 files, 1 skipped, "
        "\u00e9chec: 0\n";
    session.logsDirPath = std::string("/var/opt/agent/logs/") + kUsersJob.name + "/2026-03-15";
    session.progressDetailsRaw =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ProgressDetails processedBytes=\"107374182400\" totalBytes=\"107374182400\">\n"
        "\t<Object path=\"/export/home/Jos\u00e9 M\u00fcller &amp; Ann\" "
        "processedFiles=\"364680\" skippedFiles=\"1\"/>\n"
        "\t<Object path=\"/srv/projects/R&amp;D &quot;drafts&quot;\" processedFiles=\"912\" "
        "skippedFiles=\"0\"/>\n"
        "</ProgressDetails>\n";
    session.detailsRaw =
        "transport=network; speed=118.4 MB/s; proxy=\"none\"; site=Z\u00fcrich & Gen\u00e8ve";
    session.policyTag = kUsersJob.policyTag;
  }
  session.progress = 100;
  session.retriedSessionId = SeededGuid(13);
  session.usn = 90211;
  return session;
}

zelclientinteractionlib::SEventConfig MakeEventConfig(Documents documents) {
  return zelclientinteractionlib::SEventConfig(
      documents == Documents::kUsers ? "/var/opt/agent/\"events\" & notices (Z\u00fcrich)"
                                     : "/var/opt/agent/events & notices");
}

zelclientinteractionlib::SZelProductInfo MakeProductInfo(Documents documents) {
  zelclientinteractionlib::SZelProductInfo info;
  info.InstanceGuid = SeededGuid(20);
  info.ProductId = SeededGuid(21);
  info.ProductName = documents == Documents::kUsers
                         ? "Backup Agent for Solaris \u2013 \u00e9dition \"Entreprise\" & Co"
                         : "Backup Agent for Solaris";
  info.ProductVersion = "12.4.0.1873";
  return info;
}

compat::SVersion MakeVersion() { return compat::SVersion(12, 4, 0, 1873); }

zelclientinteractionlib::SZelOwnershipInfo MakeOwnershipInfo(Documents documents) {
  zelclientinteractionlib::SZelOwnershipInfo info;
  info.Id = SeededGuid(30);
  info.Name = documents == Documents::kUsers
                  ? "Zentraler Sicherungsserver \u00abB\u00fcro 3\u00bb & <Archiv>"
                  : "Central backup server";
  info.Type = tebplatform::model::structs::EOwnershipType::BackupServer;
  info.Mode = tebplatform::model::structs::EOwnershipMode::Exclusive;
  return info;
}

bool SameJob(const SBackupJob& a, const SBackupJob& b) {
  return a.id == b.id && a.name == b.name && a.optionsStr == b.optionsStr &&
         a.repositoryId == b.repositoryId && a.createTime == b.createTime &&
         a.currentBackupId == b.currentBackupId && a.jobKeyId == b.jobKeyId &&
         a.policyJobId == b.policyJobId && a.policyTag == b.policyTag;
}

bool SameFilters(const std::vector<SJobFilter>& a, const std::vector<SJobFilter>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const SJobFilter& x = a[i];
    const SJobFilter& y = b[i];
    if (!(x.id == y.id && x.jobId == y.jobId && x.recType == y.recType && x.objType == y.objType &&
          x.value == y.value && x.hint == y.hint)) {
      return false;
    }
  }
  return true;
}

bool SameSession(const SJobSession& a, const SJobSession& b) {
  return a.id == b.id && a.jobId == b.jobId && a.pointId == b.pointId && a.jobName == b.jobName &&
         a.type == b.type && a.startTime == b.startTime && a.endTime == b.endTime &&
         a.state == b.state && a.logText == b.logText && a.logsDirPath == b.logsDirPath &&
         a.progress == b.progress && a.progressDetailsRaw == b.progressDetailsRaw &&
         a.detailsRaw == b.detailsRaw && a.retriedSessionId == b.retriedSessionId &&
         a.usn == b.usn && a.policyTag == b.policyTag;
}

guid::guid_t ParseGuid(const char* text) {
  guid::guid_t value;
  if (!guid::guid_t::TryParse(text, std::strlen(text), value)) Unreadable("a GUID", text);
  return value;
}

CDateTimeEx ParseTime(const char* text) {
  datetime::CDateTime value;
  if (!datetime::CDateTime::TryParseIso8601(text, std::strlen(text), value)) {
    Unreadable("a date-time", text);
  }
  return CDateTimeEx::fromUtcTime(value);
}

std::uint32_t ParseCode(const char* text) {
  const bool negative = *text == '-';
  const char* p = negative ? text + 1 : text;
  if (*p == '\0') Unreadable("a code", text);
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') Unreadable("a code", text);
    const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
    if (magnitude > (limit - digit) / 10) Unreadable("a code", text);
    magnitude = magnitude * 10 + digit;
  }
  return static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
}

std::uint64_t ParseUint64(const char* text) {
  if (*text == '\0') Unreadable("a number", text);
  std::uint64_t value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') Unreadable("a number", text);
    const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      Unreadable("a number", text);
    }
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace bench
