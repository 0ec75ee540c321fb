// The model's job filter record.
#ifndef TEBMODELLIB_STRUCTS_SJOBFILTER_H_
#define TEBMODELLIB_STRUCTS_SJOBFILTER_H_

#include <cstdint>
#include <string>

#include "guid/guid.h"

namespace tebplatform {
namespace model {
namespace structs {

// One filter of a backup job. Plain data; defaults are nil GUIDs, codes 0 and empty texts.
struct SJobFilter {
  guid::guid_t id;
  guid::guid_t jobId;
  std::uint32_t recType = 0;  // kind of filter record
  std::uint32_t objType = 0;  // kind of object the filter names
  std::string value;
  std::string hint;
};

}  // namespace structs
}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_STRUCTS_SJOBFILTER_H_
