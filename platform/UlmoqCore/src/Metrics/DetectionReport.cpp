/*
 * Reads annotations and detections from tables and scores them label by label. A single
 * `LabelNumbers` serves the requested classes, the annotations and the detections in turn, so that
 * a label has the same number in all three.
 */
#include "Metrics/DetectionReport.hpp"

#include "Metrics/Annotations.hpp"

namespace quenfold::ulmoq {
namespace {

double meanOf(const Dictionary& numbers) {
  double sum = 0;
  for (const auto& entry : numbers) sum += entry.second.real();
  return numbers.size() == 0 ? 0 : sum / static_cast<double>(numbers.size());
}

}  // namespace

Parameters detectionReport(std::span<const std::string> labels, std::span<const std::vector<LabeledBox>> truth,
                           std::span<const std::vector<inferra::Detection>> found) {
  Dictionary varied;
  Dictionary atHalf;
  for (std::size_t label = 0; label < labels.size(); ++label) {
    // A label that no image shows is left out of both dictionaries, and so doesn't lower the means
    // as a 0 would.
    if (const auto precision = averagePrecision(label, truth, found)) {
      varied.set(labels[label], precision->varied);
      atHalf.set(labels[label], precision->atHalf);
    }
  }
  return {{"average_precision", varied},
          {"average_precision_50", atHalf},
          {"mean_average_precision", meanOf(varied)},
          {"mean_average_precision_50", meanOf(atHalf)}};
}

Variant computeDetectionMetrics(const Parameters& arguments) {
  const auto options = arguments.get<Parameters>("options", {});
  options.allowOnly({"classes"});
  LabelNumbers labels(options.get<std::vector<std::string>>("classes", {}));
  // Copied before the reading below adds further labels. If "classes" is just "b" and the data
  // also has "a", "b" is 0 and "a" becomes 1, but only label 0 is scored.
  const std::vector<std::string> wanted = labels.labels();

  const AnnotatedImages images =
      readAnnotations(arguments.get<Table>("data"), AnnotationColumns::of(arguments), labels);
  const auto found = readDetections(arguments.get<Column>("prediction"), images.locations, labels);
  return detectionReport(wanted.empty() ? labels.labels() : wanted, images.objects, found);
}

}  // namespace quenfold::ulmoq
