// A consumer of the records alone: it calls nothing of the platform libraries itself, so a
// linker that drops unused links (--as-needed) leaves it linked to libZelClientInteractionLib
// only, and the platform libraries are found through the library's own run-time search path.
// Prints the event configuration's document and exits 0 when it reads back to the same values.
#include <exception>
#include <iostream>
#include <string>

#include "zelclientinteractionlib/SEventConfig.h"

int main() {
  try {
    zelclientinteractionlib::SEventConfig config(std::string("/var/opt/agent/events"));
    config.isSupported = false;
    const std::string xml = config.ToXmlString();
    const zelclientinteractionlib::SEventConfig back =
        zelclientinteractionlib::SEventConfig::FromXmlString(xml);
    std::cout << xml << "\n";
    if (back.path != config.path || back.isSupported) {
      std::cerr << "records: FAILED: the event configuration did not come back\n";
      return 1;
    }
    std::cout << "records: the event configuration came back\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "records: FAILED: " << e.what() << "\n";
    return 1;
  }
}
