// The model's job session record.
#ifndef TEBMODELLIB_STRUCTS_SJOBSESSION_H_
#define TEBMODELLIB_STRUCTS_SJOBSESSION_H_

#include <cstdint>
#include <string>

#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"
#include "tebplatform/model/SJobSessionProgressDetails.h"

namespace tebplatform {
namespace model {
namespace structs {

// Session types and states. The record holds them as plain 32-bit codes, so any value may
// appear; these are the ones the model defines.
struct EJobSessionType {
  enum type : std::uint32_t { Backup = 0, Restore = 1, Retention = 2, Validation = 3 };
};
struct EJobSessionState {
  enum type : std::uint32_t { Stopped = 0, Starting = 1, Working = 2, Stopping = 3, Idle = 4 };
};

// One run of a backup job. Plain data; every default construction asks
// SJobSessionProgressDetails::CreateEmptyXml for the default progress details.
struct SJobSession {
  guid::guid_t id;
  guid::guid_t jobId;
  guid::guid_t pointId;
  std::string jobName;
  guid::guid_t extraValue;  // 16 opaque bytes of the model
  std::uint32_t type = 0;
  CDateTimeEx startTime;
  CDateTimeEx endTime;
  std::uint32_t state = 0;
  CDateTimeEx stateChanged;
  std::string logText;
  std::string logsDirPath;
  std::uint64_t progress = 0;
  std::string progressDetailsRaw = SJobSessionProgressDetails::CreateEmptyXml();
  std::string detailsRaw;
  guid::guid_t retriedSessionId;
  std::uint64_t usn = 0;
  std::string policyTag;
};

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_STRUCTS_SJOBSESSION_H_
