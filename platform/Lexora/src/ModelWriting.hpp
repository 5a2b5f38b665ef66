#pragma once

#include <memory>

#include <Inferra/Predictor.hpp>
#include <Kembrik/URL.hpp>
#include <Lexora/WriterOptions.hpp>

namespace quenfold::lexora {

/// Writes a model file whose kind is the predictor's tag and whose metadata are `options`. Throws `KBError`.
void writeModel(const std::shared_ptr<const inferra::Predictor>& predictor, const LXWriterOptions& options,
                const URL& url);

}  // namespace quenfold::lexora
