/*
 * Hands on Kembrik's temporary directory by reference, without a copy.
 */
#include <Kembrik/FileManager.hpp>

#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {

const std::string& tmpPath() { return KBTemporaryDirectory(); }

}  // namespace quenfold
