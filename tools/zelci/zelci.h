// The record kinds that zelci knows, and the report it prints for a document.
#ifndef ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_
#define ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "datetime/datetime.h"
#include "guid/guid.h"

namespace zelci {

// One value of a report: text shows it in the table; the kind decides how JSON shows it.
struct Value {
  enum Kind { Text, Number, Flag };
  Kind kind;
  std::string text;
  std::uint64_t number;

  static Value Str(const std::string& s) { return Value{Text, s, 0}; }
  static Value Num(std::uint64_t n) { return Value{Number, std::to_string(n), n}; }
  static Value Bool(bool b) { return Value{Flag, b ? "true" : "false", b ? 1u : 0u}; }
  static Value Guid(const guid::guid_t& g) { return Str(g.ToStr()); }
  static Value Time(const datetime::CDateTime& t) { return Str(t.ToIso8601()); }
};

// Rows of equal columns, such as a job's filters.
struct Table {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
};

// What inspect prints: the record's fields in order, then its tables.
struct Report {
  std::string kind;
  std::vector<std::pair<std::string, Value>> fields;
  std::vector<Table> tables;

  void Add(const std::string& name, const Value& value) { fields.emplace_back(name, value); }
};

// Options that a kind may look at.
struct Options {
  std::string root;  // --root NAME: the root element of a version document
};

// A record kind: its name on the command line, the root element that identifies its
// documents (empty: any root, tried last), a sample writer, a reader that reports what the
// record holds, and a rewriter that reads the document and writes the record back. read and
// rewrite must go through the record's own FromXmlString (and rewrite through its
// ToXmlString) and throw on failure. note, when not null, gives the reason why the value of
// an attribute of an element is not kept (one the record never reads, or derives when it
// writes), or null where the kind has none.
struct RecordKind {
  const char* name;
  const char* root;
  const char* summary;
  std::string (*sample)(const Options& options);
  Report (*read)(const std::string& text, const Options& options);
  std::string (*rewrite)(const std::string& text, const Options& options);
  const char* (*note)(const std::string& element, const std::string& attribute);
};

// Kinds register themselves from their own source file:
//   static const zelci::Registration reg({"event-config", "EventConfig", ...});
struct Registration {
  explicit Registration(const RecordKind& kind);
};
// Sorted by name.
const std::vector<RecordKind>& Kinds();
// The kind of that name, or null.
const RecordKind* FindKind(const std::string& name);

// Printing. The JSON form of a text is a JSON string when the text is valid UTF-8, and
// otherwise an object {"base64": "..."} holding its bytes in base64 (RFC 4648, padded).
// PrintJson writes one line holding one JSON object: "file" first when file is not null,
// then "kind", "fields" and one array per table.
void PrintText(std::ostream& out, const Report& report);
void PrintJson(std::ostream& out, const Report& report, const std::string* file);

struct Failure;
// The JSON line of an input that failed: "file" as above, "kind" when it was read as one,
// "error" (what happened), "line" and "column" when known, and "causes", the messages of the
// chain, outermost first.
void PrintJsonFailure(std::ostream& out, const Failure& failure, const std::string* file);

}  // namespace zelci

#endif  // ZELCLIENTINTERACTIONLIB_TOOLS_ZELCI_H_
