/*
 * Fills a format's placeholders with strings that are already rendered and sends the result to
 * syslog, or, while a capture lives, to the innermost capture instead. Captures form a stack
 * linked through `outer_`, which threads share under one mutex. They must therefore end in the
 * reverse order of their construction.
 */
#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include <syslog.h>

#include <Kembrik/Log.hpp>

namespace quenfold {
namespace {

constinit std::mutex captureMutex;
constinit KBLogCapture* innermostCapture = nullptr;

std::string filledIn(std::string_view format, std::initializer_list<std::string_view> arguments) {
  constexpr std::array<std::string_view, 5> placeholders{"%@", "%d", "%lu", "%f", "%{public}s"};
  std::string text;
  for (std::string_view argument : arguments) {
    // A placeholder that is absent gives `npos`, the largest value, so the minimum is the one that
    // comes first: in "%d of %@" it is "%d", at 0.
    const std::string_view next = std::ranges::min(placeholders, {}, [&](auto each) { return format.find(each); });
    const std::size_t found = format.find(next);
    if (found == std::string_view::npos) break;
    text.append(format.substr(0, found)).append(argument);
    format.remove_prefix(found + next.size());
  }
  return text.append(format);
}

int priorityOf(KBLogType type) {
  return type == KBLogType::error ? LOG_ERR : type == KBLogType::info ? LOG_INFO : LOG_NOTICE;
}

}  // namespace

void KBLog::write(KBLogType type, KBLogFormat format, std::initializer_list<std::string_view> arguments) const {
  std::string text = filledIn(format.text(), arguments);
  if (const std::scoped_lock lock(captureMutex); innermostCapture) {
    innermostCapture->records_.push_back({subsystem, category, type, std::move(text)});
    return;
  }
  const std::string origin = subsystem.empty() ? "" : "[" + subsystem + ":" + category + "] ";
  // The text is passed as an argument, since syslog would read a placeholder left unfilled in it
  // as a conversion.
  syslog(priorityOf(type), "%s%s", origin.c_str(), text.c_str());
}

KBLogCapture::KBLogCapture() {
  const std::scoped_lock lock(captureMutex);
  outer_ = std::exchange(innermostCapture, this);
}

KBLogCapture::~KBLogCapture() {
  const std::scoped_lock lock(captureMutex);
  innermostCapture = outer_;
}

std::vector<KBLogRecord> KBLogCapture::records() const {
  const std::scoped_lock lock(captureMutex);
  return records_;
}

}  // namespace quenfold
