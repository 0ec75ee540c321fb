// The code a caller would write instead of the library: the same documents written and read
// directly with pugixml, libxml2's tree API, tinyxml2 and boost::property_tree, and a plain
// string-append writer. Every reader fills the same plain structures and parses every value
// with the shared conversions of corpus.h; every writer formats them with the same ones.
// Readers throw std::runtime_error for a document they cannot read.
#ifndef ZELCLIENTINTERACTIONLIB_BENCH_PEERS_H_
#define ZELCLIENTINTERACTIONLIB_BENCH_PEERS_H_

#include <string>

#include "corpus.h"

namespace bench {

// One way of writing and reading the "JobConfiguration" document; read is null for a
// writer only.
struct JobPeer {
  const char* name;
  std::string (*write)(const JobDoc& doc);
  JobDoc (*read)(const std::string& text);
};

// The peers that were found at build time, raw pugixml first. Ends with a null name.
extern const JobPeer kJobPeers[];

// Raw pugixml for the session and the event configuration.
std::string WriteSessionPugixml(const SJobSession& session);
SJobSession ReadSessionPugixml(const std::string& text);
std::string WriteEventConfigPugixml(const zelclientinteractionlib::SEventConfig& config);
zelclientinteractionlib::SEventConfig ReadEventConfigPugixml(const std::string& text);

// Raw pugixml's parse alone (the same flags as the library's), for telling the cost of the
// library's well-formedness checks apart from the rest of its reading.
void ParseOnlyPugixml(const std::string& text);

}  // namespace bench

#endif  // ZELCLIENTINTERACTIONLIB_BENCH_PEERS_H_
