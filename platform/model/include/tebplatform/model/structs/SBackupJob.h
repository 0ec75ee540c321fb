// The model's backup job record.
#ifndef TEBMODELLIB_STRUCTS_SBACKUPJOB_H_
#define TEBMODELLIB_STRUCTS_SBACKUPJOB_H_

#include <string>

#include "guid/guid.h"
#include "tebplatform/model/CDateTimeEx.h"

namespace tebplatform {
namespace model {
namespace structs {

// A backup job. Plain data; defaults are nil GUIDs, empty texts and the default date-time.
struct SBackupJob {
  guid::guid_t id;
  std::string name;
  std::string optionsStr;  // the job's options, one opaque text
  guid::guid_t repositoryId;
  CDateTimeEx createTime;
  guid::guid_t currentBackupId;
  guid::guid_t jobKeyId;  // nil: the job is not encrypted
  guid::guid_t policyJobId;
  std::string policyTag;
  std::string extraStr;
};

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_STRUCTS_SBACKUPJOB_H_
