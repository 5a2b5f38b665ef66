#include "Support/Fifo.hpp"

#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenfold::test {

Fifo::Fifo(std::string path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("Cannot make the pipe " + path_ + ".");
  writer_ = std::thread([this] {
    // Each opening waits for a reader, which it lets go at once.
    while (!stops_) {
      const int descriptor = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (descriptor >= 0) close(descriptor);
    }
    stopped_ = true;
  });
}

Fifo::~Fifo() {
  stops_ = true;
  // The writer may be waiting for a reader: one that does not wait itself lets it go.
  while (!stopped_) {
    const int descriptor = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) close(descriptor);
    std::this_thread::yield();
  }
  writer_.join();
}

}  // namespace quenfold::test
