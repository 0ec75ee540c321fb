#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "zelci.h"

namespace zelci {

namespace {

std::vector<RecordKind>& Registry() {
  static std::vector<RecordKind> kinds;
  return kinds;
}

// Control characters and line ends would break the table's layout; show them escaped.
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

void PrintJsonValue(std::ostream& out, const Value& value) {
  if (value.kind == Value::Text) {
    out << JsonString(value.text);
  } else {
    out << value.text;
  }
}

}  // namespace

Registration::Registration(const RecordKind& kind) {
  std::vector<RecordKind>& kinds = Registry();
  kinds.push_back(kind);
  std::sort(kinds.begin(), kinds.end(), [](const RecordKind& a, const RecordKind& b) {
    return std::string(a.name) < std::string(b.name);
  });
}

const std::vector<RecordKind>& Kinds() { return Registry(); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;  // bytes of 0x80 and above pass as they are
        }
    }
  }
  out += '"';
  return out;
}

void PrintText(std::ostream& out, const Report& report) {
  std::size_t width = 0;
  for (const auto& field : report.fields) width = std::max(width, field.first.size());
  out << report.kind << '\n';
  for (const auto& field : report.fields) {
    out << "  " << field.first << std::string(width - field.first.size() + 2, ' ')
        << Printable(field.second.text) << '\n';
  }
  for (const Table& table : report.tables) {
    out << '\n' << table.name << " (" << table.rows.size() << ")\n";
    if (table.rows.empty()) continue;
    std::vector<std::size_t> widths(table.columns.size());
    std::vector<std::vector<std::string>> cells;
    cells.reserve(table.rows.size());
    for (std::size_t c = 0; c < table.columns.size(); ++c) widths[c] = table.columns[c].size();
    for (const auto& row : table.rows) {
      std::vector<std::string> line;
      for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
        line.push_back(Printable(row[c].text));
        widths[c] = std::max(widths[c], line.back().size());
      }
      cells.push_back(line);
    }
    auto printRow = [&](const std::vector<std::string>& line) {
      out << "  ";
      for (std::size_t c = 0; c < line.size(); ++c) {
        out << line[c];
        if (c + 1 < line.size()) out << std::string(widths[c] - line[c].size() + 2, ' ');
      }
      out << '\n';
    };
    printRow(table.columns);
    for (const auto& line : cells) printRow(line);
  }
}

void PrintJson(std::ostream& out, const Report& report) {
  out << "{\"kind\": " << JsonString(report.kind) << ", \"fields\": {";
  for (std::size_t i = 0; i < report.fields.size(); ++i) {
    if (i) out << ", ";
    out << JsonString(report.fields[i].first) << ": ";
    PrintJsonValue(out, report.fields[i].second);
  }
  out << '}';
  for (const Table& table : report.tables) {
    out << ", " << JsonString(table.name) << ": [";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      if (r) out << ", ";
      out << '{';
      for (std::size_t c = 0; c < table.rows[r].size() && c < table.columns.size(); ++c) {
        if (c) out << ", ";
        out << JsonString(table.columns[c]) << ": ";
        PrintJsonValue(out, table.rows[r][c]);
      }
      out << '}';
    }
    out << ']';
  }
  out << "}\n";
}

}  // namespace zelci
