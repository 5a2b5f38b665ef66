#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quenfold {

/// The level of a record in the structured log.
enum class KBLogType { default_, info, error };

/// One entry of the structured log.
struct KBLogRecord {
  std::string subsystem;  ///< Empty for the default log object.
  std::string category;   ///< Empty for the default log object.
  KBLogType type;         ///< The level.
  std::string text;       ///< The format with its arguments filled in.

  /// Compares every field.
  friend bool operator==(const KBLogRecord&, const KBLogRecord&) = default;
};

/// The format of a record, in which each "%@", "%d", "%lu", "%f" or "%{public}s" stands for the next argument's text.
/// It can only be made from a literal, so a message can never be taken for a format.
class KBLogFormat {
 public:
  /// Takes a string literal.
  consteval KBLogFormat(const char* literal) : text_(literal) {}
  /// The literal.
  [[nodiscard]] std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

/// A log object. Its records go to syslog, never to the terminal. It can be used from any thread.
struct KBLog {
  std::string subsystem;  ///< A reverse-DNS name; empty for the default log object.
  std::string category;   ///< Sorts the records of one subsystem.

  /// The default log object.
  [[nodiscard]] static KBLog default_() { return {}; }

  /// Writes one record.
  void write(KBLogType type, KBLogFormat format, std::initializer_list<std::string_view> arguments = {}) const;
};

/// While it lives, the records of all threads are kept here and not sent to syslog. Captures nest.
class KBLogCapture {
 public:
  KBLogCapture();
  KBLogCapture(const KBLogCapture&) = delete;
  KBLogCapture& operator=(const KBLogCapture&) = delete;
  ~KBLogCapture();

  /// The records so far, oldest first.
  [[nodiscard]] std::vector<KBLogRecord> records() const;

 private:
  friend struct KBLog;
  KBLogCapture* outer_;
  std::vector<KBLogRecord> records_;
};

}  // namespace quenfold
