// Progress details of a job session.
#ifndef TEBMODELLIB_SJOBSESSIONPROGRESSDETAILS_H_
#define TEBMODELLIB_SJOBSESSIONPROGRESSDETAILS_H_

#include <string>

#include "tebplatform/model/export.h"

namespace tebplatform {
namespace model {

struct TEBMODELLIB_API SJobSessionProgressDetails {
  // The text of an empty progress-details document, the default of a session's details.
  static std::string CreateEmptyXml();
};

}  // namespace model
}  // namespace tebplatform

#endif  // TEBMODELLIB_SJOBSESSIONPROGRESSDETAILS_H_
