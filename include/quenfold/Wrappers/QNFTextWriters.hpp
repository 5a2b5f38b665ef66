#pragma once

#include <cstdint>

#include <Lexora/Embedding.hpp>
#include <Lexora/Gazetteer.hpp>

namespace quenfold {

/// The library's one way to the platform's writer of word-embedding model files.
struct __LXEmbedding {
  /// The platform's own operation.
  static constexpr auto& writeEmbeddingVxModelForDictionary = LXEmbedding::writeEmbeddingVxModelForDictionary;
};

/// The library's one way to the platform's writer of gazetteer model files.
struct __LXGazetteer {
  /// The platform's own operation.
  static constexpr auto& writeGazetteerVxModelForDictionary = LXGazetteer::writeGazetteerVxModelForDictionary;
};

/// Writes word embeddings. It holds no core handle.
struct QNFEmbedding {
  /// Writes a model file. A failure is the platform's `KBError`, neither reworded nor logged.
  static void write(const LXEmbedding::Dictionary& dictionary, const LXLanguage& language, std::uint64_t revision,
                    const URL& url, const LXWriterOptions& options = {}) {
    __LXEmbedding::writeEmbeddingVxModelForDictionary(dictionary, language, revision, url, options);
  }
};

/// Writes gazetteers. It holds no core handle.
struct QNFGazetteer {
  /// Writes a model file. A failure is the platform's `KBError`, neither reworded nor logged.
  static void write(const LXGazetteer::Dictionary& dictionary, const LXLanguage& language, const URL& url,
                    const LXWriterOptions& options = {}) {
    __LXGazetteer::writeGazetteerVxModelForDictionary(dictionary, language, url, options);
  }
};

}  // namespace quenfold
