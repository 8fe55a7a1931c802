#ifndef ZORTEST_CAPTURE_LOGGER_H
#define ZORTEST_CAPTURE_LOGGER_H

#include <string>
#include <vector>

#include "errors/cJBLogger.h"

namespace zortest {

// Installs a logger that keeps every line the library writes (no time
// prefix, no level tag) and restores the previous logger when destroyed.
class CaptureLogger {
public:
  CaptureLogger() {
    logger_.m_pfCallback = &CaptureLogger::receive;
    logger_.m_bEnabled = true;
    logger_.m_bCallbackOutput = true;
    logger_.m_threshold = cJBLogger::FINEST;
    active() = this;
    previous_ = cJBLogger::setActiveLogger(&logger_);
  }
  ~CaptureLogger() {
    cJBLogger::setActiveLogger(previous_);
    active() = nullptr;
  }
  CaptureLogger(const CaptureLogger&) = delete;
  CaptureLogger& operator=(const CaptureLogger&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

private:
  static CaptureLogger*& active() {
    static CaptureLogger* current = nullptr;
    return current;
  }
  static void receive(const char* line) {
    if (active() != nullptr) active()->lines_.push_back(line);
  }

  cJBLogger logger_;
  cJBLogger* previous_ = nullptr;
  std::vector<std::string> lines_;
};

}  // namespace zortest

#endif
