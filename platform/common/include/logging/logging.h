// Named log sections.
#ifndef COMMONLIB_LOGGING_LOGGING_H_
#define COMMONLIB_LOGGING_LOGGING_H_

#include <exception>
#include <string>

#include "commonlib/export.h"
#if COMMONLIB_EXTENSIONS
#include "logging/log_sink.h"  // where entries go: an extension of the stand-ins
#endif

namespace logging {

// A named log section. Safe to construct during static initialisation; info and err may be
// called from any number of threads at once.
class COMMONLIB_API log_section_t {
 public:
  explicit log_section_t(const std::string& name);
  ~log_section_t();
  log_section_t(const log_section_t&) = delete;
  log_section_t& operator=(const log_section_t&) = delete;

#if COMMONLIB_EXTENSIONS  // extensions of the stand-ins
  const std::string& name() const { return name_; }
#endif  // COMMONLIB_EXTENSIONS
  void info(const std::string& message);
  void err(const std::string& message, std::exception& e);

 private:
  std::string name_;
};

}  // namespace logging

#endif  // COMMONLIB_LOGGING_LOGGING_H_
