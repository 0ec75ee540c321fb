// Member-by-member equality and gtest printers for the model records, for tests, fuzz
// targets and benchmarks. The records themselves stay plain data; these live beside them in
// their namespace so that argument-dependent lookup finds them. Needs no gtest: PrintTo
// takes a std::ostream, and gtest picks it up where it is included.
#ifndef ZELCLIENTINTERACTIONLIB_TESTS_MODEL_EQUALITY_H_
#define ZELCLIENTINTERACTIONLIB_TESTS_MODEL_EQUALITY_H_

#include <cstdio>
#include <ostream>
#include <string>

#include "commonlib/testing.h"
#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/structs/SBackupJob.h"
#include "tebplatform/model/structs/SJobFilter.h"
#include "tebplatform/model/structs/SJobSession.h"

namespace tebplatform {
namespace model {
namespace structs {

// The chain stops at the first member that differs. It lists the same ten members, in the same
// order, as PrintTo below; a member missing here would let two records that differ only in it pass
// as equal, and one missing there would leave a failure with two identical texts.
inline bool operator==(const SBackupJob& a, const SBackupJob& b) {
  return a.id == b.id && a.name == b.name && a.optionsStr == b.optionsStr &&
         a.repositoryId == b.repositoryId && a.createTime == b.createTime &&
         a.currentBackupId == b.currentBackupId && a.jobKeyId == b.jobKeyId &&
         a.policyJobId == b.policyJobId && a.policyTag == b.policyTag && a.extraStr == b.extraStr;
}
// Defined through == so that the two operators cannot disagree when the member list changes.
inline bool operator!=(const SBackupJob& a, const SBackupJob& b) { return !(a == b); }

inline bool operator==(const SJobFilter& a, const SJobFilter& b) {
  return a.id == b.id && a.jobId == b.jobId && a.recType == b.recType && a.objType == b.objType &&
         a.value == b.value && a.hint == b.hint;
}
inline bool operator!=(const SJobFilter& a, const SJobFilter& b) { return !(a == b); }

// A session equals another only if its times, state, progress and raw texts match as well as its
// ids, so a test must set every one of these eighteen members alike on both sides.
inline bool operator==(const SJobSession& a, const SJobSession& b) {
  return a.id == b.id && a.jobId == b.jobId && a.pointId == b.pointId && a.jobName == b.jobName &&
         a.extraValue == b.extraValue && a.type == b.type && a.startTime == b.startTime &&
         a.endTime == b.endTime && a.state == b.state && a.stateChanged == b.stateChanged &&
         a.logText == b.logText && a.logsDirPath == b.logsDirPath && a.progress == b.progress &&
         a.progressDetailsRaw == b.progressDetailsRaw && a.detailsRaw == b.detailsRaw &&
         a.retriedSessionId == b.retriedSessionId && a.usn == b.usn && a.policyTag == b.policyTag;
}
inline bool operator!=(const SJobSession& a, const SJobSession& b) { return !(a == b); }

namespace printing {

// A text in double quotes, with quotes, backslashes and bytes outside printable ASCII
// escaped, so that control characters and trailing blanks show in a failure message.
inline void Text(std::ostream& os, const std::string& text) {
  os << '"';
  // Read as unsigned char so that bytes from 0x80 up stay positive: 0xC3 is formatted as \xc3,
  // where a negative char would widen to ffffffc3 and be cut short by the buffer.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      os << '\\' << static_cast<char>(c);
    } else if (c == '\n') {
      // The named escapes come before the range test, since LF, CR and tab are below 0x20 too and
      // would otherwise print in hex.
      os << "\\n";
    } else if (c == '\r') {
      os << "\\r";
    } else if (c == '\t') {
      os << "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      // Room for the backslash, the x, two digits and the closing NUL; a byte never needs more
      // than two digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
      os << hex;
    } else {
      os << static_cast<char>(c);
    }
  }
  os << '"';
}

// The overload is picked by the member's type. For a std::string this one ties with the template
// below and wins as the non-template; a const char* would go to the template instead and print
// without quotes or escapes.
inline void Field(std::ostream& os, const char* name, const std::string& text) {
  os << name << '=';
  Text(os, text);
}
inline void Field(std::ostream& os, const char* name, const guid::guid_t& id) {
  os << name << '=' << commonlib_testing::GuidToStr(id);
}
inline void Field(std::ostream& os, const char* name, const CDateTimeEx& time) {
  os << name << '=' << commonlib_testing::DateTimeToIso8601(time.getUtcTime());
}
// Takes whatever the other overloads don't, and prints it with the type's own <<. A member of a
// character type would therefore show as a character, not as its code.
template <typename Number>
void Field(std::ostream& os, const char* name, Number number) {
  os << name << '=' << number;
}

}  // namespace printing

// Gives text such as SBackupJob{id=..., name="n", ...}. The using declaration is needed because
// printing is a nested namespace that lookup from here, or by the arguments, would not search; it
// brings in the overloads declared above it, so a new one belongs before this point.
inline void PrintTo(const SBackupJob& job, std::ostream* os) {
  using printing::Field;
  *os << "SBackupJob{";
  Field(*os, "id", job.id);
  // The separator is written first, and the stream that << returns becomes the argument. The first
  // field gets the bare stream, so no comma follows the opening brace.
  Field(*os << ", ", "name", job.name);
  Field(*os << ", ", "optionsStr", job.optionsStr);
  Field(*os << ", ", "repositoryId", job.repositoryId);
  Field(*os << ", ", "createTime", job.createTime);
  Field(*os << ", ", "currentBackupId", job.currentBackupId);
  Field(*os << ", ", "jobKeyId", job.jobKeyId);
  Field(*os << ", ", "policyJobId", job.policyJobId);
  Field(*os << ", ", "policyTag", job.policyTag);
  Field(*os << ", ", "extraStr", job.extraStr);
  *os << '}';
}

inline void PrintTo(const SJobFilter& filter, std::ostream* os) {
  using printing::Field;
  *os << "SJobFilter{";
  Field(*os, "id", filter.id);
  Field(*os << ", ", "jobId", filter.jobId);
  Field(*os << ", ", "recType", filter.recType);
  Field(*os << ", ", "objType", filter.objType);
  Field(*os << ", ", "value", filter.value);
  Field(*os << ", ", "hint", filter.hint);
  *os << '}';
}

// Keeps the member order of the session's operator==, so the two lists can be checked against each
// other line by line.
inline void PrintTo(const SJobSession& session, std::ostream* os) {
  using printing::Field;
  *os << "SJobSession{";
  Field(*os, "id", session.id);
  Field(*os << ", ", "jobId", session.jobId);
  Field(*os << ", ", "pointId", session.pointId);
  Field(*os << ", ", "jobName", session.jobName);
  Field(*os << ", ", "extraValue", session.extraValue);
  Field(*os << ", ", "type", session.type);
  Field(*os << ", ", "startTime", session.startTime);
  Field(*os << ", ", "endTime", session.endTime);
  Field(*os << ", ", "state", session.state);
  Field(*os << ", ", "stateChanged", session.stateChanged);
  Field(*os << ", ", "logText", session.logText);
  Field(*os << ", ", "logsDirPath", session.logsDirPath);
  Field(*os << ", ", "progress", session.progress);
  Field(*os << ", ", "progressDetailsRaw", session.progressDetailsRaw);
  Field(*os << ", ", "detailsRaw", session.detailsRaw);
  Field(*os << ", ", "retriedSessionId", session.retriedSessionId);
  Field(*os << ", ", "usn", session.usn);
  Field(*os << ", ", "policyTag", session.policyTag);
  *os << '}';
}

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // ZELCLIENTINTERACTIONLIB_TESTS_MODEL_EQUALITY_H_
