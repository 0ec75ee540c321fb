// Realistic records for the benchmarks, the plain structures the other XML libraries read
// into, and the value conversions every implementation shares, so that each one does the
// same work apart from the XML.
#ifndef ZELCLIENTINTERACTIONLIB_BENCH_CORPUS_H_
#define ZELCLIENTINTERACTIONLIB_BENCH_CORPUS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compat/version.h"
#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "tebplatform/model/structs/SJobSession.h"
#include "zelclientinteractionlib/SEventConfig.h"
#include "zelclientinteractionlib/ZelOwnershipInfo.h"
#include "zelclientinteractionlib/ZelProductInfo.h"

namespace bench {

using tebplatform::model::CDateTimeEx;
using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using tebplatform::model::structs::SJobSession;

// The two sets of documents a run measures (zelci_bench --documents=NAME), the same records
// with other texts:
//   kPlain ("plain"): the set every earlier measurement used. ASCII texts; a quarter of the
//     filters' paths, the job's options, the session's log and progress details and the event
//     configuration's path hold a character that is written as a reference (&, " or <), the
//     other texts none.
//   kUsers ("users"): every text field holds what users' texts hold: references (&, <, >, ")
//     in paths, names and options, non-ASCII letters (UTF-8, two and three bytes), runs of
//     blanks, leading and trailing blanks, and tabs and line ends in the log, which are
//     written as character references.
enum class Documents { kPlain, kUsers };
// "plain" or "users".
const char* DocumentsName(Documents documents);
// Whether name is one of those; documents is then set to it.
bool ParseDocuments(const char* name, Documents* documents);

// What every reader of a "JobConfiguration" document fills: the job and its filters.
struct JobDoc {
  SBackupJob job;
  std::vector<SJobFilter> filters;
};

// A job like an agent's nightly backup, with filterCount filters: paths of several shapes,
// codes 1 and 2 and now and then 4294967295.
JobDoc MakeJobDoc(std::size_t filterCount, Documents documents);
// A finished session with a multi-line log, tabs and a progress-details document in it.
SJobSession MakeSession(Documents documents);
zelclientinteractionlib::SEventConfig MakeEventConfig(Documents documents);
zelclientinteractionlib::SZelProductInfo MakeProductInfo(Documents documents);
compat::SVersion MakeVersion();
zelclientinteractionlib::SZelOwnershipInfo MakeOwnershipInfo(Documents documents);

// Equal in everything that travels (the job's extraStr does not).
bool SameJob(const SBackupJob& a, const SBackupJob& b);
bool SameFilters(const std::vector<SJobFilter>& a, const std::vector<SJobFilter>& b);
// Equal in everything that is read back (stateChanged and extraValue are not).
bool SameSession(const SJobSession& a, const SJobSession& b);

// ---- Conversions shared by every implementation ------------------------------------------

// Text of a GUID (36 characters and a NUL), of a date-time (27 and a NUL), of a code.
struct GuidText {
  explicit GuidText(const guid::guid_t& value) {
    value.Format(text);
    text[36] = '\0';
  }
  char text[37];
};
struct TimeText {
  explicit TimeText(const CDateTimeEx& value) {
    value.getUtcTime().FormatIso8601(text);
    text[27] = '\0';
  }
  char text[28];
};
struct NumberText {
  explicit NumberText(std::uint64_t value) {
    char* p = text + sizeof text - 1;
    *p = '\0';
    do {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    begin = p;
    size = static_cast<std::size_t>(text + sizeof text - 1 - p);
  }
  char text[24];
  const char* begin;
  std::size_t size;
};

// Readers of the same texts; each throws std::runtime_error naming the text it cannot read.
guid::guid_t ParseGuid(const char* text);
CDateTimeEx ParseTime(const char* text);
// A signed 64-bit decimal of which the low 32 bits are kept, as the library reads codes.
std::uint32_t ParseCode(const char* text);
std::uint64_t ParseUint64(const char* text);

}  // namespace bench

#endif  // ZELCLIENTINTERACTIONLIB_BENCH_CORPUS_H_
