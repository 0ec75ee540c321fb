// A job configuration built from fuzzed bytes (any GUIDs, texts, codes and creation time in
// the supported range, up to a few dozen filters) is written and read back equal, but for
// extraStr, which does not travel; "isEncrypted" follows jobKeyId. A text holding a NUL
// makes the writer throw the XML component's exception instead.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model_equality.h"
#include "zelclientinteractionlib/SJobConfiguration.h"

using tebplatform::model::structs::SBackupJob;
using tebplatform::model::structs::SJobFilter;
using zelclientinteractionlib::SJobConfiguration;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const bool keepNul = zelci_fuzz::KeepNul(data);
  SBackupJob job;
  job.id = zelci_fuzz::Guid(data);
  job.name = zelci_fuzz::Text(data, 128, keepNul);
  job.optionsStr = zelci_fuzz::Text(data, 512, keepNul);
  job.repositoryId = zelci_fuzz::Guid(data);
  job.createTime = zelci_fuzz::Time(data);
  job.currentBackupId = zelci_fuzz::Guid(data);
  job.jobKeyId = zelci_fuzz::Guid(data);
  job.policyJobId = zelci_fuzz::Guid(data);
  job.policyTag = zelci_fuzz::Text(data, 64, keepNul);
  job.extraStr = zelci_fuzz::Text(data, 64, true);  // never written, so any byte will do
  bool hasNul = zelci_fuzz::HoldsNul(job.name) || zelci_fuzz::HoldsNul(job.optionsStr) ||
                zelci_fuzz::HoldsNul(job.policyTag);

  std::vector<SJobFilter> filters(data.ConsumeIntegralInRange<std::size_t>(0, 40));
  for (SJobFilter& filter : filters) {
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0 && &filter != &filters.front()) {
      filter = (&filter)[-1];  // the same filter twice in a row
      continue;
    }
    filter.id = zelci_fuzz::Guid(data);
    filter.jobId = data.ConsumeBool() ? job.id : zelci_fuzz::Guid(data);
    filter.recType = zelci_fuzz::Code(data);
    filter.objType = zelci_fuzz::Code(data);
    filter.value = zelci_fuzz::Text(data, 128, keepNul);
    filter.hint = zelci_fuzz::Text(data, 32, keepNul);
    hasNul = hasNul || zelci_fuzz::HoldsNul(filter.value) || zelci_fuzz::HoldsNul(filter.hint);
  }
  const SJobConfiguration config(job, filters);

  std::string text;
  try {
    text = config.ToXmlString();
  } catch (const xmlpp::CXmlException& e) {
    ZELCI_FUZZ_CHECK(hasNul, e.what());
    return 0;
  }
  ZELCI_FUZZ_CHECK(!hasNul, text);
  const SJobConfiguration back = zelci_fuzz::MustSucceed(
      "reading a record written", [&text] { return SJobConfiguration::FromXmlString(text); });
  SBackupJob expected = job;
  expected.extraStr.clear();
  ZELCI_FUZZ_CHECK(back.job == expected, text);
  ZELCI_FUZZ_CHECK(back.filters == filters, text);
  ZELCI_FUZZ_CHECK(back.ToXmlString() == text, text);

  // Written into an element of the caller's that already holds one of the attributes and one
  // of its own, twice: values are replaced in place, the caller's attribute stays, and the
  // first of the two "Filters" is read.
  xmlpp::CXmlDocument doc = xmlpp::CXmlDocument::CreateNew();
  xmlpp::CXmlNode node = doc.CreateRootNode("Caller");
  node.SetAttribute("name", "stale");
  node.SetAttribute("caller", "kept");
  config.ToXml(node);
  config.ToXml(node);
  const SJobConfiguration fromNode = zelci_fuzz::MustSucceed(
      "reading the caller's element", [&node] { return SJobConfiguration::FromXml(node); });
  ZELCI_FUZZ_CHECK(fromNode.job == expected, doc.Serialize(false));
  ZELCI_FUZZ_CHECK(fromNode.filters == filters, doc.Serialize(false));
  ZELCI_FUZZ_CHECK(node.GetAttribute("caller") == "kept", doc.Serialize(false));

  const bool encrypted = xmlpp::CXmlDocument::Unserialize(text)
                             .GetRootNode("JobConfiguration")
                             .GetBoolAttribute("isEncrypted");
  ZELCI_FUZZ_CHECK(encrypted == !job.jobKeyId.IsNil(), text);
  return 0;
}
