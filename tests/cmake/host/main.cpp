// Writes and reads an event configuration through the library built inside the host's build,
// and calls the host's own CommonLib (or, on the host's platform targets, the platform's).
#include <exception>
#include <iostream>
#include <string>

#include "zelclientinteractionlib/SEventConfig.h"

#if !defined(ZELCI_HOST_EXTERNAL)
int HostCommonAnswer();
#endif

int main() {
  try {
    zelclientinteractionlib::SEventConfig config(std::string("/var/opt/host"));
    const zelclientinteractionlib::SEventConfig back =
        zelclientinteractionlib::SEventConfig::FromXmlString(config.ToXmlString());
#if !defined(ZELCI_HOST_EXTERNAL)
    if (HostCommonAnswer() != 42) return 1;
#endif
    if (back.path != config.path) {
      std::cerr << "host: FAILED: the event configuration did not come back\n";
      return 1;
    }
    std::cout << "host: the event configuration came back\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "host: FAILED: " << e.what() << "\n";
    return 1;
  }
}
