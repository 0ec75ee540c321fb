/*
 * Supplies a fixed document holding a bare root element, not an empty string.
 */
#include "tebplatform/model/SJobSessionProgressDetails.h"

namespace tebplatform {
namespace model {

std::string SJobSessionProgressDetails::CreateEmptyXml() {
  return "<?xml version=\"1.0\"?><ProgressDetails />";
}

}  // namespace model
}  // namespace tebplatform
